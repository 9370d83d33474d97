/*
 * Runs one engine's share of the bench and records it in an EngineFigures. run() chooses the
 * server the station names (the real one, or a delaying NetProxy in front of it), lays the station
 * and database, checks there are enough products, notes the database's size and costs, then times
 * program and sign-on starts before any screen is open. After that it opens the sale screen and
 * measures, in this order: scans, a warm-up checkout, timed checkouts with their floors,
 * commit-alone checkouts, the catalogue and the chooser. m_screen and m_proxy are shared by the
 * round-trip helpers, so counts are per connection only once the screen is open.
 */
#include "enginerun.h"

#include "benchdatabase.h"
#include "benchstation.h"
#include "catalogue/cataloguelisting.h"
#include "cataloguedriver.h"
#include "checkoutfloor.h"
#include "clientport.h"
#include "common/pagedlistmodel.h"
#include "common/productsearch.h"
#include "data/database.h"
#include "data/dberror.h"
#include "data/tdata.h"
#include "demodata/demodata.h"
#include "netproxy/netproxy.h"
#include "paintcounter.h"
#include "residentmemory.h"
#include "sale/productqueries.h"
#include "salescreendriver.h"
#include "starttimes.h"
#include "statementcost.h"
#include "statementlog.h"
#include "synccost.h"
#include "ui/sale/tfrm_sell_pos.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTextStream>

#include <chrono>

namespace {

// Starts of each kind measured.
constexpr int kStarts = 5;

// Scans before the measured ones, so that the first figures do not include loading the
// screen's code paths and the database's first pages.
constexpr int kWarmUpScans = 20;

// Whole megabytes with no decimals, so 10485760 bytes prints as "10 MB".
QString megabytes(qint64 bytes) {
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 0) + QStringLiteral(" MB");
}

// What an operation sent, by kind, and in how many round trips when the proxy counted them.
QString breakdown(const QString& operation, const QStringList& statements,
                  std::optional<qint64> roundTrips) {
    // Each statement falls into exactly one kind. A write is tested before a savepoint step and
    // both before a select, so a statement matching two tests counts once; whatever matches none
    // is reported as "other", the remainder of the total.
    int writes = 0;
    int reads = 0;
    int savepoints = 0;
    for (const QString& sql : statements) {
        if (StatementLog::isWrite(sql)) {
            ++writes;
        } else if (StatementLog::isSavepointStep(sql)) {
            ++savepoints;
        } else if (sql.trimmed().startsWith(QLatin1String("select"), Qt::CaseInsensitive)) {
            ++reads;
        }
    }
    // The round-trip clause is added only when the proxy counted them; without it the sentence
    // ends after the kinds.
    return QStringLiteral(
               "%1 sent %2 statements: %3 writes, %4 reads, %5 savepoint steps, %6 other")
               .arg(operation)
               .arg(statements.size())
               .arg(writes)
               .arg(reads)
               .arg(savepoints)
               .arg(statements.size() - writes - reads - savepoints) +
           (roundTrips ? QStringLiteral(", in %1 round trips to the server").arg(*roundTrips)
                       : QString());
}

}  // namespace

// Only stores its arguments. The options, database and log are held by reference and must outlive
// the run; server is expected to be set whenever engine is Postgres.
EngineRun::EngineRun(BenchEngine engine, const BenchOptions& options, BenchDatabase& database,
                     std::optional<PgServer> server, QTextStream& log)
    : m_engine(engine),
      m_options(options),
      m_database(database),
      m_server(std::move(server)),
      m_log(log) {}

EngineRun::~EngineRun() = default;

std::optional<PgServer> EngineRun::stationServer(EngineFigures& figures, QString* error) {
    // SQLite, and PostgreSQL without --pg-rtt, get m_server unchanged; for SQLite this may be
    // nullopt, which run() accepts.
    if (m_engine != BenchEngine::Postgres || !m_options.pgRttMs) {
        return m_server;
    }
    // Dereferences m_server, so this path needs a server, as Postgres runs have.
    m_proxy = std::make_unique<NetProxy>(m_server->host, m_server->port.toUShort());
    if (!m_proxy->start(error)) {
        return std::nullopt;
    }
    const double rtt = *m_options.pgRttMs;
    // The delay applies to each direction, so it is half the wanted round trip: --pg-rtt 30 gives
    // 15000 µs each way and 30 ms added to every round trip.
    m_proxy->setDelay(std::chrono::microseconds(qint64(rtt * 1000 / 2)));
    figures.notes << QStringLiteral(
                         "the till reaches the server through a proxy on %1:%2 that delays "
                         "every packet by %3 ms each way: a round trip %4 ms longer (--pg-rtt)")
                         .arg(m_proxy->host())
                         .arg(m_proxy->port())
                         .arg(rtt / 2)
                         .arg(rtt);
    // A copy of the real server with only host and port swapped for the proxy's, so the station
    // connects through it with everything else unchanged.
    PgServer proxied = *m_server;
    proxied.host = m_proxy->host();
    proxied.port = QString::number(m_proxy->port());
    return proxied;
}

// The screen's own connection, found by its port, when there is one to find: the till's booking
// worker books the journal on a connection of its own beside it.
qint64 EngineRun::roundTrips() const {
    // Without a proxy there is nothing to count; roundTripsSince() turns this into nullopt rather
    // than a zero sample.
    if (!m_proxy) {
        return 0;
    }
    const quint16 port = m_screen ? clientPortOf(*m_screen) : 0;
    // Before the screen is open, or when its port cannot be found (0), this falls back to the
    // proxy's total over every connection.
    return port != 0 ? m_proxy->roundTripsOf(port) : m_proxy->counts().roundTrips;
}

// The difference against an earlier roundTrips(); both must be read on the same side of the screen
// opening for the counts to be comparable.
std::optional<qint64> EngineRun::roundTripsSince(qint64 before) const {
    if (!m_proxy) {
        return std::nullopt;
    }
    return roundTrips() - before;
}

// Adds nothing without the proxy, so the round-trip samples stay empty, as EngineFigures expects.
void EngineRun::addRoundTrips(Samples& samples, qint64 before) const {
    if (const auto trips = roundTripsSince(before)) {
        samples.add(*trips);
    }
}

// Order matters: the station is laid before its database file or schema is prepared, and the data
// is opened only after that, so the product pick reads the prepared database.
bool EngineRun::prepare(BenchStation& station, QString* error) {
    if (!station.lay(error)) {
        return false;
    }
    const bool ready = m_engine == BenchEngine::Sqlite
                           ? m_database.prepareSqlite(station.sqliteFile(), error)
                           : m_database.preparePostgres(*m_server, error);
    if (!ready || !station.openData(error)) {
        return false;
    }
    // Enough products for the longest series plus the warm-up ones: 200 scans with 50 lines gives
    // 220 wanted.
    const int wanted = std::max(m_options.scans, m_options.checkoutLines) + kWarmUpScans;
    m_products = SaleProducts::pick(station.context().data->ADOConnection1(), wanted);
    if (m_products.size() < m_options.checkoutLines + kWarmUpScans) {
        *error = QStringLiteral("the database holds only %1 products to scan; a sale needs %2")
                     .arg(m_products.size())
                     .arg(m_options.checkoutLines + kWarmUpScans);
        return false;
    }
    return true;
}

// May throw DbError from its queries; run() calls it inside a try.
QString EngineRun::describeDatabase(BenchStation& station) {
    Database& db = station.context().data->ADOConnection1();
    const qint64 products = db.scalar(QStringLiteral("select count(*) from 商品"))->toLongLong();
    const qint64 documents = db.scalar(QStringLiteral("select count(*) from 销售主"))->toLongLong();
    qint64 bytes = 0;
    if (m_engine == BenchEngine::Sqlite) {
        bytes = QFileInfo(station.sqliteFile()).size();
    } else {
        // On PostgreSQL, the size is the sum of pg_total_relation_size (table, indexes and TOAST)
        // over the ordinary tables (relkind 'r') of the current schema.
        bytes = db.scalar(QStringLiteral("select sum(pg_total_relation_size(c.oid)) from "
                                         "pg_class c join pg_namespace n on n.oid=c.relnamespace "
                                         "where n.nspname=current_schema() and c.relkind='r'"))
                    ->toLongLong();
    }
    return QStringLiteral("%1 products, %2 docs, %3")
        .arg(products)
        .arg(documents)
        .arg(megabytes(bytes));
}

// Notes what single statements and, per engine, syncs cost, as a yardstick for the measured times.
// The statement cost is given every picked product's code, warm-up ones included.
void EngineRun::noteCosts(BenchStation& station, EngineFigures& figures) {
    Database& db = station.context().data->ADOConnection1();
    QVector<QString> codes;
    for (const ScannedProduct& product : m_products) {
        codes.append(product.code);
    }
    figures.notes << StatementCost::describe(db, codes);
    if (m_engine == BenchEngine::Sqlite) {
        figures.notes << QStringLiteral(
                             "a 4 KiB write and fdatasync in the database's folder "
                             "takes %1 ms (median)")
                             .arg(SyncCost::medianMs(station.accountSetFolder()), 0, 'f', 3);
    } else {
        // A missing value is shown as "?" instead of failing the note.
        const auto fsync = db.scalar(QStringLiteral("show fsync"));
        figures.notes << QStringLiteral("the server runs with fsync=%1")
                             .arg(fsync ? fsync->toString() : QStringLiteral("?"));
    }
}

// Returns false only when the run cannot be set up or the screen does not open; measurements that
// fail later leave a note and let the rest go on.
bool EngineRun::run(EngineFigures& figures, QString* error) {
    figures.engine = m_engine;
    const std::optional<PgServer> server = stationServer(figures, error);
    // A Postgres run with no server here means the proxy did not start; error was set by
    // stationServer().
    if (m_engine == BenchEngine::Postgres && !server) {
        return false;
    }
    // The station is built after stationServer() so that it names the proxy when there is one;
    // ODBC keys are passed only for PostgreSQL.
    BenchStation station(m_engine, server,
                         m_engine == BenchEngine::Postgres ? m_options.odbcKeys : QStringList());
    if (m_engine == BenchEngine::Postgres) {
        figures.notes << QStringLiteral("the till reaches the server through %1 (DatabaseClient)")
                             .arg(m_server->client);
    }
    if (m_engine == BenchEngine::Postgres && !m_options.odbcKeys.isEmpty()) {
        figures.notes << QStringLiteral("the data source adds %1")
                             .arg(m_options.odbcKeys.join(QStringLiteral(", ")));
    }
    if (!prepare(station, error)) {
        return false;
    }
    // The database queries throw DbError rather than returning a failure, so any one of them ends
    // the run with its message.
    try {
        figures.database = describeDatabase(station);
        noteCosts(station, figures);
    } catch (const DbError& e) {
        *error = e.message();
        return false;
    }
    // Starts are timed before the sale screen opens, so no screen of this run has been shown yet.
    measureStart(station, figures);
    SaleScreenDriver driver(station.context());
    if (!driver.open(error)) {
        // The station's messages are taken so that what the screen said while failing to open goes
        // into the error.
        const QStringList said = station.messages().take();
        if (!said.isEmpty()) {
            *error += QStringLiteral(" (the screen said: %1)").arg(said.join(QStringLiteral("; ")));
        }
        return false;
    }
    // From here roundTrips() counts only this connection's trips, not every client's through the
    // proxy.
    m_screen = &station.context().data->ADOConnection1();
    m_log << engineName(m_engine) << ": " << m_options.scans << " scans" << Qt::endl;
    if (!measureScans(driver, station, figures, error)) {
        return false;
    }
    CheckoutFloor floor(station.context().data->ADOConnection1(),
                        driver.screen().document().posWarehouse(),
                        driver.screen().document().payDestination());
    // When the warm-up checkout fails it has already left a note, and both checkout series are
    // skipped; the catalogue and chooser are still measured.
    if (warmUpCheckout(driver, station, floor, figures)) {
        m_log << engineName(m_engine) << ": " << m_options.checkouts << " checkouts of "
              << m_options.checkoutLines << " lines and their floors" << Qt::endl;
        measureCheckouts(driver, station, floor, figures);
        m_log << engineName(m_engine) << ": " << m_options.aloneCheckouts
              << " checkouts with every statement committed alone" << Qt::endl;
        measureAloneCheckouts(driver, station, figures);
    }
    // After the sale, so that the memory measured after it is a till's that has sold, not one
    // that has also paged through the catalogue.
    m_log << engineName(m_engine) << ": the catalogue and the product chooser" << Qt::endl;
    measureCatalogue(driver, station, figures);
    measureChooser(driver, station, figures);
    // The byte count shows whether the screen wrote to the customer display at all during the run.
    figures.notes << QStringLiteral("the customer display's line received %1 bytes")
                         .arg(station.display().bytesReceived());
    return true;
}

namespace {

// Typed into the catalogue's name box and barcode box in turn: words of many product names,
// and digits that few barcodes hold.
const QStringList kNameFragments = {QStringLiteral("牛奶"),   QStringLiteral("饼干"),
                                    QStringLiteral("矿泉水"), QStringLiteral("洗衣液"),
                                    QStringLiteral("巧克力"), QStringLiteral("面包"),
                                    QStringLiteral("啤酒"),   QStringLiteral("牙膏")};
// Digit runs for the barcode box, searched in turn with the name fragments.
const QStringList kBarcodeFragments = {QStringLiteral("12345"), QStringLiteral("54321"),
                                       QStringLiteral("67890"), QStringLiteral("24680"),
                                       QStringLiteral("13579"), QStringLiteral("97531"),
                                       QStringLiteral("11223"), QStringLiteral("86420")};
// The row count the category search aims for; categoryOfAboutFiveThousand() takes the candidate
// whose count is closest to it.
constexpr int kWantedCategorySize = 5000;

// The category whose listing is nearest to five thousand products, among the first
// sub-categories and the second level, with its row count.
std::pair<CategoryNode, qint64> categoryOfAboutFiveThousand(Database& db) {
    // A listing of its own on the screen's connection, used only to count each candidate
    // category's rows.
    PagedListModel model(db);
    CatalogueListing listing(db, model);
    std::pair<CategoryNode, qint64> best;
    QSqlQuery query = db.exec(QStringLiteral("select 编码, 类名 from 类别 order by 编码"));
    QList<CategoryNode> candidates;
    while (query.next()) {
        const QString code = query.value(0).toString();
        // Candidates are the codes of four characters, and the six-character codes ending in "00";
        // other codes are not listed.
        if (code.size() == 4 || (code.size() == 6 && code.endsWith(QLatin1String("00")))) {
            candidates << CategoryNode{code, query.value(1).toString(), QString(),
                                       CategoryNode::Branch};
        }
    }
    for (const CategoryNode& node : candidates) {
        listing.listCategory(node);
        const qint64 count = listing.count();
        // The first candidate is always taken, then only a strictly closer count replaces it, so
        // on a tie the earlier code wins. With 4800 and 5300 rows the 4800 one wins (200 away
        // against 300).
        if (best.first.code.isEmpty() ||
            qAbs(count - kWantedCategorySize) < qAbs(best.second - kWantedCategorySize)) {
            best = {node, count};
        }
    }
    return best;
}

// KiB to MB with one decimal: 524288 KiB prints as "512.0".
QString megabytesOf(qint64 kb) {
    return QString::number(double(kb) / 1024.0, 'f', 1);
}

}  // namespace

// Finding the category may throw DbError; then no category is set in the plan and only a note is
// left, while the other catalogue figures are still taken.
void EngineRun::measureCatalogue(SaleScreenDriver& driver, BenchStation& station,
                                 EngineFigures& figures) {
    Database& db = station.context().data->ADOConnection1();
    CatalogueDriver::Plan plan;
    plan.runs = m_options.catalogueRuns;
    plan.nameFragments = kNameFragments;
    plan.barcodeFragments = kBarcodeFragments;
    try {
        const auto category = categoryOfAboutFiveThousand(db);
        plan.categoryCaption = category.first.caption();
        figures.category = QStringLiteral("%1 products").arg(category.second);
    } catch (const DbError& e) {
        figures.notes << QStringLiteral("no category to click: ") + e.message();
    }
    CatalogueDriver catalogue(driver);
    CatalogueDriver::Result result;
    catalogue.run(plan, result);
    // A catalogue error becomes a note and a log line, but whatever the result holds is still
    // copied into the figures below.
    if (!result.error.isEmpty()) {
        failed(station, QStringLiteral("catalogue not measured: ") + result.error, figures);
    }
    figures.catalogueOpens = result.opens;
    figures.nameSearches = result.nameSearches;
    figures.barcodeSearches = result.barcodeSearches;
    figures.categoryClicks = result.categoryClicks;
    figures.nameSearchesCounted = result.nameSearchesCounted;
    figures.categoryClicksCounted = result.categoryClicksCounted;
    figures.residentBeforeKb = result.residentBeforeKb;
    figures.residentOpenKb = result.residentOpenKb;
    figures.residentScrolledKb = result.residentScrolledKb;
    figures.notes << QStringLiteral(
                         "catalogue: names searched %1; barcodes searched %2; the category "
                         "clicked %3, %4")
                         .arg(kNameFragments.join(u' '), kBarcodeFragments.join(u' '),
                              plan.categoryCaption, result.categoryCount);
    figures.notes << QStringLiteral(
                         "resident memory: %1 MB before F4, %2 MB with the catalogue open on "
                         "every product, %3 MB after scrolling the whole catalogue by name "
                         "down to %4 rows")
                         .arg(megabytesOf(result.residentBeforeKb),
                              megabytesOf(result.residentOpenKb),
                              megabytesOf(result.residentScrolledKb))
                         .arg(result.scrolledTo);
}

// Picks a product code, times opening the chooser on it, then times the two data-layer searches
// the Enter in the code column could run.
void EngineRun::measureChooser(SaleScreenDriver& driver, BenchStation& station,
                               EngineFigures& figures) {
    Database& db = station.context().data->ADOConnection1();
    QString code;
    qint64 matches = 0;
    try {
        // The quick code of a product half-way down the catalogue: its editions and the
        // products whose quick codes hold it match it too.
        code = db.scalar(QStringLiteral("select 条码 from 商品 where 淘汰否=? order by 编码 "
                                        "limit 1 offset %1")
                             .arg(m_options.products / 2),
                         {QStringLiteral("否")})
                   .value_or(QString())
                   .toString();
        // The count of products matching the code, reported with the chooser times below.
        matches = productSearchListing(db, code).count(db);
    } catch (const DbError& e) {
        figures.notes << QStringLiteral("chooser not measured: ") + e.message();
        return;
    }
    CatalogueDriver catalogue(driver);
    // A chooser open that returns no time is skipped, so chooserOpens may hold fewer than
    // catalogueRuns samples.
    for (int i = 0; i < m_options.catalogueRuns; ++i) {
        if (const auto elapsed = catalogue.openChooser(code)) {
            figures.chooserOpens.add(*elapsed);
        }
    }
    // What the Enter in the code column spends in the data layer: the look-up that finds the
    // products and the line fill's first match in one pass; and, for comparison, the line
    // fill's own search, which the Enter no longer runs.
    Samples lookups;
    Samples fills;
    ProductQueries queries(db);
    // Five rounds, each timing the look-up and then the line fill's search on the same code, so
    // both see a connection in the same state; the notes report their medians.
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer timer;
        timer.start();
        queries.lookupProductCode(code);
        lookups.add(timer.nsecsElapsed());
        timer.restart();
        queries.productForLine(code);
        fills.add(timer.nsecsElapsed());
    }
    figures.notes << QStringLiteral(
                         "chooser: the code %1 matches %2 products; of the Enter, the look-up "
                         "with the line fill's match (first %3 rows) takes %4 ms; the line "
                         "fill's search on its own %5 ms (p50)")
                         .arg(code)
                         .arg(matches)
                         .arg(ProductQueries::kLookupPage)
                         .arg(lookups.percentileMs(50), 0, 'f', 1)
                         .arg(fills.percentileMs(50), 0, 'f', 1);
    // Taking the messages empties them, so they are not reported again with a later stage.
    const QStringList said = station.messages().take();
    if (!said.isEmpty()) {
        figures.notes << QStringLiteral("during the catalogue and chooser the screen said: ") +
                             said.join(QStringLiteral("; "));
    }
}

// Before anything else of the run has shown a screen, as at the start of a till's day.
void EngineRun::measureStart(BenchStation& station, EngineFigures& figures) {
    // Each kind stops at its first failure, leaving one note and the samples taken before it.
    // Sign-on starts come before program starts.
    m_log << engineName(m_engine) << ": " << kStarts << " starts" << Qt::endl;
    for (int i = 0; i < kStarts; ++i) {
        QString error;
        if (const auto elapsed = StartTimes::accountSetToSignOn(station.context(), &error)) {
            figures.signOnStarts.add(*elapsed);
        } else {
            figures.notes << QStringLiteral("account set to sign-on not measured: ") + error;
            break;
        }
    }
    for (int i = 0; i < kStarts; ++i) {
        QString error;
        if (const auto elapsed =
                StartTimes::programToAccountSets(station.context().programFolder, &error)) {
            figures.programStarts.add(*elapsed);
        } else {
            figures.notes << QStringLiteral("program start not measured: ") + error;
            break;
        }
    }
}

// Scans the first kWarmUpScans products and then clears the sale, so the timed series start on an
// empty sale; the timed series never use these products.
bool EngineRun::warmUpScans(SaleScreenDriver& driver, QString* error) {
    for (int i = 0; i < kWarmUpScans; ++i) {
        if (!driver.scan(m_products.at(i).barcode)) {
            *error = QStringLiteral("a warm-up scan of %1 did not fill a line")
                         .arg(m_products.at(i).barcode);
            return false;
        }
    }
    driver.clearSale();
    return true;
}

// Scans in sales of a checkout's size, each sale started afresh with F2.
bool EngineRun::scanSeries(SaleScreenDriver& driver, SaleScreenDriver::ScanEnd end,
                           Samples& samples, QString* error, Samples* tripsOfEach) {
    // Products left after the warm-up ones; timed scans wrap round this pool.
    const int pool = int(m_products.size()) - kWarmUpScans;
    for (int i = 0; i < m_options.scans; ++i) {
        // Clears the sale every checkoutLines scans, so sales match a checkout's size: with 50
        // lines and 200 scans it clears at scan 50, 100 and 150, then once more after the loop.
        if (i > 0 && i % m_options.checkoutLines == 0) {
            driver.clearSale();
        }
        // With a pool of 150 and 200 scans, scan 170 takes product 20 + 20 = 40, so some products
        // are scanned a second time.
        const ScannedProduct& product = m_products.at(kWarmUpScans + i % pool);
        // Read before each scan so that each sample holds only that scan's trips.
        const qint64 tripsBefore = roundTrips();
        const auto elapsed = driver.scan(product.barcode, end);
        if (!elapsed) {
            *error = QStringLiteral("the scan of %1 (product %2) did not fill a line")
                         .arg(product.barcode, product.code);
            return false;
        }
        samples.add(*elapsed);
        if (tripsOfEach) {
            addRoundTrips(*tripsOfEach, tripsBefore);
        }
    }
    driver.clearSale();
    return true;
}

// The series run in order: shown scans with the paint counter and per-scan round trips, then scans
// timed before repaint, then member scans. The first failure ends them with error set.
bool EngineRun::measureScans(SaleScreenDriver& driver, BenchStation& station,
                             EngineFigures& figures, QString* error) {
    if (!warmUpScans(driver, error)) {
        return false;
    }
    // The counter is attached only during the first series, so paints.total() divided by scans
    // gives the average per timed scan of that series.
    PaintCounter paints;
    driver.setPaintCounter(&paints);
    const bool shown = scanSeries(driver, SaleScreenDriver::ScanEnd::Shown, figures.scans, error,
                                  &figures.scanRoundTrips);
    driver.setPaintCounter(nullptr);
    if (!shown ||
        !scanSeries(driver, SaleScreenDriver::ScanEnd::BeforeRepaint, figures.scansBeforeRepaint,
                    error) ||
        !measureMemberScans(driver, figures, error)) {
        return false;
    }
    figures.notes << QStringLiteral(
                         "a timed scan delivered %1 paint events on average; the costliest: %2")
                         .arg(double(paints.total()) / m_options.scans, 0, 'f', 1)
                         .arg(paints.mostPainted(6));
    {
        // The log lives only within this block, around one extra scan of a warm-up product, so the
        // breakdown describes a single scan; its result is not checked.
        StatementLog log;
        const qint64 tripsBefore = roundTrips();
        driver.scan(m_products.at(0).barcode);
        figures.notes << breakdown(QStringLiteral("a scan"), log.statements(),
                                   roundTripsSince(tripsBefore));
    }
    driver.clearSale();
    const QStringList said = station.messages().take();
    if (!said.isEmpty()) {
        figures.notes << QStringLiteral("during the scans the screen said: ") +
                             said.join(QStringLiteral("; "));
    }
    return true;
}

bool EngineRun::measureMemberScans(SaleScreenDriver& driver, EngineFigures& figures,
                                   QString* error) {
    // The command is "[[" followed by the gold card's number; memberShown() tells whether the
    // screen took it.
    driver.typeCommand(QStringLiteral("[[") + QString::fromLatin1(DemoData::kGoldCard));
    if (!driver.memberShown()) {
        *error = QStringLiteral("the gold card %1 was not found").arg(DemoData::kGoldCard);
        return false;
    }
    const bool measured =
        scanSeries(driver, SaleScreenDriver::ScanEnd::Shown, figures.memberScans, error);
    // Typed once the series is over, whether or not it succeeded.
    driver.typeCommand(QStringLiteral("[["));
    return measured;
}

// Fills one sale of checkoutLines lines without timing. Consecutive sale numbers use consecutive
// slices of the pool: with 50 lines and a pool of 200, sale 0 takes products 20 to 69, sale 1
// takes 70 to 119, and sale 4 wraps back to 20.
bool EngineRun::fillSale(SaleScreenDriver& driver, int sale, QString* error) {
    const int pool = int(m_products.size()) - kWarmUpScans;
    for (int line = 0; line < m_options.checkoutLines; ++line) {
        const int index = (sale * m_options.checkoutLines + line) % pool;
        if (!driver.scan(m_products.at(kWarmUpScans + index).barcode)) {
            *error = QStringLiteral("the sale could not be filled (line %1)").arg(line + 1);
            return false;
        }
    }
    return true;
}

// Always returns false, so callers can return its result; the screen's messages are taken and
// added to the note, which also goes to the log.
bool EngineRun::failed(BenchStation& station, const QString& what, EngineFigures& figures) {
    QString note = what;
    const QStringList said = station.messages().take();
    if (!said.isEmpty()) {
        note += QStringLiteral(" (the screen said: %1)").arg(said.join(QStringLiteral("; ")));
    }
    figures.notes << note;
    m_log << engineName(m_engine) << ": " << note << Qt::endl;
    return false;
}

// Fills and checks out sale 0 untimed; it records what the checkout sent, the memory after it, and
// whether the floor's writes match. A false result skips both checkout series.
bool EngineRun::warmUpCheckout(SaleScreenDriver& driver, BenchStation& station,
                               CheckoutFloor& floor, EngineFigures& figures) {
    QString error;
    if (!fillSale(driver, 0, &error)) {
        return failed(station, QStringLiteral("checkouts not measured: ") + error, figures);
    }
    // The floor takes the sale's lines and total before F8, as the checkout replaces them with a
    // new document.
    floor.setSale(driver.screen().lines(), driver.screen().GrandTotal());
    std::optional<qint64> elapsed;
    QStringList statements;
    // Read before the statement log opens; the trips are read after its block closes, so they
    // cover only the checkout.
    const qint64 tripsBefore = roundTrips();
    {
        StatementLog log;
        elapsed = driver.checkout();
        statements = log.statements();
    }
    const std::optional<qint64> trips = roundTripsSince(tripsBefore);
    if (!elapsed) {
        return failed(station,
                      QStringLiteral("checkouts not measured: F8 did not book a settlement and "
                                     "start a new document"),
                      figures);
    }
    // Memory after the first completed sale; stays 0 when the checkout fails.
    figures.residentBytes = residentMemoryBytes();
    figures.notes << breakdown(QStringLiteral("a checkout"), statements, trips);
    // Only the writes are compared; reads and savepoint steps of the checkout are left out.
    const QString mismatch = floor.mismatch(StatementLog::writesIn(statements));
    figures.notes << (mismatch.isEmpty()
                          ? QStringLiteral("the floor sends the checkout's %1 writes")
                                .arg(floor.statements().size())
                          : QStringLiteral("the floor differs from the checkout: ") + mismatch);
    return true;
}

// Sales 1 to checkouts are each filled, checked out and timed, then replayed through the floor.
// Any failure ends the series with a note, keeping the samples taken so far.
void EngineRun::measureCheckouts(SaleScreenDriver& driver, BenchStation& station,
                                 CheckoutFloor& floor, EngineFigures& figures) {
    for (int k = 0; k < m_options.checkouts; ++k) {
        QString error;
        if (!fillSale(driver, 1 + k, &error)) {
            failed(station, QStringLiteral("checkouts stopped: ") + error, figures);
            return;
        }
        floor.setSale(driver.screen().lines(), driver.screen().GrandTotal());
        // Reset before the floor so the checkout's and the floor's round trips land in separate
        // samples.
        qint64 tripsBefore = roundTrips();
        const auto elapsed = driver.checkout();
        if (!elapsed) {
            failed(station, QStringLiteral("checkouts stopped: a checkout did not complete"),
                   figures);
            return;
        }
        figures.checkouts.add(*elapsed);
        addRoundTrips(figures.checkoutRoundTrips, tripsBefore);
        try {
            tripsBefore = roundTrips();
            figures.floors.add(floor.run());
            addRoundTrips(figures.floorRoundTrips, tripsBefore);
        } catch (const DbError& e) {
            failed(station, QStringLiteral("floor refused: ") + e.message(), figures);
            return;
        }
    }
}

// Uses the sales after the timed checkouts; no floor or round trips are taken here.
void EngineRun::measureAloneCheckouts(SaleScreenDriver& driver, BenchStation& station,
                                      EngineFigures& figures) {
    Database& db = station.context().data->ADOConnection1();
    // Switched on only for this loop; the loop ends with break rather than return, so the switch
    // is always turned off again below.
    db.setStatementsCommitAlone(true);
    for (int k = 0; k < m_options.aloneCheckouts; ++k) {
        QString error;
        if (!fillSale(driver, 1 + m_options.checkouts + k, &error)) {
            failed(station, QStringLiteral("commit-alone checkouts stopped: ") + error, figures);
            break;
        }
        const auto elapsed = driver.checkout();
        if (!elapsed) {
            failed(station, QStringLiteral("commit-alone checkouts stopped"), figures);
            break;
        }
        figures.aloneCheckouts.add(*elapsed);
    }
    db.setStatementsCommitAlone(false);
}
