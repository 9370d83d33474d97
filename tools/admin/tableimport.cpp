/*
 * Imports a parsed CSV file into 商品, 库存 or 会员, adding records or updating those with the same key.
 * The constructor fixes the key columns and the allowed columns for the kind, with a length limit
 * for text. run() trims and checks the header, then opens a transaction. Inside it, checkRows
 * checks every row: field count, values, duplicate keys and, for stock, that the product and
 * warehouse exist. Only when no row failed does it upsert each row; for stock it also writes the
 * warehouse's own table and recomputes 库存2. Then it commits. Errors come back as "line N: …"
 * texts.
 */
#include "tableimport.h"

#include "data/database.h"
#include "data/sqldialect.h"
#include "data/transactionguard.h"
#include "platform/numbers.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

const QString kCode = QStringLiteral("编码");
const QString kWarehouse = QStringLiteral("货位");
const QString kCard = QStringLiteral("卡号");

QStringList productTexts() {
    return {kCode,
            QStringLiteral("条码"),
            QStringLiteral("品名"),
            QStringLiteral("单位"),
            QStringLiteral("供应商"),
            QStringLiteral("公司名"),
            QStringLiteral("淘汰否"),
            QStringLiteral("大包装"),
            QStringLiteral("换算数"),
            QStringLiteral("柜组"),
            QStringLiteral("备注"),
            QStringLiteral("保质期")};
}

QStringList productNumbers() {
    QStringList numbers = {QStringLiteral("进价"), QStringLiteral("批价"), QStringLiteral("售价"),
                           QStringLiteral("上限"), QStringLiteral("下限"), QStringLiteral("小包装"),
                           QStringLiteral("积分")};
    // Price levels one to ten are named with Chinese numerals and 11 to 20 with digits: 价格一 … 价格十,
    // then 价格11 … 价格20.
    for (const char* level : {"一", "二", "三", "四", "五", "六", "七", "八", "九", "十"}) {
        numbers << QStringLiteral("价格") + QString::fromUtf8(level);
    }
    for (int level = 11; level <= 20; ++level) {
        numbers << QStringLiteral("价格%1").arg(level);
    }
    return numbers;
}

// Rows between two progress reports.
constexpr int kProgressStep = 1000;

// What the columns hold on both engines, so that a row is refused by its line on either rather
// than by the server's text for the whole file. numeric(18,4) holds less than 10^14; a value is
// stored as its 15-digit decimal text rounded to four places, which is what is compared.
constexpr double kNumberLimit = 1e14;
// Codes and names sit in the server's b-tree indexes, whose entry holds some 2,700 bytes: 商品's
// widest index has three codes and three texts, at most 3 bytes of UTF-8 for each UTF-16 unit.
constexpr int kCodeLength = 50;
constexpr int kTextLength = 200;

// These text columns get kCodeLength; every other text column gets kTextLength.
QStringList codeColumns() {
    return {kCode, QStringLiteral("条码"), QStringLiteral("备注"), kWarehouse, kCard};
}

}  // namespace

// The trailing return gives a null string only for a value outside the enum.
QString TableImport::tableName(Kind kind) {
    switch (kind) {
        case Kind::Products:
            return QStringLiteral("商品");
        case Kind::Stock:
            return QStringLiteral("库存");
        case Kind::Members:
            return QStringLiteral("会员");
    }
    return {};
}

TableImport::TableImport(Database& db, Kind kind)
    : m_db(db), m_kind(kind), m_table(tableName(kind)) {
    QStringList texts;
    QStringList numbers;
    switch (kind) {
        case Kind::Products:
            m_keys = {kCode};
            texts = productTexts();
            numbers = productNumbers();
            break;
        case Kind::Stock:
            m_keys = {kCode, kWarehouse};
            texts = {kCode, kWarehouse, QStringLiteral("组合库存")};
            numbers = {QStringLiteral("数量"), QStringLiteral("金额")};
            break;
        case Kind::Members:
            m_keys = {kCard};
            texts = {kCard, QStringLiteral("持卡人姓名"), QStringLiteral("电话"),
                     QStringLiteral("会员售价")};
            numbers = {QStringLiteral("购物目的"), QStringLiteral("邮编")};
            break;
    }
    for (const QString& name : texts) {
        // For example 编码 may be 50 characters long and 品名 200. Number columns carry a maxLength of
        // 0, which checkValue never reads.
        m_columns << Column{name, false, codeColumns().contains(name) ? kCodeLength : kTextLength};
    }
    for (const QString& name : numbers) {
        m_columns << Column{name, true, 0};
    }
}

TableImport::Result TableImport::run(const CsvFile& file, const Progress& progress) {
    Result result;
    // The header is rebuilt on each run and trimmed, so " 编码 " matches 编码. checkRow reads
    // m_header.
    m_header.clear();
    for (const QString& name : file.header) {
        m_header << name.trimmed();
    }
    // Header errors are returned before any transaction is opened.
    result.errors = checkHeader(m_header);
    if (!result.errors.isEmpty()) {
        return result;
    }
    // The rows are checked against what the transaction sees, then written in it.
    TransactionGuard guard(m_db);
    // The product and warehouse lookups in checkRows run inside the transaction that will do the
    // writes.
    const QList<Row> rows = checkRows(file, &result.errors);
    if (!result.errors.isEmpty()) {
        return result;
    }
    // Key columns go into the where clause, not into the assignments.
    QStringList columns = m_header;
    for (const QString& key : m_keys) {
        columns.removeAll(key);
    }
    // The set drops repeated codes and the list keeps first-seen order. Rows A/W1, A/W2 and B/W1
    // give the codes A and B, each summed once.
    QStringList stockCodes;
    QSet<QString> seenCodes;
    int done = 0;
    for (const Row& row : rows) {
        (upsert(m_table, m_keys, columns, row) ? result.updated : result.added)++;
        if (m_kind == Kind::Stock) {
            writeStockRow(row);
            const QString code = row.values.value(kCode).toString();
            if (!seenCodes.contains(code)) {
                seenCodes.insert(code);
                stockCodes << code;
            }
        }
        // With 2500 rows, reports come at 1000, 2000 and 2500. An empty file never reports.
        if (progress && (++done % kProgressStep == 0 || done == rows.size())) {
            progress(done, int(rows.size()));
        }
    }
    // For products and members the list is empty, so nothing is summed.
    sumStockTotals(stockCodes);
    guard.commit();
    return result;
}

// Every header fault is listed: an unknown name, a repeated name, a missing key column.
QStringList TableImport::checkHeader(const QStringList& header) const {
    QStringList errors;
    QSet<QString> seen;
    for (const QString& name : header) {
        if (!column(name)) {
            errors << QStringLiteral("line 1: %1 has no column \"%2\"").arg(m_table, name);
        } else if (seen.contains(name)) {
            errors << QStringLiteral("line 1: column %1 appears twice").arg(name);
        }
        seen.insert(name);
    }
    for (const QString& key : m_keys) {
        if (!seen.contains(key)) {
            errors << QStringLiteral("line 1: the header needs the column %1").arg(key);
        }
    }
    return errors;
}

// Every bad row is named, each by its first fault, so that one pass over the file finds them.
QList<TableImport::Row> TableImport::checkRows(const CsvFile& file, QStringList* errors) {
    QList<Row> rows;
    // Maps each key text to the line of the first good row that had it.
    QHash<QString, int> firstLine;
    for (const CsvRecord& record : file.records) {
        Row row;
        QString error = checkRow(m_header, record, &row);
        if (error.isEmpty()) {
            // Only rows that passed checkRow take part in the duplicate check. A key of two
            // columns reads like "A01/W1".
            const QString key = keyText(row);
            if (firstLine.contains(key)) {
                error = QStringLiteral("%1 %2 is on line %3 already")
                            .arg(m_keys.join(QLatin1Char('/')), key)
                            .arg(firstLine.value(key));
            } else {
                firstLine.insert(key, record.line);
                // References are looked up once, for the first row with a given key.
                error = checkReferences(row);
            }
        }
        if (!error.isEmpty()) {
            *errors << QStringLiteral("line %1: %2").arg(record.line).arg(error);
        } else {
            rows << row;
        }
    }
    return rows;
}

// The first faulty field ends the check. The partly filled row is then dropped by checkRows.
QString TableImport::checkRow(const QStringList& header, const CsvRecord& record, Row* row) const {
    if (record.fields.size() != header.size()) {
        return QStringLiteral("%1 fields, the header has %2")
            .arg(record.fields.size())
            .arg(header.size());
    }
    row->line = record.line;
    for (qsizetype i = 0; i < header.size(); ++i) {
        // checkHeader has already ensured that every header name is a known column.
        const Column& column = *this->column(header.at(i));
        const QString value = record.fields.at(i).trimmed();
        QString error = checkValue(column, value);
        if (!error.isEmpty()) {
            return error;
        }
        if (!column.number) {
            // An empty field is stored as an empty text, never as NULL.
            row->values.insert(column.name, value.isNull() ? QStringLiteral("") : value);
        } else {
            // An empty figure is 0, as a spreadsheet shows it.
            row->values.insert(column.name, value.isEmpty() ? 0.0 : *num::parse(value));
        }
    }
    return QString();
}

// Why a field cannot be stored as it stands, or nothing.
QString TableImport::checkValue(const Column& column, const QString& value) const {
    // A NUL ends the text where the server's client library reads it: the row would be stored,
    // or looked up by its key, as the text before it.
    if (value.contains(QChar(0))) {
        return QStringLiteral("%1 holds a NUL character").arg(column.name);
    }
    // Key columns are text columns; an empty key is refused outright.
    if (m_keys.contains(column.name) && value.isEmpty()) {
        return QStringLiteral("%1 is empty").arg(column.name);
    }
    if (!column.number) {
        // Length is counted in UTF-16 units: a character outside the BMP counts as 2.
        if (value.size() > column.maxLength) {
            return QStringLiteral("%1 is %2 characters long, at most %3 fit")
                .arg(column.name)
                .arg(value.size())
                .arg(column.maxLength);
        }
        return QString();
    }
    if (value.isEmpty()) {
        return QString();
    }
    const std::optional<double> figure = num::parse(value);
    if (!figure) {
        return QStringLiteral("%1 is not a number: \"%2\"").arg(column.name, value);
    }
    // The comparison uses the value rounded to 4 places. "99999999999999.9" passes;
    // "100000000000000" is refused.
    if (std::abs(num::round(*figure, 4)) >= kNumberLimit) {
        return QStringLiteral("%1 is out of range: %2 (at most 14 digits before the point)")
            .arg(column.name, value);
    }
    return QString();
}

const TableImport::Column* TableImport::column(const QString& name) const {
    const auto found = std::find_if(m_columns.begin(), m_columns.end(),
                                    [&name](const Column& c) { return c.name == name; });
    // The pointer points into m_columns, which is filled only in the constructor.
    return found == m_columns.end() ? nullptr : &*found;
}

// What only the database can tell: a stock row's product and warehouse must exist.
QString TableImport::checkReferences(const Row& row) {
    if (m_kind != Kind::Stock) {
        return QString();
    }
    const QString code = row.values.value(kCode).toString();
    const QString warehouse = row.values.value(kWarehouse).toString();
    if (!m_db.exists(QStringLiteral("select 1 from 商品 where 编码=?"), {code})) {
        return QStringLiteral("no product with 编码 %1").arg(code);
    }
    if (!warehouseHasTable(warehouse)) {
        return QStringLiteral("no warehouse %1 with a stock table").arg(warehouse);
    }
    return QString();
}

// Both answers are cached, so each warehouse name costs at most one lookup per TableImport. The
// stock table's name is the warehouse name itself.
bool TableImport::warehouseHasTable(const QString& warehouse) {
    const auto found = m_warehouseTables.constFind(warehouse);
    if (found != m_warehouseTables.constEnd()) {
        return *found;
    }
    const bool ok =
        m_db.exists(QStringLiteral("select 1 from 货位 where 货位名称=?"), {warehouse}) &&
        m_db.hasTable(warehouse);
    m_warehouseTables.insert(warehouse, ok);
    return ok;
}

// True when a record with the row's key was there and has been updated, false when added.
bool TableImport::upsert(const QString& table, const QStringList& keys, const QStringList& columns,
                         const Row& row) {
    const SqlDialect& dialect = m_db.dialect();
    // Double values take the dialect's numeric placeholder; text values, keys included, take a
    // plain "?".
    const auto mark = [&](const QString& column) {
        return row.values.value(column).typeId() == QMetaType::Double ? dialect.numericParam()
                                                                      : QStringLiteral("?");
    };
    QVariantList keyValues;
    QStringList where;
    for (const QString& key : keys) {
        where << key + QStringLiteral("=?");
        keyValues << row.values.value(key);
    }
    QStringList assignments;
    QVariantList values;
    for (const QString& column : columns) {
        assignments << column + QLatin1Char('=') + mark(column);
        values << row.values.value(column);
    }
    // The table name is quoted because warehouse names come from the data. Column names come from
    // the fixed column list.
    const QString quoted = SqlDialect::quoteIdentifier(table);
    const QString whereText = where.join(QStringLiteral(" and "));
    // With only key columns in the header there is nothing to set, so an existing record counts as
    // updated without any change.
    if (assignments.isEmpty()) {
        if (m_db.exists(QStringLiteral("select 1 from %1 where %2").arg(quoted, whereText),
                        keyValues)) {
            return true;
        }
    } else if (m_db.write(QStringLiteral("update %1 set %2 where %3")
                              .arg(quoted, assignments.join(QLatin1Char(',')), whereText),
                          values + keyValues) > 0) {
        return true;
    }
    // The insert lists the keys first, matching keyValues + values.
    QStringList names = keys + columns;
    QStringList marks;
    for (const QString& name : names) {
        marks << mark(name);
    }
    m_db.write(QStringLiteral("insert into %1 (%2) values (%3)")
                   .arg(quoted, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
               keyValues + values);
    return false;
}

// The warehouse's own table holds the same figures, one row per product.
void TableImport::writeStockRow(const Row& row) {
    // In the warehouse's own table 编码 alone is the key, so 货位 is neither set nor matched.
    QStringList columns = m_header;
    columns.removeAll(kCode);
    columns.removeAll(kWarehouse);
    upsert(row.values.value(kWarehouse).toString(), {kCode}, columns, row);
}

// 库存2 holds each product's stock over all warehouses.
void TableImport::sumStockTotals(const QStringList& codes) {
    for (const QString& code : codes) {
        // The sums are read inside the transaction, so they include the rows just written. With no
        // row found both totals are 0.
        const auto sums = m_db.firstRow(
            QStringLiteral("select sum(数量), sum(金额) from 库存 where 编码=?"), {code});
        Row total;
        total.values.insert(kCode, code);
        total.values.insert(QStringLiteral("数量"), sums ? sums->value(0).toDouble() : 0.0);
        total.values.insert(QStringLiteral("金额"), sums ? sums->value(1).toDouble() : 0.0);
        upsert(QStringLiteral("库存2"), {kCode}, {QStringLiteral("数量"), QStringLiteral("金额")},
               total);
    }
}

// Key values joined with "/". checkRows uses it both to find duplicates and to name them.
QString TableImport::keyText(const Row& row) const {
    QStringList parts;
    for (const QString& key : m_keys) {
        parts << row.values.value(key).toString();
    }
    return parts.join(QLatin1Char('/'));
}
