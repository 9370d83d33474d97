/*
 * Collects per-product stock deductions into one flat parameter list and sends them as batched
 * update-from-values statements. add appends four values per product, or six by warehouse. run
 * slices the list by the batch sizes rowbatches gives, writes each slice, then empties the buffer
 * so the object can be filled again.
 */
#include "documents/stockupdates.h"

#include "data/database.h"
#include "data/rowbatches.h"
#include "data/sqldialect.h"
#include "data/storedvalues.h"

StockUpdates::StockUpdates(Database& db, QString table, bool byWarehouse)
    : m_db(db), m_table(std::move(table)), m_byWarehouse(byWarehouse) {}

void StockUpdates::add(const QString& code, double quantity, double value, const QString& stockText,
                       const QString& warehouse, bool onlyRow) {
    m_values << code << stored::number(quantity) << stored::number(value) << stockText;
    if (m_byWarehouse) {
        // onlyRow travels as text: with '1' the statement books every row of the code, with '0'
        // only the row whose 货位 matches the warehouse.
        m_values << (onlyRow ? QStringLiteral("1") : QStringLiteral("0"))
                 << stored::text(warehouse);
    }
    ++m_rows;
}

// The same arithmetic and the same values as one update per product
// ("set 数量=数量-?,金额=金额-?,组合库存=? where 编码=?").
QString StockUpdates::statement(int rows) const {
    const QString number = m_db.dialect().numericParam();
    QString row = QStringLiteral("(?,%1,%1,?").arg(number);
    row += m_byWarehouse ? QStringLiteral(",?,?)") : QStringLiteral(")");
    QString sql = QStringLiteral(
                      "update %1 set 数量=数量-v.column2,金额=金额-v.column3,"
                      "组合库存=v.column4 from (values %2) as v where %1.编码=v.column1")
                      .arg(m_table, rowbatches::placeholders(rows, row));
    if (m_byWarehouse) {
        sql += QStringLiteral(" and (v.column5='1' or %1.货位=v.column6)").arg(m_table);
    }
    return sql;
}

void StockUpdates::run() {
    const int width = columns();
    qsizetype next = 0;
    for (const int size : rowbatches::sizes(m_rows)) {
        // Slices count values, not rows: a batch of 3 rows by warehouse takes 18 values.
        m_db.write(statement(size), m_values.mid(next * width, qsizetype(size) * width));
        next += size;
    }
    m_values.clear();
    m_rows = 0;
}
