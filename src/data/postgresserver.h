#pragma once

#include <QString>
#include <QStringList>

// A PostgreSQL business database: where it is and the account the till signs on with.
struct PostgresServer {
    QString host;
    QString port = QStringLiteral("5432");
    QString database;
    QString user;
    QString password;
    // libpq's sslmode (disable, allow, prefer, require, verify-ca, verify-full); empty: libpq's
    // default.
    QString sslMode;
};

// libpq's options on every connection to the server, on both roads (docs/decisions.md): a
// server that does not take the connection within connect_timeout (two seconds, the least
// libpq waits) fails the operation; a line that stops carrying packets is found by TCP
// keep-alives after a second of silence and dropped when data goes unanswered for 1.5 s.
QStringList libpqOptions();

// How the till reaches a PostgreSQL server: Qt's own driver on libpq (fewer round trips, no
// statement wrapped in a savepoint of the driver's), or the data source's ODBC driver.
enum class PostgresClient { Libpq, Odbc };

// The station setting's text: "odbc" chooses the ODBC driver, anything else libpq.
PostgresClient postgresClientNamed(const QString& name);
