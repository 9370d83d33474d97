#pragma once

#include "data/database.h"
#include "data/postgresserver.h"
#include "support/tcpforwarder.h"

#include <QString>

#include <memory>

// The line between a till and the test's PostgreSQL server (FRONTDESK_PG_*), which a test can
// cut: connections made through it run through a TcpForwarder, so that cut() ends them and
// refuses new ones (the till pointed at a closed port), and restore() lets them through again.
class ServerLine {
public:
    ServerLine()
        : m_forwarder(qEnvironmentVariable("FRONTDESK_PG_HOST"),
                      qEnvironmentVariable("FRONTDESK_PG_PORT").toInt()) {}

    // A connection through the line, made as the till makes it (Qt's driver on libpq). It lands
    // in the test process's schema, as every connection of the tests does (PGOPTIONS).
    std::unique_ptr<Database> open(QString* error) {
        PostgresServer server;
        server.host = QStringLiteral("127.0.0.1");
        server.port = QString::number(m_forwarder.port());
        server.database = qEnvironmentVariable("FRONTDESK_PG_DATABASE");
        server.user = qEnvironmentVariable("FRONTDESK_PG_USER");
        server.password = qEnvironmentVariable("FRONTDESK_PG_PASSWORD");
        return Database::openPostgres(server, error);
    }

    void cut() { m_forwarder.close(); }
    bool restore() { return m_forwarder.open(); }

private:
    TcpForwarder m_forwarder;
};
