/*
 * Checks the Database wrapper on each engine against an empty database given two tables. It covers
 * bound values, NULL text, driver errors as DbError, TransactionGuard commit and rollback
 * including a failing inner guard, quoted identifiers and integer casts. The SqliteOpen tests open
 * and create SQLite files directly, without an engine parameter.
 */
#include "data/database.h"
#include "data/dberror.h"
#include "data/sqldialect.h"
#include "data/transactionguard.h"
#include "support/emptydatabasetest.h"
#include "support/engines.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

class DatabaseTest : public EmptyDatabaseTest {
protected:
    void prepare(Database& empty) override {
        empty.exec(QStringLiteral("CREATE TABLE 客户 (编码 varchar(4000), 公司名 varchar(4000))"));
        empty.exec(QStringLiteral("CREATE TABLE 库存 (编码 varchar(40), 数量 numeric)"));
    }

    // scalar returns an optional; the dereference relies on count(*) always giving one row.
    int count(const QString& table) {
        return db->scalar(QStringLiteral("select count(*) from ") + table)->toInt();
    }
};

// Each text, one of them shaped like an injected statement, travels only as a bound value and must
// come back unchanged. This includes the 4000-character text that fills the column and the empty
// text.
TEST_P(DatabaseTest, BoundTextReadsBackUnchanged) {
    const QString texts[] = {
        QStringLiteral("O'Brien"),
        QStringLiteral("商场POS直接客户"),
        QStringLiteral("x'); DROP TABLE 客户; --"),
        QStringLiteral("\"quoted\" \\ back"),
        QString(4000, QLatin1Char('8')),
        QStringLiteral(""),
    };
    for (const QString& text : texts) {
        db->exec(QStringLiteral("insert into 客户(编码,公司名) values(?,?)"), {text, text});
        const auto back =
            db->scalar(QStringLiteral("select 公司名 from 客户 where 编码=?"), {text});
        ASSERT_TRUE(back.has_value()) << text.left(40).toStdString();
        EXPECT_EQ(back->toString(), text);
        // Deleting each row again keeps the iterations apart, and the final count of zero shows
        // that every delete matched its bound code.
        db->exec(QStringLiteral("delete from 客户 where 编码=?"), {text});
    }
    EXPECT_EQ(count(QStringLiteral("客户")), 0);
}

TEST_P(DatabaseTest, NullTextIsStoredAsEmptyTextNotNull) {
    db->exec(QStringLiteral("insert into 客户(编码,公司名) values(?,?)"),
             {QStringLiteral("A"), QString()});
    // The row is found by comparing with a bound null QString, while the is-null query below finds
    // nothing.
    EXPECT_TRUE(db->exists(QStringLiteral("select 编码 from 客户 where 公司名=?"), {QString()}));
    EXPECT_FALSE(db->exists(QStringLiteral("select 编码 from 客户 where 公司名 is null")));
}

TEST_P(DatabaseTest, RefusedStatementThrowsWithTheDriversText) {
    try {
        db->exec(QStringLiteral("select 不存在的列 from 客户"));
        FAIL() << "no error";
    } catch (const DbError& e) {
        EXPECT_FALSE(e.message().trimmed().isEmpty());
    }
}

TEST_P(DatabaseTest, GuardRollsBackUnlessCommitted) {
    {
        TransactionGuard guard(*db);
        db->exec(QStringLiteral("insert into 库存 values(?,?)"), {QStringLiteral("A"), 1});
    }
    EXPECT_EQ(count(QStringLiteral("库存")), 0);
    {
        TransactionGuard guard(*db);
        db->exec(QStringLiteral("insert into 库存 values(?,?)"), {QStringLiteral("A"), 1});
        guard.commit();
    }
    EXPECT_EQ(count(QStringLiteral("库存")), 1);
    // A depth of zero means no guard left a transaction open.
    EXPECT_EQ(db->transactionDepth(), 0);
}

TEST_P(DatabaseTest, FailedInnerStepLeavesTheOuterWorkToCommit) {
    TransactionGuard outer(*db);
    db->exec(QStringLiteral("insert into 库存 values(?,?)"), {QStringLiteral("A"), 1});
    try {
        TransactionGuard inner(*db);
        db->exec(QStringLiteral("insert into 库存 values(?,?)"), {QStringLiteral("B"), 2});
        db->exec(QStringLiteral("update 没有这个表 set x=1"));
        inner.commit();
    } catch (const DbError&) {
        // The step may fail on its own; the sale around it goes on.
    }
    db->exec(QStringLiteral("insert into 库存 values(?,?)"), {QStringLiteral("C"), 3});
    outer.commit();
    QSqlQuery q = db->exec(QStringLiteral("select 编码 from 库存 order by 编码"));
    QStringList codes;
    while (q.next()) {
        codes << q.value(0).toString();
    }
    // The inner guard's unwind undid only B; A, written before the inner guard, survives and is
    // committed with C.
    EXPECT_EQ(codes, (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
}

TEST_P(DatabaseTest, QuotedIdentifierNamesATableWithQuotesAndChinese) {
    const QString name = QStringLiteral("门店\"仓\" 一");
    // The name holds double quotes and a space, so it works as a table name only once quoted.
    const QString quoted = SqlDialect::quoteIdentifier(name);
    db->exec(QStringLiteral("CREATE TABLE %1 (编码 varchar(40), 数量 numeric)").arg(quoted));
    db->exec(QStringLiteral("insert into %1 values(?,?)").arg(quoted), {QStringLiteral("A"), 2.5});
    EXPECT_TRUE(db->hasTable(name));
    EXPECT_DOUBLE_EQ(db->scalar(QStringLiteral("select 数量 from %1").arg(quoted))->toDouble(),
                     2.5);
    // hasTable compares the whole name, so the prefix 门店 alone is not found.
    EXPECT_FALSE(db->hasTable(QStringLiteral("门店")));
}

TEST_P(DatabaseTest, IntegerCastTruncatesOnEveryEngine) {
    const struct {
        double value;
        int whole;
    } cases[] = {{2.7, 2}, {-2.7, -2}, {2.5, 2}, {0.99, 0}, {12.0, 12}};
    for (const auto& c : cases) {
        // truncToInteger wraps the bound number so that its cast drops the fraction toward zero on
        // every engine: -2.7 gives -2, and 2.5 gives 2, not 3.
        const QString sql = QStringLiteral("select %1")
                                .arg(db->dialect().truncToInteger(db->dialect().numericParam()));
        EXPECT_EQ(db->scalar(sql, {c.value})->toInt(), c.whole) << c.value;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, DatabaseTest, kAllEngines, engineName);

TEST(SqliteOpen, MissingFileIsAnErrorAndLeavesNoFileBehind) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("SMDT.db"));
    QString error;
    // Opening a file that does not exist fails with a message and does not create the file.
    EXPECT_FALSE(Database::openSqlite(file, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(file));
}

TEST(SqliteOpen, FileThatIsNotADatabaseIsRefused) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("SMDT.db"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A file of plain x bytes exists but is not a database, and openSqlite must refuse it.
    f.write(QByteArray(4096, 'x'));
    f.close();
    QString error;
    EXPECT_FALSE(Database::openSqlite(file, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(SqliteOpen, PathWithChineseSpacesAndHashOpens) {
    QTemporaryDir dir;
    // The folder name holds Chinese text, a space, # and ?, and such a path must still both create
    // and open.
    const QString folder = dir.filePath(QStringLiteral("账套 #1?"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/SMDT.db");
    QString error;
    ASSERT_TRUE(Database::createSqlite(file, &error)) << error.toStdString();
    auto db = Database::openSqlite(file, &error);
    ASSERT_TRUE(db) << error.toStdString();
    // The opened database reports write-ahead logging as its journal mode.
    EXPECT_EQ(db->scalar(QStringLiteral("PRAGMA journal_mode"))->toString(), QStringLiteral("wal"));
}

}  // namespace
