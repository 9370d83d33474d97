#include "sale/membercards.h"

#include "data/database.h"
#include "platform/numbers.h"

#include <QSqlQuery>

std::optional<MemberCard> MemberCards::card(const QString& cardNo) {
    const auto row = m_db.firstRow(
        QStringLiteral("select 卡号,持卡人姓名,会员售价 from 会员 where 卡号=? limit 1"), {cardNo});
    if (!row) {
        return std::nullopt;
    }
    return MemberCard{row->at(0).toString(), row->at(1).toString(), row->at(2).toString()};
}

std::optional<double> MemberCards::levelDiscount(const QString& level) {
    const auto discount =
        m_db.scalar(QStringLiteral("select 折扣 from 会员活动 where 会员类型=? limit 1"),
                    {level + QStringLiteral("折扣")});
    if (!discount || discount->isNull()) {
        return std::nullopt;
    }
    return num::parse(discount->toString());
}
