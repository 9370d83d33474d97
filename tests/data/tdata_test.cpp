#include "data/tdata.h"

#include "data/dberror.h"
#include "data/serverunreachable.h"
#include "platform/odbcsource.h"
#include "support/programfolderfixture.h"
#include "support/tcpforwarder.h"

#include <QFile>

namespace {

class TdataTest : public EngineTest {};

TEST_P(TdataTest, OpensTheBusinessDatabaseThroughTheDataSource) {
    ProgramFolderFixture fixture(engine());
    Tdata& data = fixture.openData();
    EXPECT_TRUE(data.ADOConnection1().exists(
        QStringLiteral("select 工号 from 权限密码 where 工号=?"), {QStringLiteral("888")}));
}

TEST_P(TdataTest, ServerReadsDatesInTheStationsShortDateForm) {
    const struct {
        const char* format;
        const char* written;
    } cases[] = {{"dd/MM/yyyy", "05/01/2024"}, {"M/d/yyyy", "1/5/2024"}, {"yyyy-M-d", "2024-1-5"}};
    for (const auto& c : cases) {
        ProgramFolderFixture fixture(engine());
        fixture.context().station.shortDateFormat = QString::fromLatin1(c.format);
        Database& db = fixture.openData().ADOConnection1();
        db.exec(
            QStringLiteral("insert into 库存3(货位,金额,日期,标记,数量,编码) values(?,?,?,?,?,?)"),
            {QStringLiteral("门店仓库"), 0, QString::fromLatin1(c.written), 0, 0,
             QStringLiteral("A")});
        const QString stored = db.scalar(QStringLiteral("select 日期 from 库存3"))->toString();
        if (engine() == Engine::Postgres) {
            EXPECT_TRUE(stored.startsWith(QStringLiteral("2024-01-05"))) << c.format;
        } else {
            // SQLite keeps the text as the station wrote it.
            EXPECT_EQ(stored, QString::fromLatin1(c.written));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, TdataTest, kAllEngines, engineName);

// The data source is the one place that names the server; the station setting only chooses the
// driver that reaches it. A server the data source does not name is never reached.
TEST(TdataServer, TheStationChoosesHowTheDataSourcesServerIsReached) {
    if (!engines::postgresConfigured()) {
        GTEST_SKIP() << "no PostgreSQL server configured (FRONTDESK_PG_HOST)";
    }
    const struct {
        const char* client;
        const char* driver;
    } cases[] = {{"libpq", "QPSQL"}, {"", "QPSQL"}, {"odbc", "QODBC"}, {"ODBC", "QODBC"}};
    for (const auto& c : cases) {
        ProgramFolderFixture fixture(Engine::Postgres);
        fixture.context().station.databaseClient = QString::fromLatin1(c.client);
        Database& db = fixture.openData().ADOConnection1();
        EXPECT_EQ(db.connection().driverName(), QLatin1String(c.driver)) << c.client;
        EXPECT_TRUE(db.exists(QStringLiteral("select 工号 from 权限密码 where 工号=?"),
                              {QStringLiteral("888")}))
            << c.client;
        if (QLatin1String(c.driver) != QLatin1String("QPSQL")) {
            continue;  // the ODBC driver reads the data source itself
        }
        // The till reads the server's port from the data source.
        OdbcSource source(fixture.odbcIniPath());
        ASSERT_TRUE(source.setValue(QStringLiteral("Port"), QStringLiteral("1")));
        QString error;
        EXPECT_FALSE(Tdata::create(source, fixture.context().station, &error)) << c.client;
        EXPECT_FALSE(error.isEmpty()) << c.client;
    }
}

TEST(TdataOpen, MissingDatabaseFileFailsAndLeavesNoFile) {
    ProgramFolderFixture fixture;
    const QString file = fixture.programFolder() + QStringLiteral("ZT009/SMDT.db");
    OdbcSource source(fixture.odbcIniPath());
    ASSERT_TRUE(source.setValue(QStringLiteral("DatabaseFile"), file));
    QString error;
    EXPECT_FALSE(Tdata::create(source, fixture.context().station, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(file));
}

// An encrypted line the data source asks for is never given up: the test server has no SSL.
TEST(TdataServer, TheDataSourcesSslModeHolds) {
    if (!engines::postgresConfigured()) {
        GTEST_SKIP() << "no PostgreSQL server configured (FRONTDESK_PG_HOST)";
    }
    const struct {
        const char* mode;
        bool opens;
    } cases[] = {{"disable", true}, {"prefer", true}, {"require", false}, {"bogus", false}};
    for (const auto& c : cases) {
        ProgramFolderFixture fixture(Engine::Postgres);
        fixture.context().station.databaseClient = QStringLiteral("libpq");
        OdbcSource source(fixture.odbcIniPath());
        ASSERT_TRUE(source.setValue(QStringLiteral("SSLmode"), QString::fromLatin1(c.mode)));
        QString error;
        EXPECT_EQ(Tdata::create(source, fixture.context().station, &error) != nullptr, c.opens)
            << c.mode << " " << error.toStdString();
    }
}

// Why the server did not take the till, as the cashier is told it after "数据库出错!": the
// password refused, the server not reached, the database missing (the engine's text is in the
// log, not in the reason).
TEST(TdataServer, AFailedOpenSaysWhyTheServerRefused) {
    engines::requirePostgres();
    if (::testing::Test::IsSkipped() || ::testing::Test::HasFatalFailure()) {
        return;
    }
    const struct {
        const char* key;
        const char* value;
        DbError::Kind kind;
        const char* reason;
    } cases[] = {
        {"Port", "1", DbError::Kind::ConnectionLost, "连接不上数据库服务器"},
        {"Database", "frontdesk_no_such_database", DbError::Kind::DatabaseMissing,
         "找不到账套的数据库"},
        {nullptr, nullptr, DbError::Kind::PasswordRefused, "拒绝了本机设置的数据库用户名或密码"},
    };
    // The libpq road: unixODBC keeps a data source file it has read for the rest of the
    // process, so the ODBC road's texts are told apart in failuretexts_test.cpp instead.
    for (const char* client : {"libpq"}) {
        for (const auto& c : cases) {
            ProgramFolderFixture fixture(Engine::Postgres);
            fixture.context().station.databaseClient = QString::fromLatin1(client);
            OdbcSource source(fixture.odbcIniPath());
            if (c.key) {
                ASSERT_TRUE(
                    source.setValue(QString::fromLatin1(c.key), QString::fromLatin1(c.value)));
            } else {
                fixture.context().station.databasePassword = QStringLiteral("not the password");
            }
            QString error;
            DbError::Kind kind = DbError::Kind::Refused;
            EXPECT_FALSE(Tdata::create(source, fixture.context().station, &error, &kind));
            EXPECT_EQ(kind, c.kind) << client << " " << error.toStdString();
            const QString reason = DbError::openFailureReason(kind);
            EXPECT_TRUE(reason.contains(QString::fromUtf8(c.reason))) << reason.toStdString();
            EXPECT_FALSE(reason.contains(QStringLiteral("FATAL")));
        }
    }
}

// A till that starts with its server gone asks for the module all the same: its operations fail
// as the server not reached until the server is back, and then connect with the station's
// session (dates in its short-date form). A server that refuses the till is no server gone.
TEST(TdataServer, AServerOutOfReachAtStartIsConnectedWhenItComesBack) {
    engines::requirePostgres();
    if (::testing::Test::IsSkipped() || ::testing::Test::HasFatalFailure()) {
        return;
    }
    ProgramFolderFixture fixture(Engine::Postgres);
    StationSettings& station = fixture.context().station;
    station.databaseClient = QStringLiteral("libpq");
    station.shortDateFormat = QStringLiteral("dd/MM/yyyy");
    TcpForwarder server(qEnvironmentVariable("FRONTDESK_PG_HOST"),
                        qEnvironmentVariableIntValue("FRONTDESK_PG_PORT"));
    OdbcSource source(fixture.odbcIniPath());
    ASSERT_TRUE(source.setValue(QStringLiteral("Servername"), QStringLiteral("127.0.0.1")));
    ASSERT_TRUE(source.setValue(QStringLiteral("Port"), QString::number(server.port())));
    server.close();

    QString error;
    DbError::Kind kind = DbError::Kind::Refused;
    EXPECT_FALSE(Tdata::create(source, station, &error, &kind)) << "fails unless asked";
    auto data = Tdata::create(source, station, &error, &kind, Database::Unreached::ConnectLater);
    ASSERT_TRUE(data);
    EXPECT_FALSE(data->serverReachedAtStart());
    EXPECT_EQ(kind, DbError::Kind::ConnectionLost);
    Database& db = data->ADOConnection1();
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            db.exists(QStringLiteral("select 工号 from 权限密码 where 工号=?"),
                      {QStringLiteral("888")});
            ADD_FAILURE() << "answered without a server";
        } catch (const DbError& e) {
            EXPECT_TRUE(serverUnreachable(e)) << e.engineText().toStdString();
        }
    }

    ASSERT_TRUE(server.open());
    EXPECT_TRUE(db.exists(QStringLiteral("select 工号 from 权限密码 where 工号=?"),
                          {QStringLiteral("888")}));
    EXPECT_TRUE(db.connected());
    db.exec(
        QStringLiteral("insert into 库存3(货位,金额,日期,标记,数量,编码) values(?,?,?,?,?,?)"),
        {QStringLiteral("门店仓库"), 0, QStringLiteral("05/01/2024"), 0, 0, QStringLiteral("A")});
    EXPECT_TRUE(db.scalar(QStringLiteral("select 日期 from 库存3"))
                    ->toString()
                    .startsWith(QStringLiteral("2024-01-05")));

    station.databasePassword = QStringLiteral("not the password");
    EXPECT_FALSE(Tdata::create(source, station, &error, &kind, Database::Unreached::ConnectLater));
    EXPECT_EQ(kind, DbError::Kind::PasswordRefused);
}

}  // namespace
