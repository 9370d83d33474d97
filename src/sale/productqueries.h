#pragma once

#include "common/productsearch.h"
#include "data/keysetquery.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

class Database;
class ProductCopy;

// A product as the line steps read it.
struct LineProduct {
    QString code;          // 编码
    QString name;          // 品名
    QString unit;          // 单位: its first two bytes are the base unit
    QString counterGroup;  // 柜组: the conversion text
    QString packUnits;     // 换算数: the units the digits 1..3 choose
    double price = 0;      // 售价; NULL reads as 0
    bool active = false;   // 淘汰否 = '否'
};

// The product the line fill takes for a text in the code column (FillLineFromProduct's
// general mode), as a look-up of that text found it: its code, none when no product matches.
struct LineMatch {
    QString text;
    std::optional<QString> code;
};

// What LookupProductCode found: the first rows of its listing (in productfield order) and
// where the listing goes on, so that the product chooser reads on as it is scrolled; and the
// product the line fill takes for the same text, found in the same pass.
struct ProductLookup {
    KeysetQuery listing;
    KeysetQuery::Position position;
    QList<QVariantList> rows;
    std::optional<LineMatch> lineMatch;
    // Where the listing reads on: the server, or the product copy when it answered.
    Database* source = nullptr;
    int size() const { return int(rows.size()); }
};

// The product look-ups of the sale screen. Every value is bound. A scan and a filled line use
// only look-ups by key or index (编码, 备注); the searches by part of a text run only when the
// exact look-ups find nothing. DbError propagates.
//
// They read the server whenever it answers, so a price changed in the back office reaches the
// next scan. Given a ProductCopy, a look-up the server cannot answer because it cannot be
// reached is answered by the copy, with the same statements (ProductCopy::read).
class ProductQueries {
public:
    // `copy` (not owned) may be null: no answers while the server cannot be reached.
    explicit ProductQueries(Database& db, ProductCopy* copy = nullptr) : m_db(db), m_copy(copy) {}

    // The products on sale whose barcode (备注) is `barcode`; at most two are read, which is
    // enough to tell one from several.
    QList<LineProduct> productsByBarcode(const QString& barcode);
    // Rows LookupProductCode reads at first: enough to fill the chooser's list, and to tell
    // one product from several.
    static constexpr int kLookupPage = 100;
    // LookupProductCode: the product on sale whose 编码 is `text`, else the general search;
    // its first kLookupPage rows (a few more where the line fill's match lies further on).
    // The line fill's product for `text` comes with it: the search by part of a text reads
    // the products either search takes in one pass, so Enter in the code column, which looks
    // the text up and then fills the line, reads the catalogue once.
    ProductLookup lookupProductCode(const QString& text);
    // Every product on sale, by code: what the chooser's search button lists.
    static KeysetQuery productsOnSale();
    // The product a line is filled from: the product on sale whose 编码 is `text`, else the
    // first, by 条码, of those whose (淘汰否 = '否' and 条码 contains the text) or 品名 contains
    // it or 编码 equals it or 备注 contains it.
    std::optional<LineProduct> productForLine(const QString& text);
    // The product a look-up found for the line fill.
    std::optional<LineProduct> productFor(const LineMatch& match);
    // The product of a code, on sale or not (the unit check, a product picked in the chooser).
    std::optional<LineProduct> productByCode(const QString& code);
    // The product of a code while it is on sale (the price of a line).
    std::optional<LineProduct> activeProductByCode(const QString& code);

private:
    // `read(db)` on the server, or on the copy as ProductCopy::read decides.
    template <typename Read>
    auto answer(Read read) -> decltype(read(std::declval<Database&>()));

    Database& m_db;
    ProductCopy* m_copy;
};
