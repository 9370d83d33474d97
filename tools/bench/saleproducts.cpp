/*
 * Returns up to count products whose 淘汰否 is 否 and whose 备注 is exactly 13 characters long, in 备注
 * order, each with 编码 as its code and 备注 as its barcode.
 */
#include "saleproducts.h"

#include "data/database.h"

#include <QSqlQuery>

QVector<ScannedProduct> SaleProducts::pick(Database& db, int count) {
    QSqlQuery query = db.exec(QStringLiteral("select 编码,备注 from 商品 where 淘汰否=? and "
                                             "length(备注)=13 order by 备注 limit ?"),
                              {QStringLiteral("否"), count});
    QVector<ScannedProduct> products;
    while (query.next()) {
        products.append({query.value(0).toString(), query.value(1).toString()});
    }
    return products;
}
