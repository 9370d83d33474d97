#pragma once

#include "benchoptions.h"
#include "pgserver.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

class Database;
class QTextStream;

// The generated business database of a run: the schema and template rows, then the demo shop
// grown to the asked number of products and stored sale documents. It is generated once on
// SQLite (half a million products: about 20 s) and copied from there: to each SQLite run, and
// into a PostgreSQL schema of its own, so that both engines hold the same shop. With --keep the
// SQLite file stays in the keep folder and the PostgreSQL schema on the server, each named by
// size and schema, and later runs reuse them.
class BenchDatabase {
public:
    BenchDatabase(const BenchOptions& options, QTextStream& log);

    // Puts a copy of the generated SQLite database at `file`.
    bool prepareSqlite(const QString& file, QString* error);
    // Makes the generated database the current schema of every later PostgreSQL connection.
    bool preparePostgres(const PgServer& server, QString* error);
    // Drops a PostgreSQL schema that is not kept.
    void finishPostgres(const PgServer& server);

private:
    int products(BenchEngine engine) const;
    int documents(BenchEngine engine) const;
    QString cacheKey(BenchEngine engine) const;
    // The generated SQLite file for `engine`'s sizes, built when there is none yet.
    QString generated(BenchEngine engine, QString* error);
    bool generateSqlite(const QString& file, BenchEngine engine, QString* error);
    bool postgresReady(Database& db);
    bool buildPostgres(Database& db, QString* error);

    const BenchOptions& m_options;
    QTextStream& m_log;
    QTemporaryDir m_scratch;
    QString m_schema;
};
