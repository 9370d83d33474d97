#pragma once

#include "data/database.h"

#include <QString>

#include <gtest/gtest.h>

#include <memory>

// The engines the data-level tests run on. SQLite always; PostgreSQL when the test command
// has started a server (FRONTDESK_PG_* in the environment). With FRONTDESK_REQUIRE_PG set, a
// missing server fails the PostgreSQL half instead of skipping it.
enum class Engine { Sqlite, Postgres };

namespace engines {

bool postgresConfigured();
bool postgresRequired();
QString name(Engine engine);
// ODBC connect string for the test server (driver, host, port, database).
QString postgresConnectString();
QString postgresUser();
QString postgresPassword();
// How the tests reach the server, as the till's station setting names it: the till's default,
// or FRONTDESK_PG_CLIENT ("libpq", "odbc") to test the other.
QString postgresClient();
// A connection to the test server, made the way postgresClient() names.
std::unique_ptr<Database> openPostgres(QString* error);
// A schema of this test process's own on the shared test database, so parallel test
// processes never see each other's tables. Applied to every connection through PGOPTIONS.
QString postgresSchema();

// Skips the running test (or fails it under FRONTDESK_REQUIRE_PG) when no PostgreSQL server
// is configured. Call it from SetUp, which returns after it.
void requirePostgres();

// An empty database on `engine`: for SQLite a new file in `folder`, for PostgreSQL this
// process's schema, dropped and made anew. nullptr (with a gtest failure) when it cannot be
// had.
std::unique_ptr<Database> openEmpty(Engine engine, const QString& folder);

}  // namespace engines

// Base for tests that run once per engine: TEST_P(MyTest, ...) with
// INSTANTIATE_TEST_SUITE_P(Engines, MyTest, kAllEngines, engineName).
class EngineTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override;
    Engine engine() const { return GetParam(); }
};

// Base for tests of PostgreSQL alone (a server restarted, a line that stops answering): they
// skip, or fail under FRONTDESK_REQUIRE_PG, where EngineTest's PostgreSQL half does.
template <typename Base = ::testing::Test>
class PostgresOnlyTest : public Base {
protected:
    void SetUp() override { engines::requirePostgres(); }
};

inline const auto kAllEngines = ::testing::Values(Engine::Sqlite, Engine::Postgres);
std::string engineName(const ::testing::TestParamInfo<Engine>& info);
