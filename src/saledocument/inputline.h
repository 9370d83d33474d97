#pragma once

#include <optional>

class SaleLines;

// The line a reopened document is continued on: a document whose last line holds a product
// gets an empty, numbered line after it, however long it is. (Long documents once got the
// cursor on their last line instead, where the next scan wrote over that line and lost it.)
class InputLine {
public:
    // The row for the cursor (column 1), the added line or the last one; nullopt when the
    // document ends on no product (its only line is empty, or the last line was dropped).
    static std::optional<int> give(SaleLines& lines);
};
