/*
 * Checks that PostgresDialect::failureKind sorts the failures the PostgreSQL and ODBC drivers
 * report into DbError kinds. One table of reported failures drives one test: each row becomes a
 * QSqlError built from its driver text, database text and code, and the kind the dialect returns
 * is compared with the row's expected kind. Several rows carry the same server text under both
 * drivers, differing only in driver text and code, so one server text must reach the same kind
 * whichever driver reported it.
 */
#include "data/dberror.h"
#include "data/postgresdialect.h"

#include <QSqlError>

#include <gtest/gtest.h>

namespace {

// The failures of a server that stops, restarts (fast and immediate), refuses or does not
// answer, as Qt's PostgreSQL driver (libpq) and its ODBC driver (psqlODBC) reported them,
// collected from such servers: the server's and the driver's text and the code the driver
// hands on.
struct Reported {
    // The server's or libpq's message, handed to QSqlError as its database text; for the libpq
    // statement rows it ends with the code in parentheses, or "()" when there is none.
    const char* databaseText;
    // The Qt driver's own text, handed to QSqlError as its driver text.
    const char* driverText;
    // The native code the driver hands on; empty where none was given.
    const char* code;
    // The kind failureKind must return for this row.
    DbError::Kind kind;
};

// Shorthand for the most common expected kind, so the table rows stay short.
constexpr DbError::Kind kLost = DbError::Kind::ConnectionLost;

// Timeouts, refusals, startup and shutdown all count as a lost connection, while a refused
// password and a missing database keep kinds of their own. The "internal SAVEPOINT failed" row has
// no code and no connection wording, yet is expected as lost. The last two rows show that a code
// being present does not make a failure a loss.
const Reported kReported[] = {
    // libpq, the connection cannot be made
    {"connection to server at \"127.0.0.1\", port 55435 failed: Connection refused\n\tIs the "
     "server running on that host and accepting TCP/IP connections?\n",
     "QPSQL: Unable to connect", "", kLost},
    {"connection to server at \"127.0.0.1\", port 55435 failed: FATAL:  the database system is "
     "starting up\n",
     "QPSQL: Unable to connect", "", kLost},
    {"connection to server at \"127.0.0.1\", port 55435 failed: FATAL:  the database system is "
     "shutting down\n",
     "QPSQL: Unable to connect", "", kLost},
    {"connection to server at \"127.0.0.1\", port 55435 failed: FATAL:  the database system is "
     "not yet accepting connections\nDETAIL:  Consistent recovery state has not been yet "
     "reached.\n",
     "QPSQL: Unable to connect", "", kLost},
    {"connection to server at \"127.0.0.1\", port 55435 failed: server closed the connection "
     "unexpectedly\n\tThis probably means the server terminated abnormally\n\tbefore or while "
     "processing the request.\n",
     "QPSQL: Unable to connect", "", kLost},
    {"connection to server at \"127.0.0.1\", port 56171 failed: timeout expired\n",
     "QPSQL: Unable to connect", "", kLost},
    {"connection to server at \"127.0.0.1\", port 55435 failed: FATAL:  password authentication "
     "failed for user \"frontdesk\"\n",
     "QPSQL: Unable to connect", "", DbError::Kind::PasswordRefused},
    {"connection to server at \"127.0.0.1\", port 55435 failed: FATAL:  database \"nosuchdb\" "
     "does not exist\n",
     "QPSQL: Unable to connect", "", DbError::Kind::DatabaseMissing},
    // libpq, a statement on a connection the server ended
    {"server closed the connection unexpectedly\n\tThis probably means the server terminated "
     "abnormally\n\tbefore or while processing the request.\n()",
     "QPSQL: Unable to create query", "", kLost},
    {"FATAL:  terminating connection due to administrator command\nserver closed the "
     "connection unexpectedly\n\tThis probably means the server terminated abnormally\n\tbefore "
     "or while processing the request.\n(57P01)",
     "QPSQL: Unable to create query", "57P01", kLost},
    // psqlODBC, the connection cannot be made
    {"connection to server at \"127.0.0.1\", port 55435 failed: Connection refused\n\tIs the "
     "server running on that host and accepting TCP/IP connections?\n",
     "QODBC: Unable to connect", "101", kLost},
    {"connection to server at \"127.0.0.1\", port 55435 failed: FATAL:  the database system is "
     "starting up\n",
     "QODBC: Unable to connect", "101", kLost},
    {"connection to server at \"127.0.0.1\", port 55435 failed: FATAL:  the database system is "
     "not yet accepting connections\nDETAIL:  Consistent recovery state has not been yet "
     "reached.\n",
     "QODBC: Unable to connect", "101", kLost},
    {"connection to server at \"127.0.0.1\", port 56171 failed: timeout expired\n",
     "QODBC: Unable to connect", "101", kLost},
    {"connection to server at \"127.0.0.1\", port 55435 failed: FATAL:  password authentication "
     "failed for user \"frontdesk\"\n",
     "QODBC: Unable to connect", "101", DbError::Kind::PasswordRefused},
    {"connection to server at \"127.0.0.1\", port 55435 failed: FATAL:  database \"nosuchdb\" "
     "does not exist\n",
     "QODBC: Unable to connect", "101", DbError::Kind::DatabaseMissing},
    // psqlODBC, a statement on a connection the server ended
    {"server closed the connection unexpectedly\n\tThis probably means the server terminated "
     "abnormally\n\tbefore or while processing the request.\n;\nThe connection has been lost ",
     "QODBC: Unable to execute statement", "35", kLost},
    {"FATAL: terminating connection due to administrator command;\nThe connection has been lost ",
     "QODBC: Unable to execute statement", "35", kLost},
    {"internal SAVEPOINT failed ", "QODBC: Unable to execute statement", "", kLost},
    // refusals that are no loss
    {"ERROR:  duplicate key value violates unique constraint \"sold_pkey\"\n(23505)",
     "QPSQL: Unable to create query", "23505", DbError::Kind::Refused},
    {"ERROR:  deadlock detected\n(40P01)", "QPSQL: Unable to create query", "40P01",
     DbError::Kind::Conflict},
};

// Every row is checked even after a mismatch, since EXPECT_EQ does not stop the loop.
TEST(PostgresFailureTexts, EachReportedFailureIsToldApart) {
    // failureKind is called on a const dialect, so it must classify from the error alone.
    const PostgresDialect dialect;
    for (const Reported& r : kReported) {
        // The type is UnknownError for every row, so the expected kinds cannot come from
        // QSqlError::type; only the texts and the code tell the rows apart.
        const QSqlError error(QString::fromUtf8(r.driverText), QString::fromUtf8(r.databaseText),
                              QSqlError::UnknownError, QString::fromUtf8(r.code));
        // The database text is streamed so a failure names the row that was misread.
        EXPECT_EQ(dialect.failureKind(error), r.kind) << r.databaseText;
    }
}

}  // namespace
