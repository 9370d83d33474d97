#include "data/database.h"
#include "data/dberror.h"
#include "data/transactionguard.h"
#include "support/engines.h"
#include "support/tcpproxy.h"

#include <QTemporaryDir>

#include <chrono>
#include <iostream>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A till whose server stops answering without a word (its packets held, no reset): each
// operation fails as a lost connection within about a second or two instead of waiting for
// good, and the first one after the line carries packets again succeeds.
class BlackholedServerTest : public PostgresOnlyTest<::testing::TestWithParam<const char*>> {
protected:
    void SetUp() override {
        PostgresOnlyTest::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure()) {
            return;
        }
        // The schema of this test process, which the proxied connection reaches as well.
        admin = engines::openEmpty(Engine::Postgres, dir.path());
        ASSERT_TRUE(admin);
        admin->exec(QStringLiteral("CREATE TABLE sold (number integer PRIMARY KEY)"));
        proxy = std::make_unique<TcpProxy>(qEnvironmentVariableIntValue("FRONTDESK_PG_PORT"));
        ASSERT_GT(proxy->port(), 0);
        QString error;
        till = openThroughProxy(&error);
        ASSERT_TRUE(till) << error.toStdString();
    }

    std::unique_ptr<Database> openThroughProxy(QString* error) {
        const QString port = QString::number(proxy->port());
        if (QLatin1String(GetParam()) == QLatin1String("odbc")) {
            return Database::openOdbc(
                QStringLiteral("Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=%1;Database=%2")
                    .arg(port, qEnvironmentVariable("FRONTDESK_PG_DATABASE")),
                engines::postgresUser(), engines::postgresPassword(), error);
        }
        PostgresServer server;
        server.host = QStringLiteral("127.0.0.1");
        server.port = port;
        server.database = qEnvironmentVariable("FRONTDESK_PG_DATABASE");
        server.user = engines::postgresUser();
        server.password = engines::postgresPassword();
        return Database::openPostgres(server, error);
    }

    void sell(int number) {
        TransactionGuard guard(*till);
        till->write(QStringLiteral("insert into sold values(?)"), {number});
        till->scalar(QStringLiteral("select count(*) from sold where number <= ?"), {number});
        guard.commit();
    }

    // How long sale `number` took to fail, and how.
    std::pair<milliseconds, std::optional<DbError::Kind>> timedSale(int number) {
        const Clock::time_point start = Clock::now();
        std::optional<DbError::Kind> kind;
        try {
            sell(number);
        } catch (const DbError& e) {
            kind = e.kind();
        }
        return {std::chrono::duration_cast<milliseconds>(Clock::now() - start), kind};
    }

    QTemporaryDir dir;
    std::unique_ptr<Database> admin;
    std::unique_ptr<TcpProxy> proxy;
    std::unique_ptr<Database> till;
};

TEST_P(BlackholedServerTest, EachOperationFailsWithinAboutASecondAndTheNextOneAfterSucceeds) {
    sell(1);

    proxy->hold();
    // The first finds its open connection silent; the second cannot connect anew.
    const auto [first, firstKind] = timedSale(2);
    const auto [second, secondKind] = timedSale(3);
    proxy->forward();
    const auto [after, afterKind] = timedSale(4);

    std::cout << GetParam() << ": held connection " << first.count() << " ms, new connection "
              << second.count() << " ms, after " << after.count() << " ms\n";
    EXPECT_EQ(firstKind, DbError::Kind::ConnectionLost);
    EXPECT_EQ(secondKind, DbError::Kind::ConnectionLost);
    EXPECT_LT(first.count(), 2500);
    EXPECT_LT(second.count(), 2500);
    EXPECT_EQ(afterKind, std::nullopt);
    EXPECT_EQ(admin->scalar(QStringLiteral("select count(*) from sold"))->toInt(), 2);
}

INSTANTIATE_TEST_SUITE_P(Clients, BlackholedServerTest, ::testing::Values("libpq", "odbc"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

}  // namespace
