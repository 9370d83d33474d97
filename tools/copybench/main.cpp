// frontdesk-copybench: how long a full refresh of the till's product copy takes from a
// PostgreSQL server, how large the copy is, and what a scan on the copy costs while a refresh
// runs beside it. The server is the one of FRONTDESK_PG_* (scripts/start-postgres.sh); the
// shop is generated there once, in a schema of its own named by its size, and kept for later
// runs. See docs/offline.md.

#include "data/database.h"
#include "data/dberror.h"
#include "data/schemainstaller.h"
#include "offline/productcopywriter.h"
#include "sale/productqueries.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

// Every figure and message of the run goes to standard output through this stream.
QTextStream out(stdout);

// Products and members default to the command-line defaults; scans is the least number of timed
// look-ups that scanDuringRefresh takes, even when the refresh finishes sooner.
struct Options {
    int products = 500000;
    int members = 20000;
    int scans = 2000;
};

// Only the port has a default (5432); an unset host, database, user or password comes through
// empty.
PostgresServer serverFromEnvironment() {
    PostgresServer server;
    server.host = qEnvironmentVariable("FRONTDESK_PG_HOST");
    server.port = qEnvironmentVariable("FRONTDESK_PG_PORT", QStringLiteral("5432"));
    server.database = qEnvironmentVariable("FRONTDESK_PG_DATABASE");
    server.user = qEnvironmentVariable("FRONTDESK_PG_USER");
    server.password = qEnvironmentVariable("FRONTDESK_PG_PASSWORD");
    return server;
}

// A failed connection becomes a DbError of kind ConnectionLost, which main reports before exiting
// with 1.
std::unique_ptr<Database> openServer() {
    QString error;
    auto db = Database::openPostgres(serverFromEnvironment(), &error);
    if (!db) {
        throw DbError(error, DbError::Kind::ConnectionLost);
    }
    return db;
}

// Thirteen characters: 69 followed by i padded to eleven digits, so i = 42 gives 6900000000042.
// That is the same form generateShop writes into 备注.
QString barcodeOf(int i) {
    return QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0'));
}

// A shop of `products` products as the demo's look: codes under categories, quick codes,
// Chinese names, pack units, thirteen-digit barcodes, one product in fifty retired.
void generateShop(Database& db, const Options& options) {
    SchemaInstaller::install(db);
    // One INSERT … SELECT over generate_series builds every product on the server, with i running
    // from 1 to the product count. 编码 is i/5000+1 in four digits followed by i in eight, so i =
    // 12345 gives 000300012345. Each five-entry array cycles by i % 5, the prices step by i % 997,
    // and 淘汰否 is 是 for every fiftieth i.
    db.exec(QStringLiteral(
                "INSERT INTO 商品 (编码,条码,品名,单位,进价,批价,售价,淘汰否,大包装,换算数,柜组,"
                "备注,小包装,积分) "
                "SELECT lpad((i / 5000 + 1)::text, 4, '0') || lpad(i::text, 8, '0'), "
                "(ARRAY['KKKL','KSFM','NFSQ','WWXB','MNNN'])[1 + i % 5] || i, "
                "(ARRAY['可口可乐','康师傅红烧牛肉面','农夫山泉天然水','旺旺雪饼',"
                "'蒙牛纯牛奶'])[1 + i % 5] || ' ' || (i % 997) || '型', "
                "(ARRAY['瓶/12','包','盒/10','袋','支/10'])[1 + i % 5], "
                "round(1 + (i % 997) / 10.0, 2), round(1.2 + (i % 997) / 10.0, 2), "
                "round(1.5 + (i % 997) / 10.0, 2), "
                "CASE WHEN i % 50 = 0 THEN '是' ELSE '否' END, '箱', '件箱', '箱4件12瓶', "
                "'69' || lpad(i::text, 11, '0'), 48, 1 "
                "FROM generate_series(1, ?) AS i"),
            {options.products});
    db.exec(QStringLiteral("INSERT INTO 会员 (卡号,持卡人姓名,会员售价,购物目的,邮编) "
                           "SELECT (80000000 + i)::text, '会员' || i, "
                           "(ARRAY['金卡会员','银卡会员','普通会员'])[1 + i % 3], 100, 0 "
                           "FROM generate_series(1, ?) AS i"),
            {options.members});
    db.exec(
        QStringLiteral("INSERT INTO 会员活动 (会员类型,折扣) VALUES ('金卡会员折扣',0.95),"
                       "('银卡会员折扣',0.98)"));
    // Refreshes the planner statistics after the bulk load so that later queries on 商品 are planned
    // from its real size.
    db.exec(QStringLiteral("ANALYZE 商品"));
}

// Routes every later connection into the shop's schema, made when it is not there yet.
void prepareSchema(const Options& options) {
    // The name carries both sizes, so a run with other sizes builds its own schema and a run with
    // the same sizes reuses it. copy_ready is created last, so a generation cut short leaves no
    // copy_ready, and the next run drops and rebuilds the schema.
    const QString schema =
        QStringLiteral("fd_copybench_p%1_m%2").arg(options.products).arg(options.members);
    auto db = openServer();
    const bool present = db->exists(QStringLiteral("select 1 from information_schema.tables where "
                                                   "table_schema=? and table_name='copy_ready'"),
                                    {schema});
    // libpq reads PGOPTIONS when a connection opens, so only connections made after this line,
    // inSchema and every later openServer, search the shop's schema first; db keeps its own
    // setting.
    qputenv("PGOPTIONS", QStringLiteral("-c search_path=%1,public").arg(schema).toUtf8());
    if (present) {
        out << "shop: schema " << schema << " (kept from an earlier run)\n";
        return;
    }
    // The schema name is built only from the two integer sizes, so it can be placed in the
    // statement text directly.
    db->exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(schema));
    db->exec(QStringLiteral("CREATE SCHEMA %1").arg(schema));
    QElapsedTimer took;
    took.start();
    // A new connection, opened after PGOPTIONS was set, so the installer's tables and the
    // generated rows land in the new schema.
    auto inSchema = openServer();
    generateShop(*inSchema, options);
    inSchema->exec(QStringLiteral("CREATE TABLE copy_ready (made integer)"));
    out << "shop: schema " << schema << " generated in " << took.elapsed() / 1000.0 << " s\n";
}

// SQLite's write-ahead log and shared-memory files count toward the copy's size; a missing file
// adds 0.
qint64 sizeOf(const QString& file) {
    qint64 bytes = 0;
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        bytes += QFileInfo(file + suffix).size();
    }
    return bytes;
}

// Each call opens its own server connection and creates the copy through createSqlite. The timed
// part is building the writer and its refresh, returned in seconds, with the writer's counts
// copied out through counts.
double refreshOnce(const QString& copyFile, ProductCopyWriter::Counts* counts) {
    auto server = openServer();
    QString error;
    auto copy = Database::createSqlite(copyFile, &error);
    if (!copy) {
        throw DbError(error);
    }
    QElapsedTimer took;
    took.start();
    ProductCopyWriter writer(*server, *copy);
    writer.refresh();
    *counts = writer.counts();
    return took.elapsed() / 1000.0;
}

// Scans by barcode on the copy, from the thread that reads it, while `busy` says a refresh runs.
void scanDuringRefresh(const QString& copyFile, const Options& options) {
    QString error;
    auto reader = Database::openSqlite(copyFile, &error);
    ProductQueries queries(*reader);
    // Atomic because the refresher thread clears it while this thread keeps reading it.
    std::atomic<bool> busy{true};
    ProductCopyWriter::Counts counts;
    double refreshSeconds = 0;
    // refreshSeconds and counts are written on the refresher thread and read only after join,
    // which orders the two.
    std::thread refresher([&] {
        refreshSeconds = refreshOnce(copyFile, &counts);
        busy = false;
    });
    std::vector<double> micros;
    int i = 0;
    // Keeps scanning while the refresh runs and, after it ends, until at least options.scans
    // look-ups are taken, so the sorted list below has at least that many entries.
    while (busy || int(micros.size()) < options.scans) {
        QElapsedTimer took;
        took.start();
        // Steps 7919 through the products, wrapping with the modulo: scans 0, 1 and 2 look up the
        // barcodes of products 1, 7920 and 15839.
        queries.productsByBarcode(barcodeOf(1 + (i++ * 7919) % options.products));
        micros.push_back(took.nsecsElapsed() / 1000.0);
    }
    refresher.join();
    std::sort(micros.begin(), micros.end());
    // Percentiles read from the sorted list: the median is at size/2 and the 99th at size*99/100,
    // so 2000 scans give positions 1000 and 1980.
    out << "scans on the copy during a refresh (" << refreshSeconds << " s): " << micros.size()
        << ", median " << micros[micros.size() / 2] << " us, 99th "
        << micros[micros.size() * 99 / 100] << " us, longest " << micros.back() << " us\n";
}

// Two free-text look-ups on a finished copy, each timed in milliseconds: one shaped like the
// generated names and one like the generated 条码 values.
void searchOnCopy(const QString& copyFile) {
    QString error;
    auto reader = Database::openSqlite(copyFile, &error);
    ProductQueries queries(*reader);
    for (const QString& text : {QStringLiteral("雪饼 99"), QStringLiteral("NFSQ1234")}) {
        QElapsedTimer took;
        took.start();
        const ProductLookup lookup = queries.lookupProductCode(text);
        out << "look-up \"" << text << "\" on the copy: " << lookup.size() << " rows in "
            << took.elapsed() << " ms\n";
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times a full refresh of the product copy."));
    parser.addHelpOption();
    const QCommandLineOption products(QStringLiteral("products"), QStringLiteral("products"),
                                      QStringLiteral("N"), QStringLiteral("500000"));
    const QCommandLineOption members(QStringLiteral("members"), QStringLiteral("member cards"),
                                     QStringLiteral("N"), QStringLiteral("20000"));
    parser.addOptions({products, members});
    parser.process(app);
    Options options;
    options.products = parser.value(products).toInt();
    options.members = parser.value(members).toInt();
    // Without a host the run stops before it opens any connection.
    if (qEnvironmentVariable("FRONTDESK_PG_HOST").isEmpty()) {
        out << "FRONTDESK_PG_HOST is not set: start a server with scripts/start-postgres.sh\n";
        return 1;
    }
    try {
        prepareSchema(options);
        // The folder, and the copy file inside it, are removed when folder goes out of scope at
        // the end of the try block.
        QTemporaryDir folder;
        const QString copyFile = folder.filePath(QStringLiteral("products.copy.db"));
        const auto report = [&](const QString& what) {
            ProductCopyWriter::Counts counts;
            const double seconds = refreshOnce(copyFile, &counts);
            out << "refresh, " << what << ": " << counts.products << " products, " << counts.members
                << " members read, " << counts.written << " rows written, " << counts.removed
                << " removed, in " << seconds << " s; copy " << sizeOf(copyFile) / (1024.0 * 1024.0)
                << " MiB\n";
            out.flush();
        };
        // The refreshes share one copy file and run in order: the first builds it, the second
        // finds the server as it was, and the third follows an update of every product whose code
        // ends in 00.
        report(QStringLiteral("a new copy"));
        report(QStringLiteral("nothing changed"));
        openServer()->exec(
            QStringLiteral("UPDATE 商品 SET 售价=售价+0.01 WHERE right(编码, 2)='00'"));
        report(QStringLiteral("one price in a hundred changed"));
        // This starts a fourth refresh beside the scans, with nothing changed on the server since
        // the third.
        scanDuringRefresh(copyFile, options);
        searchOnCopy(copyFile);
    } catch (const DbError& e) {
        out << "failed: " << e.engineText() << "\n";
        return 1;
    }
    return 0;
}
