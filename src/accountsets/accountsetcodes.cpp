/*
 * Derives a new set's code from the catalogue's highest autoid: "ZT001" when the table is empty,
 * else "ZT00" plus autoid+1 (4 gives ZT005).
 */
#include "accountsets/accountsetcodes.h"

#include "accountsets/catalogue.h"

QString AccountSetCodes::next(std::optional<qint64> highestAutoid) {
    if (!highestAutoid) {
        return QStringLiteral("ZT001");
    }
    return QStringLiteral("ZT00") + QString::number(*highestAutoid + 1);
}

QString AccountSetCodes::next(const Catalogue& catalogue) {
    return next(catalogue.highestAutoid());
}
