/*
 * Reads approved sales back from 销售主 and 销售子 for reprinting. completedOn lists one day's sales
 * matching a number pattern, newest first. receipt loads one header, then its lines through items
 * and the operator's number through operatorNo, each a separate query on the shared database.
 * Money figures pass through cents.
 */
#include "documents/storedreceipts.h"

#include "data/database.h"
#include "data/storedvalues.h"
#include "platform/numbers.h"

#include <QSqlQuery>

namespace {

// A missing or non-numeric stored value counts as zero, then is rounded to two places.
double cents(const QVariant& value) {
    return num::round(stored::readNumber(value).value_or(0), 2);
}

}  // namespace

QList<CompletedSaleListing> StoredReceipts::completedOn(const QDate& day,
                                                        const QString& numberPattern, int limit) {
    const QString time = m_db.dialect().dateTimeText(QStringLiteral("时间"));
    // Half-open day: from its midnight up to, but not including, the next midnight, so a sale at
    // 00:00 the next day is left out.
    QSqlQuery query = m_db.exec(
        QStringLiteral("select 单号,%1,金额合计 from 销售主 where 审核标志=? and 单号 like ?"
                       " and 时间>=%2 and 时间<%2 order by %1 desc,单号 desc")
            .arg(time, m_db.dialect().dateTimeParam()),
        {stored::kApproved, numberPattern, stored::dateTime(day.startOfDay()),
         stored::dateTime(day.addDays(1).startOfDay())});
    QList<CompletedSaleListing> sales;
    // The limit is applied while reading, not in the SQL; rows past it stay unread.
    while (query.next() && sales.size() < limit) {
        sales.append({stored::readText(query.value(0)), stored::readText(query.value(1)),
                      cents(query.value(2)), false});
    }
    return sales;
}

std::optional<ReceiptContent> StoredReceipts::receipt(const QString& number) {
    const auto header = m_db.firstRow(
        QStringLiteral(
            "select 单号,%1,金额合计,操作员,发票号 from 销售主 where 单号=? and 审核标志=?")
            .arg(m_db.dialect().dateTimeText(QStringLiteral("时间"))),
        {number.trimmed(), stored::kApproved});
    if (!header) {
        return std::nullopt;
    }
    ReceiptContent receipt;
    receipt.number = stored::readText(header->at(0));
    receipt.time = stored::readText(header->at(1));
    receipt.total = cents(header->at(2));
    receipt.operatorNo = operatorNo(stored::readText(header->at(3)));
    // Only the card number is trimmed; the other header texts are kept as stored.
    receipt.cardNo = stored::readText(header->at(4)).trimmed();
    receipt.items = items(receipt.number);
    return receipt;
}

// In the order the save numbered them: 序号 is text, so "10" must not come before "2".
QList<ReceiptItem> StoredReceipts::items(const QString& number) {
    QSqlQuery query =
        m_db.exec(QStringLiteral("select 品名,大单位,件数量,件售价,金额 from 销售子 where 单号=?"
                                 " order by length(序号),序号"),
                  {number});
    QList<ReceiptItem> items;
    while (query.next()) {
        // The quantity stays unrounded, while prices and amounts are rounded to cents.
        items.append({stored::readText(query.value(0)), stored::readText(query.value(1)),
                      stored::readNumber(query.value(2)).value_or(0), cents(query.value(3)),
                      cents(query.value(4))});
    }
    return items;
}

// The sale keeps its operator by name; the receipt shows the number. Two operators of one name
// give the first number.
QString StoredReceipts::operatorNo(const QString& operatorName) {
    const auto number = m_db.scalar(
        QStringLiteral("select 工号 from 权限密码 where 姓名=? order by 工号"), {operatorName});
    // No operator of that name gives an empty number.
    return number ? stored::readText(*number) : QString();
}
