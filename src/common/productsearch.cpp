#include "common/productsearch.h"

#include "data/database.h"

#include <QSqlQuery>

QList<ProductMatch> SearchProducts(Database& db, const QString& text) {
    const QString pattern = QLatin1Char('%') + text.trimmed() + QLatin1Char('%');
    // upper() on both sides: SQLite's like ignores the case of Latin letters, PostgreSQL's does
    // not; this way a quick code typed in lower case is found on both.
    QSqlQuery query = db.exec(
        QStringLiteral("select 编码,条码,品名,批价,售价,进价,单位 from 商品"
                       " where 淘汰否=? and upper(条码) like upper(?)"
                       " or upper(品名) like upper(?) or upper(编码) like upper(?) or 备注=?"
                       " order by 条码"),
        {QStringLiteral("否"), pattern, pattern, pattern, text});
    QList<ProductMatch> matches;
    while (query.next()) {
        matches.append({query.value(0).toString(), query.value(1).toString(),
                        query.value(2).toString(), query.value(3).toDouble(),
                        query.value(4).toDouble(), query.value(5).toDouble(),
                        query.value(6).toString()});
    }
    return matches;
}
