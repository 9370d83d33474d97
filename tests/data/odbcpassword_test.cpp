#include "data/database.h"
#include "data/odbcconnectstring.h"
#include "support/engines.h"
#include "support/ownpostgres.h"

#include <QByteArray>

#include <gtest/gtest.h>

namespace {

// The database password reaches the ODBC driver as one value whatever it holds: a ";" cannot
// start a pair of its own (another server, another password), nor a brace or a "%" change it.
using OdbcPasswordTest = PostgresOnlyTest<>;

TEST_F(OdbcPasswordTest, EveryCharacterOfThePasswordReachesTheServerAsItIs) {
    // A server of the test's own: its account's password is changed at will.
    const QByteArray routing = qgetenv("PGOPTIONS");
    qunsetenv("PGOPTIONS");
    OwnPostgres own;
    ASSERT_TRUE(own.started()) << own.failure().toStdString();
    const PostgresServer server = own.server();
    const QString connect =
        QStringLiteral("Driver={PostgreSQL Unicode};Server=%1;Port=%2;Database=%3")
            .arg(server.host, server.port, server.database);
    const QString passwords[] = {QStringLiteral("x;Server=10.9.9.9;PWD=pw2"),
                                 QStringLiteral("x;Port=1"),
                                 QStringLiteral("a}b{c}}d"),
                                 QStringLiteral("{braced}"),
                                 QStringLiteral("p%41ss=word"),
                                 QStringLiteral(" spaced "),
                                 QStringLiteral("密码;口令"),
                                 server.password};
    QString current = server.password;
    for (const QString& password : passwords) {
        QString error;
        auto admin = Database::openOdbc(connect, server.user, current, &error);
        ASSERT_TRUE(admin) << current.toStdString() << ": " << error.toStdString();
        admin->exec(QStringLiteral("ALTER ROLE %1 PASSWORD %2")
                        .arg(server.user,
                             QStringLiteral("'") +
                                 QString(password).replace(QLatin1Char('\''), QLatin1String("''")) +
                                 QStringLiteral("'")));
        admin.reset();
        auto till = Database::openOdbc(connect, server.user, password, &error);
        ASSERT_TRUE(till) << password.toStdString() << ": " << error.toStdString();
        EXPECT_EQ(till->scalar(QStringLiteral("select inet_server_port()"))->toString(),
                  server.port)
            << password.toStdString();
        current = password;
    }
    if (!routing.isEmpty()) {
        qputenv("PGOPTIONS", routing);
    }
}

// What the driver cannot be given unchanged is refused before anything is sent: psqlODBC keeps
// braces around a user name, and Qt's ODBC driver turns a string mentioning ".dsn" into a file
// data source.
TEST(OdbcPassword, AUserNameOrPasswordThatCannotBePassedUnchangedIsRefused) {
    const struct {
        const char* user;
        const char* password;
    } cases[] = {{"till;Server=10.9.9.9", "pw"}, {"{till}", "pw"}, {"till", "shop.dsn"}};
    for (const auto& c : cases) {
        QString error;
        EXPECT_FALSE(Database::openOdbc(QStringLiteral("DSN=nosuchsource"),
                                        QString::fromUtf8(c.user), QString::fromUtf8(c.password),
                                        &error))
            << c.user;
        EXPECT_TRUE(error.contains(QStringLiteral("cannot be passed"))) << error.toStdString();
    }
}

// The connect string as the driver manager is to read it, and what Qt's driver is handed so
// that it is read so.
TEST(OdbcConnectString, ValuesAreBracedAndQtsDriverIsHandedWhatItTurnsIntoTheString) {
    const struct {
        const char* connect;
        const char* password;
        const char* full;
        const char* forQt;
    } cases[] = {
        {"zcxslj", "a;b", "DSN=zcxslj;UID=u;PWD={a;b}", "zcxslj;UID=u;PWD={a;b}"},
        {"DSN=zcxslj", "a}b", "DSN=zcxslj;UID=u;PWD={a}}b}", "zcxslj;UID=u;PWD={a}}b}"},
        {"DSN=zcxslj", "x;Server=h", "DSN=zcxslj;UID=u;PWD={x;Server=h}",
         "DSN=zcxslj;UID=u;PWD={x;Server=h}"},
        {"Driver={PostgreSQL Unicode};Server=h", "p",
         "Driver={PostgreSQL Unicode};Server=h;UID=u;PWD={p}",
         "Driver={PostgreSQL Unicode};Server=h;UID=u;PWD={p}"},
    };
    for (const auto& c : cases) {
        const auto full = odbcconnect::withAttributes(
            QString::fromUtf8(c.connect), QStringLiteral("u"), QString::fromUtf8(c.password), {});
        ASSERT_TRUE(full) << c.connect;
        EXPECT_EQ(*full, QString::fromUtf8(c.full));
        EXPECT_EQ(odbcconnect::forQtDriver(*full), QString::fromUtf8(c.forQt)) << c.full;
    }
}

}  // namespace
