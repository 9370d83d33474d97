/*
 * Builds the benchmark's business database once as an SQLite file and serves it to both engines.
 * generated finds or makes the SQLite file named by the cache key, which joins the sizes,
 * categories, seed and a digest of the schema scripts. prepareSqlite copies that file for a run,
 * and preparePostgres copies its rows into a schema on the server through PgBulkCopy. The file is
 * written under a .partial name and renamed only when complete, and a PostgreSQL schema gets its
 * ready mark last, so an interrupted build is not taken for a finished one. Without a keep folder,
 * the file lives in a temporary directory and finishPostgres drops the per-process schema.
 */
#include "benchdatabase.h"

#include "data/database.h"
#include "data/dberror.h"
#include "data/schemainstaller.h"
#include "data/transactionguard.h"
#include "demodata/demodata.h"
#include "pgbulkcopy.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

namespace {

// Set as the schema comment only after the copy, the index and VACUUM ANALYZE; postgresReady
// compares the comment with it.
const QString kReadyMark = QStringLiteral("frontdesk-bench: complete");

QByteArray resource(const QString& name) {
    QFile file(name);
    // A resource that cannot be opened gives empty bytes, which still go into the hash.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A database built from an older schema must not be taken for a current one.
QString schemaDigest() {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const char* name :
         {":/schema/sqlite.sql", ":/schema/postgres.sql", ":/schema/template.sql",
          ":/schema/sqlite-search.sql", ":/schema/postgres-search.sql"}) {
        hash.addData(resource(QString::fromLatin1(name)));
    }
    // Eight hex digits of the SHA-1 are enough to tell the schema scripts apart in a file or
    // schema name.
    return QString::fromLatin1(hash.result().toHex().left(8));
}

void removeSqlite(const QString& file) {
    // The database together with its WAL, shared-memory and rollback-journal files, so no stale
    // companion is left beside a new file.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        QFile::remove(file + QLatin1String(suffix));
    }
}

QString seconds(qint64 milliseconds) {
    return QString::number(double(milliseconds) / 1000, 'f', 1) + QStringLiteral(" s");
}

}  // namespace

BenchDatabase::BenchDatabase(const BenchOptions& options, QTextStream& log)
    : m_options(options), m_log(log) {}

int BenchDatabase::products(BenchEngine engine) const {
    return engine == BenchEngine::Sqlite ? m_options.products : m_options.pgProducts;
}

int BenchDatabase::documents(BenchEngine engine) const {
    return engine == BenchEngine::Sqlite ? m_options.documents : m_options.pgDocuments;
}

QString BenchDatabase::cacheKey(BenchEngine engine) const {
    // E.g. 500000 products, 200000 documents and 2000 categories give
    // p500000_d200000_c2000_s<seed>_<digest>; when both engines have the same sizes, they share
    // one SQLite file.
    return QStringLiteral("p%1_d%2_c%3_s%4_%5")
        .arg(products(engine))
        .arg(documents(engine))
        .arg(m_options.categories)
        .arg(m_options.seed)
        .arg(schemaDigest());
}

bool BenchDatabase::generateSqlite(const QString& file, BenchEngine engine, QString* error) {
    const QString partial = file + QStringLiteral(".partial");
    // Clears a partial file left by an earlier generation that failed or was cut short.
    removeSqlite(partial);
    QElapsedTimer timer;
    timer.start();
    m_log << "generating " << products(engine) << " products and " << documents(engine)
          << " sale documents..." << Qt::endl;
    try {
        std::unique_ptr<Database> db = Database::createSqlite(partial, error);
        if (!db) {
            return false;
        }
        {
            // Schema and demo rows go in one transaction, so a DbError rolls them all back before
            // the catch removes the file.
            TransactionGuard guard(*db);
            SchemaInstaller::install(*db);
            DemoData::populate(*db, DemoOptions{products(engine), documents(engine), m_options.seed,
                                                m_options.categories});
            guard.commit();
        }
        // The search index comes after the commit and is optional: a problem is only logged, and
        // generation still succeeds.
        const QString indexProblem = SchemaInstaller::installSearchIndex(*db);
        if (!indexProblem.isEmpty()) {
            m_log << "no substring index: " << indexProblem << Qt::endl;
        }
    } catch (const DbError& e) {
        *error = e.message();
        removeSqlite(partial);
        return false;
    }
    // Closed, so SQLite has folded its journal back into the file.
    removeSqlite(file);
    // The final name appears only once the file is complete, which is what the exists check in
    // generated relies on.
    if (!QFile::rename(partial, file)) {
        *error = QStringLiteral("cannot rename %1").arg(partial);
        return false;
    }
    m_log << "generated in " << seconds(timer.elapsed()) << Qt::endl;
    return true;
}

QString BenchDatabase::generated(BenchEngine engine, QString* error) {
    // Without --keep, the file goes into this object's temporary directory and disappears with it.
    const QString folder = m_options.keepDir.isEmpty() ? m_scratch.path() : m_options.keepDir;
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("cannot make %1").arg(folder);
        return {};
    }
    const QString file =
        QDir(folder).filePath(QStringLiteral("frontdesk-bench_%1.db").arg(cacheKey(engine)));
    if (QFile::exists(file)) {
        m_log << "using " << file << Qt::endl;
        return file;
    }
    // An empty name tells the callers to stop; error has already been set by then.
    return generateSqlite(file, engine, error) ? file : QString();
}

bool BenchDatabase::prepareSqlite(const QString& file, QString* error) {
    const QString source = generated(BenchEngine::Sqlite, error);
    if (source.isEmpty()) {
        return false;
    }
    // A copy, so that every run starts from the same stored sales and stock.
    if (!QFile::copy(source, file)) {
        *error = QStringLiteral("cannot copy %1 to %2").arg(source, file);
        return false;
    }
    return true;
}

bool BenchDatabase::postgresReady(Database& db) {
    // A missing schema gives no row and so no mark; a schema without the mark was left by a build
    // that did not finish.
    const auto mark = db.scalar(
        QStringLiteral("SELECT obj_description(oid, 'pg_namespace') FROM pg_namespace WHERE "
                       "nspname=?"),
        {m_schema});
    return mark && mark->toString() == kReadyMark;
}

bool BenchDatabase::buildPostgres(Database& db, QString* error) {
    const QString source = generated(BenchEngine::Postgres, error);
    if (source.isEmpty()) {
        return false;
    }
    std::unique_ptr<Database> sqlite = Database::openSqlite(source, error);
    if (!sqlite) {
        return false;
    }
    // Dropping and remaking the schema clears any half-built one with the same name before the
    // install.
    db.execScript(
        QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE;\nCREATE SCHEMA %1;\n").arg(m_schema));
    SchemaInstaller::install(db);
    PgBulkCopy(*sqlite, db).copyAll(m_log);
    // Built over the copied rows, as create-db builds it over the demo shop.
    const QString indexProblem = SchemaInstaller::installSearchIndex(db);
    if (!indexProblem.isEmpty()) {
        m_log << "no substring index: " << indexProblem << Qt::endl;
    }
    // Statistics and the visibility map as the server's autovacuum would soon have them on a
    // shop's database (without the map, counting rows reads the whole table).
    db.execScript(QStringLiteral("VACUUM ANALYZE;\nCOMMENT ON SCHEMA %1 IS '%2';\n")
                      .arg(m_schema, kReadyMark));
    return true;
}

bool BenchDatabase::preparePostgres(const PgServer& server, QString* error) {
    // When nothing is kept, each process gets a schema named by its id, so distinct processes use
    // distinct schemas; with --keep, the name comes from the cache key so later runs find the
    // schema.
    m_schema = m_options.keepDir.isEmpty()
                   ? QStringLiteral("fd_bench_run_%1").arg(QCoreApplication::applicationPid())
                   : QStringLiteral("fd_bench_") + cacheKey(BenchEngine::Postgres);
    PgServer::useSchema(m_schema);
    std::unique_ptr<Database> db =
        Database::openOdbc(server.connectString(), server.user, server.password, error);
    if (!db) {
        return false;
    }
    try {
        // Only a kept schema is looked up; a per-process one is always built.
        if (!m_options.keepDir.isEmpty() && postgresReady(*db)) {
            m_log << "using schema " << m_schema << " on the server" << Qt::endl;
            return true;
        }
        return buildPostgres(*db, error);
    } catch (const DbError& e) {
        *error = e.message();
        return false;
    }
}

void BenchDatabase::finishPostgres(const PgServer& server) {
    // Kept schemas stay for later runs; an empty name means preparePostgres never ran.
    if (!m_options.keepDir.isEmpty() || m_schema.isEmpty()) {
        return;
    }
    QString error;
    std::unique_ptr<Database> db =
        Database::openOdbc(server.connectString(), server.user, server.password, &error);
    // A failed connection is ignored here just as a failed drop is.
    if (db) {
        try {
            db->execScript(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE;\n").arg(m_schema));
        } catch (const DbError&) {
            // A throw-away server: the schema goes with it.
        }
    }
}
