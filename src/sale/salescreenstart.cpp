/*
 * Startup data for the sale screen. The walk-in customer row is inserted when no customer with its
 * name exists, and the salespeople and the front-desk defaults are read from the database. What
 * was read can then be kept in a JSON file and read back when the server cannot be reached. keep
 * and kept work as a pair over the same three keys: keep writes the salespeople, warehouse and pay
 * destination, and kept gives up only when the root is not an object or the salespeople value is
 * not an array. Database errors are not caught here, so they reach the caller.
 */
#include "sale/salescreenstart.h"

#include "data/database.h"
#include "platform/eventlog.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSqlQuery>

namespace salescreenstart {

void ensureWalkInCustomer(Database& db) {
    // Presence is decided by the company name. The LIKE pattern matches any 编码 that is not null,
    // because LIKE never matches a null.
    if (db.exists(QStringLiteral("select 编码 from 客户 where 公司名=? and 编码 like ?"),
                  {kWalkInName, QStringLiteral("%%")})) {
        return;
    }
    // The four known values fill the first four listed columns, in order: 编码, 公司名, 电话一 and 性质.
    // Every later column gets an empty string.
    QVariantList values = {kWalkInCode, kWalkInName, QStringLiteral("其它地址"),
                           QStringLiteral("售价")};
    // The row is padded to 29 values, one per column in the insert's column list, so this count
    // has to change whenever that list changes.
    while (values.size() < 29) {
        values.append(QString(""));
    }
    // This builds 29 placeholders: a first "?" followed by 28 ",?".
    QString marks = QStringLiteral("?");
    for (int i = 1; i < 29; ++i) {
        marks += QStringLiteral(",?");
    }
    db.exec(QStringLiteral("insert into 客户 (编码,公司名,电话一,性质,电话二,应收款,联系人,负责人,"
                           "地址,传真,邮件地址,所处街区,所处片区,行业类别,规模,信用等级,信用额度,"
                           "结账方式,结账日,银行账号,税号,业务员,进场费,进场起始,进场天数,营业面积,"
                           "桌数,包间,客户等级) values (") +
                marks + QLatin1Char(')'),
            values);
}

QStringList salespeople(Database& db) {
    QSqlQuery query = db.exec(QStringLiteral("select 业务员姓名 from 业务员 order by 业务员姓名"));
    QStringList names;
    while (query.next()) {
        names << query.value(0).toString();
    }
    return names;
}

// The checks run in a fixed order. When a row was found, a warehouse that is not a 货位 returns
// kNoWarehouse before the pay destination is looked at. Without a row both fields stay empty and
// the result is kNoPayDestination. For example, 收款去向 "" with an existing warehouse "A" gives
// kNoPayDestination.
QString readPosDefaults(Database& db, PosDefaults& defaults) {
    // Read by position: PostgreSQL reports the Latin letters of POS仓库 in lower case.
    QSqlQuery query = db.exec(QStringLiteral("select 收款去向,POS仓库,指针,POS打印小票"
                                             " from 默认资料表 where 指针=?"),
                              {QStringLiteral("商场POS")});
    // The output is reset first, so a missing row leaves both fields empty instead of keeping
    // whatever the caller passed in.
    defaults = {};
    const bool found = query.next();
    if (found) {
        defaults.payDestination = query.value(0).toString().trimmed();
        defaults.warehouse = query.value(1).toString().trimmed();
        if (!db.exists(QStringLiteral("select 货位名称 from 货位 where 货位名称=?"),
                       {defaults.warehouse})) {
            return kNoWarehouse;
        }
    }
    if (defaults.payDestination.isEmpty()) {
        return kNoPayDestination;
    }
    if (defaults.warehouse.isEmpty()) {
        return kNoWarehouse;
    }
    return QString();
}

// The path is a plain concatenation with no separator added: "/data/set1/" gives
// "/data/set1/salescreen.kept".
QString keptFile(const QString& accountSetFolder) {
    return accountSetFolder + QStringLiteral("salescreen.kept");
}

bool keep(const QString& file, const Kept& kept, QString* error) {
    const QJsonObject root{
        {QStringLiteral("salespeople"), QJsonArray::fromStringList(kept.salespeople)},
        {QStringLiteral("warehouse"), kept.defaults.warehouse},
        {QStringLiteral("payDestination"), kept.defaults.payDestination}};
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // open, write or commit leaves any earlier kept file as it was.
    QSaveFile out(file);
    // write returns -1 on failure, which the "< 0" test catches. Any of the three failures fills
    // `error` from the save file.
    if (!out.open(QIODevice::WriteOnly) || out.write(QJsonDocument(root).toJson()) < 0 ||
        !out.commit()) {
        *error = out.errorString();
        return false;
    }
    return true;
}

std::optional<Kept> kept(const QString& file) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    // Text that is not JSON gives a null document. document.object() on it is an empty object, and
    // the isObject test below rejects it.
    const QJsonDocument document = QJsonDocument::fromJson(in.readAll());
    const QJsonObject root = document.object();
    // Only the salespeople array is required. A missing or non-string warehouse or payDestination
    // simply reads as empty text.
    if (!document.isObject() || !root.value(QStringLiteral("salespeople")).isArray()) {
        eventlog::error(QStringLiteral("offline"),
                        QStringLiteral("%1 is not what the sale screen keeps").arg(file));
        return std::nullopt;
    }
    Kept result;
    for (const QJsonValue& name : root.value(QStringLiteral("salespeople")).toArray()) {
        result.salespeople << name.toString();
    }
    result.defaults.warehouse = root.value(QStringLiteral("warehouse")).toString();
    result.defaults.payDestination = root.value(QStringLiteral("payDestination")).toString();
    return result;
}

}  // namespace salescreenstart
