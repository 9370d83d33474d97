#pragma once

#include "benchmessages.h"
#include "benchoptions.h"
#include "benchprogram.h"
#include "displayline.h"
#include "pgserver.h"
#include "platform/appcontext.h"

#include <QTemporaryDir>

#include <memory>
#include <optional>

class Tdata;

// A program folder of its own for one engine's run, laid out as an installed till: the
// catalogue listing account set ZT001, the station settings with the customer display on a
// pseudo-terminal and every other port on a device that does not exist, the user's ODBC file
// naming the business database, and posset.ini with receipt printing and the drawer off.
// HOME, ODBCINI, FRONTDESK_STATION_INI and the program folder point into it while it lives.
class BenchStation {
public:
    // `odbcKeys` (KEY=VALUE) go into the PostgreSQL data source besides the server's address.
    BenchStation(BenchEngine engine, std::optional<PgServer> server, QStringList odbcKeys = {});
    ~BenchStation();

    // Ends with "/".
    QString programFolder() const;
    QString accountSetFolder() const { return programFolder() + QStringLiteral("ZT001/"); }
    QString sqliteFile() const { return accountSetFolder() + QStringLiteral("SMDT.db"); }

    // Writes the folder's files; on PostgreSQL before any ODBC connection of the process, since
    // the driver manager reads the user's file once.
    bool lay(QString* error);
    // Opens the business database through the data source, as the program does.
    bool openData(QString* error);
    void closeData();

    AppContext& context() { return m_context; }
    BenchMessages& messages() { return m_messages; }
    const DisplayLine& display() const { return m_display; }

private:
    bool writeCatalogue(QString* error);
    bool writeStation(QString* error);
    bool writeDataSource(QString* error);
    bool writePosSettings(QString* error);

    BenchEngine m_engine;
    std::optional<PgServer> m_server;
    QStringList m_odbcKeys;
    QTemporaryDir m_dir;
    DisplayLine m_display;
    BenchMessages m_messages;
    BenchProgram m_program;
    AppContext m_context;
    std::unique_ptr<Tdata> m_data;
};
