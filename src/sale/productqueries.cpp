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

QList<ProductMatch> ProductQueries::lookupProductCode(const QString& text) {
    QSqlQuery query = m_db.exec(QStringLiteral("select 编码,条码,品名,批价,售价,单位 from 商品"
                                               " where 淘汰否=? and 编码=? order by 编码"),
                                {kOnSale, text});
    QList<ProductMatch> matches;
    while (query.next()) {
        matches.append({query.value(0).toString(), query.value(1).toString(),
                        query.value(2).toString(), numberOf(query.value(3)),
                        numberOf(query.value(4)), 0, query.value(5).toString()});
    }
    if (matches.isEmpty()) {
        matches = SearchProducts(m_db, text);
    }
    return matches;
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
    // upper() on both sides: the Latin letters of a quick code match without case on both
    // engines, as in the product search.
    return firstProduct(
        m_db.exec(kLineColumns + QStringLiteral(" where (淘汰否=? and upper(条码) like upper(?))"
                                                " or upper(品名) like upper(?) or 编码=?"
                                                " or upper(备注) like upper(?)"
                                                " order by 条码, 编码 limit 1"),
                  {kOnSale, pattern, pattern, text, pattern}));
}

std::optional<LineProduct> ProductQueries::productByCode(const QString& code) {
    return firstProduct(m_db.exec(kLineColumns + QStringLiteral(" where 编码=?"), {code}));
}
