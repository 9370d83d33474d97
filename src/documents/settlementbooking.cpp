#include "documents/settlementbooking.h"

#include "data/database.h"
#include "data/sqldialect.h"
#include "data/storedvalues.h"
#include "data/tablerow.h"
#include "documents/saledocumenterror.h"
#include "documents/stampedcodeclaim.h"
#include "platform/numbers.h"

namespace {

const QString kCardTooLow = QStringLiteral("会员卡账号余额不足!请充值");

}  // namespace

SettlementBooking::SettlementBooking(Database& db, QString shortDateFormat, QDateTime now)
    : m_db(db), m_shortDateFormat(std::move(shortDateFormat)), m_now(std::move(now)) {}

void SettlementBooking::check(const SettlementRequest& request) {
    if (request.account.trimmed().isEmpty()) {
        throw SaleDocumentError(QStringLiteral("收款去向不能为空!请先设置->商场POS资料!"));
    }
    if (request.due < 0) {
        checkRefund(request);
        return;
    }
    if (num::subtract(request.paid, request.due) < 0) {
        throw SaleDocumentError(QStringLiteral("所收款不能小于应收金额!"));
    }
}

// A refund is paid out in cash, the whole amount: a member card is never credited by one.
void SettlementBooking::checkRefund(const SettlementRequest& request) {
    if (request.cardPayment) {
        throw SaleDocumentError(QStringLiteral("退款只付现金，不能退到会员卡。"));
    }
    if (num::subtract(request.paid, request.due) != 0) {
        throw SaleDocumentError(QStringLiteral("应退 %1，退款金额必须与应退金额相同。")
                                    .arg(num::general(-request.due)));
    }
}

SettlementBooked SettlementBooking::book(const QString& settlementDocNo,
                                         const SettlementRequest& request, const SaleCodes& codes) {
    check(request);
    const QString account = request.account.trimmed();
    const double due = request.due;
    const double paid = request.paid;
    SettlementBooked booked;
    booked.receiptCode = code(codes.receipt, QStringLiteral("SK"), QStringLiteral("编码"));
    const QString autoCode =
        code(codes.journal, QStringLiteral("ZDBM"), QStringLiteral("自动编码"));
    booked.payDestination = request.account;
    booked.documentNo = settlementDocNo.trimmed();
    const double balanceAfter = raiseBalance(account, due);
    m_db.insert(journalRow(booked.receiptCode, autoCode, account, due, balanceAfter));
    if (request.cardPayment) {
        booked.points = documentPoints(stored::text(settlementDocNo.trimmed()));
        chargeCard(request.cardNo.trimmed(), paid, booked.points);
    }
    return booked;
}

// A code the sale brings, or one claimed now in 现金明细表.
QString SettlementBooking::code(const QString& given, const QString& prefix,
                                const QString& column) {
    if (!given.isEmpty()) {
        return given;
    }
    return StampedCodeClaim::claim(m_db, prefix, m_shortDateFormat, m_now,
                                   QStringLiteral("现金明细表"), column);
}

// 现金明细表, column by column.
TableRow SettlementBooking::journalRow(const QString& receiptCode, const QString& autoCode,
                                       const QString& account, double due, double balanceAfter) {
    return TableRow(QStringLiteral("现金明细表"))
        .set(QStringLiteral("自动编码"), autoCode)
        .set(QStringLiteral("编码"), receiptCode)
        .set(QStringLiteral("日期"), m_now.date().toString(m_shortDateFormat),
             m_db.dialect().dateParam())
        .set(QStringLiteral("业务类型"), QStringLiteral("销售收款出入"))
        .set(QStringLiteral("贷方发生"), stored::number(0))
        .set(QStringLiteral("借方发生"), stored::number(due))
        .set(QStringLiteral("余额"), stored::number(balanceAfter))
        .set(QStringLiteral("票据号码"), QStringLiteral(""))
        .set(QStringLiteral("备注"), account)
        .set(QStringLiteral("审核状态"), QStringLiteral("1"));
}

// Raises the account's balance by the amount due and hands back the balance after it, read
// by the same statement (or right after it, in the same transaction), so the journal row
// carries this sale's own balance whatever the other tills book meanwhile. An account without
// a balance row, or with none stored, cannot take the cash.
double SettlementBooking::raiseBalance(const QString& account, double due) {
    const SqlDialect& dialect = m_db.dialect();
    // Rounded by the statement itself: on SQLite the column holds a binary float, and a sum of
    // cents such as 0.1 + 0.2 would be stored a hair off and drift from the journal.
    const QString update =
        QStringLiteral("update 银行帐户表 set 期未额=round(期未额+%1,2) where 账户名称=?")
            .arg(dialect.numericParam());
    const QVariantList params = {stored::number(due), account};
    const QString returning = dialect.returning(QStringLiteral("期未额"));
    std::optional<QVariant> after;
    if (!returning.isEmpty()) {
        after = m_db.scalar(update + returning, params);
    } else if (m_db.write(update, params) > 0) {
        after = m_db.scalar(QStringLiteral("select 期未额 from 银行帐户表 where 账户名称=?"),
                            {account});
    }
    const auto balance = after ? stored::readNumber(*after) : std::nullopt;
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
    const auto value = points ? stored::readNumber(*points) : std::nullopt;
    return num::general(value.value_or(0.0));
}

// The card pays only while its stored value covers the amount, checked by the update itself:
// two tills charging the same card at once can never take it below what it holds.
void SettlementBooking::chargeCard(const QString& cardNo, double paid, const QString& points) {
    // The points were worked out just before as a number's shortest form.
    const double credited = num::parse(points).value_or(0.0);
    const QString number = m_db.dialect().numericParam();
    const int charged = m_db.write(
        QStringLiteral("update 会员 set 购物目的=round(购物目的-%1,2),邮编=round(邮编+%1,2)"
                       " where 卡号=? and 购物目的>=%1")
            .arg(number),
        {stored::number(paid), stored::number(credited), stored::text(cardNo),
         stored::number(paid)});
    if (charged != 1) {
        throw SaleDocumentError(kCardTooLow);
    }
}
