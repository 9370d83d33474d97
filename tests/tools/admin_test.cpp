/*
 * Runs the admin tool as a separate process through admin() and checks its exit code, what it
 * writes on each stream, and the files and databases it leaves. Every test works in a fresh
 * temporary folder; the PostgreSQL tests skip unless a server is configured, and fail instead when
 * one is required. The journal test writes a journal through SaleJournal in this process, lets the
 * tool read and change that file, then asks the same SaleJournal object for the states the tool
 * left.
 */
#include "accountsets/catalogue.h"
#include "data/database.h"
#include "offline/salejournal.h"
#include "support/engines.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <optional>

#include <gtest/gtest.h>

namespace {

// admin() reports -1 when Qt says the process did not exit normally, so a crash never passes for
// success or for an expected failure code. output() puts the error stream first, for failure
// messages.
struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;

    std::string output() const { return (err + out).toStdString(); }
};

// The tool as an installer runs it: in a shell that may lack XDG_RUNTIME_DIR, with the server's
// password (when given) in the environment.
ToolRun admin(const QStringList& arguments, const std::optional<QString>& password = {}) {
    // Both variables are removed and the password is put back only when given, so a password in
    // the test's own environment never reaches a run that must have none.
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.remove(QStringLiteral("FRONTDESK_DB_PASSWORD"));
    if (password) {
        env.insert(QStringLiteral("FRONTDESK_DB_PASSWORD"), *password);
    }
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(FRONTDESK_ADMIN_PATH), arguments);
    // Waits up to 120000 ms, two minutes, for the tool to end.
    process.waitForFinished(120000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// Empty pieces are dropped, so the newline ending each message leaves no empty line: "a\nb\n"
// gives ["a", "b"].
QStringList linesOf(const QString& text) {
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The table name is pasted into the SQL text, so only fixed names are passed.
int count(Database& db, const QString& table) {
    return db.scalar(QStringLiteral("select count(*) from ") + table)->toInt();
}

TEST(AdminTool, InstallLayoutMakesTheProgramFolderAndKeepsTheShopsData) {
    QTemporaryDir dir;
    const QString root = dir.path() + QStringLiteral("/");
    const ToolRun first = admin({QStringLiteral("install-layout"), root});
    ASSERT_EQ(first.exitCode, 0) << first.output();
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
    // The template holds no 商品 rows but does hold 工号 888 with an empty 密码 and POS前台销售 set to 1.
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
    ASSERT_EQ(again.exitCode, 0) << again.output();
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
    // Without --products, on the same file: it must fail, leave the first file byte for byte and
    // leave no ".partial" file beside it.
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
    // Gives -1 when sqlite_master has no 商品_检索, otherwise the number of index hits, in the 品名
    // column, for the first three characters of the first product's name; a count above zero shows
    // the index covers the stored products.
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
        // The name goes into the query text, not as a bound value; a name "新品12" would be searched
        // as "新品1".
        return db->scalar(probe.arg(name.left(3)))->toInt();
    };
    // Present after create-db, gone after drop-search-index, answering again after
    // add-search-index.
    EXPECT_GT(indexed(), 0);
    const ToolRun dropped = admin({QStringLiteral("drop-search-index"), sqlite, file});
    ASSERT_EQ(dropped.exitCode, 0) << dropped.output();
    EXPECT_EQ(indexed(), -1);
    const ToolRun added = admin({QStringLiteral("add-search-index"), sqlite, file});
    ASSERT_EQ(added.exitCode, 0) << added.output();
    EXPECT_GT(indexed(), 0);
}

TEST(AdminTool, CreateDbBuildsAPostgresDatabaseThroughOdbc) {
    // Without a configured server the test skips, unless FRONTDESK_REQUIRE_PG asks for one, in
    // which case it fails.
    if (!engines::postgresConfigured()) {
        if (engines::postgresRequired()) {
            FAIL() << "FRONTDESK_REQUIRE_PG is set but no PostgreSQL server is configured";
        }
        GTEST_SKIP() << "no PostgreSQL server configured";
    }
    QTemporaryDir dir;
    auto db = engines::openEmpty(Engine::Postgres, dir.path());  // this process's own schema
    ASSERT_TRUE(db);
    // The tool reaches the database through ODBC as the configured user and gets the password only
    // through FRONTDESK_DB_PASSWORD.
    const QStringList target = {QStringLiteral("--odbc"), engines::postgresConnectString(),
                                QStringLiteral("--user"), engines::postgresUser()};
    const ToolRun made = admin(QStringList{QStringLiteral("create-db")} + target +
                                   QStringList{QStringLiteral("--products"), QStringLiteral("40")},
                               engines::postgresPassword());
    ASSERT_EQ(made.exitCode, 0) << made.output();
    // Built from the same FRONTDESK_PG_* variables as the configured server, so the line must name
    // the database, host, port and user it connected with.
    EXPECT_EQ(made.out,
              QStringLiteral("create-db: made the PostgreSQL database %1 on %2:%3 as %4 "
                             "with the demo shop (40 products, 0 sale documents)\n")
                  .arg(qEnvironmentVariable("FRONTDESK_PG_DATABASE"),
                       qEnvironmentVariable("FRONTDESK_PG_HOST"),
                       qEnvironmentVariable("FRONTDESK_PG_PORT"), engines::postgresUser()));
    // Read through this process's own connection, so the 40 products, the 默认资料表 row and the index
    // must land in the schema opened above.
    EXPECT_EQ(count(*db, QStringLiteral("商品")), 40);
    EXPECT_TRUE(db->exists(QStringLiteral("select 指针 from 默认资料表 where 指针=?"),
                           {QStringLiteral("商场POS")}));
    EXPECT_TRUE(db->exists(QStringLiteral("select 1 from pg_indexes where indexname=? and "
                                          "schemaname=current_schema()"),
                           {QStringLiteral("商品_检索_idx")}));
}

// A password the server turns away is named with the variable it is read from, whichever way
// it was given; and a connection that failed leaves none of Qt's notices on the error stream.
TEST(AdminTool, ARefusedPasswordNamesFrontdeskDbPassword) {
    if (!engines::postgresConfigured()) {
        if (engines::postgresRequired()) {
            FAIL() << "FRONTDESK_REQUIRE_PG is set but no PostgreSQL server is configured";
        }
        GTEST_SKIP() << "no PostgreSQL server configured";
    }
    const QStringList target = {QStringLiteral("add-search-index"), QStringLiteral("--odbc"),
                                engines::postgresConnectString(), QStringLiteral("--user"),
                                engines::postgresUser()};
    struct Case {
        QStringList extra;
        std::optional<QString> password;
        QString says;
    };
    // No password, a wrong one in the environment and a wrong one on the command line each expect
    // their own wording.
    const Case cases[] = {
        {{}, std::nullopt, QStringLiteral("no password was given: set FRONTDESK_DB_PASSWORD")},
        {{}, QStringLiteral("wrong"), QStringLiteral("given in FRONTDESK_DB_PASSWORD")},
        {{QStringLiteral("--password"), QStringLiteral("wrong")},
         std::nullopt,
         QStringLiteral("given with --password (better given in FRONTDESK_DB_PASSWORD)")},
    };
    for (const Case& c : cases) {
        const ToolRun run = admin(target + c.extra, c.password);
        EXPECT_NE(run.exitCode, 0) << c.says.toStdString();
        EXPECT_TRUE(run.err.contains(c.says)) << run.output();
        // Each error line must carry the command's prefix, so any stray Qt notice fails the test.
        for (const QString& line : linesOf(run.err)) {
            EXPECT_TRUE(line.startsWith(QStringLiteral("add-search-index: ")))
                << line.toStdString();
        }
    }
}

// What an installer reads: one line on the output for what was made or imported, progress at
// least every thousand rows, and on the error stream only lines that say which command or file
// they speak of (none of Qt's notices), with "row" counted in the singular when it is one.
TEST(AdminTool, EachCommandSaysWhatItDidAndNothingElse) {
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("shop.db"));
    // Writes the text as UTF-8 to a file in the temporary folder and returns its path; a failed
    // open fails the test but still returns.
    const auto csv = [&dir](const QString& name, const QString& text) {
        const QString path = dir.filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text.toUtf8());
        return path;
    };
    QString products = QStringLiteral("编码,品名,售价\n");
    // Codes N1 to N2500 with prices i % 50, e.g. "N50,新品50,0": enough rows for progress at 1000
    // and 2000.
    for (int i = 1; i <= 2500; ++i) {
        products += QStringLiteral("N%1,新品%1,%2\n").arg(i).arg(i % 50);
    }
    const QString many = csv(QStringLiteral("many.csv"), products);
    // No 品名 column, and one row whose 售价 "一块" is not a number.
    const QString bad = csv(QStringLiteral("bad.csv"), QStringLiteral("编码,售价\nB1,一块\n"));
    const QString sqlite = QStringLiteral("--sqlite");
    struct Case {
        QStringList arguments;
        QString speaker;  // what every line of the error stream begins with
        QString out;
        QStringList errSays;
    };
    // The cases run in order on one database: create-db makes it, the imports write into it, then
    // its index is dropped and added back.
    const Case cases[] = {
        {{QStringLiteral("create-db"), sqlite, db, QStringLiteral("--products"),
          QStringLiteral("2500")},
         QStringLiteral("create-db"),
         QStringLiteral("create-db: made the SQLite file %1 with the demo shop (2500 products, 0 "
                        "sale documents)\n")
             .arg(db),
         {QStringLiteral("create-db: products: 1000 of 2500"),
          QStringLiteral("create-db: products: 2000 of 2500"),
          QStringLiteral("create-db: products: 2500 of 2500")}},
        {{QStringLiteral("import-products"), many, sqlite, db},
         many,
         many + QStringLiteral(": 2500 added, 0 updated\n"),
         {many + QStringLiteral(": UTF-8, 2500 rows into 商品"),
          many + QStringLiteral(": 1000 of 2500"), many + QStringLiteral(": 2000 of 2500"),
          many + QStringLiteral(": 2500 of 2500")}},
        {{QStringLiteral("import-products"), bad, sqlite, db},
         bad,
         QString(),
         {bad + QStringLiteral(": UTF-8, 1 row into 商品"),
          bad + QStringLiteral(": line 2: 售价 is not a number: \"一块\""),
          bad + QStringLiteral(": 1 bad row, nothing was imported")}},
        {{QStringLiteral("drop-search-index"), sqlite, db},
         QStringLiteral("drop-search-index"),
         QStringLiteral("drop-search-index: the SQLite file %1 has no substring index of 商品 "
                        "now\n")
             .arg(db),
         {}},
        {{QStringLiteral("add-search-index"), sqlite, db},
         QStringLiteral("add-search-index"),
         QStringLiteral("add-search-index: the SQLite file %1 has the substring index of 商品\n")
             .arg(db),
         {}},
    };
    for (const Case& c : cases) {
        const ToolRun run = admin(c.arguments);
        // Only the failing import expects no output line, so an empty expected output stands for
        // exit code 1.
        EXPECT_EQ(run.exitCode, c.out.isEmpty() ? 1 : 0) << run.output();
        EXPECT_EQ(run.out, c.out);
        // Each expected line must appear whole on the error stream, in any order among the others.
        for (const QString& line : c.errSays) {
            EXPECT_TRUE(linesOf(run.err).contains(line)) << line.toStdString() << "\n"
                                                         << run.err.toStdString();
        }
        // For the imports the speaker is the CSV file's path.
        for (const QString& line : linesOf(run.err)) {
            EXPECT_TRUE(line.startsWith(c.speaker + QStringLiteral(": "))) << line.toStdString();
        }
    }

    // The layout draws its pictures through Qt's GUI side, offscreen, and says so no more than
    // the other commands.
    const ToolRun layout = admin({QStringLiteral("install-layout"), dir.filePath("layout")});
    EXPECT_EQ(layout.exitCode, 0) << layout.output();
    EXPECT_EQ(layout.err, QString());
}

// The maintainer's view of a till's journal: the sales not on the server, in their order, with
// the server's reason for those set aside, and set-aside sales sent back to wait (by the entry's
// number, the sale's number or all of them) for the till's booking worker.
TEST(AdminTool, JournalListsTheSalesNotOnTheServerAndSendsSetAsideOnesBackToWait) {
    QTemporaryDir dir;
    const QString file = dir.filePath(SaleJournal::kFileName);
    QString error;
    auto journal = SaleJournal::open(file, &error);
    ASSERT_TRUE(journal) << error.toStdString();
    // Four sales, numbers ending 01 to 04, totals 5.5, 11, 16.5 and 22, sold one second apart.
    for (int i = 1; i <= 4; ++i) {
        JournalEntry entry;
        entry.sale.header.number =
            QStringLiteral("POS2024010514300007%1").arg(i, 2, 10, QChar('0'));
        entry.sale.codes.receipt = QStringLiteral("SK2024010514300007%1").arg(i, 2, 10, QChar('0'));
        entry.sale.total = 5.5 * i;
        entry.soldAt = QDateTime(QDate(2024, 1, 5), QTime(14, 30, i));
        journal->record(entry, TillClock::Stamp{});
    }
    // Entry 1 is booked, 2 and 4 set aside, so only 3 waits.
    journal->markBooked(1);
    journal->setAside(2, QStringLiteral("商品 P09 已被删除"));
    journal->setAside(4, QStringLiteral("会员卡不存在"));
    const QStringList where{QStringLiteral("--account-set"), dir.path()};
    const auto journalRun = [&where](const QStringList& arguments) {
        return admin(QStringList{QStringLiteral("journal")} + arguments + where);
    };

    const ToolRun listed = journalRun({QStringLiteral("list")});
    EXPECT_EQ(listed.exitCode, 0) << listed.output();
    // Booked entry 1 is not listed; totals show no trailing zeros, a set-aside entry shows one try
    // and its reason, and the last line counts 1 waiting and 2 set aside.
    EXPECT_EQ(
        linesOf(listed.out),
        (QStringList{QStringLiteral("entry\tnumber\tsold at\ttotal\tstate\ttries\treason"),
                     QStringLiteral("2\tPOS202401051430000702\t2024-01-05T14:30:02.000\t11\t"
                                    "set-aside\t1\t商品 P09 已被删除"),
                     QStringLiteral("3\tPOS202401051430000703\t2024-01-05T14:30:03.000\t16.5\t"
                                    "waiting\t0\t"),
                     QStringLiteral("4\tPOS202401051430000704\t2024-01-05T14:30:04.000\t22\t"
                                    "set-aside\t1\t会员卡不存在"),
                     QStringLiteral("journal: 1 waiting, 2 set aside in ") + file}));
    EXPECT_EQ(listed.err, QString());

    struct Retry {
        QString which;
        int exitCode;
        QString says;
    };
    // In order: entry 2 is sent back; asking again fails since it now waits; 3 waits and 1 is
    // booked, so both are refused; entry 4 is sent back by its sale number.
    const Retry retries[] = {
        {QStringLiteral("2"), 0,
         QStringLiteral("journal: POS202401051430000702 (entry 2) waits again\n")},
        {QStringLiteral("2"), 1,
         QStringLiteral("journal: no set-aside sale 2 (see journal list)\n")},
        {QStringLiteral("3"), 1,
         QStringLiteral("journal: no set-aside sale 3 (see journal list)\n")},
        {QStringLiteral("1"), 1,
         QStringLiteral("journal: no set-aside sale 1 (see journal list)\n")},
        {QStringLiteral("POS202401051430000704"), 0,
         QStringLiteral("journal: POS202401051430000704 (entry 4) waits again\n")},
    };
    for (const Retry& retry : retries) {
        const ToolRun run = journalRun({QStringLiteral("retry"), retry.which});
        EXPECT_EQ(run.exitCode, retry.exitCode) << run.output();
        // A success is read from the output stream, a refusal from the error stream.
        EXPECT_EQ(run.exitCode == 0 ? run.out : run.err, retry.says);
    }
    // The journal opened here sees the tool's changes: nothing set aside, entry 2 first in line
    // ahead of 3 and 4, and entry 1 still booked.
    EXPECT_EQ(journal->count(JournalEntry::State::SetAside), 0);
    EXPECT_EQ(journal->nextWaiting()->seq, 2) << "a retried sale takes its old turn";
    EXPECT_EQ(journal->count(JournalEntry::State::Booked), 1);

    // Two set aside for "all", after which 2, 3 and 4 wait.
    journal->setAside(2, QStringLiteral("lost"));
    journal->setAside(3, QStringLiteral("lost"));
    const ToolRun all = journalRun({QStringLiteral("retry"), QStringLiteral("all")});
    EXPECT_EQ(all.out, QStringLiteral("journal: 2 set-aside sales wait again\n")) << all.output();
    EXPECT_EQ(journal->count(JournalEntry::State::Waiting), 3);
}

// A wrong command line or a folder without a journal is told, and no journal is made there.
TEST(AdminTool, JournalRefusesAWrongCommandLineAndAFolderWithoutAJournal) {
    QTemporaryDir dir;
    const QString folder = dir.path();
    struct Case {
        QStringList arguments;
        int exitCode;
        QString says;
    };
    // A missing --account-set and an incomplete or unknown subcommand exit with 2; a folder
    // without a journal exits with 1, for list and retry alike.
    const Case cases[] = {
        {{QStringLiteral("journal"), QStringLiteral("list")},
         2,
         QStringLiteral("journal needs --account-set FOLDER")},
        {{QStringLiteral("journal"), QStringLiteral("list"), QStringLiteral("--account-set"),
          folder},
         1,
         QStringLiteral("journal: no journal at ") + dir.filePath(SaleJournal::kFileName)},
        {{QStringLiteral("journal"), QStringLiteral("retry"), QStringLiteral("all"),
          QStringLiteral("--account-set"), folder},
         1,
         QStringLiteral("journal: no journal at ") + dir.filePath(SaleJournal::kFileName)},
        {{QStringLiteral("journal"), QStringLiteral("retry"), QStringLiteral("--account-set"),
          folder},
         2,
         QStringLiteral("journal: say \"list\" or \"retry N|all\"")},
        {{QStringLiteral("journal"), QStringLiteral("drop"), QStringLiteral("--account-set"),
          folder},
         2,
         QStringLiteral("journal: say \"list\" or \"retry N|all\"")},
    };
    for (const Case& c : cases) {
        const ToolRun run = admin(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output();
        // Only the first error line is compared, and nothing may go to the output stream.
        EXPECT_EQ(linesOf(run.err).value(0), c.says);
        EXPECT_EQ(run.out, QString());
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(SaleJournal::kFileName)));
}

}  // namespace
