#pragma once

#include "documents/productrecord.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Database;

// What the booking of a line reads: the product, its quantity in the front desk's warehouse
// table and its 库存 rows, for every product of a sale in a few statements.
struct ProductStock {
    struct StockRow {
        QString warehouse;  // 库存.货位, as stored
        double quantity = 0;
        bool onlyRow = false;  // the product's only 库存 row
    };

    ProductRecord product;
    // The first row's 数量 in the warehouse table (NULL reads as 0); nullopt without a row.
    std::optional<double> warehouseQuantity;
    QList<StockRow> stockRows;

    // The products of `codes` that have a 商品 row. `warehouseTable` is the quoted name of a
    // warehouse table known to be readable, or empty to read none.
    static QHash<QString, ProductStock> read(Database& db, const QStringList& codes,
                                             const QString& warehouseTable);
    // The 库存 row a line is booked in: the product's only one, or the one of the front desk's
    // warehouse; nullopt when there is none.
    static std::optional<StockRow> bookedRow(const QList<StockRow>& rows, const QString& warehouse);
};
