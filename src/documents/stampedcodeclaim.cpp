/*
 * Claims a stamped code: the bare time stamp when no row of the table holds it, otherwise the
 * stamp with the next three-digit suffix after the highest stored. claim does the free check and
 * hands the taken case to nextAfter, which finds that highest suffix with one query.
 */
#include "documents/stampedcodeclaim.h"

#include "common/makestampedno.h"
#include "data/database.h"
#include "documents/saledocumenterror.h"

QString StampedCodeClaim::claim(Database& db, const QString& prefix, const QString& shortDateFormat,
                                const QDateTime& now, const QString& table, const QString& column) {
    const QString stamp = MakeStampedNo(prefix, shortDateFormat, now);
    if (!db.exists(QStringLiteral("select 1 from %1 where %2=?").arg(table, column), {stamp})) {
        return stamp;
    }
    const QString next = nextAfter(db, stamp, table, column);
    // Empty means the suffixes ran out or the highest stored code's tail was not digits.
    if (next.isEmpty()) {
        throw SaleDocumentError(
            QStringLiteral("编码 %1 及其后续编码都已被占用，请稍后再试。").arg(stamp));
    }
    return next;
}

QString StampedCodeClaim::nextAfter(Database& db, const QString& stamp, const QString& table,
                                    const QString& column) {
    // The range lets the engine find the stamp's codes through the column's index (a LIKE
    // pattern alone reads the whole table on both engines); the pattern keeps the form exact.
    const auto highest =
        db.scalar(QStringLiteral("select max(%2) from %1 where %2>=? and %2<=? and %2 like ?")
                      .arg(table, column),
                  {stamp + QString(kSuffixDigits, QLatin1Char('0')),
                   stamp + QString(kSuffixDigits, QLatin1Char('9')),
                   stamp + QString(kSuffixDigits, QLatin1Char('_'))});
    // No suffixed code stored yet, so the first is 001.
    int next = 1;
    if (highest && !highest->isNull()) {
        bool digits = false;
        next = highest->toString().right(kSuffixDigits).toInt(&digits) + 1;
        if (!digits) {
            return QString();
        }
    }
    // Three digits end at 999: a highest of 998 gives 999, and a highest of 999 gives 1000, so
    // none is left.
    if (next >= 1000) {
        return QString();
    }
    return stamp + QStringLiteral("%1").arg(next, kSuffixDigits, 10, QLatin1Char('0'));
}
