#pragma once

#include "platform/appcontext.h"
#include "support/engines.h"
#include "support/recorders.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

class Database;
class Tdata;

// A program folder of its own for one test: the catalogue listing the demo set, the template
// database, the demo set's folder with a business database built from the schema, the
// workstation settings, and the user's ODBC file, all inside a temporary folder. HOME, ODBCINI
// and FRONTDESK_STATION_INI point into it, and the program folder is overridden to it.
// On PostgreSQL the business database is this process's schema on the test server and the
// ODBC file's data source names that server.
class ProgramFolderFixture {
public:
    explicit ProgramFolderFixture(Engine engine = Engine::Sqlite);
    ~ProgramFolderFixture();

    Engine engine() const { return m_engine; }
    // Ends with "/".
    QString programFolder() const;
    QString demoFolder() const { return programFolder() + QStringLiteral("ZT001/"); }
    QString odbcIniPath() const;

    // Opens the business database of the demo set through the data source, as the program
    // does, and records it in the context.
    Tdata& openData();
    // A second, independent connection to the same business database (another till, or a
    // check of what was stored).
    std::unique_ptr<Database> openBusinessDatabase();
    // Runs SQL (several statements, ";" at line ends) against the business database.
    void seed(const QString& script);

    AppContext& context() { return m_context; }
    RecordingMessages messages;
    RecordingProgram program;

private:
    void writeDataSource();
    Engine m_engine;
    QTemporaryDir m_dir;
    AppContext m_context;
    std::unique_ptr<Tdata> m_data;
};
