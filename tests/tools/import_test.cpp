/*
 * Runs the admin tool as a child process and checks what its commands leave in a business database
 * and print on standard error. ImportTest's SetUp chooses the target arguments for each engine,
 * runs create-db, and keeps its own Database connection for reading data back. admin starts the
 * tool with the password in its environment, and import appends the target after a command and a
 * file. file writes raw bytes into the temporary folder, expectRefused matches stderr lines
 * prefixed with the file path, and rows renders results as text. AdminToolCommands checks usage
 * and file errors without an engine.
 */
#include "data/database.h"
#include "platform/gbk.h"
#include "support/engines.h"

#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// exitCode stays -1 when the tool did not exit normally, so a crash cannot be read as an exit code
// of 0.
struct ToolResult {
    int exitCode = -1;
    QString out;
    QString err;
};

// The admin tool run on a business database of each engine: a new SQLite file, or this test
// process's schema on the PostgreSQL server through ODBC.
class ImportTest : public EngineTest {
protected:
    // For PostgreSQL, the connection is opened with openEmpty before create-db, and the tool
    // reaches the server through the ODBC connect string and user. For SQLite, the tool creates
    // SMDT.db itself, and the connection is opened only after create-db succeeded.
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(dir.isValid());
        if (engine() == Engine::Postgres) {
            db = engines::openEmpty(Engine::Postgres, dir.path());
            ASSERT_TRUE(db);
            target = {QStringLiteral("--odbc"), engines::postgresConnectString(),
                      QStringLiteral("--user"), engines::postgresUser()};
        } else {
            target = {QStringLiteral("--sqlite"), dir.filePath(QStringLiteral("SMDT.db"))};
        }
        const ToolResult made = admin(QStringList{QStringLiteral("create-db")} + target);
        ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
        if (engine() == Engine::Sqlite) {
            QString error;
            db = Database::openSqlite(target.at(1), &error);
            ASSERT_TRUE(db) << error.toStdString();
        }
    }

    // The database password goes to the child through FRONTDESK_DB_PASSWORD rather than its
    // arguments. The call waits up to 120 seconds, then reads both streams as UTF-8.
    ToolResult admin(const QStringList& arguments) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FRONTDESK_DB_PASSWORD"), engines::postgresPassword());
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(FRONTDESK_ADMIN_PATH), arguments);
        process.waitForFinished(120000);
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    // Bytes are written unchanged, so a test controls the encoding, byte-order mark, line ends and
    // embedded NULs exactly. A failed open is recorded as a test failure, and the path is still
    // returned.
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path;
    }

    // The arguments are the command, the file, and then the engine target chosen in SetUp.
    ToolResult import(const char* command, const QString& path) {
        return admin(QStringList{QString::fromLatin1(command), path} + target);
    }

    // The run failed, imported nothing, and named each of `says` after the file's name.
    void expectRefused(const ToolResult& run, const QString& path, const QStringList& says) {
        // Each expected message must appear as the path, a colon and a space, and then the text.
        // The tests check the table contents themselves.
        EXPECT_NE(run.exitCode, 0);
        for (const QString& line : says) {
            EXPECT_TRUE(run.err.contains(path + QStringLiteral(": ") + line))
                << line.toStdString() << "\n"
                << run.err.left(4000).toStdString();
        }
    }

    // Values the driver returns as strings stay as they are, so a code such as 6901 is not
    // reformatted. Other numeric values go through QString::number, so a non-string 6.0 shows as
    // "6" and 1.5 as "1.5".
    QList<QStringList> rows(const QString& sql) {
        QList<QStringList> out;
        QSqlQuery query = db->exec(sql);
        while (query.next()) {
            QStringList row;
            for (int i = 0; i < query.record().count(); ++i) {
                const QVariant value = query.value(i);
                bool number = false;
                const double figure = value.toDouble(&number);
                row << (number && value.typeId() != QMetaType::QString ? QString::number(figure)
                                                                       : value.toString());
            }
            out << row;
        }
        return out;
    }

    // dir is declared before db, so db is destroyed first. dir holds the CSV files and, for
    // SQLite, the database.
    QTemporaryDir dir;
    QStringList target;
    std::unique_ptr<Database> db;
};

// A GBK file with a quoted name and a CR LF line end adds; a UTF-8 file with a byte-order mark
// then updates by 编码, changing only the columns it has.
TEST_P(ImportTest, ProductsAreAddedThenUpdatedByCode) {
    // The whole file is GBK, and the quoted 品名 keeps its comma. The tool must name GBK on stderr
    // and report two additions.
    const QString first = file(QStringLiteral("first.csv"),
                               gbk::encode(QStringLiteral("编码,品名,单位,进价,售价,备注\r\n"
                                                          "P1,\"可乐,330ml\",罐,1.5,3,6901\r\n"
                                                          "P2,面包,个,2,5.5,6902\r\n")));
    ToolResult run = import("import-products", first);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("GBK"))) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("2 added, 0 updated"))) << run.out.toStdString();

    // This file starts with the UTF-8 byte-order mark and has only 编码, 售价 and 品名, in another
    // order. P2 keeps its 单位, 进价 and 备注 while its name and price change, and P1 is untouched. The
    // new P3 takes empty 单位 and 备注, 进价 0 and 淘汰否 否.
    const QString second =
        file(QStringLiteral("second.csv"), "\xEF\xBB\xBF" + QStringLiteral("编码,售价,品名\n"
                                                                           "P2,6,法式面包\n"
                                                                           "P3,1,口香糖\n")
                                                                .toUtf8());
    run = import("import-products", second);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("1 added, 1 updated"))) << run.out.toStdString();
    EXPECT_EQ(
        rows(QStringLiteral("select 编码,品名,单位,进价,售价,备注,淘汰否 from 商品 order by 编码")),
        (QList<QStringList>{{"P1", "可乐,330ml", "罐", "1.5", "3", "6901", "否"},
                            {"P2", "法式面包", "个", "2", "6", "6902", "否"},
                            {"P3", "口香糖", "", "0", "1", "", "否"}}));
}

TEST_P(ImportTest, ThreeBadRowsImportNothingAndNameTheirLines) {
    const QString path =
        file(QStringLiteral("bad.csv"), QStringLiteral("编码,品名,售价\n"
                                                       "P1,可乐,3\n"
                                                       "P2,面包,五块\n"
                                                       "\"P3\",\"两行\n的名字\",2\n"
                                                       ",无编码,1\n"
                                                       "P5,少一列\n"
                                                       "P6,好的,4\n")
                                            .toUtf8());
    const ToolResult run = import("import-products", path);
    expectRefused(run, path,
                  {QStringLiteral("line 3: 售价 is not a number: \"五块\""),
                   QStringLiteral("line 6: 编码 is empty"),
                   QStringLiteral("line 7: 2 fields, the header has 3"),
                   QStringLiteral("3 bad rows, nothing was imported")});
    EXPECT_EQ(rows(QStringLiteral("select count(*) from 商品")), (QList<QStringList>{{"0"}}));
}

// A NUL ends a text where the server's client library reads it: the codes below would update
// OLDX on PostgreSQL and be stored with the NUL on SQLite. Both engines refuse them by line.
TEST_P(ImportTest, ANulInACodeIsRefusedAndLeavesOtherProductsAlone) {
    // OLDX is stored first, so the test can show that the rows with a NUL leave it unchanged.
    ASSERT_EQ(import("import-products",
                     file(QStringLiteral("old.csv"),
                          QStringLiteral("编码,品名,单位,售价\nOLDX,原来的,个,5\n").toUtf8()))
                  .exitCode,
              0);
    QByteArray bytes = QStringLiteral("编码,售价\n").toUtf8();
    // The explicit length keeps the NUL and the bytes after it. The 13 bytes are OLDX (4), the NUL
    // (1), -new1 (5), ",1" (2) and the newline (1).
    bytes += QByteArray("OLDX\0-new1,1\n", 13);
    bytes += QByteArray("OLDX\0-new2,2\n", 13);
    const QString path = file(QStringLiteral("nul.csv"), bytes);
    const ToolResult run = import("import-products", path);
    expectRefused(
        run, path,
        {QStringLiteral("line 2: 编码 holds a NUL character"),
         QStringLiteral("line 3: 编码 holds a NUL character"), QStringLiteral("2 bad rows")});
    EXPECT_EQ(rows(QStringLiteral("select 编码,品名,单位,售价 from 商品")),
              (QList<QStringList>{{"OLDX", "原来的", "个", "5"}}));
}

// What one engine would store and the other refuse (or store otherwise) is refused on both, each
// row by its line in one pass, so the installer mends the file once.
TEST_P(ImportTest, ValuesTheColumnsCannotHoldAreRefusedByLineOnBothEngines) {
    const QString longName(1024 * 1024, QChar(u'长'));
    const QString path = file(QStringLiteral("limits.csv"),
                              (QStringLiteral("编码,品名,售价,进价\n"
                                              "P1,好的,3,1\n"
                                              "P2,价太高,1e308,1\n"
                                              "P3,舍入后一百万亿,99999999999999.99,1\n"
                                              "P4,负的太多,1,-100000000000000\n"
                                              "P5,") +
                               longName + QStringLiteral(",1,1\nP6,名里有") + QChar(0) +
                               QStringLiteral("字,1,1\n") + QString(51, QChar(u'C')) +
                               QStringLiteral(",编码太长,1,1\n"
                                              "P8,好的,99999999999999.9,-99999999999999.9\n"))
                                  .toUtf8());
    const ToolResult run = import("import-products", path);
    expectRefused(
        run, path,
        {QStringLiteral("line 3: 售价 is out of range: 1e308 (at most 14 digits before the point)"),
         QStringLiteral("line 4: 售价 is out of range: 99999999999999.99"),
         QStringLiteral("line 5: 进价 is out of range: -100000000000000"),
         QStringLiteral("line 6: 品名 is 1048576 characters long, at most 200 fit"),
         QStringLiteral("line 7: 品名 holds a NUL character"),
         QStringLiteral("line 8: 编码 is 51 characters long, at most 50 fit"),
         QStringLiteral("6 bad rows, nothing was imported")});
    // The valid first and last rows must not be named.
    EXPECT_FALSE(run.err.contains(QStringLiteral("line 2:")));
    EXPECT_FALSE(run.err.contains(QStringLiteral("line 9:")));
    EXPECT_EQ(rows(QStringLiteral("select count(*) from 商品")), (QList<QStringList>{{"0"}}));
}

// The longest codes and texts the checks let through fit every index of 商品 on the server,
// also when no byte of them repeats (nothing the server could compress).
TEST_P(ImportTest, TheLongestValuesTheChecksPassAreStored) {
    // Each value is count consecutive code points starting at first, so no character repeats. The
    // starting points used below are far enough apart that no two values share a character.
    const auto distinct = [](int count, char16_t first) {
        QString text;
        for (int i = 0; i < count; ++i) {
            text += QChar(char16_t(first + i));
        }
        return text;
    };
    const QString code = distinct(50, u'\u4E00');
    const QStringList texts = {distinct(200, u'\u5000'), distinct(200, u'\u6000'),
                               distinct(200, u'\u7000')};
    // 条码 and 备注 get 50-character values. The three 200-character texts go into 品名, 淘汰否 and 公司名,
    // and 售价 99999999999999.9 must read back above 99999999999999.
    const QString path = file(
        QStringLiteral("longest.csv"),
        (QStringLiteral("编码,条码,备注,品名,淘汰否,公司名,售价\n") + code + QLatin1Char(',') +
         distinct(50, u'\u8000') + QLatin1Char(',') + distinct(50, u'\u9000') + QLatin1Char(',') +
         texts.join(QLatin1Char(',')) + QStringLiteral(",99999999999999.9\n"))
            .toUtf8());
    const ToolResult run = import("import-products", path);
    ASSERT_EQ(run.exitCode, 0) << run.err.left(2000).toStdString();
    EXPECT_EQ(rows(QStringLiteral("select 编码,品名,淘汰否,公司名 from 商品")),
              (QList<QStringList>{QStringList{code} + texts}));
    EXPECT_TRUE(db->exists(QStringLiteral("select 1 from 商品 where 售价 > 99999999999999")));
}

// Only a line with nothing on it is passed over; a blank or a pair of quotes is a record, which
// here has too few fields.
TEST_P(ImportTest, ALineOfOneBlankFieldIsARecordNotABlankLine) {
    const QString path = file(QStringLiteral("blank.csv"), QStringLiteral("编码,品名\n"
                                                                          "P1,可乐\n"
                                                                          "\n"
                                                                          "\" \"\n"
                                                                          "\"\n\"\r\n"
                                                                          "\r\n"
                                                                          "P2,面包\n"
                                                                          "\"\"")
                                                               .toUtf8());
    const ToolResult run = import("import-products", path);
    expectRefused(
        run, path,
        {QStringLiteral("line 4: 1 fields, the header has 2"),
         QStringLiteral("line 5: 1 fields, the header has 2"),
         QStringLiteral("line 9: 1 fields, the header has 2"), QStringLiteral("3 bad rows")});

    // Empty lines with either line end are skipped, and "" as the second field stores an empty 品名.
    const QString good =
        file(QStringLiteral("good.csv"),
             QStringLiteral("编码,品名\r\n\r\nP1,可乐\r\n\n\nP2,\"\"\r\n\r\n").toUtf8());
    const ToolResult passed = import("import-products", good);
    ASSERT_EQ(passed.exitCode, 0) << passed.err.toStdString();
    EXPECT_EQ(rows(QStringLiteral("select 编码,品名 from 商品 order by 编码")),
              (QList<QStringList>{{"P1", "可乐"}, {"P2", ""}}));
}

// A row the database must vouch for (its product, its warehouse) is checked with the others,
// and every bad row of either kind is named in the same run.
TEST_P(ImportTest, StockGoesIntoTheWarehouseTableAndTheTotals) {
    // P1 and P2 must exist first, because stock rows are checked against 商品.
    ASSERT_EQ(
        import("import-products", file(QStringLiteral("p.csv"),
                                       QStringLiteral("编码,品名\nP1,可乐\nP2,面包\n").toUtf8()))
            .exitCode,
        0);
    const QString bad = file(QStringLiteral("bad.csv"), QStringLiteral("编码,货位,数量,金额\n"
                                                                       "P1,门店仓库,10,15\n"
                                                                       "P9,门店仓库,1,1\n"
                                                                       "P2,后仓,1,1\n"
                                                                       "P2,门店仓库,十,1\n")
                                                            .toUtf8());
    ToolResult run = import("import-stock", bad);
    expectRefused(run, bad,
                  {QStringLiteral("line 3: no product with 编码 P9"),
                   QStringLiteral("line 4: no warehouse 后仓 with a stock table"),
                   QStringLiteral("line 5: 数量 is not a number: \"十\"")});
    EXPECT_TRUE(rows(QStringLiteral("select * from 库存")).isEmpty());
    EXPECT_TRUE(rows(QStringLiteral("select * from \"门店仓库\"")).isEmpty());

    // One stock file fills three tables. 库存 and the 门店仓库 table both get 组合库存, with an empty field
    // stored as empty text, and 库存2 gets 编码, 数量 and 金额 only.
    run = import("import-stock",
                 file(QStringLiteral("good.csv"), QStringLiteral("编码,货位,数量,金额,组合库存\n"
                                                                 "P1,门店仓库,10,15,10罐\n"
                                                                 "P2,门店仓库,4,8,\n")
                                                      .toUtf8()));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QList<QStringList> expected = {{"P1", "10", "15", "10罐"}, {"P2", "4", "8", ""}};
    EXPECT_EQ(rows(QStringLiteral("select 编码,数量,金额,组合库存 from 库存 order by 编码")),
              expected);
    EXPECT_EQ(
        rows(QStringLiteral("select 编码,数量,金额,组合库存 from \"门店仓库\" order by 编码")),
        expected);
    EXPECT_EQ(rows(QStringLiteral("select 编码,数量,金额 from 库存2 order by 编码")),
              (QList<QStringList>{{"P1", "10", "15"}, {"P2", "4", "8"}}));
}

// The apostrophe in O'Brien must be stored intact, 购物目的 reads back as 500 and 20.5, and an empty
// 邮编 becomes 0.
TEST_P(ImportTest, MembersAreImportedByCardNumber) {
    const QString path = file(QStringLiteral("members.csv"),
                              QStringLiteral("卡号,持卡人姓名,电话,会员售价,购物目的,邮编\n"
                                             "80001,王芳,13800000001,金卡,500,120\n"
                                             "80002,O'Brien,13800000002,银卡,20.5,\n")
                                  .toUtf8());
    const ToolResult run = import("import-members", path);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(rows(QStringLiteral("select 卡号,持卡人姓名,会员售价,购物目的,邮编 from 会员 "
                                  "order by 卡号")),
              (QList<QStringList>{{"80001", "王芳", "金卡", "500", "120"},
                                  {"80002", "O'Brien", "银卡", "20.5", "0"}}));
}

INSTANTIATE_TEST_SUITE_P(Engines, ImportTest, kAllEngines, engineName);

TEST(AdminToolCommands, UnknownCommandsAndFileErrorsSaySoAndFail) {
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing.csv"));
    const QString empty = dir.filePath(QStringLiteral("empty.csv"));
    // Opening for writing creates a zero-byte file.
    QFile(empty).open(QIODevice::WriteOnly);
    const QString columns = dir.filePath(QStringLiteral("columns.csv"));
    {
        QFile out(columns);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QStringLiteral("编码,颜色\nP1,红\n").toUtf8());
    }
    const QString db = dir.filePath(QStringLiteral("SMDT.db"));
    struct Case {
        QStringList arguments;
        QString says;
    };
    const Case cases[] = {
        {{QStringLiteral("import-prodcts"), columns},
         QStringLiteral("unknown command: import-prodcts")},
        {{}, QStringLiteral("no command given")},
        {{QStringLiteral("import-products"), missing, QStringLiteral("--sqlite"), db},
         missing + QStringLiteral(": cannot read")},
        {{QStringLiteral("import-products"), empty, QStringLiteral("--sqlite"), db},
         empty + QStringLiteral(": empty file")},
        {{QStringLiteral("import-products"), columns, QStringLiteral("--sqlite"), db},
         QStringLiteral("database file not found: ") + db},
    };
    for (const Case& c : cases) {
        QProcess process;
        process.start(QStringLiteral(FRONTDESK_ADMIN_PATH), c.arguments);
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_NE(process.exitCode(), 0) << c.says.toStdString();
        const QString err = QString::fromUtf8(process.readAllStandardError());
        EXPECT_TRUE(err.contains(c.says)) << c.says.toStdString() << "\n" << err.toStdString();
    }

    // After create-db, the same columns.csv fails on its header line, because 颜色 is not a column
    // of 商品.
    QProcess create;
    create.start(QStringLiteral(FRONTDESK_ADMIN_PATH),
                 {QStringLiteral("create-db"), QStringLiteral("--sqlite"), db});
    ASSERT_TRUE(create.waitForFinished(60000));
    QProcess unknownColumn;
    unknownColumn.start(
        QStringLiteral(FRONTDESK_ADMIN_PATH),
        {QStringLiteral("import-products"), columns, QStringLiteral("--sqlite"), db});
    ASSERT_TRUE(unknownColumn.waitForFinished(60000));
    EXPECT_NE(unknownColumn.exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(unknownColumn.readAllStandardError())
                    .contains(columns + QStringLiteral(": line 1: 商品 has no column \"颜色\"")));
}

}  // namespace
