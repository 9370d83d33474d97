/*
 * Answers the sale screen's two member look-ups, a card by number and a level's discount factor.
 * Each runs as one bound query through readServerOrCopy, on the server or on the copy.
 */
#include "sale/membercards.h"

#include "data/database.h"
#include "offline/productcopy.h"
#include "platform/numbers.h"

#include <QSqlQuery>

namespace {

std::optional<MemberCard> cardIn(Database& db, const QString& cardNo) {
    const auto row = db.firstRow(
        QStringLiteral("select 卡号,持卡人姓名,会员售价 from 会员 where 卡号=? limit 1"), {cardNo});
    if (!row) {
        return std::nullopt;
    }
    // Fields follow the select order: card number, holder's name, stored level.
    return MemberCard{row->at(0).toString(), row->at(1).toString(), row->at(2).toString()};
}

std::optional<double> levelDiscountIn(Database& db, const QString& level) {
    const auto discount =
        db.scalar(QStringLiteral("select 折扣 from 会员活动 where 会员类型=? limit 1"),
                  {level + QStringLiteral("折扣")});
    // A missing row or a NULL 折扣 gives nullopt, and so does text that num::parse cannot read.
    if (!discount || discount->isNull()) {
        return std::nullopt;
    }
    return num::parse(discount->toString());
}

}  // namespace

std::optional<MemberCard> MemberCards::card(const QString& cardNo) {
    return readServerOrCopy(m_db, m_copy, [&](Database& db) { return cardIn(db, cardNo); });
}

std::optional<double> MemberCards::levelDiscount(const QString& level) {
    return readServerOrCopy(m_db, m_copy, [&](Database& db) { return levelDiscountIn(db, level); });
}
