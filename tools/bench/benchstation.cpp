/*
 * Lays out a throw-away program folder in a temporary directory so the sale screen can run as on a
 * till. The folder gets a catalogue with one account set, the station settings, an ODBC file and
 * the account set's POS settings, and openData then opens the data through that ODBC file. HOME,
 * ODBCINI and the station settings variable point at the folder before anything is written, and
 * the program folder override stays set until the destructor clears it. lay must succeed before
 * openData; the shared context carries the messages, program, station settings and data.
 */
#include "benchstation.h"

#include "accountsets/catalogue.h"
#include "data/dberror.h"
#include "data/tdata.h"
#include "platform/odbcsource.h"
#include "platform/profilefile.h"
#include "platform/programfolder.h"
#include "settings/possettings.h"

#include <QDir>

BenchStation::BenchStation(BenchEngine engine, std::optional<PgServer> server, QStringList odbcKeys)
    : m_engine(engine), m_server(std::move(server)), m_odbcKeys(std::move(odbcKeys)) {
    m_context.messages = &m_messages;
    m_context.program = &m_program;
}

BenchStation::~BenchStation() {
    // The data is closed and the override cleared before the members, the temporary folder among
    // them, are destroyed.
    closeData();
    programfolder::setOverride(QString());
}

QString BenchStation::programFolder() const {
    return m_dir.path() + QLatin1Char('/');
}

bool BenchStation::lay(QString* error) {
    // mkpath makes the account set folder along with the folders above it, inside the temporary
    // directory.
    if (!m_dir.isValid() || !QDir().mkpath(accountSetFolder())) {
        *error = QStringLiteral("cannot make a temporary program folder");
        return false;
    }
    const QString root = programFolder();
    qputenv("HOME", root.toUtf8());
    qputenv("ODBCINI", (root + QStringLiteral(".odbc.ini")).toUtf8());
    qputenv("FRONTDESK_STATION_INI", (root + QStringLiteral("station.ini")).toUtf8());
    programfolder::setOverride(root);
    m_context.programFolder = root;
    // && stops at the first failing step, leaving that step's error in place.
    return writeCatalogue(error) && writeStation(error) && writeDataSource(error) &&
           writePosSettings(error);
}

bool BenchStation::writeCatalogue(QString* error) {
    auto catalogue = Catalogue::create(programFolder() + QStringLiteral("myztdb.mdb"), error);
    if (!catalogue) {
        return false;
    }
    AccountSetRow row;
    row.ztcode = QStringLiteral("ZT001");
    row.ztname = QStringLiteral("基准账套");
    row.ztadpath = accountSetFolder();
    row.ztcompany = QStringLiteral("基准商店");
    try {
        catalogue->insert(row);
    } catch (const DbError& e) {
        *error = e.message();
        return false;
    }
    return true;
}

bool BenchStation::writeStation(QString* error) {
    const QString root = programFolder();
    StationSettings station = StationSettings::load(root);
    // The display's pseudo-terminal becomes the first COM port; the other COM and LPT ports point
    // at paths in the folder that are not created.
    if (!m_display.isOpen()) {
        *error = QStringLiteral("cannot open a pseudo-terminal for the customer display");
        return false;
    }
    station.com[0] = m_display.path();
    for (size_t i = 1; i < station.com.size(); ++i) {
        station.com[i] = root + QStringLiteral("absent-com%1").arg(i + 1);
    }
    for (size_t i = 0; i < station.lpt.size(); ++i) {
        station.lpt[i] = root + QStringLiteral("absent-lpt%1").arg(i + 1);
    }
    station.printer = root + QStringLiteral("receipt.pdf");
    // Only a PostgreSQL run has a server to take the user, password and client from.
    if (m_server) {
        station.databaseUser = m_server->user;
        station.databasePassword = m_server->password;
        station.databaseClient = m_server->client;
    }
    if (!station.save(StationSettings::filePath(root))) {
        *error = QStringLiteral("cannot write the station settings");
        return false;
    }
    m_context.station = station;
    return true;
}

bool BenchStation::writeDataSource(QString* error) {
    const OdbcSource source(programFolder() + QStringLiteral(".odbc.ini"));
    // The SQLite file is set for both engines; the PostgreSQL keys are added on top only when
    // there is a server.
    bool ok = source.setValue(QStringLiteral("DatabaseFile"), sqliteFile());
    if (m_engine == BenchEngine::Postgres && m_server) {
        ok = ok &&
             source.setValue(QStringLiteral("Driver"), QStringLiteral("PostgreSQL Unicode")) &&
             source.setValue(QStringLiteral("Servername"), m_server->host) &&
             source.setValue(QStringLiteral("Port"), m_server->port) &&
             source.setValue(QStringLiteral("Database"), m_server->database);
        for (const QString& key : std::as_const(m_odbcKeys)) {
            // parse made sure each key has an '=' after its first character, so "Protocol=7.4-0"
            // gives the key Protocol and the value 7.4-0.
            const qsizetype equals = key.indexOf(QLatin1Char('='));
            ok = ok && source.setValue(key.left(equals).trimmed(), key.mid(equals + 1).trimmed());
        }
    }
    if (!ok) {
        *error = QStringLiteral("cannot write the ODBC file");
    }
    return ok;
}

bool BenchStation::writePosSettings(QString* error) {
    const ProfileFile file(accountSetFolder() + posset::kFileName);
    // Receipt printing and the cash drawer are off and the customer display is on, written as the
    // string flags the settings file holds.
    const bool ok = file.write(posset::kSection, posset::kPrintReceipt, QStringLiteral("0")) &&
                    file.write(posset::kSection, posset::kOpenDrawer, QStringLiteral("0")) &&
                    file.write(posset::kSection, posset::kDisplayEnabled, QStringLiteral("1"));
    if (!ok) {
        *error = QStringLiteral("cannot write posset.ini");
    }
    return ok;
}

bool BenchStation::openData(QString* error) {
    m_data = Tdata::create(OdbcSource(programFolder() + QStringLiteral(".odbc.ini")),
                           m_context.station, error);
    if (!m_data) {
        return false;
    }
    m_data->setAccountSetFolder(accountSetFolder());
    // The context points at the Tdata owned here; closeData clears that pointer before freeing the
    // object.
    m_context.data = m_data.get();
    return true;
}

void BenchStation::closeData() {
    // Cleared before the reset, so the context does not keep a pointer to freed data.
    m_context.data = nullptr;
    m_data.reset();
}
