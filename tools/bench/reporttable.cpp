/*
 * Writes the benchmark result as a fixed-width text table: a header line, a heading row, then a
 * block of rows for each engine, and finally every engine's notes. printColumns writes the six
 * leading columns at their widths, and the row printers add up to four numbers at kNumberWidth;
 * each row ends by setting the field width back to 0 so the line end and later text are not
 * padded. Time rows show a Samples series as min, p50, p99 and max in milliseconds, count rows
 * show raw values, and the ratio and memory rows fill fewer number columns.
 */
#include "reporttable.h"

#include <QDateTime>
#include <QTextStream>

namespace {

// Widths in characters; a longer value is not cut, it pushes the rest of its row to the right.
constexpr int kEngineWidth = 9;
constexpr int kCoresWidth = 6;
constexpr int kDatabaseWidth = 40;
constexpr int kFigureWidth = 52;
constexpr int kTargetWidth = 10;
constexpr int kCountWidth = 6;
constexpr int kNumberWidth = 9;

// Three decimals, so 0.0004 ms prints as 0.000.
QString milliseconds(double value) {
    return QString::number(value, 'f', 3);
}

QString ratio(double checkout, double floor) {
    // A checkout of 12 ms over a floor of 10 ms prints 1.20; a floor of 0 or less prints "-"
    // instead of dividing.
    return floor > 0 ? QString::number(checkout / floor, 'f', 2) : QStringLiteral("-");
}

}  // namespace

ReportTable::ReportTable(QTextStream& out, QString cores, QString screen)
    : m_out(out), m_cores(std::move(cores)), m_screen(std::move(screen)) {}

void ReportTable::print(const QList<EngineFigures>& engines) {
    // Local time of printing, Qt's runtime version, the core counts and the screen description
    // head the table.
    m_out << "frontdesk-bench, " << QDateTime::currentDateTime().toString(Qt::ISODate) << ", Qt "
          << qVersion() << ", cores " << m_cores << " (QThread::idealThreadCount/nproc), "
          << m_screen << "; times in ms" << Qt::endl;
    printColumns(QStringLiteral("engine"), QStringLiteral("cores"), QStringLiteral("database"),
                 QStringLiteral("figure"), QStringLiteral("target"), QStringLiteral("n"));
    // Headings of the number columns, which follow the six from printColumns on the same line.
    m_out << qSetFieldWidth(kNumberWidth) << "min"
          << "p50"
          << "p99"
          << "max" << qSetFieldWidth(0) << Qt::endl;
    // Every engine's rows come first, so the notes all follow the table.
    for (const EngineFigures& figures : engines) {
        printEngine(figures);
    }
    for (const EngineFigures& figures : engines) {
        for (const QString& note : figures.notes) {
            m_out << engineName(figures.engine) << ": " << note << Qt::endl;
        }
    }
}

void ReportTable::printColumns(const QString& engine, const QString& cores, const QString& database,
                               const QString& figure, const QString& target, const QString& count) {
    // The text columns are left-aligned, then right alignment is switched on for the count and
    // stays on for the numbers the caller writes next; the width is left at kCountWidth, so each
    // caller sets its own.
    m_out << Qt::left << qSetFieldWidth(kEngineWidth) << engine << qSetFieldWidth(kCoresWidth)
          << cores << qSetFieldWidth(kDatabaseWidth) << database << qSetFieldWidth(kFigureWidth)
          << figure << qSetFieldWidth(kTargetWidth) << target << Qt::right
          << qSetFieldWidth(kCountWidth) << count;
}

void ReportTable::printRow(const EngineFigures& figures, const QString& figure,
                           const QString& target, const Samples& samples) {
    printColumns(engineName(figures.engine), m_cores, figures.database, figure, target,
                 QString::number(samples.count()));
    m_out << qSetFieldWidth(kNumberWidth);
    // An empty series still gets its row, with a count of 0 and dashes.
    if (samples.isEmpty()) {
        m_out << "-"
              << "-"
              << "-"
              << "-";
    } else {
        m_out << milliseconds(samples.minMs()) << milliseconds(samples.percentileMs(50))
              << milliseconds(samples.percentileMs(99)) << milliseconds(samples.maxMs());
    }
    m_out << qSetFieldWidth(0) << Qt::endl;
}

// The ratios of the fastest checkout to the fastest floor and of the medians; the tails of the
// two series come from different disturbances and are not compared.
void ReportTable::printRatio(const EngineFigures& figures) {
    const Samples& checkout = figures.checkouts;
    const Samples& floor = figures.floors;
    printColumns(engineName(figures.engine), m_cores, figures.database,
                 QStringLiteral("checkout / floor (ratio of min, of p50)"),
                 QStringLiteral("<= 1.5"), QString());
    m_out << qSetFieldWidth(kNumberWidth);
    // Only two numbers are written, so the p99 and max columns stay blank.
    if (checkout.isEmpty() || floor.isEmpty()) {
        m_out << "-"
              << "-";
    } else {
        m_out << ratio(checkout.minMs(), floor.minMs())
              << ratio(checkout.percentileMs(50), floor.percentileMs(50));
    }
    m_out << qSetFieldWidth(0) << Qt::endl;
}

void ReportTable::printEngine(const EngineFigures& figures) {
    // An empty database name marks an engine that was not measured, such as a skipped Postgres
    // run; its notes after the table say why.
    if (figures.database.isEmpty()) {
        printColumns(engineName(figures.engine), m_cores, QStringLiteral("-"),
                     QStringLiteral("not measured: see below"), QString(), QString());
        // Resets the width that printColumns left at kCountWidth before ending the line.
        m_out << qSetFieldWidth(0) << Qt::endl;
        return;
    }
    printRow(figures, QStringLiteral("scan: Enter to filled line and total"),
             QStringLiteral("p99 <= 2"), figures.scans);
    printRow(figures, QStringLiteral("scan, before the repaint (diagnostic)"), QString(),
             figures.scansBeforeRepaint);
    printRow(figures, QStringLiteral("scan, member discount on"), QStringLiteral("p99 <= 2"),
             figures.memberScans);
    printRow(figures, QStringLiteral("checkout: F8 to next new document"),
             figures.engine == BenchEngine::Sqlite ? QStringLiteral("p50 <= 15")
                                                   : QStringLiteral("p50 <= 30"),
             figures.checkouts);
    printRow(figures, QStringLiteral("floor: its writes in one transaction"), QString(),
             figures.floors);
    printRatio(figures);
    printRow(figures, QStringLiteral("checkout, every statement committed alone"), QString(),
             figures.aloneCheckouts);
    printRoundTrips(figures);
    printRow(figures, QStringLiteral("start: program to account-set screen"),
             QStringLiteral("<= 300"), figures.programStarts);
    printRow(figures, QStringLiteral("start: account set to sign-on dialog"),
             QStringLiteral("<= 200"), figures.signOnStarts);
    printMemory(figures);
    printCatalogue(figures);
}

void ReportTable::printCountRow(const EngineFigures& figures, const QString& figure,
                                const Samples& counts) {
    // Unlike printRow, a series with nothing counted gets no row at all.
    if (counts.isEmpty()) {
        return;
    }
    printColumns(engineName(figures.engine), m_cores, figures.database, figure, QString(),
                 QString::number(counts.count()));
    // Raw counts, not milliseconds.
    m_out << qSetFieldWidth(kNumberWidth) << counts.min() << counts.percentile(50)
          << counts.percentile(99) << counts.max() << qSetFieldWidth(0) << Qt::endl;
}

void ReportTable::printRoundTrips(const EngineFigures& figures) {
    printCountRow(figures, QStringLiteral("round trips: scan (count)"), figures.scanRoundTrips);
    printCountRow(figures, QStringLiteral("round trips: checkout (count)"),
                  figures.checkoutRoundTrips);
    printCountRow(figures, QStringLiteral("round trips: floor (count)"), figures.floorRoundTrips);
}

void ReportTable::printMemory(const EngineFigures& figures) {
    printColumns(engineName(figures.engine), m_cores, figures.database,
                 QStringLiteral("resident memory after a sale, MB"), QStringLiteral("<= 100"),
                 figures.residentBytes > 0 ? QStringLiteral("1") : QStringLiteral("0"));
    const QString megabytes = figures.residentBytes > 0
                                  ? QString::number(double(figures.residentBytes) / 1e6, 'f', 1)
                                  : QStringLiteral("-");
    m_out << qSetFieldWidth(kNumberWidth) << megabytes << qSetFieldWidth(0) << Qt::endl;
}

void ReportTable::printCatalogue(const EngineFigures& figures) {
    // The two search targets are shown only for SQLite.
    const bool sqlite = figures.engine == BenchEngine::Sqlite;
    printRow(figures, QStringLiteral("catalogue: F4 to first rows painted"),
             QStringLiteral("p50 <= 300"), figures.catalogueOpens);
    printRow(figures, QStringLiteral("catalogue: search, part of a name"),
             sqlite ? QStringLiteral("p50 <= 100") : QString(), figures.nameSearches);
    printRow(figures, QStringLiteral("  the same, to 记录数 shown (diagnostic)"), QString(),
             figures.nameSearchesCounted);
    printRow(figures, QStringLiteral("catalogue: search, part of a barcode"),
             sqlite ? QStringLiteral("p50 <= 100") : QString(), figures.barcodeSearches);
    printRow(figures, QStringLiteral("catalogue: click on a category, ") + figures.category,
             QStringLiteral("p50 <= 100"), figures.categoryClicks);
    printRow(figures, QStringLiteral("  the same, to 记录数 shown (diagnostic)"), QString(),
             figures.categoryClicksCounted);
    printRow(figures, QStringLiteral("chooser: Enter on a code matching several"),
             QStringLiteral("<= 50"), figures.chooserOpens);
    printColumns(engineName(figures.engine), m_cores, figures.database,
                 QStringLiteral("resident MB, catalogue on every product"),
                 QStringLiteral("<= 150"), QString());
    // Kilobytes divided by 1024: 102400 prints as 100.0 under the p50 heading, between dashes;
    // unlike printMemory, a zero reading is still printed as 0.0.
    m_out << qSetFieldWidth(kNumberWidth) << "-"
          << QString::number(double(figures.residentOpenKb) / 1024.0, 'f', 1) << "-"
          << "-" << qSetFieldWidth(0) << Qt::endl;
}
