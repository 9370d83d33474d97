#pragma once

#include <QString>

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

// How the till reaches a PostgreSQL server: Qt's own driver on libpq (fewer round trips, no
// statement wrapped in a savepoint of the driver's), or the data source's ODBC driver.
enum class PostgresClient { Libpq, Odbc };

// The station setting's text: "odbc" chooses the ODBC driver, anything else libpq.
PostgresClient postgresClientNamed(const QString& name);
