#include "documents/productrecord.h"

#include "data/database.h"
#include "data/storedvalues.h"

std::optional<ProductRecord> ProductRecord::find(Database& db, const QString& code) {
    const auto row = db.firstRow(
        QStringLiteral("select 单位,大包装,小包装,进价,柜组,换算数,淘汰否 from 商品 where 编码=?"),
        {code});
    if (!row) {
        return std::nullopt;
    }
    ProductRecord record;
    record.units.unit = row->value(0).toString();
    record.units.bigPack = row->value(1).toString();
    record.units.smallPack = stored::readNumber(row->value(2));
    record.costPrice = stored::readNumber(row->value(3)).value_or(0.0);
    record.ratioText = row->value(4).toString();
    record.unitNames = row->value(5).toString();
    record.active = !row->value(6).isNull() && row->value(6).toString() == QStringLiteral("否");
    return record;
}

bool ProductRecord::isActive(Database& db, const QString& code) {
    return db.exists(QStringLiteral("select 1 from 商品 where 编码=? and 淘汰否=?"),
                     {code, QStringLiteral("否")});
}
