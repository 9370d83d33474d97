#pragma once

#include "documents/basequantity.h"

#include <QString>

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
    // Whether `code` is a product still on sale (淘汰否 '否'): only those lines are stored.
    // find() reads the same in `active`.
    static bool isActive(Database& db, const QString& code);
};
