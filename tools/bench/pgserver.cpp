#include "pgserver.h"

#include <QtGlobal>

std::optional<PgServer> PgServer::fromEnvironment() {
    PgServer server;
    server.host = qEnvironmentVariable("FRONTDESK_PG_HOST");
    if (server.host.isEmpty()) {
        return std::nullopt;
    }
    server.port = qEnvironmentVariable("FRONTDESK_PG_PORT", QStringLiteral("5432"));
    server.database = qEnvironmentVariable("FRONTDESK_PG_DATABASE");
    server.user = qEnvironmentVariable("FRONTDESK_PG_USER");
    server.password = qEnvironmentVariable("FRONTDESK_PG_PASSWORD");
    return server;
}

QString PgServer::connectString() const {
    return QStringLiteral("Driver={PostgreSQL Unicode};Server=%1;Port=%2;Database=%3")
        .arg(host, port, database);
}

void PgServer::useSchema(const QString& schema) {
    qputenv("PGOPTIONS", QStringLiteral("-c search_path=%1").arg(schema).toUtf8());
}
