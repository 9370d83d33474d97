#pragma once

#include <QString>
#include <QVector>

class Database;

// A product as the scanner sees it.
struct ScannedProduct {
    QString code;
    QString barcode;
};

// The products the benchmark scans: on sale, with a thirteen-digit barcode of their own, taken
// in barcode order, which the generator made random, so they lie all over the product table.
class SaleProducts {
public:
    // At most `count`; fewer when the database holds fewer.
    static QVector<ScannedProduct> pick(Database& db, int count);
};
