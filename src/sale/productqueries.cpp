#include "sale/productqueries.h"

#include "data/database.h"
#include "data/textindex.h"
#include "offline/productcopy.h"
#include "platform/numbers.h"

namespace {

const QString kOnSale = QStringLiteral("否");

// The columns every LineProduct query selects, in this order.
const QString kLineColumns =
    QStringLiteral("select 编码,品名,单位,柜组,换算数,售价,淘汰否 from 商品");

double numberOf(const QVariant& value) {
    return num::parse(value.toString()).value_or(0);
}

LineProduct lineProduct(const QVariantList& row) {
    LineProduct product;
    product.code = row.value(0).toString();
    product.name = row.value(1).toString();
    product.unit = row.value(2).toString();
    product.counterGroup = row.value(3).toString();
    product.packUnits = row.value(4).toString();
    product.price = numberOf(row.value(5));
    product.active = row.value(6).toString() == kOnSale;
    return product;
}

std::optional<LineProduct> firstProduct(const std::optional<QVariantList>& row) {
    if (!row) {
        return std::nullopt;
    }
    return lineProduct(*row);
}

// The line fill's search by part of a text: (淘汰否 = '否' and 条码 contains the text) or 品名
// contains it or 编码 equals it or 备注 contains it.
KeysetQuery lineSearch(Database& db, const QString& text) {
    const SqlDialect& dialect = db.dialect();
    const QString pattern = QLatin1Char('%') + text + QLatin1Char('%');
    KeysetQuery search;
    search.from = QStringLiteral("商品");
    search.where = QStringLiteral("(淘汰否=? and %1) or %2 or 编码=? or %3")
                       .arg(dialect.likeIgnoringCase(QStringLiteral("条码")),
                            dialect.likeIgnoringCase(QStringLiteral("品名")),
                            dialect.likeIgnoringCase(QStringLiteral("备注")));
    search.params = {kOnSale, pattern, pattern, text, pattern};
    search.order = SortKey{QStringLiteral("条码"), true, false};
    search.ties = {SortKey{QStringLiteral("编码"), false, false}};
    // A code equal to the text holds it, so the four columns' candidates hold every match.
    textindex::narrow(db, search, {{productfield::searchedColumns(), pattern}});
    return search;
}

// Flags that follow the productfield columns in a row of bothSearches().
enum : int { kGeneralFlag = productfield::Unit + 1, kLineFlag };

// The general search and the line fill's search of one text in a single pass, in the order
// both read: every product whose quick code, name, code or barcode contains the trimmed text
// (a product either search takes does), each row flagged with whether the general search takes
// it and whether the line fill does.
KeysetQuery bothSearches(Database& db, const KeysetQuery& general, const KeysetQuery& line,
                         const QString& text) {
    const SqlDialect& dialect = db.dialect();
    const QString pattern = QLatin1Char('%') + text.trimmed() + QLatin1Char('%');
    KeysetQuery both = general;
    both.select = QStringLiteral(
                      "%1, CASE WHEN (%2) THEN 1 ELSE 0 END, "
                      "CASE WHEN (%3) THEN 1 ELSE 0 END")
                      .arg(productfield::columns(), general.where, line.where);
    both.selectParams = general.params + line.params;
    both.where = QStringLiteral("(淘汰否=? and %1) or %2 or %3 or %4")
                     .arg(dialect.likeIgnoringCase(QStringLiteral("条码")),
                          dialect.likeIgnoringCase(QStringLiteral("品名")),
                          dialect.likeIgnoringCase(QStringLiteral("编码")),
                          dialect.likeIgnoringCase(QStringLiteral("备注")));
    both.params = {kOnSale, pattern, pattern, pattern, pattern};
    textindex::narrow(db, both, {{productfield::searchedColumns(), pattern}});
    return both;
}

// The look-ups by key run on statements the connection keeps prepared: a scan is then one
// round trip to a server (a statement prepared for one call costs three).
QList<LineProduct> byBarcode(Database& db, const QString& barcode) {
    QList<LineProduct> products;
    for (const QVariantList& row :
         db.rows(kLineColumns + QStringLiteral(" where 淘汰否=? and 备注=? limit 2"),
                 {kOnSale, barcode})) {
        products.append(lineProduct(row));
    }
    return products;
}

std::optional<LineProduct> byCode(Database& db, const QString& code) {
    return firstProduct(db.firstRow(kLineColumns + QStringLiteral(" where 编码=?"), {code}));
}

std::optional<LineProduct> activeByCode(Database& db, const QString& code) {
    return firstProduct(
        db.firstRow(kLineColumns + QStringLiteral(" where 编码=? and 淘汰否=?"), {code, kOnSale}));
}

// The first product of the line fill's search; see productForLine.
std::optional<LineProduct> forLine(Database& db, const QString& text) {
    auto exact = activeByCode(db, text);
    if (exact) {
        return exact;
    }
    // The first match is found on the columns the quick-code index holds, so that no engine
    // reads a product's row before it matches (PostgreSQL took over a second fetching the rows
    // of half a million products in quick-code order); then its row is read.
    KeysetQuery first = lineSearch(db, text);
    first.select = QStringLiteral("编码");
    KeysetQuery::Position position;
    const QList<QVariantList> rows = first.fetch(db, position, 1);
    if (rows.isEmpty()) {
        return std::nullopt;
    }
    return byCode(db, rows.first().first().toString());
}

ProductLookup lookUp(Database& db, const QString& text) {
    ProductLookup lookup;
    lookup.source = &db;
    lookup.listing.select = productfield::columns();
    lookup.listing.from = QStringLiteral("商品");
    lookup.listing.where = QStringLiteral("淘汰否=? and 编码=?");
    lookup.listing.params = {kOnSale, text};
    lookup.listing.order = SortKey{QStringLiteral("编码"), false, false};
    lookup.rows = lookup.listing.fetch(db, lookup.position, ProductQueries::kLookupPage);
    if (!lookup.rows.isEmpty()) {
        // The line fill takes the product on sale of that code first, as the look-up does.
        lookup.lineMatch = LineMatch{text, lookup.rows.first().at(productfield::Code).toString()};
        return lookup;
    }
    lookup.listing = productSearchListing(db, text);
    const KeysetQuery both = bothSearches(db, lookup.listing, lineSearch(db, text), text);
    lookup.position = {};
    LineMatch line{text, std::nullopt};
    bool lineFound = false;
    // Every row of the general search up to the last one read has been read with it, so its
    // listing goes on from where this pass stopped.
    while (!lookup.position.atEnd &&
           (lookup.rows.size() < ProductQueries::kLookupPage || !lineFound)) {
        for (const QVariantList& row :
             both.fetch(db, lookup.position, ProductQueries::kLookupPage)) {
            if (row.at(kGeneralFlag).toInt() == 1) {
                lookup.rows << row.mid(0, kGeneralFlag);
            }
            if (!lineFound && row.at(kLineFlag).toInt() == 1) {
                lineFound = true;
                line.code = row.at(productfield::Code).toString();
            }
        }
    }
    lookup.lineMatch = line;
    return lookup;
}

}  // namespace

template <typename Read>
auto ProductQueries::answer(Read read) -> decltype(read(std::declval<Database&>())) {
    return readServerOrCopy(m_db, m_copy, read);
}

QList<LineProduct> ProductQueries::productsByBarcode(const QString& barcode) {
    return answer([&](Database& db) { return byBarcode(db, barcode); });
}

ProductLookup ProductQueries::lookupProductCode(const QString& text) {
    return answer([&](Database& db) { return lookUp(db, text); });
}

KeysetQuery ProductQueries::productsOnSale() {
    KeysetQuery listing;
    listing.select = productfield::columns();
    listing.from = QStringLiteral("商品");
    listing.where = QStringLiteral("淘汰否=?");
    listing.params = {kOnSale};
    listing.order = SortKey{QStringLiteral("编码"), false, false};
    return listing;
}

std::optional<LineProduct> ProductQueries::activeProductByCode(const QString& code) {
    return answer([&](Database& db) { return activeByCode(db, code); });
}

std::optional<LineProduct> ProductQueries::productForLine(const QString& text) {
    return answer([&](Database& db) { return forLine(db, text); });
}

std::optional<LineProduct> ProductQueries::productFor(const LineMatch& match) {
    if (!match.code) {
        return std::nullopt;
    }
    return productByCode(*match.code);
}

std::optional<LineProduct> ProductQueries::productByCode(const QString& code) {
    return answer([&](Database& db) { return byCode(db, code); });
}
