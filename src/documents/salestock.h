#pragma once

#include "documents/productstock.h"

#include <QHash>
#include <QString>

// What a booking reads of a sale's products, once, inside its transaction: the document's
// lines are stored from the products and the approval books the stock from the rest, so the
// products of a sale are not read twice on the way to one commit.
struct SaleStock {
    // Whether the front desk's warehouse table could be read: its figures are in `byCode`.
    bool warehouseReadable = false;
    // Every product of the sale that has a 商品 row, with its stock when the sale books any.
    QHash<QString, ProductStock> byCode;

    QHash<QString, ProductRecord> products() const;
};
