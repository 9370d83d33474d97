/*
 * Looks up one member card by its trimmed number and packages holder, phone and stored value. The
 * stored value is kept both as display text and as a number, read from the same column.
 */
#include "documents/settlementcard.h"

#include "data/database.h"
#include "data/storedvalues.h"
#include "platform/numbers.h"

#include <QSqlQuery>

namespace {

// A numeric balance shows in its shortest form; anything else falls back to the stored text.
QString balanceText(const QVariant& value) {
    const auto number = stored::readNumber(value);
    return number ? num::general(*number) : stored::readText(value);
}

}  // namespace

std::optional<SettlementCard> SettlementCard::find(Database& db, const QString& cardNo) {
    QSqlQuery query =
        db.exec(QStringLiteral("select 卡号,持卡人姓名,电话,购物目的 from 会员 where 卡号=?"),
                {cardNo.trimmed()});
    if (!query.next()) {
        return std::nullopt;
    }
    const QVariant balance = query.value(QStringLiteral("购物目的"));
    return SettlementCard{query.value(QStringLiteral("持卡人姓名")).toString(),
                          balanceText(balance), query.value(QStringLiteral("电话")).toString(),
                          stored::readNumber(balance)};
}
