/*
 * Builds a business database, either as an SQLite file or inside a PostgreSQL database reached
 * through ODBC; both paths end in fill. fill installs the schema and the optional demo shop in one
 * transaction, then adds the substring search index outside it, turning an index failure into a
 * warning instead of an error. The SQLite path builds into a ".partial" sibling and swaps it in
 * only after fill succeeds. The ODBC path looks in the catalogue for the 商品 table and either
 * refuses or drops every table the PostgreSQL schema script creates. DbError exceptions are caught
 * at the public entry points and become the `error` text and a false return.
 */
#include "businessdbbuilder.h"

#include "data/database.h"
#include "data/dberror.h"
#include "data/schemainstaller.h"
#include "data/sqldialect.h"
#include "data/transactionguard.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <memory>

namespace {

// Suffixes of the files SQLite may keep beside a database (write-ahead log, shared memory,
// rollback journal).
const QStringList kSqliteCompanions = {QStringLiteral("-wal"), QStringLiteral("-shm"),
                                       QStringLiteral("-journal")};

// Tables named by the schema script, in script order.
QStringList schemaTables(const QString& script) {
    // MultilineOption lets ^ match after every newline, so each line beginning "CREATE TABLE"
    // counts; the name is either a double-quoted run or the next non-blank run. Example: `CREATE
    // TABLE "商品" (` captures `"商品"`, which is unquoted below.
    static const QRegularExpression createTable(
        QStringLiteral("^CREATE TABLE\\s+(\"[^\"]+\"|\\S+)"), QRegularExpression::MultilineOption);
    QStringList tables;
    auto matches = createTable.globalMatch(script);
    while (matches.hasNext()) {
        QString name = matches.next().captured(1);
        // The pattern admits no quote inside a quoted name, so dropping the outer pair is all the
        // unquoting needed.
        if (name.startsWith(QLatin1Char('"'))) {
            name = name.mid(1, name.size() - 2);
        }
        tables << name;
    }
    return tables;
}

// Asked of the catalogue rather than by a probing select, which the driver would log as an
// error.
bool holdsBusinessTables(Database& db) {
    // Only the 商品 table is asked for, and only in the connection's current schema; a database
    // holding other schema tables but not this one counts as free of business tables.
    return db.exists(QStringLiteral("SELECT 1 FROM information_schema.tables WHERE table_name=? "
                                    "AND table_schema=current_schema()"),
                     {QStringLiteral("商品")});
}

void dropSchemaTables(Database& db) {
    // The same script the schema installs from, read from the Qt resources, so exactly the tables
    // it creates are dropped.
    QFile file(QStringLiteral(":/schema/postgres.sql"));
    if (!file.open(QIODevice::ReadOnly)) {
        throw DbError(QStringLiteral("schema resource missing"));
    }
    TransactionGuard guard(db);
    for (const QString& table : schemaTables(QString::fromUtf8(file.readAll()))) {
        // IF EXISTS lets a database that holds only some of the tables be cleared without an
        // error; commit below is reached only after every drop succeeds.
        db.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(SqlDialect::quoteIdentifier(table)));
    }
    guard.commit();
}

}  // namespace

bool BusinessDbBuilder::removeSqliteFile(const QString& file, QString* error) {
    // The empty suffix comes first, so the database file itself is removed before its companions.
    // A missing file counts as removed; the loop stops at the first file that cannot be removed.
    for (const QString& suffix : QStringList{QString()} + kSqliteCompanions) {
        const QString name = file + suffix;
        if (QFile::exists(name) && !QFile::remove(name)) {
            *error = QStringLiteral("cannot remove %1").arg(name);
            return false;
        }
    }
    return true;
}

void BusinessDbBuilder::fill(Database& db, const Options& options) {
    {
        // The scope ends the guard before the index is made, so the index is built over committed
        // rows. A DbError from the schema or demo data leaves this scope without reaching commit
        // and propagates to the caller.
        TransactionGuard guard(db);
        SchemaInstaller::install(db);
        if (options.demo) {
            DemoData::populate(db, options.demoOptions, options.progress);
        }
        guard.commit();
    }
    // Failure here comes back as text, not as an exception; an empty string means the index was
    // made. Without a `warn` callback the problem is not reported at all.
    const QString indexProblem = SchemaInstaller::installSearchIndex(db);
    if (!indexProblem.isEmpty() && options.warn) {
        options.warn(QStringLiteral("made without the substring index of 商品 (searches by part "
                                    "of a text read every product): ") +
                     indexProblem);
    }
}

bool BusinessDbBuilder::buildSqlite(const QString& file, const Options& options, QString* error) {
    // With `force` the existing file stays in place until the new one is complete.
    if (QFileInfo::exists(file) && !options.force) {
        *error = QStringLiteral("%1 exists; use --force to replace it").arg(file);
        return false;
    }
    // Example: "shop.db" is built as "shop.db.partial"; the leftovers of an earlier failed build
    // and their companions are cleared first.
    const QString partial = file + QStringLiteral(".partial");
    if (!removeSqliteFile(partial, error)) {
        return false;
    }
    try {
        std::unique_ptr<Database> db = Database::createSqlite(partial, error);
        if (!db) {
            return false;
        }
        // On a DbError the partial file and its companions are removed; the removal's own error
        // goes to `ignored`, so the database message is the one reported.
        fill(*db, options);
    } catch (const DbError& e) {
        *error = e.message();
        QString ignored;
        removeSqliteFile(partial, &ignored);
        return false;
    }
    // The connection is closed here, so SQLite has folded its journal back into the file.
    if (!removeSqliteFile(file, error) || !QFile::rename(partial, file)) {
        // When removeSqliteFile failed it already wrote its message; a failed rename leaves
        // `error` as it came in, and only then is the rename message set.
        if (error->isEmpty()) {
            *error = QStringLiteral("cannot rename %1 to %2").arg(partial, file);
        }
        return false;
    }
    return true;
}

bool BusinessDbBuilder::buildOdbc(const QString& connectString, const QString& user,
                                  const QString& password, const Options& options, QString* error) {
    std::unique_ptr<Database> db = Database::openOdbc(connectString, user, password, error);
    if (!db) {
        return false;
    }
    try {
        // Whether the database is otherwise empty is not checked; only the 商品 table decides
        // between refusing and rebuilding.
        if (holdsBusinessTables(*db)) {
            if (!options.force) {
                *error = QStringLiteral(
                    "the database holds business tables already; use --force "
                    "to drop and rebuild them");
                return false;
            }
            // The drop and fill run in separate transactions, so a DbError in fill after a
            // successful drop leaves the tables dropped.
            dropSchemaTables(*db);
        }
        fill(*db, options);
    } catch (const DbError& e) {
        *error = e.message();
        return false;
    }
    return true;
}
