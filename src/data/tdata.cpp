#include "data/tdata.h"

#include "data/dberror.h"
#include "platform/odbcsource.h"
#include "platform/stationsettings.h"

namespace {

// The order PostgreSQL should read a date written in the station's short-date form in:
// "dd/MM/yyyy" is DMY, "M/d/yyyy" MDY, "yyyy-M-d" YMD.
QString dateOrder(const QString& shortDateFormat) {
    const qsizetype day = shortDateFormat.indexOf(QLatin1Char('d'));
    const qsizetype month = shortDateFormat.indexOf(QLatin1Char('M'));
    const qsizetype year = shortDateFormat.indexOf(QLatin1Char('y'));
    if (day >= 0 && month >= 0 && year >= 0) {
        if (day < month && month < year) {
            return QStringLiteral("DMY");
        }
        if (month < day && day < year) {
            return QStringLiteral("MDY");
        }
    }
    return QStringLiteral("YMD");
}

bool isSqliteDriver(const QString& driver) {
    return driver.trimmed().isEmpty() ||
           driver.contains(QLatin1String("sqlite"), Qt::CaseInsensitive);
}

}  // namespace

Tdata::Tdata(std::unique_ptr<Database> connection) : m_connection(std::move(connection)) {}

std::unique_ptr<Tdata> Tdata::create(const OdbcSource& source, const StationSettings& station,
                                     QString* error) {
    std::unique_ptr<Database> connection;
    if (isSqliteDriver(source.value(QStringLiteral("Driver")))) {
        connection = Database::openSqlite(source.value(QStringLiteral("DatabaseFile")), error);
    } else {
        // Qt's ODBC driver adds "DSN=" itself to a connect string that names no driver.
        connection = Database::openOdbc(QLatin1String(OdbcSource::kName), station.databaseUser,
                                        station.databasePassword, error);
    }
    if (!connection) {
        return nullptr;
    }
    if (connection->dialect().isPostgres()) {
        // Dates are written in the station's short-date form; the server must read them so.
        try {
            connection->exec(QStringLiteral("SET DateStyle = 'ISO, %1'")
                                 .arg(dateOrder(station.shortDateFormat)));
        } catch (const DbError& e) {
            *error = e.message();
            return nullptr;
        }
    }
    return std::make_unique<Tdata>(std::move(connection));
}
