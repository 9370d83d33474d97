#include "data/database.h"
#include "data/dberror.h"
#include "data/tdata.h"
#include "data/transactionguard.h"
#include "platform/odbcsource.h"
#include "platform/stationsettings.h"
#include "support/engines.h"
#include "support/ownpostgres.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iostream>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How many times the server is restarted under the selling till: FRONTDESK_RESTARTS, else 10
// (a run by hand takes 50 or more).
int restartsWanted() {
    const int wanted = qEnvironmentVariableIntValue("FRONTDESK_RESTARTS");
    return wanted > 0 ? wanted : 10;
}

// The schema the shared test server's tests put in PGOPTIONS would not exist on a server of
// the test's own: its connections go without it while the test lasts.
class WithoutSchemaRouting {
public:
    WithoutSchemaRouting() : m_saved(qgetenv("PGOPTIONS")) { qunsetenv("PGOPTIONS"); }
    ~WithoutSchemaRouting() {
        if (!m_saved.isEmpty()) {
            qputenv("PGOPTIONS", m_saved);
        }
    }

private:
    QByteArray m_saved;
};

// A till on a server of the test's own, opened as the program opens it (the data source
// `zcxslj` naming the server, the station's user, password and client), selling sales written
// the way a completed sale is: a header under a number of its own, its lines, the receiving
// account raised, in one transaction.
class RestartedServerTest : public PostgresOnlyTest<::testing::TestWithParam<const char*>> {
protected:
    void SetUp() override {
        PostgresOnlyTest::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(server.started()) << server.failure().toStdString();
        ASSERT_TRUE(openTill());
        till().execScript(QStringLiteral(
            "CREATE TABLE sale_header (number integer PRIMARY KEY, total numeric(18,2));\n"
            "CREATE TABLE sale_line (number integer, line integer, amount numeric(18,2), "
            "PRIMARY KEY (number, line));\n"
            "CREATE TABLE account (name varchar(20) PRIMARY KEY, balance numeric(18,2));\n"
            "INSERT INTO account VALUES ('现金', 0);\n"));
    }
    void TearDown() override {
        data.reset();
        if (savedOdbcIni.isNull()) {
            qunsetenv("ODBCINI");
        } else {
            qputenv("ODBCINI", savedOdbcIni);
        }
    }

    bool openTill() {
        const PostgresServer where = server.server();
        const QString odbcIni = folder.filePath(QStringLiteral("odbc.ini"));
        OdbcSource source(odbcIni);
        source.setValue(QStringLiteral("Driver"), QStringLiteral("PostgreSQL Unicode"));
        source.setValue(QStringLiteral("Servername"), where.host);
        source.setValue(QStringLiteral("Port"), where.port);
        source.setValue(QStringLiteral("Database"), where.database);
        savedOdbcIni = qgetenv("ODBCINI");
        qputenv("ODBCINI", odbcIni.toUtf8());
        StationSettings station;
        station.databaseUser = where.user;
        station.databasePassword = where.password;
        station.databaseClient = QString::fromLatin1(GetParam());
        QString error;
        data = Tdata::create(source, station, &error);
        EXPECT_TRUE(data) << error.toStdString();
        return data != nullptr;
    }
    Database& till() { return data->ADOConnection1(); }

    // One sale of three lines; its number is never used again, whatever the outcome.
    void sell(int number) {
        TransactionGuard guard(till());
        till().lockClaims();
        const double total = 6.5 + number % 10;
        till().write(QStringLiteral("insert into sale_header values(?, ?)"), {number, total});
        for (int line = 1; line <= 3; ++line) {
            till().write(QStringLiteral("insert into sale_line values(?, ?, ?)"),
                         {number, line, line == 3 ? total - 3.0 : 1.5});
        }
        till().scalar(QStringLiteral("update account set balance = balance + CAST(? AS numeric) "
                                     "where name = ? returning balance"),
                      {total, QStringLiteral("现金")});
        guard.commit();
    }

    // The outcome of sale `number`: nullopt when it was stored, else why not.
    std::optional<DbError::Kind> trySale(int number) {
        try {
            sell(number);
            return std::nullopt;
        } catch (const DbError& e) {
            lastFailure = e.engineText();
            return e.kind();
        }
    }

    // Every sale stored is whole, and the account holds exactly what they took.
    void expectEveryStoredSaleWhole() {
        const QVariant broken = *till().scalar(QStringLiteral(
            "select count(*) from sale_header h where (select count(*) from sale_line l "
            "where l.number = h.number) <> 3 or (select sum(amount) from sale_line l "
            "where l.number = h.number) <> h.total"));
        EXPECT_EQ(broken.toInt(), 0);
        EXPECT_EQ(till()
                      .scalar(QStringLiteral("select count(*) from sale_line l where not "
                                             "exists (select 1 from sale_header h where "
                                             "h.number = l.number)"))
                      ->toInt(),
                  0);
        EXPECT_EQ(till().scalar(QStringLiteral("select balance from account"))->toString(),
                  till()
                      .scalar(QStringLiteral("select coalesce(sum(total), 0) from "
                                             "sale_header"))
                      ->toString());
    }

    WithoutSchemaRouting noSchemaRouting;
    OwnPostgres server;
    QTemporaryDir folder;
    QByteArray savedOdbcIni;
    std::unique_ptr<Tdata> data;
    QString lastFailure;
};

// The server is restarted again and again, fast and immediate, while the till sells: every
// failure is one the cashier may try again (never the engine's text of a refusal), and the
// till sells again within a second of every restart, to the last.
TEST_P(RestartedServerTest, TheTillSellsAgainWithinASecondOfEachRestart) {
    const int restarts = restartsWanted();
    std::mutex mutex;
    std::vector<Clock::time_point> restartedAt;
    std::atomic<bool> restarting{true};
    std::atomic<int> failedRestarts{0};
    std::thread restarter([&] {
        for (int i = 0; i < restarts; ++i) {
            std::this_thread::sleep_for(
                milliseconds(300 + QRandomGenerator::global()->bounded(400)));
            if (!server.restart(i % 2 == 0 ? QStringLiteral("fast")
                                           : QStringLiteral("immediate"))) {
                ++failedRestarts;
            }
            std::lock_guard lock(mutex);
            restartedAt.push_back(Clock::now());
        }
        restarting = false;
    });

    std::vector<Clock::time_point> soldAt;
    std::map<DbError::Kind, int> failures;
    std::map<int, bool> maybeStored;  // sales whose commit was cut off
    QStringList refusals;
    int number = 0;
    const Clock::time_point giveUp = Clock::now() + milliseconds(restarts * 5000 + 10000);
    for (;;) {
        const bool lastRestartDone = !restarting;
        const std::optional<DbError::Kind> failure = trySale(++number);
        if (!failure) {
            soldAt.push_back(Clock::now());
            if (lastRestartDone) {
                break;
            }
            // The next customer.
            std::this_thread::sleep_for(milliseconds(5));
            continue;
        }
        ++failures[*failure];
        if (*failure == DbError::Kind::CommitUnknown) {
            maybeStored[number] = true;
        } else if (*failure != DbError::Kind::ConnectionLost) {
            refusals << lastFailure;
        }
        if (Clock::now() > giveUp) {
            break;
        }
        // A cashier takes a moment before trying again.
        std::this_thread::sleep_for(milliseconds(20));
    }
    restarter.join();

    EXPECT_EQ(failedRestarts.load(), 0);
    EXPECT_TRUE(refusals.isEmpty()) << refusals.join(QStringLiteral("\n---\n")).toStdString();
    ASSERT_EQ(int(restartedAt.size()), restarts);
    milliseconds worst{0};
    for (const Clock::time_point restarted : restartedAt) {
        const auto sold = std::lower_bound(soldAt.begin(), soldAt.end(), restarted);
        ASSERT_NE(sold, soldAt.end()) << "no sale after a restart";
        worst = std::max(worst, std::chrono::duration_cast<milliseconds>(*sold - restarted));
    }
    EXPECT_LE(worst.count(), 1000) << "the slowest return to selling after a restart";
    std::cout << restarts << " restarts, " << soldAt.size() << " sales stored, "
              << failures[DbError::Kind::ConnectionLost] << " refused as lost, "
              << failures[DbError::Kind::CommitUnknown]
              << " cut off while committing; slowest return to selling " << worst.count()
              << " ms\n";
    expectEveryStoredSaleWhole();
    const int stored = till().scalar(QStringLiteral("select count(*) from sale_header"))->toInt();
    EXPECT_GE(stored, int(soldAt.size()));
    EXPECT_LE(stored, int(soldAt.size() + maybeStored.size()));
}

// A reconnect that failed leaves its error in the driver. When the driver later closes the
// connection by itself (libpq found it broken), that old error must not come back as the
// reason of every sale: the connection is opened again and the till sells on.
TEST_P(RestartedServerTest, AnOldErrorOfAFailedReconnectIsNeverReportedAgain) {
    ASSERT_FALSE(trySale(1).has_value()) << lastFailure.toStdString();
    ASSERT_TRUE(server.stop(QStringLiteral("fast")));
    EXPECT_EQ(trySale(2), DbError::Kind::ConnectionLost) << lastFailure.toStdString();
    EXPECT_EQ(trySale(3), DbError::Kind::ConnectionLost) << lastFailure.toStdString();
    ASSERT_TRUE(server.start());
    EXPECT_FALSE(trySale(4).has_value()) << lastFailure.toStdString();

    till().connection().close();

    for (int number = 5; number <= 7; ++number) {
        EXPECT_FALSE(trySale(number).has_value()) << lastFailure.toStdString();
    }
    EXPECT_EQ(till().scalar(QStringLiteral("select count(*) from sale_header"))->toInt(), 5);
    expectEveryStoredSaleWhole();
}

INSTANTIATE_TEST_SUITE_P(Clients, RestartedServerTest, ::testing::Values("libpq", "odbc"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

}  // namespace
