/*
 * Reads each product's record, its quantity in an optional warehouse table and all its 库存 rows,
 * with one select per batch of codes. The left join yields one row per 库存 row, or a single row
 * with null stock columns when there are none. read() builds a ProductStock from a code's first
 * row and adds a StockRow for every row that has one. bookedRow() then picks the row a line is
 * booked against.
 */
#include "documents/productstock.h"

#include "data/database.h"
#include "data/rowbatches.h"
#include "data/storedvalues.h"

namespace {

// The select of one batch: the product's columns, the warehouse table's first row (whether
// there is one, and its 数量) and one result row per 库存 row.
QString selectOf(int size, const QString& warehouseTable) {
    // Without a warehouse table, two null columns keep the later positions fixed, and
    // warehouseQuantity stays nullopt.
    const QString warehouse = warehouseTable.isEmpty()
                                  ? QStringLiteral("null,null")
                                  : QStringLiteral(
                                        "(select 1 from %1 w where w.编码=p.编码 limit 1),"
                                        "(select w.数量 from %1 w where w.编码=p.编码 limit 1)")
                                        .arg(warehouseTable);
    return QStringLiteral(
               "select p.编码,%1,%2,s.编码,s.货位,s.数量 from 商品 p left join 库存 s "
               "on s.编码=p.编码 where p.编码 in (%3)")
        .arg(ProductRecord::columns(QStringLiteral("p")), warehouse,
             rowbatches::placeholders(size));
}

}  // namespace

QHash<QString, ProductStock> ProductStock::read(Database& db, const QStringList& codes,
                                                const QString& warehouseTable) {
    // Columns: 0 is 编码, 1 to 7 the product, 8 whether a warehouse row exists, 9 its 数量, then 10
    // 库存.编码, 11 货位 and 12 数量.
    constexpr int kWarehouse = 8;  // after 编码 and the seven product columns
    constexpr int kStock = kWarehouse + 2;
    QHash<QString, ProductStock> result;
    for (const QVariantList& batch : rowbatches::keyBatches(codes)) {
        for (const QVariantList& row :
             db.rows(selectOf(int(batch.size()), warehouseTable), batch)) {
            const QString code = row.value(0).toString();
            auto found = result.find(code);
            if (found == result.end()) {
                ProductStock stock;
                stock.product = ProductRecord::fromRow(row, 1);
                // Column 8 is null only when there is no warehouse row; a row whose 数量 is NULL
                // still gives 0.
                if (!row.value(kWarehouse).isNull()) {
                    stock.warehouseQuantity =
                        stored::readNumber(row.value(kWarehouse + 1)).value_or(0.0);
                }
                found = result.insert(code, stock);
            }
            // A null 库存.编码 marks the empty side of the left join, where the product has no stock
            // rows.
            if (!row.value(kStock).isNull()) {
                found->stockRows.append({row.value(kStock + 1).toString(),
                                         stored::readNumber(row.value(kStock + 2)).value_or(0.0),
                                         false});
            }
        }
    }
    return result;
}

std::optional<ProductStock::StockRow> ProductStock::bookedRow(const QList<StockRow>& rows,
                                                              const QString& warehouse) {
    for (const StockRow& row : rows) {
        // A single row is taken whatever its 货位. With several rows, the first whose trimmed 货位
        // equals `warehouse` is taken: rows "A " and "B" with warehouse "A" give the first.
        if (rows.size() == 1 || row.warehouse.trimmed() == warehouse) {
            // The copy returned sets onlyRow, which read() always leaves false.
            return StockRow{row.warehouse, row.quantity, rows.size() == 1};
        }
    }
    return std::nullopt;
}
