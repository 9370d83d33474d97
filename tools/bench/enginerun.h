#pragma once

#include "benchoptions.h"
#include "enginefigures.h"
#include "pgserver.h"
#include "saleproducts.h"
#include "salescreendriver.h"

#include <QVector>

#include <memory>

#include <optional>

class BenchDatabase;
class Database;
class NetProxy;
class BenchStation;
class CheckoutFloor;
class QTextStream;

// One engine's part of a run: its program folder and generated database, the screen opened
// on it, then the scans, the checkouts with their floors, and the checkouts with every
// statement committed alone.
class EngineRun {
public:
    EngineRun(BenchEngine engine, const BenchOptions& options, BenchDatabase& database,
              std::optional<PgServer> server, QTextStream& log);
    ~EngineRun();

    // False, with `error` set, when the run could not be made at all; figures that could not be
    // measured are left empty with a note.
    bool run(EngineFigures& figures, QString* error);

private:
    // The server the till's station names: the real one, or (--pg-rtt) the proxy in front of it.
    std::optional<PgServer> stationServer(EngineFigures& figures, QString* error);
    // Round trips through the proxy so far (the screen's connection's once it is open); 0
    // without the proxy.
    qint64 roundTrips() const;
    // Those since `before`; nullopt without the proxy.
    std::optional<qint64> roundTripsSince(qint64 before) const;
    void addRoundTrips(Samples& samples, qint64 before) const;
    bool prepare(BenchStation& station, QString* error);
    QString describeDatabase(BenchStation& station);
    void noteCosts(BenchStation& station, EngineFigures& figures);
    void measureCatalogue(SaleScreenDriver& driver, BenchStation& station, EngineFigures& figures);
    void measureChooser(SaleScreenDriver& driver, BenchStation& station, EngineFigures& figures);
    void measureStart(BenchStation& station, EngineFigures& figures);
    bool warmUpScans(SaleScreenDriver& driver, QString* error);
    bool measureScans(SaleScreenDriver& driver, BenchStation& station, EngineFigures& figures,
                      QString* error);
    // The scans again with member discount on for the gold card of the generated shop.
    bool measureMemberScans(SaleScreenDriver& driver, EngineFigures& figures, QString* error);
    // `tripsOfEach`, when given, takes the round trips of each scan.
    bool scanSeries(SaleScreenDriver& driver, SaleScreenDriver::ScanEnd end, Samples& samples,
                    QString* error, Samples* tripsOfEach = nullptr);
    bool fillSale(SaleScreenDriver& driver, int sale, QString* error);
    bool warmUpCheckout(SaleScreenDriver& driver, BenchStation& station, CheckoutFloor& floor,
                        EngineFigures& figures);
    void measureCheckouts(SaleScreenDriver& driver, BenchStation& station, CheckoutFloor& floor,
                          EngineFigures& figures);
    void measureAloneCheckouts(SaleScreenDriver& driver, BenchStation& station,
                               EngineFigures& figures);
    bool failed(BenchStation& station, const QString& what, EngineFigures& figures);

    BenchEngine m_engine;
    const BenchOptions& m_options;
    BenchDatabase& m_database;
    std::optional<PgServer> m_server;
    QTextStream& m_log;
    QVector<ScannedProduct> m_products;
    std::unique_ptr<NetProxy> m_proxy;
    // The screen's connection, once the screen is open: the round trips counted are its own.
    Database* m_screen = nullptr;
};
