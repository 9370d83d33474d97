#pragma once

#include <QStringList>

class ProductQueries;
class SaleGridController;

// The import of picked products ("<<导入商品", and after the catalogue was opened from the
// product chooser): each record of PickList becomes a line with quantity 1 and the product's
// price, the first on the line under the cursor, each following one on the line below it, and
// every product appends one empty line at the end of the grid; then the lines are recalculated.
// Records that cannot be read, and products that are not on sale (retired since they were
// listed, or gone), are passed over: the line fill would give them no price. PickList itself is
// kept. Returns the number of lines written; DbError propagates, leaving the lines written so
// far.
int ImportPickList(SaleGridController& grid, ProductQueries& queries, const QStringList& pickList);
