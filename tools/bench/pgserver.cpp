/*
 * Reads the server to use from FRONTDESK_PG_* environment variables and opens a connection through
 * ODBC or directly, as the client setting names. useSchema also works through the environment, so
 * it affects only connections opened after it is called.
 */
#include "pgserver.h"

#include "data/database.h"
#include "platform/stationsettings.h"

#include <QtGlobal>

std::optional<PgServer> PgServer::fromEnvironment() {
    PgServer server;
    server.host = qEnvironmentVariable("FRONTDESK_PG_HOST");
    if (server.host.isEmpty()) {
        return std::nullopt;
    }
    // The port defaults to 5432; database, user and password may be empty.
    server.port = qEnvironmentVariable("FRONTDESK_PG_PORT", QStringLiteral("5432"));
    server.database = qEnvironmentVariable("FRONTDESK_PG_DATABASE");
    server.user = qEnvironmentVariable("FRONTDESK_PG_USER");
    server.password = qEnvironmentVariable("FRONTDESK_PG_PASSWORD");
    // When FRONTDESK_PG_CLIENT is unset, a default-constructed StationSettings supplies the
    // client.
    server.client = qEnvironmentVariable("FRONTDESK_PG_CLIENT", StationSettings().databaseClient);
    return server;
}

QString PgServer::connectString() const {
    // User and password are not part of this string; open passes them separately.
    return QStringLiteral("Driver={PostgreSQL Unicode};Server=%1;Port=%2;Database=%3")
        .arg(host, port, database);
}

std::unique_ptr<Database> PgServer::open(QString* error) const {
    if (postgresClientNamed(client) == PostgresClient::Odbc) {
        return Database::openOdbc(connectString(), user, password, error);
    }
    // Every client name other than the ODBC one connects directly; the last field is passed empty.
    return Database::openPostgres({host, port, database, user, password, QString()}, error);
}

void PgServer::useSchema(const QString& schema) {
    // The schema name goes into search_path as it is, without quoting.
    qputenv("PGOPTIONS", QStringLiteral("-c search_path=%1").arg(schema).toUtf8());
}
