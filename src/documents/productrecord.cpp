/*
 * Reads the product columns that saving and approval need from 商品: for one code, for many codes in
 * batches, or as part of a wider select through columns() and fromRow(). These two must list the
 * same seven columns in the same order. ProductStock also relies on that count when it places its
 * own columns.
 */
#include "documents/productrecord.h"

#include "data/database.h"
#include "data/rowbatches.h"
#include "data/storedvalues.h"

QString ProductRecord::columns(const QString& alias) {
    // With alias "p" the list reads p.单位,p.大包装,…,p.淘汰否; with an empty alias the names stay bare.
    const QString prefix = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    QStringList names;
    for (const char* name : {"单位", "大包装", "小包装", "进价", "柜组", "换算数", "淘汰否"}) {
        names << prefix + QString::fromUtf8(name);
    }
    return names.join(QLatin1Char(','));
}

ProductRecord ProductRecord::fromRow(const QVariantList& row, int first) {
    ProductRecord record;
    record.units.unit = row.value(first).toString();
    record.units.bigPack = row.value(first + 1).toString();
    record.units.smallPack = stored::readNumber(row.value(first + 2));
    // A missing or non-numeric 进价 becomes 0, while 小包装 stays nullopt so that BaseQuantity can
    // report it.
    record.costPrice = stored::readNumber(row.value(first + 3)).value_or(0.0);
    record.ratioText = row.value(first + 4).toString();
    record.unitNames = row.value(first + 5).toString();
    const QVariant retired = row.value(first + 6);
    // Only an exact '否' counts as on sale; NULL, padded text or any other value means retired.
    record.active = !retired.isNull() && retired.toString() == QStringLiteral("否");
    return record;
}

std::optional<ProductRecord> ProductRecord::find(Database& db, const QString& code) {
    const auto row = db.firstRow(
        QStringLiteral("select %1 from 商品 where 编码=?").arg(columns(QString())), {code});
    if (!row) {
        return std::nullopt;
    }
    return fromRow(*row, 0);
}

QHash<QString, ProductRecord> ProductRecord::findAll(Database& db, const QStringList& codes) {
    QHash<QString, ProductRecord> records;
    // Each batch gets its own statement with as many placeholders as it has codes; a code without
    // a 商品 row is simply absent from the result.
    for (const QVariantList& batch : rowbatches::keyBatches(codes)) {
        const QString sql =
            QStringLiteral("select 编码,%1 from 商品 where 编码 in (%2)")
                .arg(columns(QString()), rowbatches::placeholders(int(batch.size())));
        for (const QVariantList& row : db.rows(sql, batch)) {
            // Column 0 is 编码, so fromRow starts at 1; a code given twice just inserts the same
            // record again.
            records.insert(row.value(0).toString(), fromRow(row, 1));
        }
    }
    return records;
}

bool ProductRecord::isActive(Database& db, const QString& code) {
    return db.exists(QStringLiteral("select 1 from 商品 where 编码=? and 淘汰否=?"),
                     {code, QStringLiteral("否")});
}
