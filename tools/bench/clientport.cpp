/*
 * Finds the local TCP port of a Database's connection when Qt's driver handle is a libpq
 * connection. It takes the PGconn from the handle, asks libpq for the socket and getsockname for
 * the bound address, and reads the port in IPv4 or IPv6 form. Anything else gives 0.
 */
#include "clientport.h"

#include "data/database.h"

#include <QSqlDriver>

#include <libpq-fe.h>
#include <netinet/in.h>
#include <sys/socket.h>

quint16 clientPortOf(Database& db) {
    const QVariant handle = db.connection().driver()->handle();
    // Either type name is taken as a libpq connection.
    const bool isLibpq = handle.isValid() && (qstrcmp(handle.typeName(), "pg_conn*") == 0 ||
                                              qstrcmp(handle.typeName(), "PGconn*") == 0);
    PGconn* const connection = isLibpq ? *static_cast<PGconn* const*>(handle.constData()) : nullptr;
    const int socket = connection ? PQsocket(connection) : -1;
    sockaddr_storage own{};
    socklen_t length = sizeof own;
    if (socket < 0 || ::getsockname(socket, reinterpret_cast<sockaddr*>(&own), &length) != 0) {
        return 0;
    }
    if (own.ss_family == AF_INET) {
        return ntohs(reinterpret_cast<const sockaddr_in&>(own).sin_port);
    }
    if (own.ss_family == AF_INET6) {
        return ntohs(reinterpret_cast<const sockaddr_in6&>(own).sin6_port);
    }
    return 0;
}
