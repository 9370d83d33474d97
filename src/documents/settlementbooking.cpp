#include "documents/settlementbooking.h"

#include "common/makestampedno.h"
#include "data/database.h"
#include "documents/documentfigures.h"
#include "documents/productrecord.h"
#include "documents/saledocumenterror.h"
#include "platform/numbers.h"

namespace {

using documentfigures::bound;
using documentfigures::require;

}  // namespace

SettlementBooking::SettlementBooking(Database& db, QString shortDateFormat, QDateTime now)
    : m_db(db), m_shortDateFormat(std::move(shortDateFormat)), m_now(std::move(now)) {}

SettlementBooked SettlementBooking::book(const QString& settlementDocNo,
                                         const SettlementRequest& request) {
    const QString account = request.account.trimmed();
    if (account.isEmpty()) {
        throw SaleDocumentError(QStringLiteral("收款去向不能为空!请先设置->商场POS资料!"));
    }
    const double due = require(request.dueText, QStringLiteral("应收金额"));
    const double paid = require(request.paidText, QStringLiteral("收款"));
    if (num::subtract(paid, due) < 0) {
        throw SaleDocumentError(QStringLiteral("所收款不能小于应收金额!"));
    }
    SettlementBooked booked;
    booked.receiptCode = MakeStampedNo(QStringLiteral("SK"), m_shortDateFormat, m_now);
    booked.payDestination = request.account;
    const double balanceAfter = num::add(balanceOf(account), due);
    m_db.write(
        QStringLiteral("insert into 现金明细表(自动编码,编码,日期,业务类型,贷方发生,借方发生,余额,"
                       "票据号码,备注,审核状态) values(?,?,%1,?,?,?,?,?,?,?)")
            .arg(m_db.dialect().dateParam()),
        {MakeStampedNo(QStringLiteral("ZDBM"), m_shortDateFormat, m_now), booked.receiptCode,
         m_now.date().toString(m_shortDateFormat), QStringLiteral("销售收款出入"), bound(0),
         bound(due), bound(balanceAfter), QStringLiteral(""), account, QStringLiteral("1")});
    m_db.write(QStringLiteral("update 银行帐户表 set 期未额=期未额+%1 where 账户名称=?")
                   .arg(m_db.dialect().numericParam()),
               {bound(due), account});
    if (request.cardPayment) {
        booked.points = documentPoints(documentfigures::text(settlementDocNo.trimmed()));
        chargeCard(request.cardNo.trimmed(), paid, booked.points);
    }
    return booked;
}

// The balance before this settlement. An account without a balance row, or with none stored,
// cannot take the cash: the settlement stops before anything is booked.
double SettlementBooking::balanceOf(const QString& account) {
    const auto stored =
        m_db.scalar(QStringLiteral("select 期未额 from 银行帐户表 where 账户名称=?"), {account});
    const auto balance = stored ? ProductRecord::number(*stored) : std::nullopt;
    if (!balance) {
        throw SaleDocumentError(QStringLiteral("收款去向“%1”没有期末余额。").arg(account));
    }
    return *balance;
}

QString SettlementBooking::documentPoints(const QString& settlementDocNo) {
    const QString perProduct =
        m_db.dialect().truncToInteger(QStringLiteral("sum(销售子.金额)/商品.积分"));
    const auto points = m_db.scalar(
        QStringLiteral("select sum(合计积分) from (select 销售子.编码,"
                       " case when 商品.积分=0 then sum(销售子.金额) else %1 end as 合计积分"
                       " from 销售主,销售子,商品 where 销售主.单号=销售子.单号"
                       " and 销售子.编码=商品.编码 and 销售子.单号=?"
                       " group by 销售子.编码,商品.积分) b")
            .arg(perProduct),
        {settlementDocNo});
    const auto value = points ? ProductRecord::number(*points) : std::nullopt;
    return num::general(value.value_or(0.0));
}

void SettlementBooking::chargeCard(const QString& cardNo, double paid, const QString& points) {
    const QString number = m_db.dialect().numericParam();
    m_db.write(QStringLiteral("update 会员 set 购物目的=购物目的-%1,邮编=邮编+%1 where 卡号=?")
                   .arg(number),
               {bound(paid), bound(require(points, QStringLiteral("积分"))),
                documentfigures::text(cardNo)});
}
