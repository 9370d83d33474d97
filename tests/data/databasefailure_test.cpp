#include "data/database.h"
#include "data/dberror.h"
#include "data/sqldialect.h"
#include "data/tdata.h"
#include "data/transactionguard.h"
#include "support/emptydatabasetest.h"
#include "support/engines.h"
#include "support/programfolderfixture.h"

#include <QDir>
#include <QTemporaryDir>

#include <future>
#include <thread>

namespace {

// A second connection to the database under test: another till, or the server's operator.
std::unique_ptr<Database> otherConnection(Engine engine, const QString& folder) {
    QString error;
    auto db =
        engine == Engine::Sqlite
            ? Database::openSqlite(QDir(folder).filePath(QStringLiteral("business.db")), &error)
            : Database::openOdbc(engines::postgresConnectString(), engines::postgresUser(),
                                 engines::postgresPassword(), &error);
    EXPECT_TRUE(db) << error.toStdString();
    return db;
}

class DatabaseFailureTest : public EmptyDatabaseTest {
protected:
    void prepare(Database& empty) override {
        empty.exec(
            QStringLiteral("CREATE TABLE 银行帐户表 (账户名称 varchar(40) PRIMARY KEY, 期未额 "
                           "numeric)"));
        empty.exec(QStringLiteral("insert into 银行帐户表 values('现金',0)"));
        empty.exec(QStringLiteral("insert into 银行帐户表 values('银行',0)"));
    }

    void raise(Database& on, const QString& account) {
        on.write(QStringLiteral("update 银行帐户表 set 期未额=期未额+1 where 账户名称=?"),
                 {account});
    }
    int balance(const QString& account) {
        return db
            ->scalar(QStringLiteral("select 期未额 from 银行帐户表 where 账户名称=?"), {account})
            ->toInt();
    }
    // Ends this test's connection on the server, as an operator or a network fault would.
    void terminateOurBackend() {
        const int pid = db->scalar(QStringLiteral("select pg_backend_pid()"))->toInt();
        auto admin = otherConnection(engine(), dir.path());
        admin->exec(QStringLiteral("select pg_terminate_backend(?)"), {pid});
    }
};

// Another program holds SQLite's write lock past the busy timeout: the operation ends with a
// message the cashier can read, nothing written, and succeeds once the lock is gone.
TEST_P(DatabaseFailureTest, WriteLockHeldPastTheBusyTimeoutIsReportedAsBusy) {
    if (engine() != Engine::Sqlite) {
        GTEST_SKIP() << "PostgreSQL queues writers on row locks instead";
    }
    auto holder = otherConnection(engine(), dir.path());
    holder->begin();
    raise(*holder, QStringLiteral("现金"));
    try {
        TransactionGuard guard(*db);
        raise(*db, QStringLiteral("银行"));
        guard.commit();
        FAIL() << "the write lock was held";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Busy);
        EXPECT_TRUE(e.mayRetry());
        EXPECT_TRUE(e.message().contains(QStringLiteral("数据库正忙")))
            << e.message().toStdString();
        EXPECT_TRUE(e.engineText().contains(QStringLiteral("locked")));
    }
    EXPECT_EQ(db->transactionDepth(), 0);
    holder->rollback();
    TransactionGuard again(*db);
    raise(*db, QStringLiteral("银行"));
    again.commit();
    EXPECT_EQ(balance(QStringLiteral("银行")), 1);
    EXPECT_EQ(balance(QStringLiteral("现金")), 0);
}

// The server ended the idle connection: the next operation connects anew by itself.
TEST_P(DatabaseFailureTest, ConnectionLostWhileIdleIsOpenedAgainByTheNextOperation) {
    if (engine() != Engine::Postgres) {
        GTEST_SKIP() << "an SQLite file has no connection to lose";
    }
    terminateOurBackend();
    TransactionGuard guard(*db);
    raise(*db, QStringLiteral("现金"));
    guard.commit();
    EXPECT_EQ(balance(QStringLiteral("现金")), 1);
}

// Lost in the middle of an operation: it fails whole with a message in Chinese, and the next
// operation reconnects, with the station's reading of dates set up again.
TEST_P(DatabaseFailureTest, ConnectionLostMidOperationLeavesNothingAndTheNextOneReconnects) {
    if (engine() != Engine::Postgres) {
        GTEST_SKIP() << "an SQLite file has no connection to lose";
    }
    db->addSessionSetup(db->dialect().sessionSetup(QStringLiteral("dd/MM/yyyy")));
    try {
        TransactionGuard guard(*db);
        raise(*db, QStringLiteral("现金"));
        terminateOurBackend();
        raise(*db, QStringLiteral("银行"));
        guard.commit();
        FAIL() << "the connection was gone";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::ConnectionLost);
        EXPECT_TRUE(e.mayRetry());
        EXPECT_TRUE(e.message().contains(QStringLiteral("连接已断开")))
            << e.message().toStdString();
    }
    EXPECT_EQ(db->transactionDepth(), 0);
    EXPECT_EQ(balance(QStringLiteral("现金")), 0);
    EXPECT_EQ(balance(QStringLiteral("银行")), 0);
    EXPECT_EQ(db->scalar(QStringLiteral("show DateStyle"))->toString(), "ISO, DMY");
}

// Two tills lock the same two rows in opposite order: one of them is chosen by the server to
// fail, and is told so as a clash it may try again.
TEST_P(DatabaseFailureTest, DeadlockWithAnotherTillIsAConflictToTryAgain) {
    if (engine() != Engine::Postgres) {
        GTEST_SKIP() << "SQLite's one write lock cannot deadlock";
    }
    std::promise<void> rivalHoldsBank;
    auto rivalReady = rivalHoldsBank.get_future();
    const QString folder = dir.path();
    auto rival = std::async(std::launch::async, [&, folder]() -> std::optional<DbError::Kind> {
        auto other = otherConnection(Engine::Postgres, folder);
        try {
            TransactionGuard guard(*other);
            raise(*other, QStringLiteral("银行"));
            rivalHoldsBank.set_value();
            raise(*other, QStringLiteral("现金"));
            guard.commit();
            return std::nullopt;
        } catch (const DbError& e) {
            return e.kind();
        }
    });
    std::optional<DbError::Kind> ours;
    try {
        TransactionGuard guard(*db);
        raise(*db, QStringLiteral("现金"));
        rivalReady.wait();
        raise(*db, QStringLiteral("银行"));
        guard.commit();
    } catch (const DbError& e) {
        ours = e.kind();
    }
    const std::optional<DbError::Kind> theirs = rival.get();
    ASSERT_NE(ours.has_value(), theirs.has_value()) << "exactly one till loses";
    EXPECT_EQ(ours.value_or(theirs.value_or(DbError::Kind::Refused)), DbError::Kind::Conflict);
    EXPECT_EQ(balance(QStringLiteral("现金")), 1);
    EXPECT_EQ(balance(QStringLiteral("银行")), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, DatabaseFailureTest, kAllEngines, engineName);

}  // namespace
