#pragma once

#include "data/postgresserver.h"

#include <QString>
#include <QTemporaryDir>

// A PostgreSQL server of one test's own, in a temporary folder on 127.0.0.1 (made by
// scripts/start-postgres.sh, run as the `postgres` user when the test runs as root), which the
// test may stop, start and restart at will without disturbing the shared test server.
class OwnPostgres {
public:
    OwnPostgres();
    ~OwnPostgres();
    OwnPostgres(const OwnPostgres&) = delete;
    OwnPostgres& operator=(const OwnPostgres&) = delete;

    // Whether the server came up; the reason otherwise.
    bool started() const { return m_started; }
    const QString& failure() const { return m_failure; }
    // Where it is and the account the tests sign on with (PostgresServer's fields).
    PostgresServer server() const { return m_server; }

    // pg_ctl with its shutdown mode ("fast", "immediate"); each waits until done.
    bool restart(const QString& mode);
    bool stop(const QString& mode);
    bool start();

private:
    bool pgCtl(const QString& arguments);

    QTemporaryDir m_dir;
    PostgresServer m_server;
    bool m_started = false;
    QString m_failure;
};
