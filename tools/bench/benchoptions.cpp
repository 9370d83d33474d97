/*
 * Parses the benchmark's command line into BenchOptions. The count options come from one table
 * whose entries carry a name, help text, a pointer to the field and a minimum, so declaring,
 * checking and storing them are each one loop. After the counts, the PostgreSQL sizes fall back to
 * the SQLite ones, and then --engine, --screen, --odbc, --pg-rtt and --keep are read and checked.
 * The first wrong option ends parsing with an error and no options.
 */
#include "benchoptions.h"

#include <QCommandLineParser>

namespace {

struct CountOption {
    const char* name;
    const char* description;
    // A pointer to member, written through options.*field by the parsing loop.
    int BenchOptions::*field;
    int minimum;
};

// The minimums: 5 products, 1 for scans, checkouts, lines and catalogue runs, and 0 for documents,
// alone-checkouts and categories.
constexpr CountOption kCounts[] = {
    {"products", "Products in the generated database (default 500000).", &BenchOptions::products,
     5},
    {"documents", "Stored sale documents in the generated database (default 200000).",
     &BenchOptions::documents, 0},
    {"pg-products", "Products on PostgreSQL (default: --products).", &BenchOptions::pgProducts, 5},
    {"pg-documents", "Stored sale documents on PostgreSQL (default: --documents).",
     &BenchOptions::pgDocuments, 0},
    {"scans", "Scans measured (default 1000).", &BenchOptions::scans, 1},
    {"checkouts", "Checkouts measured, and floors (default 20).", &BenchOptions::checkouts, 1},
    {"alone-checkouts", "Checkouts measured with every statement committed alone (default 3).",
     &BenchOptions::aloneCheckouts, 0},
    {"lines", "Lines of a checked-out sale (default 100).", &BenchOptions::checkoutLines, 1},
    {"categories", "Categories in the generated database (default 2000; 26 or fewer: two levels).",
     &BenchOptions::categories, 0},
    {"catalogue-runs",
     "Catalogue openings, and searches, category clicks and chooser openings each (default 20).",
     &BenchOptions::catalogueRuns, 1},
};

// A round trip longer than a second is no network a till would sell over.
constexpr double kLongestRttMs = 1000;

std::optional<QList<BenchEngine>> enginesOf(const QString& value) {
    if (value == QLatin1String("sqlite")) {
        return QList<BenchEngine>{BenchEngine::Sqlite};
    }
    if (value == QLatin1String("postgres")) {
        return QList<BenchEngine>{BenchEngine::Postgres};
    }
    if (value == QLatin1String("both")) {
        return QList<BenchEngine>{BenchEngine::Sqlite, BenchEngine::Postgres};
    }
    return std::nullopt;
}

bool readScreen(const QString& value, BenchOptions& options) {
    // E.g. "1280x1024" splits into 1280 and 1024; "1280X1024", "1280" and "1x2x3" fail because
    // they do not split into two parts.
    const QStringList parts = value.split(QLatin1Char('x'));
    bool widthOk = false;
    bool heightOk = false;
    if (parts.size() == 2) {
        // The fields are written even when the size is then refused, but parse returns nothing in
        // that case.
        options.screenWidth = parts[0].toInt(&widthOk);
        options.screenHeight = parts[1].toInt(&heightOk);
    }
    // With two parts of which one is no number, its ok flag is false; any size below 640x480 is
    // refused as well.
    return widthOk && heightOk && options.screenWidth >= 640 && options.screenHeight >= 480;
}

}  // namespace

QString engineName(BenchEngine engine) {
    return engine == BenchEngine::Sqlite ? QStringLiteral("sqlite") : QStringLiteral("postgres");
}

std::optional<BenchOptions> BenchOptions::parse(const QStringList& arguments, QString* error,
                                                QString* help) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Drives the sale screen (on $DISPLAY, else offscreen) against a generated database and "
        "prints scan and checkout times."));
    parser.addHelpOption();
    for (const CountOption& count : kCounts) {
        parser.addOption({QString::fromLatin1(count.name), QString::fromLatin1(count.description),
                          QStringLiteral("N")});
    }
    parser.addOption({QStringLiteral("engine"),
                      QStringLiteral("sqlite, postgres or both (default both; PostgreSQL only "
                                     "when FRONTDESK_PG_HOST is set)."),
                      QStringLiteral("engine")});
    parser.addOption({QStringLiteral("screen"),
                      QStringLiteral("Size of the offscreen screen (default 1024x768)."),
                      QStringLiteral("WxH")});
    parser.addOption({QStringLiteral("odbc"),
                      QStringLiteral("Adds KEY=VALUE to the PostgreSQL data source the screen "
                                     "connects through (repeatable), e.g. Protocol=7.4-0."),
                      QStringLiteral("KEY=VALUE")});
    parser.addOption({QStringLiteral("pg-rtt"),
                      QStringLiteral("The PostgreSQL till reaches the server through a proxy that "
                                     "makes each round trip MS longer (0: no longer, but "
                                     "counted)."),
                      QStringLiteral("MS")});
    parser.addOption({QStringLiteral("keep"),
                      QStringLiteral("Keep generated databases in DIR and reuse them."),
                      QStringLiteral("DIR")});
    if (!parser.parse(arguments)) {
        *error = parser.errorText();
        return std::nullopt;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        // Parsed before the application object exists, so the parser cannot name the program.
        *help = parser.helpText().replace(QStringLiteral("<executable_name>"),
                                          QStringLiteral("frontdesk-bench"));
        return std::nullopt;
    }
    if (!parser.positionalArguments().isEmpty()) {
        *error = QStringLiteral("unexpected argument %1").arg(parser.positionalArguments().first());
        return std::nullopt;
    }

    BenchOptions options;
    // Read before the loop so the fallback below can tell whether a PostgreSQL size was given:
    // --products 1000 alone gives pgProducts 1000, while an explicit --pg-products 500000 stays
    // 500000.
    const bool pgProductsGiven = parser.isSet(QStringLiteral("pg-products"));
    const bool pgDocumentsGiven = parser.isSet(QStringLiteral("pg-documents"));
    for (const CountOption& count : kCounts) {
        const QString name = QString::fromLatin1(count.name);
        if (!parser.isSet(name)) {
            continue;
        }
        bool ok = false;
        const int value = parser.value(name).toInt(&ok);
        // toInt fails on non-numbers and on values beyond int, and both are reported with the
        // minimum; e.g. --products 3 gives "at least 5".
        if (!ok || value < count.minimum) {
            *error = QStringLiteral("--%1 takes a whole number of at least %2")
                         .arg(name)
                         .arg(count.minimum);
            return std::nullopt;
        }
        options.*count.field = value;
    }
    if (!pgProductsGiven) {
        options.pgProducts = options.products;
    }
    if (!pgDocumentsGiven) {
        options.pgDocuments = options.documents;
    }
    if (parser.isSet(QStringLiteral("engine"))) {
        const auto engines = enginesOf(parser.value(QStringLiteral("engine")));
        if (!engines) {
            *error = QStringLiteral("--engine takes sqlite, postgres or both");
            return std::nullopt;
        }
        options.engines = *engines;
    }
    if (parser.isSet(QStringLiteral("screen")) &&
        !readScreen(parser.value(QStringLiteral("screen")), options)) {
        *error = QStringLiteral("--screen takes WIDTHxHEIGHT, at least 640x480");
        return std::nullopt;
    }
    options.odbcKeys = parser.values(QStringLiteral("odbc"));
    for (const QString& key : std::as_const(options.odbcKeys)) {
        // Only an '=' after at least one character is required: "Protocol=" passes, while "=x" and
        // "Protocol" do not.
        if (!key.contains(QLatin1Char('=')) || key.startsWith(QLatin1Char('='))) {
            *error = QStringLiteral("--odbc takes KEY=VALUE");
            return std::nullopt;
        }
    }
    if (parser.isSet(QStringLiteral("pg-rtt"))) {
        bool ok = false;
        const double rtt = parser.value(QStringLiteral("pg-rtt")).toDouble(&ok);
        // Fractions are accepted, e.g. 0.5; 0 still sets the option, which the help describes as
        // no delay but counted round trips.
        if (!ok || rtt < 0 || rtt > kLongestRttMs) {
            *error = QStringLiteral("--pg-rtt takes milliseconds from 0 to %1").arg(kLongestRttMs);
            return std::nullopt;
        }
        options.pgRttMs = rtt;
    }
    // Empty when --keep is absent, which BenchDatabase reads as nothing being kept.
    options.keepDir = parser.value(QStringLiteral("keep"));
    return options;
}
