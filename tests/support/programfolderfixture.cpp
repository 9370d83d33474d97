/*
 * Builds a temporary program folder and points HOME, ODBCINI, the station file and the
 * program-folder override at it. It then fills the folder in order: the ODBC data source, a
 * template SQLite database under sourcedata, a catalogue with one demo account set, and the demo
 * set's business database. openData(), openBusinessDatabase() and seed() connect to that business
 * database. On SQLite it is a copy of the template; on PostgreSQL it is this process's schema.
 */
#include "support/programfolderfixture.h"

#include "accountsets/catalogue.h"
#include "data/database.h"
#include "data/schemainstaller.h"
#include "data/tdata.h"
#include "platform/odbcsource.h"
#include "platform/programfolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// On failure, ASSERT_TRUE returns from this void helper, so the schema is installed only into a
// database that was created. An empty string from installSearchIndex counts as success.
void buildSqliteBusinessDb(const QString& file) {
    QString error;
    auto db = Database::createSqlite(file, &error);
    ASSERT_TRUE(db) << error.toStdString();
    SchemaInstaller::install(*db);
    EXPECT_EQ(SchemaInstaller::installSearchIndex(*db), QString());
}

}  // namespace

ProgramFolderFixture::ProgramFolderFixture(Engine engine) : m_engine(engine) {
    const QString root = programFolder();
    // The environment is set before any file is written or opened, so later steps find their files
    // inside the temporary folder.
    qputenv("HOME", root.toUtf8());
    qputenv("ODBCINI", odbcIniPath().toUtf8());
    qputenv("FRONTDESK_STATION_INI", (root + QStringLiteral("station.ini")).toUtf8());
    programfolder::setOverride(root);

    // The data source file exists before the first ODBC connection of the test, since the
    // driver manager reads and caches the user's file at its first connect.
    writeDataSource();
    QDir().mkpath(root + QStringLiteral("sourcedata"));
    QDir().mkpath(demoFolder());
    buildSqliteBusinessDb(root + QStringLiteral("sourcedata/SMDT.db"));
    QString error;
    auto catalogue = Catalogue::create(root + QStringLiteral("myztdb.mdb"), &error);
    EXPECT_TRUE(catalogue) << error.toStdString();
    if (catalogue) {
        AccountSetRow demo;
        demo.ztcode = QStringLiteral("ZT001");
        demo.ztname = QStringLiteral("演示账套");
        demo.ztadpath = demoFolder();
        demo.ztcompany = QStringLiteral("演示商店");
        catalogue->insert(demo);
    }
    // The sourcedata template is built for both engines. On PostgreSQL the schema is installed
    // into the freshly emptied process schema instead of copying the file.
    if (engine == Engine::Sqlite) {
        QFile::copy(root + QStringLiteral("sourcedata/SMDT.db"),
                    demoFolder() + QStringLiteral("SMDT.db"));
    } else {
        auto db = engines::openEmpty(engine, root);
        EXPECT_TRUE(db);
        if (db) {
            SchemaInstaller::install(*db);
            EXPECT_EQ(SchemaInstaller::installSearchIndex(*db), QString());
        }
    }
    m_context.messages = &messages;
    m_context.program = &program;
    m_context.programFolder = root;
    m_context.station = StationSettings::load(root);
    // The server account and client come from the test environment and are saved to the station
    // file, so code that loads settings from the folder reaches the same server.
    if (engine == Engine::Postgres) {
        m_context.station.databaseUser = engines::postgresUser();
        m_context.station.databasePassword = engines::postgresPassword();
        m_context.station.databaseClient = engines::postgresClient();
        m_context.station.save(StationSettings::filePath(root));
    }
}

// The context's pointer is cleared before the Tdata it points at is destroyed. The override is
// reset so nothing after the fixture keeps using the deleted folder.
ProgramFolderFixture::~ProgramFolderFixture() {
    m_context.data = nullptr;
    m_data.reset();
    programfolder::setOverride(QString());
}

QString ProgramFolderFixture::programFolder() const {
    return m_dir.path() + QStringLiteral("/");
}

QString ProgramFolderFixture::odbcIniPath() const {
    return programFolder() + QStringLiteral(".odbc.ini");
}

void ProgramFolderFixture::writeDataSource() {
    OdbcSource source(odbcIniPath());
    source.setValue(QStringLiteral("DatabaseFile"), demoFolder() + QStringLiteral("SMDT.db"));
    // DatabaseFile is written for both engines. The server keys are added only on PostgreSQL, from
    // the same FRONTDESK_PG_* variables that openPostgres reads.
    if (m_engine == Engine::Postgres) {
        source.setValue(QStringLiteral("Driver"), QStringLiteral("PostgreSQL Unicode"));
        source.setValue(QStringLiteral("Servername"), qEnvironmentVariable("FRONTDESK_PG_HOST"));
        source.setValue(QStringLiteral("Port"), qEnvironmentVariable("FRONTDESK_PG_PORT"));
        source.setValue(QStringLiteral("Database"), qEnvironmentVariable("FRONTDESK_PG_DATABASE"));
    }
}

Tdata& ProgramFolderFixture::openData() {
    QString error;
    m_data = Tdata::create(OdbcSource(odbcIniPath()), m_context.station, &error);
    EXPECT_TRUE(m_data) << error.toStdString();
    if (m_data) {
        m_data->setAccountSetFolder(demoFolder());
    }
    // The context's data pointer follows m_data, so it is null when the open failed.
    m_context.data = m_data.get();
    return *m_data;
}

std::unique_ptr<Database> ProgramFolderFixture::openBusinessDatabase() {
    QString error;
    std::unique_ptr<Database> db;
    if (m_engine == Engine::Sqlite) {
        db = Database::openSqlite(demoFolder() + QStringLiteral("SMDT.db"), &error);
    } else {
        db = engines::openPostgres(&error);
    }
    EXPECT_TRUE(db) << error.toStdString();
    return db;
}

// Each call opens its own connection and drops it at the end. A failed open is reported by
// openBusinessDatabase's expectation, and the script is then skipped.
void ProgramFolderFixture::seed(const QString& script) {
    auto db = openBusinessDatabase();
    if (db) {
        db->execScript(script);
    }
}
