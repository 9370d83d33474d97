/*
 * Picks the engine from the data source's Driver key and opens the business connection: an SQLite
 * file, a PostgreSQL server through libpq, or ODBC otherwise. It then adds the dialect's session
 * setup for the station's date form. Failure comes back as a null pointer, with the engine's text
 * and the failure kind.
 */
#include "data/tdata.h"

#include "data/dberror.h"
#include "platform/odbcsource.h"
#include "platform/stationsettings.h"

namespace {

// An empty or blank Driver counts as SQLite, so a data source without one opens a file.
bool isSqliteDriver(const QString& driver) {
    return driver.trimmed().isEmpty() ||
           driver.contains(QLatin1String("sqlite"), Qt::CaseInsensitive);
}

// A PostgreSQL driver goes through libpq only when the station's client setting names it;
// otherwise connect() sends it through ODBC.
bool isPostgresDriver(const QString& driver) {
    return driver.contains(QLatin1String("postgres"), Qt::CaseInsensitive) ||
           driver.contains(QLatin1String("psqlodbc"), Qt::CaseInsensitive);
}

// The server the data source names (psqlODBC's keys), signed on with the station's account.
PostgresServer serverNamedBy(const OdbcSource& source, const StationSettings& station) {
    PostgresServer server;
    server.host = source.value(QStringLiteral("Servername"));
    // Either key may name the host; Servername wins when both are set.
    if (server.host.isEmpty()) {
        server.host = source.value(QStringLiteral("Server"));
    }
    const QString port = source.value(QStringLiteral("Port"));
    // An empty Port leaves server.port as PostgresServer sets it.
    if (!port.isEmpty()) {
        server.port = port;
    }
    server.database = source.value(QStringLiteral("Database"));
    // A data source that asks for an encrypted line gets it on this road too.
    server.sslMode = source.value(QStringLiteral("SSLmode"));
    server.user = station.databaseUser;
    server.password = station.databasePassword;
    return server;
}

}  // namespace

Tdata::Tdata(std::unique_ptr<Database> connection) : m_connection(std::move(connection)) {}

std::unique_ptr<Tdata> Tdata::create(const OdbcSource& source, const StationSettings& station,
                                     QString* error, DbError::Kind* kind,
                                     Database::Unreached unreached) {
    // The lambda copies source and station, so the opener outlives the caller's objects. It passes
    // no kind and always Fail, so a later connection never starts out of reach.
    Opener opener = [source, station](QString* error) {
        return connect(source, station, error, nullptr, Database::Unreached::Fail);
    };
    std::unique_ptr<Database> connection = connect(source, station, error, kind, unreached);
    if (!connection) {
        return nullptr;
    }
    // Read before the move, which leaves connection empty.
    const bool reached = connection->connected();
    auto data = std::make_unique<Tdata>(std::move(connection));
    data->m_opener = std::move(opener);
    data->m_serverReachedAtStart = reached;
    return data;
}

std::unique_ptr<Database> Tdata::connect(const OdbcSource& source, const StationSettings& station,
                                         QString* error, DbError::Kind* kind,
                                         Database::Unreached unreached) {
    DbError::Kind failure = DbError::Kind::Refused;
    std::unique_ptr<Database> connection;
    const QString driver = source.value(QStringLiteral("Driver"));
    if (isSqliteDriver(driver)) {
        connection =
            Database::openSqlite(source.value(QStringLiteral("DatabaseFile")), error, &failure);
    } else if (isPostgresDriver(driver) &&
               postgresClientNamed(station.databaseClient) == PostgresClient::Libpq) {
        connection =
            Database::openPostgres(serverNamedBy(source, station), error, &failure, unreached);
    } else {
        // Any other driver, or PostgreSQL without libpq, goes through the fixed data source name
        // with the station's account.
        connection = Database::openOdbc(QLatin1String(OdbcSource::kName), station.databaseUser,
                                        station.databasePassword, error, &failure, unreached);
    }
    if (connection) {
        // Dates are written in the station's short-date form; the database must read them
        // so, also after it has been reconnected.
        try {
            connection->addSessionSetup(
                connection->dialect().sessionSetup(station.shortDateFormat));
            // Under ConnectLater an open may succeed unconnected; kind then tells why the server
            // was not reached.
            if (kind && !connection->connected()) {
                *kind = failure;  // why the server was not reached
            }
            return connection;
        } catch (const DbError& e) {
            *error = e.engineText();
            // A session setup that throws makes the whole open fail, and the connection is dropped
            // on return.
            failure = e.kind();
        }
    }
    if (kind) {
        *kind = failure;
    }
    return nullptr;
}
