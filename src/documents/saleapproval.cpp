#include "documents/saleapproval.h"

#include "common/compositeqtytext.h"
#include "common/makestampedno.h"
#include "data/database.h"
#include "data/dberror.h"
#include "data/sqldialect.h"
#include "data/transactionguard.h"
#include "documents/basequantity.h"
#include "documents/documentfigures.h"
#include "documents/productrecord.h"
#include "documents/saledocumenterror.h"
#include "documents/saledocumentheader.h"
#include "documents/saledocumentwriter.h"
#include "documents/salelines.h"
#include "platform/numbers.h"

namespace {

using documentfigures::bound;
using documentfigures::require;
using documentfigures::text;

// A screen box as stored: trimmed, '' when empty.
QString field(const QString& box) {
    return text(box.trimmed());
}

const QString kApproved = QStringLiteral("1");
const QString kOpen = QStringLiteral("0");

QString zeroWhenEmpty(const QString& value) {
    const QString trimmed = value.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("0") : trimmed;
}

// The stock text of what is left after the booking: the quantity read just before it, less w.
QString compositeAfter(double quantityBefore, double quantity, const ProductRecord& product) {
    return CompositeQtyText(num::general(num::subtract(quantityBefore, quantity)),
                            product.ratioText, product.unitNames);
}

double negated(double value) {
    return value == 0.0 ? 0.0 : -value;
}

}  // namespace

SaleApproval::SaleApproval(Database& db, QString shortDateFormat, QDateTime now)
    : m_db(db), m_shortDateFormat(std::move(shortDateFormat)), m_now(std::move(now)) {}

QString SaleApproval::today() const {
    return m_now.date().toString(m_shortDateFormat);
}

void SaleApproval::ApproveSaleDocument(const SaleDocumentHeader& header, const SaleLines& lines) {
    approveHeader(field(header.number));
    completeCustomerOrder(header.cardNo.trimmed());
    bookLines(header, lines);
}

// A savepoint per step that may fail costs more than the booking itself, and such a step
// hardly ever fails. So every line is booked under one savepoint; when anything fails there,
// all of it is undone and booked again with each such step under its own savepoint, which
// ends where isolating them from the start would have.
void SaleApproval::bookLines(const SaleDocumentHeader& header, const SaleLines& lines) {
    // A missing warehouse table would fail every line; finding out once keeps the try cheap.
    m_warehouseReadable = readable(header.posWarehouse.trimmed());
    m_isolateSteps = false;
    if (bookLinesTogether(header, lines)) {
        return;
    }
    m_isolateSteps = true;
    bookEveryLine(header, lines);
}

bool SaleApproval::bookLinesTogether(const SaleDocumentHeader& header, const SaleLines& lines) {
    TransactionGuard savepoint(m_db);
    try {
        bookEveryLine(header, lines);
    } catch (const DbError&) {
        return false;
    }
    // Outside the try: a refused release must not book everything a second time.
    savepoint.commit();
    return true;
}

void SaleApproval::bookEveryLine(const SaleDocumentHeader& header, const SaleLines& lines) {
    for (int row = 1; row <= lines.lastRow(); ++row) {
        bookLine(header, lines, row);
    }
}

// Fails exactly when the warehouse's read of a line would, whatever the line: the table or
// one of the columns is missing.
bool SaleApproval::readable(const QString& table) {
    if (table.isEmpty() || table == QStringLiteral("0")) {
        return false;
    }
    try {
        TransactionGuard savepoint(m_db);
        m_db.exists(QStringLiteral("select 数量,编码 from %1 where 1=0")
                        .arg(SqlDialect::quoteIdentifier(table)));
        savepoint.commit();
        return true;
    } catch (const DbError&) {
        return false;
    }
}

// Only an open document is approved here; one that another till approved meanwhile would be
// booked twice. A document that is not stored at all is booked as the screen shows it.
void SaleApproval::approveHeader(const QString& number) {
    const int approved = m_db.write(
        QStringLiteral("update 销售主 set 审核标志=?,日期=%1 where 单号=? and 审核标志=?")
            .arg(m_db.dialect().dateParam()),
        {kApproved, today(), number, kOpen});
    if (approved == 0 &&
        m_db.exists(QStringLiteral("select 1 from 销售主 where 单号=?"), {number})) {
        throw SaleDocumentError(QStringLiteral("单据 %1 已由其他收银台审核。").arg(number));
    }
}

void SaleApproval::completeCustomerOrder(const QString& cardNo) {
    if (cardNo.isEmpty()) {
        return;
    }
    m_db.write(QStringLiteral("update 客户订单主 set 审核标志=?,完成标志=?,日期=%1 where 单号=?")
                   .arg(m_db.dialect().dateParam()),
               {kApproved, QStringLiteral("已完成"), today(), cardNo});
}

// A line is booked with its own quantity in base units, worked out from its product's unit
// data whether or not the warehouse table has a row for it.
void SaleApproval::bookLine(const SaleDocumentHeader& header, const SaleLines& lines, int row) {
    const QString warehouse = header.posWarehouse.trimmed();
    if (warehouse.isEmpty() || warehouse == QStringLiteral("0") ||
        SaleDocumentWriter::isDroppedRow(lines, row)) {
        return;
    }
    const QString code = lines.cell(row, SaleLines::Code).trimmed();
    const auto product = code.isEmpty() ? std::nullopt : ProductRecord::find(m_db, code);
    if (!product) {
        return;
    }
    QString error;
    const auto quantity =
        BaseQuantity::of(lines.cell(row, SaleLines::Unit), lines.cell(row, SaleLines::Quantity),
                         product->units, &error);
    if (!quantity) {
        throw SaleDocumentError(QStringLiteral("第%1行（%2）：%3").arg(row).arg(code, error));
    }
    const double value = documentfigures::product(*quantity, product->costPrice);
    bookWarehouse(warehouse, code, *product, *quantity, value);
    bookStockTotals(code, *product, *quantity, value);
    m_db.write(
        QStringLiteral("insert into 库存3(货位,金额,日期,标记,数量,编码) values(?,?,%1,?,?,?)")
            .arg(m_db.dialect().dateParam()),
        {warehouse, bound(negated(value)), field(header.date), bound(0), bound(negated(*quantity)),
         code});
}

// The warehouse's own stock table, named after it. It may be missing: then nothing is booked
// in it and the sale goes on.
void SaleApproval::bookWarehouse(const QString& table, const QString& code,
                                 const ProductRecord& product, double quantity, double value) {
    if (!m_warehouseReadable) {
        return;
    }
    const QString name = SqlDialect::quoteIdentifier(table);
    const auto before =
        readQuantity(QStringLiteral("select 数量 from %1 where 编码=?").arg(name), code);
    if (!before) {
        return;
    }
    const QString number = m_db.dialect().numericParam();
    silently(QStringLiteral("update %1 set 数量=数量-%2,金额=金额-%2,组合库存=? where 编码=?")
                 .arg(name, number),
             {bound(quantity), bound(value), compositeAfter(*before, quantity, product), code});
}

// 库存 and 库存2 take the same three values, the stock text made from 库存's quantity. The
// first failure ends the step.
void SaleApproval::bookStockTotals(const QString& code, const ProductRecord& product,
                                   double quantity, double value) {
    const auto before = readQuantity(QStringLiteral("select 数量 from 库存 where 编码=?"), code);
    if (!before) {
        return;
    }
    const QVariantList params = {bound(quantity), bound(value),
                                 compositeAfter(*before, quantity, product), code};
    const QString number = m_db.dialect().numericParam();
    const QString update =
        QStringLiteral("update %1 set 数量=数量-%2,金额=金额-%2,组合库存=? where 编码=?");
    if (silently(update.arg(QStringLiteral("库存"), number), params)) {
        silently(update.arg(QStringLiteral("库存2"), number), params);
    }
}

// The quantity of the first matching row (NULL reads as 0); nullopt when there is no row or
// the statement fails, which a savepoint keeps from aborting the sale's transaction.
std::optional<double> SaleApproval::readQuantity(const QString& sql, const QString& code) {
    if (!m_isolateSteps) {
        const auto row = m_db.firstRow(sql, {code});
        return row ? ProductRecord::number(row->value(0)).value_or(0.0) : std::optional<double>();
    }
    try {
        TransactionGuard savepoint(m_db);
        const auto row = m_db.firstRow(sql, {code});
        savepoint.commit();
        return row ? ProductRecord::number(row->value(0)).value_or(0.0) : std::optional<double>();
    } catch (const DbError&) {
        return std::nullopt;
    }
}

bool SaleApproval::silently(const QString& sql, const QVariantList& params) {
    if (!m_isolateSteps) {
        m_db.write(sql, params);
        return true;
    }
    try {
        TransactionGuard savepoint(m_db);
        m_db.write(sql, params);
        savepoint.commit();
        return true;
    } catch (const DbError&) {
        return false;
    }
}

double SaleApproval::receivedAmount(const SaleDocumentHeader& header) const {
    return num::subtract(require(zeroWhenEmpty(header.totalText), QStringLiteral("总金额")),
                         require(zeroWhenEmpty(header.hiddenAmount), QStringLiteral("本次收款")));
}

void SaleApproval::CreateReceivable(const SaleDocumentHeader& header) {
    const QString date = m_db.dialect().dateParam();
    m_db.write(
        QStringLiteral("insert into 销售应收款表(订单号,处理单据,客户名称,应收款编码,发生日期,"
                       "收款日期,应收款,去零头,已收款,欠款,录入日期,付清状态,发票号)"
                       " values(?,?,?,?,%1,%1,?,?,?,?,%1,?,?)")
            .arg(date),
        {field(header.cardNo), field(header.number), field(header.memberName),
         MakeStampedNo(QStringLiteral("YS"), m_shortDateFormat, m_now), today(), today(),
         bound(require(zeroWhenEmpty(header.totalText), QStringLiteral("总金额"))),
         bound(require(zeroWhenEmpty(header.hiddenAmount), QStringLiteral("本次收款"))),
         bound(receivedAmount(header)), bound(0), today(), QStringLiteral("已付清"),
         field(header.invoice)});
}

void SaleApproval::CreateCashReceipt(const SaleDocumentHeader& header, const QString& receiptCode,
                                     const QString& payDestination) {
    m_db.write(
        QStringLiteral("insert into 销售收款表(客户名称,收款单编码,收款日期,收款金额,发票号,经手人,"
                       "收款方式,收款去向,审核标志,备注,处理单号)"
                       " values(?,?,%1,?,?,?,?,?,?,?,?)")
            .arg(m_db.dialect().dateParam()),
        {field(header.memberName), text(receiptCode), today(), bound(receivedAmount(header)),
         text(header.invoice), field(header.operatorName), QStringLiteral("现金"),
         text(payDestination), kApproved, QStringLiteral("自动审核生成收款单"),
         field(header.number)});
}
