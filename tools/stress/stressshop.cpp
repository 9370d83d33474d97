/*
 * Builds, opens and removes the business database a stress run sells into. create makes an empty
 * SQLite file in the run's folder or an empty PostgreSQL schema, installs the schema, writes the
 * shop in one transaction and adds the search index. open gives each till its connection, and drop
 * removes the schema at the end. The product list is built from each product's index alone, so
 * every process of a run sees the same codes, prices and units.
 */
#include "stressshop.h"

#include "../bench/pgserver.h"
#include "data/database.h"
#include "data/dberror.h"
#include "data/schemainstaller.h"
#include "data/sqldialect.h"
#include "data/transactionguard.h"

#include <QCoreApplication>
#include <QDir>

#include <mutex>

namespace {

// The schema reaches libpq through PGOPTIONS, which every connection reads from the environment.
// A till opens connections on two threads (its own and the booking worker's), and setting the
// environment while another thread connects can hide the variable from it (a connection then
// finds no table): it is set once, before the first connection, and left alone after.
void useSchemaOnce(const QString& schema) {
    // call_once makes every later call do nothing, even one with another name: the first schema
    // stays for the life of the process.
    static std::once_flag set;
    std::call_once(set, [&schema] { PgServer::useSchema(schema); });
}

// Everything follows from the index. Index 4 gives code S005, price 100 + 37*4 = 248 cents and
// cost 248*6/10 = 148 cents, with the integer division dropping the rest. The unit set cycles with
// index % 3.
StressShop::Product makeProduct(int index) {
    StressShop::Product product;
    product.code = QStringLiteral("S%1").arg(index + 1, 3, 10, QLatin1Char('0'));
    product.priceCents = 100 + 37 * index;
    product.costCents = product.priceCents * 6 / 10;
    switch (index % 3) {
        case 0:
            product.name = QStringLiteral("面包%1").arg(index);
            product.baseUnit = QStringLiteral("个");
            product.units = {QStringLiteral("个")};
            break;
        case 1:
            product.name = QStringLiteral("矿泉水%1").arg(index);
            product.baseUnit = QStringLiteral("瓶");
            product.units = {QStringLiteral("瓶"), QStringLiteral("箱")};
            break;
        default:
            product.name = QStringLiteral("啤酒%1").arg(index);
            product.baseUnit = QStringLiteral("瓶*6");
            product.units = {QStringLiteral("瓶"), QStringLiteral("箱"), QStringLiteral("提")};
            break;
    }
    return product;
}

QString schemaName(const StressOptions& options) {
    // Process id and seed together, e.g. fd_stress_4242_7, give different schemas to runs at once
    // with the same seed.
    return QStringLiteral("fd_stress_%1_%2")
        .arg(QCoreApplication::applicationPid())
        .arg(options.seed);
}

void writeShop(Database& db) {
    // All the rows below are committed together at guard.commit(); a DbError from any exec leaves
    // before that point.
    TransactionGuard guard(db);
    db.exec(QStringLiteral("insert into 货位(货位名称) values(?)"), {StressShop::kBackStore});
    const QList<StressShop::Product>& products = StressShop::products();
    for (int i = 0; i < products.size(); ++i) {
        const StressShop::Product& p = products[i];
        // Products that can be scanned in 箱 get the pack columns, and their 24 matches
        // perUnit("箱"). The code doubles as the barcode, and 积分 is 0 for even indices and 5 for
        // odd ones.
        const bool pack = p.units.contains(QStringLiteral("箱"));
        db.exec(
            QStringLiteral("insert into 商品(编码,条码,品名,单位,进价,售价,淘汰否,大包装,小包装,"
                           "柜组,换算数,积分) values(?,?,?,?,?,?,?,?,?,?,?,?)"),
            {p.code, p.code, p.name, p.baseUnit, double(p.costCents) / 100,
             double(p.priceCents) / 100, QStringLiteral("否"),
             pack ? QStringLiteral("箱") : QString(), pack ? 24 : 1,
             pack ? QStringLiteral("1箱24瓶") : QString(),
             pack ? QStringLiteral("箱瓶") : QString(), i % 2 == 0 ? 0 : 5});
        // Stock is valued at cost: product 0 gets 1,000,000 × 60 / 100 = 600,000, written alike to
        // the three stock tables.
        const double value = StressShop::kStock * double(p.costCents) / 100;
        db.exec(QStringLiteral("insert into \"门店仓库\"(编码,数量,金额,组合库存) values(?,?,?,?)"),
                {p.code, StressShop::kStock, value, QString()});
        db.exec(QStringLiteral("insert into 库存(编码,货位,数量,金额,组合库存) values(?,?,?,?,?)"),
                {p.code, StressShop::kWarehouse, StressShop::kStock, value, QString()});
        db.exec(QStringLiteral("insert into 库存2(编码,数量,金额,组合库存) values(?,?,?,?)"),
                {p.code, StressShop::kStock, value, QString()});
        // Every fourth product (indices 0, 4, 8, …) also has 500 in the back store, with its
        // amount equal to the quantity rather than valued at cost.
        if (StressShop::inBackStore(i)) {
            db.exec(
                QStringLiteral("insert into 库存(编码,货位,数量,金额,组合库存) values(?,?,?,?,?)"),
                {p.code, StressShop::kBackStore, StressShop::kBackStoreStock,
                 StressShop::kBackStoreStock, QString()});
        }
    }
    for (const QString& card : StressShop::cards()) {
        db.exec(QStringLiteral("insert into 会员(卡号,持卡人姓名,电话,会员售价,购物目的,邮编)"
                               " values(?,?,?,?,?,?)"),
                {card, QStringLiteral("会员") + card, QString(), QStringLiteral("金卡"),
                 StressShop::kCardBalance, 0});
    }
    guard.commit();
}

}  // namespace

// Factors go by the unit's name alone and are the same for every product: 箱 is 24, 提 is 6, and the
// base unit or any other name is 1.
int StressShop::Product::perUnit(const QString& unit) const {
    if (unit == QStringLiteral("箱")) {
        return 24;
    }
    if (unit == QStringLiteral("提")) {
        return 6;
    }
    return 1;
}

const QList<StressShop::Product>& StressShop::products() {
    // Built once, on the first call: 30 products, indices 0 to 29, codes S001 to S030.
    static const QList<Product> all = [] {
        QList<Product> list;
        for (int i = 0; i < 30; ++i) {
            list << makeProduct(i);
        }
        return list;
    }();
    return all;
}

QStringList StressShop::cards() {
    return {QStringLiteral("C001"), QStringLiteral("C002"), QStringLiteral("C003"),
            QStringLiteral("C004"), QStringLiteral("C005")};
}

bool StressShop::create(StressOptions& options, const QString& folder, QString* error) {
    std::unique_ptr<Database> db;
    if (options.engine == StressOptions::Engine::Sqlite) {
        options.database = QDir(folder).filePath(QStringLiteral("SMDT.db"));
        // The old file is removed first, so a rerun into the same folder starts empty.
        QFile::remove(options.database);
        db = Database::createSqlite(options.database, error);
    } else {
        const auto server = PgServer::fromEnvironment();
        if (!server) {
            *error = QStringLiteral("FRONTDESK_PG_HOST is not set");
            return false;
        }
        options.database = schemaName(options);
        PgServer::useSchema(options.database);
        db = Database::openOdbc(server->connectString(), server->user, server->password, error);
        if (db) {
            try {
                // Dropping first leaves an empty schema even when an earlier run with the same pid
                // and seed left one behind.
                db->execScript(
                    QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE;\nCREATE SCHEMA %1;\n")
                        .arg(options.database));
            } catch (const DbError& e) {
                *error = e.message();
                return false;
            }
        }
    }
    if (!db) {
        return false;
    }
    try {
        SchemaInstaller::install(*db);
        writeShop(*db);
        // As a shop's database is made; a database without it sells the same.
        SchemaInstaller::installSearchIndex(*db);
    } catch (const DbError& e) {
        *error = e.message();
        return false;
    }
    return true;
}

std::unique_ptr<Database> StressShop::open(const StressOptions& options, QString* error) {
    if (options.engine == StressOptions::Engine::Sqlite) {
        return Database::openSqlite(options.database, error);
    }
    const auto server = PgServer::fromEnvironment();
    if (!server) {
        *error = QStringLiteral("FRONTDESK_PG_HOST is not set");
        return nullptr;
    }
    // Set before server->open, so that the first connection already reads the schema.
    useSchemaOnce(options.database);
    auto db = server->open(error);
    if (db) {
        // As the data module sets up the till's connection.
        db->addSessionSetup(db->dialect().sessionSetup(QStringLiteral("yyyy-MM-dd")));
    }
    return db;
}

void StressShop::drop(const StressOptions& options) {
    // SQLite files are left in place. A failure to connect or to drop is swallowed, so drop
    // reports nothing.
    if (options.engine != StressOptions::Engine::Postgres) {
        return;
    }
    QString error;
    auto db = open(options, &error);
    if (db) {
        try {
            // Without the server's notice of every table the schema took with it.
            db->execScript(QStringLiteral("SET client_min_messages TO warning;\n"
                                          "DROP SCHEMA IF EXISTS %1 CASCADE;\n")
                               .arg(options.database));
        } catch (const DbError&) {
        }
    }
}
