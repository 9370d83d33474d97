/*
 * Reads the FRONTDESK_PG_* environment variables to decide whether PostgreSQL tests run, how to
 * connect, and how to give each test an empty database. openEmpty() either creates a new SQLite
 * file or sets PGOPTIONS once and then drops and recreates this process's schema.
 * EngineTest::SetUp calls requirePostgres() first, so a PostgreSQL test skips or fails before any
 * connection is tried.
 */
#include "support/engines.h"

#include "data/dberror.h"
#include "platform/stationsettings.h"

#include <QCoreApplication>
#include <QDir>

namespace {

QString env(const char* name) {
    return qEnvironmentVariable(name);
}

// The static flag sets PGOPTIONS once per process. openEmpty calls this before openPostgres, so
// even the first connection gets the search_path.
void routeConnectionsToOwnSchema() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    // libpq (under the ODBC driver) reads PGOPTIONS at every connect, so connections made by
    // the code under test land in this process's schema as well.
    qputenv("PGOPTIONS",
            QStringLiteral("-c search_path=%1").arg(engines::postgresSchema()).toUtf8());
}

}  // namespace

namespace engines {

bool postgresConfigured() {
    return !env("FRONTDESK_PG_HOST").isEmpty();
}

bool postgresRequired() {
    return !env("FRONTDESK_REQUIRE_PG").isEmpty();
}

QString name(Engine engine) {
    return engine == Engine::Sqlite ? QStringLiteral("Sqlite") : QStringLiteral("Postgres");
}

QString postgresConnectString() {
    return QStringLiteral("Driver={PostgreSQL Unicode};Server=%1;Port=%2;Database=%3")
        .arg(env("FRONTDESK_PG_HOST"), env("FRONTDESK_PG_PORT"), env("FRONTDESK_PG_DATABASE"));
}

QString postgresUser() {
    return env("FRONTDESK_PG_USER");
}

QString postgresPassword() {
    return env("FRONTDESK_PG_PASSWORD");
}

// An empty FRONTDESK_PG_CLIENT falls back to a default-constructed StationSettings'
// databaseClient.
QString postgresClient() {
    const QString chosen = env("FRONTDESK_PG_CLIENT");
    return chosen.isEmpty() ? StationSettings().databaseClient : chosen;
}

std::unique_ptr<Database> openPostgres(QString* error) {
    if (postgresClientNamed(postgresClient()) == PostgresClient::Odbc) {
        return Database::openOdbc(postgresConnectString(), postgresUser(), postgresPassword(),
                                  error);
    }
    PostgresServer server;
    server.host = env("FRONTDESK_PG_HOST");
    server.port = env("FRONTDESK_PG_PORT");
    server.database = env("FRONTDESK_PG_DATABASE");
    server.user = postgresUser();
    server.password = postgresPassword();
    return Database::openPostgres(server, error);
}

QString postgresSchema() {
    // The process id keeps parallel processes apart; pid 4312 gives fd_test_4312.
    return QStringLiteral("fd_test_%1").arg(QCoreApplication::applicationPid());
}

void requirePostgres() {
    if (postgresConfigured()) {
        return;
    }
    // FAIL() and GTEST_SKIP() each return from this function, so only one of them takes effect.
    if (postgresRequired()) {
        FAIL() << "FRONTDESK_REQUIRE_PG is set but no PostgreSQL server is configured";
    }
    GTEST_SKIP() << "no PostgreSQL server configured (FRONTDESK_PG_HOST)";
}

std::unique_ptr<Database> openEmpty(Engine engine, const QString& folder) {
    QString error;
    if (engine == Engine::Sqlite) {
        auto db =
            Database::createSqlite(QDir(folder).filePath(QStringLiteral("business.db")), &error);
        EXPECT_TRUE(db) << error.toStdString();
        return db;
    }
    routeConnectionsToOwnSchema();
    auto db = openPostgres(&error);
    EXPECT_TRUE(db) << error.toStdString();
    if (!db) {
        return nullptr;
    }
    // CASCADE clears tables that an earlier process with the same pid left behind, so the schema
    // starts empty.
    const QString schema = postgresSchema();
    db->execScript(
        QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE;\nCREATE SCHEMA %1;\n").arg(schema));
    return db;
}

}  // namespace engines

void EngineTest::SetUp() {
    if (engine() == Engine::Postgres) {
        engines::requirePostgres();
    }
}

std::string engineName(const ::testing::TestParamInfo<Engine>& info) {
    return engines::name(info.param).toStdString();
}
