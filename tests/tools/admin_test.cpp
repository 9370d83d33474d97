#include "accountsets/catalogue.h"
#include "data/database.h"
#include "support/engines.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct ToolRun {
    int exitCode = -1;
    QString output;
};

ToolRun admin(const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(FRONTDESK_ADMIN_PATH), arguments);
    process.waitForFinished(120000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

int count(Database& db, const QString& table) {
    return db.scalar(QStringLiteral("select count(*) from ") + table)->toInt();
}

TEST(AdminTool, InstallLayoutMakesTheProgramFolderAndKeepsTheShopsData) {
    QTemporaryDir dir;
    const QString root = dir.path() + QStringLiteral("/");
    const ToolRun first = admin({QStringLiteral("install-layout"), root});
    ASSERT_EQ(first.exitCode, 0) << first.output.toStdString();
    for (const char* name :
         {"myztdb.mdb", "sourcedata/SMDT.db", "ZT001/SMDT.db", "image/login_0.jpg",
          "image/login_1.jpg", "image/close_0.jpg", "image/close_1.jpg"}) {
        EXPECT_TRUE(QFile::exists(root + QString::fromLatin1(name))) << name;
    }
    QString error;
    auto catalogue = Catalogue::open(root + QStringLiteral("myztdb.mdb"), &error);
    ASSERT_TRUE(catalogue) << error.toStdString();
    const auto demo = catalogue->findByCode(QStringLiteral("ZT001"));
    ASSERT_TRUE(demo);
    EXPECT_EQ(demo->ztname, QStringLiteral("演示账套"));
    catalogue.reset();

    auto template_ = Database::openSqlite(root + QStringLiteral("sourcedata/SMDT.db"), &error);
    ASSERT_TRUE(template_) << error.toStdString();
    EXPECT_EQ(count(*template_, QStringLiteral("商品")), 0);
    EXPECT_TRUE(template_->exists(
        QStringLiteral("select 工号 from 权限密码 where 工号=? and 密码=? and POS前台销售=?"),
        {QStringLiteral("888"), QString(), QStringLiteral("1")}));
    template_.reset();

    {
        auto shop = Database::openSqlite(root + QStringLiteral("ZT001/SMDT.db"), &error);
        ASSERT_TRUE(shop) << error.toStdString();
        EXPECT_GT(count(*shop, QStringLiteral("商品")), 100);
        shop->exec(QStringLiteral("insert into 业务员(业务员姓名) values(?)"),
                   {QStringLiteral("今天的新人")});
    }
    // A second build keeps the demo shop's own rows.
    const ToolRun again = admin({QStringLiteral("install-layout"), root});
    ASSERT_EQ(again.exitCode, 0) << again.output.toStdString();
    auto shop = Database::openSqlite(root + QStringLiteral("ZT001/SMDT.db"), &error);
    ASSERT_TRUE(shop);
    EXPECT_TRUE(shop->exists(QStringLiteral("select 1 from 业务员 where 业务员姓名=?"),
                             {QStringLiteral("今天的新人")}));
}

TEST(AdminTool, CreateDbRefusesToOverwriteAndLeavesNoPartialFile) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("shop.db"));
    ASSERT_EQ(admin({QStringLiteral("create-db"), QStringLiteral("--sqlite"), file,
                     QStringLiteral("--products"), QStringLiteral("50")})
                  .exitCode,
              0);
    const QByteArray before = [&] {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    EXPECT_NE(admin({QStringLiteral("create-db"), QStringLiteral("--sqlite"), file}).exitCode, 0);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_FALSE(QFile::exists(file + QStringLiteral(".partial")));
}

// create-db makes the substring index of 商品 with the shop; drop-search-index takes it away
// (the till then searches row by row) and add-search-index brings it back over the products
// stored.
TEST(AdminTool, TheSearchIndexComesWithANewDatabaseAndCanBeTakenAwayAndAddedAgain) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("shop.db"));
    const QString sqlite = QStringLiteral("--sqlite");
    ASSERT_EQ(admin({QStringLiteral("create-db"), sqlite, file, QStringLiteral("--products"),
                     QStringLiteral("50")})
                  .exitCode,
              0);
    const auto indexed = [&file] {
        QString error;
        auto db = Database::openSqlite(file, &error);
        const QString probe = QStringLiteral(
            "select count(*) from 商品_检索 where 商品_检索 match '{品名} : \"%1\"'");
        if (!db->exists(QStringLiteral("select 1 from sqlite_master where name='商品_检索'"))) {
            return -1;
        }
        const QString name =
            db->scalar(QStringLiteral("select 品名 from 商品 limit 1"))->toString();
        return db->scalar(probe.arg(name.left(3)))->toInt();
    };
    EXPECT_GT(indexed(), 0);
    const ToolRun dropped = admin({QStringLiteral("drop-search-index"), sqlite, file});
    ASSERT_EQ(dropped.exitCode, 0) << dropped.output.toStdString();
    EXPECT_EQ(indexed(), -1);
    const ToolRun added = admin({QStringLiteral("add-search-index"), sqlite, file});
    ASSERT_EQ(added.exitCode, 0) << added.output.toStdString();
    EXPECT_GT(indexed(), 0);
}

TEST(AdminTool, CreateDbBuildsAPostgresDatabaseThroughOdbc) {
    if (!engines::postgresConfigured()) {
        if (engines::postgresRequired()) {
            FAIL() << "FRONTDESK_REQUIRE_PG is set but no PostgreSQL server is configured";
        }
        GTEST_SKIP() << "no PostgreSQL server configured";
    }
    QTemporaryDir dir;
    auto db = engines::openEmpty(Engine::Postgres, dir.path());  // this process's own schema
    ASSERT_TRUE(db);
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FRONTDESK_DB_PASSWORD"), engines::postgresPassword());
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(FRONTDESK_ADMIN_PATH),
                  {QStringLiteral("create-db"), QStringLiteral("--odbc"),
                   engines::postgresConnectString(), QStringLiteral("--user"),
                   engines::postgresUser(), QStringLiteral("--products"), QStringLiteral("40")});
    ASSERT_TRUE(process.waitForFinished(120000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAll().toStdString();
    EXPECT_EQ(count(*db, QStringLiteral("商品")), 40);
    EXPECT_TRUE(db->exists(QStringLiteral("select 指针 from 默认资料表 where 指针=?"),
                           {QStringLiteral("商场POS")}));
    EXPECT_TRUE(db->exists(QStringLiteral("select 1 from pg_indexes where indexname=? and "
                                          "schemaname=current_schema()"),
                           {QStringLiteral("商品_检索_idx")}));
}

}  // namespace
