#include "sale/productqueries.h"

#include "data/database.h"
#include "platform/numbers.h"

#include <QSqlQuery>

namespace {

const QString kOnSale = QStringLiteral("否");

// The columns every LineProduct query selects, in this order.
const QString kLineColumns =
    QStringLiteral("select 编码,品名,单位,柜组,换算数,售价,淘汰否 from 商品");

double numberOf(const QVariant& value) {
    return num::parse(value.toString()).value_or(0);
}

LineProduct lineProduct(const QSqlQuery& query) {
    LineProduct product;
    product.code = query.value(0).toString();
    product.name = query.value(1).toString();
    product.unit = query.value(2).toString();
    product.counterGroup = query.value(3).toString();
    product.packUnits = query.value(4).toString();
    product.price = numberOf(query.value(5));
    product.active = query.value(6).toString() == kOnSale;
    return product;
}

std::optional<LineProduct> firstProduct(QSqlQuery query) {
    if (!query.next()) {
        return std::nullopt;
    }
    return lineProduct(query);
}

}  // namespace

QList<LineProduct> ProductQueries::productsByBarcode(const QString& barcode) {
    QSqlQuery query = m_db.exec(kLineColumns + QStringLiteral(" where 淘汰否=? and 备注=? limit 2"),
                                {kOnSale, barcode});
    QList<LineProduct> products;
    while (query.next()) {
        products.append(lineProduct(query));
    }
    return products;
}

ProductLookup ProductQueries::lookupProductCode(const QString& text) {
    ProductLookup lookup;
    lookup.listing.select = productfield::columns();
    lookup.listing.from = QStringLiteral("商品");
    lookup.listing.where = QStringLiteral("淘汰否=? and 编码=?");
    lookup.listing.params = {kOnSale, text};
    lookup.listing.order = SortKey{QStringLiteral("编码"), false, false};
    lookup.rows = lookup.listing.fetch(m_db, lookup.position, kLookupPage);
    if (lookup.rows.isEmpty()) {
        lookup.listing = productSearchListing(m_db.dialect(), text);
        lookup.position = {};
        lookup.rows = lookup.listing.fetch(m_db, lookup.position, kLookupPage);
    }
    return lookup;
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
    return firstProduct(
        m_db.exec(kLineColumns + QStringLiteral(" where 编码=? and 淘汰否=?"), {code, kOnSale}));
}

std::optional<LineProduct> ProductQueries::productForLine(const QString& text) {
    auto exact = activeProductByCode(text);
    if (exact) {
        return exact;
    }
    const QString pattern = QLatin1Char('%') + text + QLatin1Char('%');
    // The Latin letters of a quick code match without case on both engines, as in the product
    // search. The first match is found on the columns the quick-code index holds, so that no
    // engine reads a product's row before it matches (PostgreSQL took over a second fetching
    // the rows of half a million products in quick-code order); then its row is read.
    const SqlDialect& dialect = m_db.dialect();
    KeysetQuery first;
    first.select = QStringLiteral("编码");
    first.from = QStringLiteral("商品");
    first.where = QStringLiteral("(淘汰否=? and %1) or %2 or 编码=? or %3")
                      .arg(dialect.likeIgnoringCase(QStringLiteral("条码")),
                           dialect.likeIgnoringCase(QStringLiteral("品名")),
                           dialect.likeIgnoringCase(QStringLiteral("备注")));
    first.params = {kOnSale, pattern, pattern, text, pattern};
    first.order = SortKey{QStringLiteral("条码"), true, false};
    first.ties = {SortKey{QStringLiteral("编码"), false, false}};
    KeysetQuery::Position position;
    const QList<QVariantList> rows = first.fetch(m_db, position, 1);
    if (rows.isEmpty()) {
        return std::nullopt;
    }
    return productByCode(rows.first().first().toString());
}

std::optional<LineProduct> ProductQueries::productByCode(const QString& code) {
    return firstProduct(m_db.exec(kLineColumns + QStringLiteral(" where 编码=?"), {code}));
}
