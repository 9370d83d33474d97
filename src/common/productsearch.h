#pragma once

#include "data/keysetquery.h"

#include <QList>
#include <QString>
#include <QVariantList>

class Database;
class SqlDialect;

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

// The columns of a row of the product searches, in the order they are selected.
namespace productfield {
enum : int { Code, QuickCode, Name, WholesalePrice, Price, CostPrice, Unit };
// The select list for these columns.
QString columns();
// The columns the searches by part of a text look in: quick code, name, code, barcode.
QStringList searchedColumns();
}  // namespace productfield

// The general product search by part of a code, quick code or name, or a whole barcode:
//   (淘汰否 = '否' and 条码 like P) or 品名 like P or 编码 like P or 备注 = T, ordered by 条码,
// where P is the text trimmed between two "%" and T the text as given. The retired-product
// filter binds to the quick-code match only, so a retired product is still found by its name,
// code or barcode. The text is bound, not escaped: a "%" or "_" the cashier types acts as a
// wildcard, a backslash is a plain character. Like-matches ignore the case of Latin letters on
// every engine. Products with the same quick code follow each other by 编码, and those without
// one come first. The text is first cleaned as a search box cleans it (searchtext::cleaned).
//
// As a listing read a page at a time (the product chooser), each row in productfield order.
KeysetQuery productSearchListing(Database& db, const QString& text);
// Every match. DbError on failure.
QList<ProductMatch> SearchProducts(Database& db, const QString& text);
// A row of a product listing as a match.
ProductMatch productMatch(const QVariantList& row);
