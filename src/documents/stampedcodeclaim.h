#pragma once

#include <QDateTime>
#include <QString>

class Database;

// Codes made of a prefix and a time stamp ("SK", "YS", "ZDBM" followed by the digits of the
// short date and of hh:mm:ss, and the documents' "POS" numbers) are unique across the tills
// of one database. A code is the bare stamp while that is free; when another till already
// holds it, the stamp followed by three digits, the next after the highest stored
// (SK20240105143100, SK20240105143100001, ...002). Text order stays time order.
class StampedCodeClaim {
public:
    static constexpr int kSuffixDigits = 3;

    // A free code for `prefix` at `now` in `table`.`column` (names are the program's own).
    // Call inside a transaction that holds the claim lock (Database::lockClaims), so that no
    // other till takes the same code before this one commits. SaleDocumentError when a
    // thousand codes of one second are taken.
    static QString claim(Database& db, const QString& prefix, const QString& shortDateFormat,
                         const QDateTime& now, const QString& table, const QString& column);
    // The stamp followed by the next suffix after the highest stored; empty when none is left.
    static QString nextAfter(Database& db, const QString& stamp, const QString& table,
                             const QString& column);
};
