#include "documents/productrecord.h"

#include "data/database.h"
#include "platform/numbers.h"

#include <QSqlQuery>

std::optional<ProductRecord> ProductRecord::find(Database& db, const QString& code) {
    QSqlQuery query =
        db.exec(QStringLiteral("select 单位,大包装,小包装,进价,柜组,换算数 from 商品 where 编码=?"),
                {code});
    if (!query.next()) {
        return std::nullopt;
    }
    ProductRecord record;
    record.units.unit = query.value(0).toString();
    record.units.bigPack = query.value(1).toString();
    record.units.smallPack = number(query.value(2));
    record.costPrice = number(query.value(3)).value_or(0.0);
    record.ratioText = query.value(4).toString();
    record.unitNames = query.value(5).toString();
    return record;
}

bool ProductRecord::isActive(Database& db, const QString& code) {
    return db.exists(QStringLiteral("select 1 from 商品 where 编码=? and 淘汰否=?"),
                     {code, QStringLiteral("否")});
}

std::optional<double> ProductRecord::number(const QVariant& value) {
    if (value.isNull()) {
        return std::nullopt;
    }
    return num::parse(value.toString());
}
