/*
 * Tests that Database, which keeps statements prepared per SQL text, hands out queries that behave
 * as if freshly prepared, on each engine. The fixture creates table 库存; insert and codes reuse
 * fixed texts, so they too go through kept statements. The tests cover nested iteration of one
 * select text, rebinding new values, reuse after rolled-back transactions and savepoints, and
 * reads that must see another connection's later write.
 */
#include "data/database.h"
#include "data/dberror.h"
#include "data/transactionguard.h"
#include "support/emptydatabasetest.h"
#include "support/engines.h"

#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace {

// Database keeps statements prepared by text. What it hands out must still behave as if
// every statement were prepared anew.
class PreparedStatementsTest : public EmptyDatabaseTest {
protected:
    void prepare(Database& empty) override {
        empty.exec(QStringLiteral("CREATE TABLE 库存 (编码 varchar(40), 数量 numeric)"));
    }

    void insert(const QString& code, int quantity) {
        db->write(QStringLiteral("insert into 库存(编码,数量) values(?,?)"), {code, quantity});
    }

    QStringList codes() {
        QStringList result;
        QSqlQuery query = db->exec(QStringLiteral("select 编码 from 库存 order by 编码"));
        while (query.next()) {
            result << query.value(0).toString();
        }
        return result;
    }
};

// The outer select (数量>=1) yields A then B, and the inner one (数量>=2) yields B, giving AB and BB;
// if the inner exec or the reads in between reset or advanced the outer query, the pairs would
// differ.
TEST_P(PreparedStatementsTest, NestedIterationsOfTheSameSelectKeepTheirOwnRows) {
    insert(QStringLiteral("A"), 1);
    insert(QStringLiteral("B"), 2);
    const QString sql = QStringLiteral("select 编码 from 库存 where 数量>=? order by 编码");
    QStringList pairs;
    QSqlQuery outer = db->exec(sql, {1});
    while (outer.next()) {
        const QString left = outer.value(0).toString();
        QSqlQuery inner = db->exec(sql, {2});
        while (inner.next()) {
            // Reads of the same text in between must not move either iteration.
            EXPECT_EQ(db->scalar(sql, {1})->toString(), QStringLiteral("A"));
            EXPECT_TRUE(db->exists(sql, {2}));
            pairs << left + inner.value(0).toString();
        }
    }
    EXPECT_EQ(pairs, (QStringList{QStringLiteral("AB"), QStringLiteral("BB")}));
}

TEST_P(PreparedStatementsTest, KeptStatementsRunAgainWithFreshValues) {
    const QString update = QStringLiteral("update 库存 set 数量=数量+? where 编码=?");
    insert(QStringLiteral("A"), 1);
    insert(QStringLiteral("B"), 2);
    // write returns the affected row count: one row for A, none for a code that is absent.
    EXPECT_EQ(db->write(update, {10, QStringLiteral("A")}), 1);
    EXPECT_EQ(db->write(update, {10, QStringLiteral("无")}), 0);
    const QString quantity = QStringLiteral("select 数量 from 库存 where 编码=?");
    EXPECT_EQ(db->firstRow(quantity, {QStringLiteral("A")})->value(0).toInt(), 11);
    EXPECT_EQ(db->firstRow(quantity, {QStringLiteral("B")})->value(0).toInt(), 2);
    // firstRow gives an empty result when no row matches.
    EXPECT_FALSE(db->firstRow(quantity, {QStringLiteral("无")}));
    // A null text still binds as '' on a kept statement.
    db->write(QStringLiteral("insert into 库存(编码,数量) values(?,?)"), {QString(), 3});
    // Exactly one row matches a bound null text, which holds only if it was stored and compared as
    // '' rather than as NULL.
    EXPECT_EQ(
        db->scalar(QStringLiteral("select count(*) from 库存 where 编码=?"), {QString()})->toInt(),
        1);
}

// B and the failed update sit in an inner guard that is never committed, so its exit rolls B back
// and the outer transaction still commits A and C; D's guard is never committed either, leaving A,
// C, E.
TEST_P(PreparedStatementsTest, KeptStatementsWorkAfterRollbacks) {
    {
        TransactionGuard transaction(*db);
        insert(QStringLiteral("A"), 1);
        {
            TransactionGuard savepoint(*db);
            insert(QStringLiteral("B"), 2);
            // PostgreSQL aborts the transaction here until the savepoint is rolled back.
            EXPECT_THROW(db->write(QStringLiteral("update 无此表 set 数量=?"), {1}), DbError);
        }
        insert(QStringLiteral("C"), 3);
        transaction.commit();
    }
    EXPECT_EQ(codes(), (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
    {
        TransactionGuard transaction(*db);
        insert(QStringLiteral("D"), 4);
    }
    insert(QStringLiteral("E"), 5);
    EXPECT_EQ(codes(),
              (QStringList{QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("E")}));
}

// The second connection opens the same SQLite file or the same server; after its update the kept
// read must return 7, not the 1 it read before.
TEST_P(PreparedStatementsTest, AKeptReadDoesNotHideLaterWritesOfAnotherConnection) {
    insert(QStringLiteral("A"), 1);
    const QString quantity = QStringLiteral("select 数量 from 库存 where 编码=?");
    EXPECT_EQ(db->scalar(quantity, {QStringLiteral("A")})->toInt(), 1);
    QString error;
    std::unique_ptr<Database> other =
        engine() == Engine::Sqlite
            ? Database::openSqlite(dir.filePath(QStringLiteral("business.db")), &error)
            : Database::openOdbc(engines::postgresConnectString(), engines::postgresUser(),
                                 engines::postgresPassword(), &error);
    ASSERT_TRUE(other) << error.toStdString();
    other->write(QStringLiteral("update 库存 set 数量=? where 编码=?"), {7, QStringLiteral("A")});
    EXPECT_EQ(db->scalar(quantity, {QStringLiteral("A")})->toInt(), 7);
}

INSTANTIATE_TEST_SUITE_P(Engines, PreparedStatementsTest, kAllEngines, engineName);

}  // namespace
