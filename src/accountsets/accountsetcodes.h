#pragma once

#include <QString>

#include <optional>

class Catalogue;

// Codes of new account sets. The first set is "ZT001"; after that "ZT00" is followed by the
// highest autoid still in the catalogue plus one, with no padding of its own (9 gives ZT0010).
// Because the code follows the highest remaining autoid, deleting the newest set frees its
// code for the next new one.
class AccountSetCodes {
public:
    static QString next(std::optional<qint64> highestAutoid);
    // Throws DbError when the catalogue cannot be read.
    static QString next(const Catalogue& catalogue);
};
