#pragma once

#include <QList>
#include <QString>

class Database;

// One product found by SearchProducts. A NULL price reads as 0.
struct ProductMatch {
    QString code;               // 编码
    QString quickCode;          // 条码, the quick code typed at the till
    QString name;               // 品名
    double wholesalePrice = 0;  // 批价
    double price = 0;           // 售价
    double costPrice = 0;       // 进价
    QString unit;               // 单位
};

// The general product search by part of a code, quick code or name, or a whole barcode:
//   (淘汰否 = '否' and 条码 like P) or 品名 like P or 编码 like P or 备注 = T, ordered by 条码,
// where P is the text trimmed between two "%" and T the text as given. The retired-product
// filter binds to the quick-code match only, so a retired product is still found by its name,
// code or barcode. The text is bound, not escaped: a "%" or "_" the cashier types acts as a
// wildcard. Like-matches ignore the case of Latin letters on every engine. DbError on failure.
QList<ProductMatch> SearchProducts(Database& db, const QString& text);
