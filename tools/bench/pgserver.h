#pragma once

#include <QString>

#include <memory>
#include <optional>

class Database;

// The PostgreSQL server a run may use, as scripts/start-postgres.sh announces it
// (FRONTDESK_PG_HOST, _PORT, _DATABASE, _USER, _PASSWORD).
struct PgServer {
    QString host;
    QString port;
    QString database;
    QString user;
    QString password;
    // The station setting naming how the till reaches the server: FRONTDESK_PG_CLIENT, else
    // the till's default.
    QString client;

    // nullopt when FRONTDESK_PG_HOST is not set.
    static std::optional<PgServer> fromEnvironment();
    // An ODBC connect string through the Unicode driver (the ANSI one garbles Chinese).
    QString connectString() const;
    // A connection made as a till with that setting makes it.
    std::unique_ptr<Database> open(QString* error) const;
    // Routes every later connection of this process, the screen's included, to `schema`:
    // libpq reads PGOPTIONS at each connect.
    static void useSchema(const QString& schema);
};
