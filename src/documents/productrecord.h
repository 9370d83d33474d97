#pragma once

#include "documents/basequantity.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

class Database;

// What saving and approval read of one product by its code, retired or not.
struct ProductRecord {
    ProductUnits units;
    double costPrice = 0;  // 进价; 0 when the product has none
    QString ratioText;     // 柜组, for the composite stock text
    QString unitNames;     // 换算数
    bool active = false;   // 淘汰否 is '否': still on sale

    // The 商品 row whose 编码 is `code`; nullopt when there is none. DbError on failure.
    static std::optional<ProductRecord> find(Database& db, const QString& code);
    // The records of every code given that has a 商品 row, by code, read in batches.
    static QHash<QString, ProductRecord> findAll(Database& db, const QStringList& codes);
    // The columns fromRow() reads, in its order, for a select of table `alias`.
    static QString columns(const QString& alias);
    // A record from the columns() of a row, starting at `first`.
    static ProductRecord fromRow(const QVariantList& row, int first);
    // Whether `code` is a product still on sale (淘汰否 '否'): only those lines are stored.
    // find() reads the same in `active`.
    static bool isActive(Database& db, const QString& code);
};
