#include "documents/saleapproval.h"

#include "common/compositeqtytext.h"
#include "data/database.h"
#include "data/dberror.h"
#include "data/sqldialect.h"
#include "data/storedvalues.h"
#include "data/tablerow.h"
#include "data/transactionguard.h"
#include "documents/basequantity.h"
#include "documents/documentfigures.h"
#include "documents/productrecord.h"
#include "documents/productstock.h"
#include "documents/saledocumenterror.h"
#include "documents/stampedcodeclaim.h"
#include "documents/stockupdates.h"
#include "platform/numbers.h"
#include "salemodel/salerecord.h"

#include <QMap>

namespace {

// The stock text of what is left after the booking: the quantity read just before it, less w.
QString compositeAfter(double quantityBefore, double quantity, const ProductRecord& product) {
    return CompositeQtyText(num::general(num::subtract(quantityBefore, quantity)),
                            product.ratioText, product.unitNames);
}

double negated(double value) {
    return value == 0.0 ? 0.0 : -value;
}

// Runs `step` under a savepoint: what it gives, or nullopt when the database refused it, which
// the savepoint keeps from aborting the sale's transaction. Busy, a clash or a lost line throw:
// the whole sale is to be tried again.
template <typename Step>
auto underSavepoint(Database& db, Step step) -> std::optional<decltype(step())> {
    try {
        TransactionGuard savepoint(db);
        auto result = step();
        savepoint.commit();
        return result;
    } catch (const DbError& e) {
        if (e.kind() != DbError::Kind::Refused) {
            throw;
        }
        return std::nullopt;
    }
}

QString warehouseOf(const SaleRecord& sale) {
    return sale.till.posWarehouse.trimmed();
}

bool booksStock(const QString& warehouse) {
    return !warehouse.isEmpty() && warehouse != QStringLiteral("0");
}

QString saleDate(const SaleRecord& sale) {
    return stored::date(sale.header.started.date());
}

}  // namespace

SaleApproval::SaleApproval(Database& db, QString shortDateFormat, QDateTime now)
    : m_db(db), m_shortDateFormat(std::move(shortDateFormat)), m_now(std::move(now)) {}

QString SaleApproval::today() const {
    return m_now.date().toString(m_shortDateFormat);
}

template <typename Step>
auto SaleApproval::isolated(Step step) -> std::optional<decltype(step())> {
    if (!m_isolateSteps) {
        return step();
    }
    return underSavepoint(m_db, step);
}

void SaleApproval::ApproveSaleDocument(const SaleRecord& sale, const SaleStock* stock) {
    approveHeader(stored::trimmed(sale.header.number));
    completeCustomerOrder(sale.header.member.cardNo.trimmed());
    bookLines(sale, stock);
}

SaleStock SaleApproval::readStock(const SaleRecord& sale) {
    const QString warehouse = warehouseOf(sale);
    const QStringList codes = rowsToBook(sale).codes;
    SaleStock stock;
    if (!booksStock(warehouse)) {
        const QHash<QString, ProductRecord> products = ProductRecord::findAll(m_db, codes);
        for (auto it = products.cbegin(); it != products.cend(); ++it) {
            stock.byCode[it.key()].product = it.value();
        }
        return stock;
    }
    m_warehouseReadable = readable(warehouse);
    stock.warehouseReadable = m_warehouseReadable;
    stock.byCode = ProductStock::read(m_db, codes, warehouseTable(warehouse));
    return stock;
}

// The warehouse table is read and booked only once it is known to be readable.
QString SaleApproval::warehouseTable(const QString& warehouse) const {
    return m_warehouseReadable ? SqlDialect::quoteIdentifier(warehouse) : QString();
}

// A savepoint per step that may fail costs more than the booking itself, and such a step
// hardly ever fails. So every line is booked under one savepoint; when anything fails there,
// all of it is undone and booked again with each such step under its own savepoint, which
// ends where isolating them from the start would have.
void SaleApproval::bookLines(const SaleRecord& sale, const SaleStock* stock) {
    // A missing warehouse table would fail every line; finding out once keeps the try cheap.
    m_warehouseReadable = stock ? stock->warehouseReadable : readable(warehouseOf(sale));
    m_isolateSteps = false;
    if (bookLinesTogether(sale, stock)) {
        return;
    }
    m_isolateSteps = true;
    bookEveryLine(sale);
}

bool SaleApproval::bookLinesTogether(const SaleRecord& sale, const SaleStock* stock) {
    TransactionGuard savepoint(m_db);
    try {
        bookInBatches(sale, stock);
    } catch (const DbError& e) {
        if (e.kind() != DbError::Kind::Refused) {
            throw;
        }
        return false;
    }
    // Outside the try: a refused release must not book everything a second time.
    savepoint.commit();
    return true;
}

// The lines' products, warehouse and stock figures are read in a few statements and every
// stock table is booked in a few more. A product on several lines is booked first for its
// first line with the others; its later lines follow one by one, each reading what the one
// before it left, as a line-by-line booking would.
void SaleApproval::bookInBatches(const SaleRecord& sale, const SaleStock* read) {
    const QString warehouse = warehouseOf(sale);
    if (!booksStock(warehouse)) {
        return;
    }
    const RowsToBook rows = rowsToBook(sale);
    const QString table = warehouseTable(warehouse);
    const QHash<QString, ProductStock> stock =
        read ? read->byCode : ProductStock::read(m_db, rows.codes, table);
    StockUpdates warehouseUpdates(m_db, table);
    StockUpdates stockUpdates(m_db, QStringLiteral("库存"), true);
    StockUpdates secondUpdates(m_db, QStringLiteral("库存2"));
    QMap<int, TableRow> movements;
    for (const int row : rows.first) {
        const QString code = sale.lines[row - 1].code.trimmed();
        const auto found = stock.constFind(code);
        if (found == stock.constEnd()) {
            continue;
        }
        const ProductRecord& product = found->product;
        const double quantity = baseQuantity(sale, row, product);
        const double value = documentfigures::product(quantity, product.costPrice);
        if (found->warehouseQuantity) {
            warehouseUpdates.add(code, quantity, value,
                                 compositeAfter(*found->warehouseQuantity, quantity, product));
        }
        if (const auto booked = ProductStock::bookedRow(found->stockRows, warehouse)) {
            const QString text = compositeAfter(booked->quantity, quantity, product);
            stockUpdates.add(code, quantity, value, text, booked->warehouse, booked->onlyRow);
            secondUpdates.add(code, quantity, value, text);
        }
        movements.insert(row, movementRow(warehouse, code, quantity, value, saleDate(sale)));
    }
    warehouseUpdates.run();
    stockUpdates.run();
    secondUpdates.run();
    for (const int row : rows.later) {
        if (auto movement = bookLineStock(sale, row)) {
            movements.insert(row, *movement);
        }
    }
    m_db.insertRows(movements.values());
}

SaleApproval::RowsToBook SaleApproval::rowsToBook(const SaleRecord& sale) {
    RowsToBook rows;
    for (int row = 1; row <= sale.lines.size(); ++row) {
        const SaleLine& line = sale.lines[row - 1];
        if (!line.holdsProduct()) {
            continue;
        }
        const QString code = line.code.trimmed();
        if (rows.codes.contains(code)) {
            rows.later.append(row);
        } else {
            rows.codes.append(code);
            rows.first.append(row);
        }
    }
    return rows;
}

double SaleApproval::baseQuantity(const SaleRecord& sale, int row, const ProductRecord& product) {
    const SaleLine& line = sale.lines[row - 1];
    QString error;
    const auto quantity =
        BaseQuantity::of(line.unit, line.quantity.value_or(0), product.units, &error);
    if (!quantity) {
        throw SaleDocumentError(
            QStringLiteral("第%1行（%2）：%3").arg(row).arg(line.code.trimmed(), error));
    }
    return *quantity;
}

void SaleApproval::bookEveryLine(const SaleRecord& sale) {
    for (int row = 1; row <= sale.lines.size(); ++row) {
        bookLine(sale, row);
    }
}

// Fails exactly when the warehouse's read of a line would, whatever the line: the table or
// one of the columns is missing.
bool SaleApproval::readable(const QString& table) {
    if (!booksStock(table)) {
        return false;
    }
    return underSavepoint(
               m_db,
               [&] {
                   return m_db.exists(QStringLiteral("select 数量,编码 from %1 where 1=0")
                                          .arg(SqlDialect::quoteIdentifier(table)));
               })
        .has_value();
}

// Only a stored, open document is approved: one that another till approved meanwhile would be
// booked twice, and one that is not stored (all its lines dropped at saving, or voided at
// another till) has nothing to book against.
void SaleApproval::approveHeader(const QString& number) {
    const int approved = m_db.write(
        QStringLiteral("update 销售主 set 审核标志=?,日期=%1 where 单号=? and 审核标志=?")
            .arg(m_db.dialect().dateParam()),
        {stored::kApproved, today(), number, stored::kOpen});
    if (approved == 1) {
        return;
    }
    if (m_db.exists(QStringLiteral("select 1 from 销售主 where 单号=?"), {number})) {
        throw SaleDocumentError(QStringLiteral("单据 %1 已由其他收银台审核。").arg(number));
    }
    throw SaleDocumentError(
        QStringLiteral("单据 %1 没有保存（或已被作废），不能收款。").arg(number));
}

void SaleApproval::completeCustomerOrder(const QString& cardNo) {
    if (cardNo.isEmpty()) {
        return;
    }
    m_db.write(QStringLiteral("update 客户订单主 set 审核标志=?,完成标志=?,日期=%1 where 单号=?")
                   .arg(m_db.dialect().dateParam()),
               {stored::kApproved, QStringLiteral("已完成"), today(), cardNo});
}

// A line is booked with its own quantity in base units, worked out from its product's unit
// data whether or not the warehouse table has a row for it.
void SaleApproval::bookLine(const SaleRecord& sale, int row) {
    if (!booksStock(warehouseOf(sale))) {
        return;
    }
    if (const auto movement = bookLineStock(sale, row)) {
        m_db.insert(*movement);
    }
}

// The line's warehouse table and stock totals, read and booked one statement at a time; the
// movement to insert into 库存3, or nullopt when the line books nothing.
std::optional<TableRow> SaleApproval::bookLineStock(const SaleRecord& sale, int row) {
    const SaleLine& line = sale.lines[row - 1];
    if (!line.holdsProduct()) {
        return std::nullopt;
    }
    const QString warehouse = warehouseOf(sale);
    const QString code = line.code.trimmed();
    const auto product = ProductRecord::find(m_db, code);
    if (!product) {
        return std::nullopt;
    }
    const double quantity = baseQuantity(sale, row, *product);
    const double value = documentfigures::product(quantity, product->costPrice);
    bookWarehouse(warehouse, code, *product, quantity, value);
    bookStockTotals(code, warehouse, *product, quantity, value);
    return movementRow(warehouse, code, quantity, value, saleDate(sale));
}

// 库存3, column by column: the movement out of the warehouse, signed.
TableRow SaleApproval::movementRow(const QString& warehouse, const QString& code, double quantity,
                                   double value, const QString& date) const {
    return TableRow(QStringLiteral("库存3"))
        .set(QStringLiteral("货位"), warehouse)
        .set(QStringLiteral("金额"), stored::number(negated(value)))
        .set(QStringLiteral("日期"), stored::trimmed(date), m_db.dialect().dateParam())
        .set(QStringLiteral("标记"), stored::number(0))
        .set(QStringLiteral("数量"), stored::number(negated(quantity)))
        .set(QStringLiteral("编码"), code);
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
             {stored::number(quantity), stored::number(value),
              compositeAfter(*before, quantity, product), code});
}

// 库存 and 库存2 take the same three values, the stock text made from 库存's quantity. A
// product kept in several warehouses has a 库存 row for each: the front desk's is booked, and
// none when the front desk's warehouse is not among them; a product with a single row is booked
// in that row. The first failure ends the step.
void SaleApproval::bookStockTotals(const QString& code, const QString& warehouse,
                                   const ProductRecord& product, double quantity, double value) {
    const auto row = stockRow(code, warehouse);
    if (!row) {
        return;
    }
    QVariantList params = {stored::number(quantity), stored::number(value),
                           compositeAfter(row->quantity, quantity, product), code};
    const QString number = m_db.dialect().numericParam();
    const QString update =
        QStringLiteral("update %1 set 数量=数量-%2,金额=金额-%2,组合库存=? where 编码=?");
    const QString stock =
        row->onlyRow ? update.arg(QStringLiteral("库存"), number)
                     : update.arg(QStringLiteral("库存"), number) + QStringLiteral(" and 货位=?");
    QVariantList stockParams = params;
    if (!row->onlyRow) {
        stockParams << row->warehouse;
    }
    if (silently(stock, stockParams)) {
        silently(update.arg(QStringLiteral("库存2"), number), params);
    }
}

// The 库存 row a line is booked in: the product's only one, or the one of the front desk's
// warehouse. nullopt when there is none (or the read fails, which a savepoint keeps from
// aborting the sale's transaction).
std::optional<ProductStock::StockRow> SaleApproval::stockRow(const QString& code,
                                                             const QString& warehouse) {
    const auto rows = isolated([&] {
        return m_db.rows(QStringLiteral("select 货位,数量 from 库存 where 编码=?"), {code});
    });
    if (!rows) {
        return std::nullopt;
    }
    QList<ProductStock::StockRow> stockRows;
    for (const QVariantList& row : *rows) {
        stockRows.append(
            {row.value(0).toString(), stored::readNumber(row.value(1)).value_or(0.0), false});
    }
    return ProductStock::bookedRow(stockRows, warehouse);
}

// The quantity of the first matching row (NULL reads as 0); nullopt when there is no row or
// the statement fails, which a savepoint keeps from aborting the sale's transaction.
std::optional<double> SaleApproval::readQuantity(const QString& sql, const QString& code) {
    const auto row = isolated([&] { return m_db.firstRow(sql, {code}); });
    if (!row || !*row) {
        return std::nullopt;
    }
    return stored::readNumber((*row)->value(0)).value_or(0.0);
}

bool SaleApproval::silently(const QString& sql, const QVariantList& params) {
    return isolated([&] { return m_db.write(sql, params); }).has_value();
}

double SaleApproval::receivedAmount(const SaleRecord& sale) {
    return num::subtract(sale.total, sale.header.received);
}

void SaleApproval::CreateReceivable(const SaleRecord& sale) {
    m_db.insert(receivableRow(sale));
}

// 销售应收款表, column by column.
TableRow SaleApproval::receivableRow(const SaleRecord& sale) {
    const SaleHeader& header = sale.header;
    const QString date = m_db.dialect().dateParam();
    const QString code =
        !sale.codes.receivable.isEmpty()
            ? sale.codes.receivable
            : StampedCodeClaim::claim(m_db, QStringLiteral("YS"), m_shortDateFormat, m_now,
                                      QStringLiteral("销售应收款表"), QStringLiteral("应收款编码"));
    return TableRow(QStringLiteral("销售应收款表"))
        .set(QStringLiteral("订单号"), stored::trimmed(header.member.cardNo))
        .set(QStringLiteral("处理单据"), stored::trimmed(header.number))
        .set(QStringLiteral("客户名称"), stored::trimmed(header.member.name))
        .set(QStringLiteral("应收款编码"), code)
        .set(QStringLiteral("发生日期"), today(), date)
        .set(QStringLiteral("收款日期"), today(), date)
        .set(QStringLiteral("应收款"), stored::number(sale.total))
        .set(QStringLiteral("去零头"), stored::number(header.received))
        .set(QStringLiteral("已收款"), stored::number(receivedAmount(sale)))
        .set(QStringLiteral("欠款"), stored::number(0))
        .set(QStringLiteral("录入日期"), today(), date)
        .set(QStringLiteral("付清状态"), QStringLiteral("已付清"))
        .set(QStringLiteral("发票号"), stored::trimmed(header.invoice));
}

void SaleApproval::CreateCashReceipt(const SaleRecord& sale, const QString& receiptCode,
                                     const QString& payDestination) {
    m_db.insert(receiptRow(sale, receiptCode, payDestination));
}

// 销售收款表, column by column.
TableRow SaleApproval::receiptRow(const SaleRecord& sale, const QString& receiptCode,
                                  const QString& payDestination) const {
    const SaleHeader& header = sale.header;
    return TableRow(QStringLiteral("销售收款表"))
        .set(QStringLiteral("客户名称"), stored::trimmed(header.member.name))
        .set(QStringLiteral("收款单编码"), stored::text(receiptCode))
        .set(QStringLiteral("收款日期"), today(), m_db.dialect().dateParam())
        .set(QStringLiteral("收款金额"), stored::number(receivedAmount(sale)))
        .set(QStringLiteral("发票号"), stored::text(header.invoice))
        .set(QStringLiteral("经手人"), stored::trimmed(header.operatorName))
        .set(QStringLiteral("收款方式"), QStringLiteral("现金"))
        .set(QStringLiteral("收款去向"), stored::text(payDestination))
        .set(QStringLiteral("审核标志"), stored::kApproved)
        .set(QStringLiteral("备注"), QStringLiteral("自动审核生成收款单"))
        .set(QStringLiteral("处理单号"), stored::trimmed(header.number));
}
