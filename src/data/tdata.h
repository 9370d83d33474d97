#pragma once

#include "data/database.h"

#include <QString>
#include <QStringList>

#include <functional>

#include <memory>

class OdbcSource;
struct StationSettings;

// The data module: the one business connection of the run and the few objects every screen
// shares. Creation fails as a whole, or (asked for) leaves a server out of reach for later.
class Tdata {
public:
    // Connects through the data source `zcxslj` of `source`: without a Driver, or with an
    // SQLite driver, it opens the file named by DatabaseFile (which must exist); any other
    // driver is reached through ODBC with the station's database user and password. On failure
    // `error` holds the engine's text and `kind` (when given) what kind of failure it was
    // (DbError::openFailureReason tells the cashier).
    //
    // A server out of reach fails the creation, unless `unreached` is ConnectLater: then the
    // module is made over a connection not made yet (serverReachedAtStart() false), which the
    // first operation that finds the server back connects.
    static std::unique_ptr<Tdata> create(const OdbcSource& source, const StationSettings& station,
                                         QString* error, DbError::Kind* kind = nullptr,
                                         Database::Unreached unreached = Database::Unreached::Fail);
    // Wraps a connection opened elsewhere (tools, tests).
    explicit Tdata(std::unique_ptr<Database> connection);

    // Opens another connection to the same database, as create() opened this one (for a
    // thread of its own); empty for a Tdata made from a connection opened elsewhere.
    using Opener = std::function<std::unique_ptr<Database>(QString* error)>;
    const Opener& opener() const { return m_opener; }
    // Whether the server answered when the module was made; false for a till that started
    // with its server out of reach (it may have come back since).
    bool serverReachedAtStart() const { return m_serverReachedAtStart; }
    // Whether the business database is on a server (several tills share it).
    bool onServer() const { return m_connection->dialect().engine() != SqlDialect::Engine::Sqlite; }

    // The business connection every screen shares.
    Database& ADOConnection1() { return *m_connection; }

    // Products picked in the chooser or the catalogue for the sale screen.
    QStringList PickList;
    // "000" once the product chooser has opened the catalogue: from then on, for the rest of
    // the run, a click on a product row in the catalogue ticks it into PickList.
    QString ImportModeMarker;
    // The warehouse written into the catalogue's PickList records (the front desk's own).
    QString ImportWarehouse;

    // The chosen account set's folder, ending with "/"; set once when the set is opened.
    const QString& accountSetFolder() const { return m_accountSetFolder; }
    void setAccountSetFolder(const QString& folder) { m_accountSetFolder = folder; }

private:
    static std::unique_ptr<Database> connect(const OdbcSource& source,
                                             const StationSettings& station, QString* error,
                                             DbError::Kind* kind, Database::Unreached unreached);

    std::unique_ptr<Database> m_connection;
    Opener m_opener;
    QString m_accountSetFolder;
    bool m_serverReachedAtStart = true;
};
