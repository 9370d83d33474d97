/*
 * Reads the station's choice of PostgreSQL client and lists the libpq options used on every
 * connection.
 */
#include "data/postgresserver.h"

PostgresClient postgresClientNamed(const QString& name) {
    // Trimmed and case-insensitive, so " ODBC " chooses ODBC, and an empty setting chooses libpq.
    return name.trimmed().compare(QLatin1String("odbc"), Qt::CaseInsensitive) == 0
               ? PostgresClient::Odbc
               : PostgresClient::Libpq;
}

QStringList libpqOptions() {
    return {QStringLiteral("connect_timeout=2"),  QStringLiteral("keepalives=1"),
            QStringLiteral("keepalives_idle=1"),  QStringLiteral("keepalives_interval=1"),
            QStringLiteral("keepalives_count=1"), QStringLiteral("tcp_user_timeout=1500")};
}
