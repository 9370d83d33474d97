/*
 * Parses the stress tool's command line into StressOptions, both for the coordinator and for a
 * till process started with the internal options, and turns options back into the arguments that
 * start a till. parse starts from the struct's defaults, reads each count through readCount, takes
 * the seed from --seed or else from the system generator, and refuses outage windows unless the
 * engine is PostgreSQL. Any failure, and --help too, comes back as text in `error` with no
 * options.
 */
#include "stressoptions.h"

#include <QCommandLineParser>
#include <QRandomGenerator>

namespace {

// An option left out keeps the field's default and counts as success. A value that is not a whole
// number, or is below `minimum`, writes the message and leaves the field as it was: --tills 0 with
// minimum 1 gives "--tills wants a whole number of at least 1".
bool readCount(const QCommandLineParser& parser, const QString& name, int minimum, int* field,
               QString* error) {
    if (!parser.isSet(name)) {
        return true;
    }
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    if (!ok || value < minimum) {
        *error = QStringLiteral("--%1 wants a whole number of at least %2").arg(name).arg(minimum);
        return false;
    }
    *field = value;
    return true;
}

// scripts/start-postgres.sh names the folder it made the server in.
QString serverDataFromEnvironment() {
    const QString root = qEnvironmentVariable("FRONTDESK_PG_DIR");
    // An unset or empty variable gives an empty path rather than "/data".
    return root.isEmpty() ? QString() : root + QStringLiteral("/data");
}

}  // namespace

QString StressOptions::engineName() const {
    return engine == Engine::Sqlite ? QStringLiteral("sqlite") : QStringLiteral("postgres");
}

QStringList StressOptions::tillArguments(int index, const QString& tillFolder, bool drain) const {
    // The engine goes by name, and the seed and sales count are copied, so each till parses back
    // the coordinator's values. Only the till number and the folder differ between tills.
    QStringList arguments{QStringLiteral("--engine"),   engineName(),
                          QStringLiteral("--sales"),    QString::number(sales),
                          QStringLiteral("--seed"),     QString::number(seed),
                          QStringLiteral("--till"),     QString::number(index),
                          QStringLiteral("--database"), database,
                          QStringLiteral("--folder"),   tillFolder};
    if (drain) {
        arguments << QStringLiteral("--drain");
    }
    return arguments;
}

std::optional<StressOptions> StressOptions::parse(const QStringList& arguments, QString* error) {
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("engine"), QStringLiteral("sqlite or postgres (default sqlite)."),
         QStringLiteral("engine")},
        {QStringLiteral("tills"), QStringLiteral("Till processes (default 4)."),
         QStringLiteral("N")},
        {QStringLiteral("sales"), QStringLiteral("Sales per till (default 25)."),
         QStringLiteral("M")},
        {QStringLiteral("kills"), QStringLiteral("kill -9 of a random till, each restarted."),
         QStringLiteral("K")},
        {QStringLiteral("outages"),
         QStringLiteral("Stop the PostgreSQL server K times for 0.5-10 s while the tills sell."),
         QStringLiteral("K")},
        {QStringLiteral("blackhole"),
         QStringLiteral("The tills connect through a proxy, and the windows hold their packets "
                        "instead of stopping the server (one window unless --outages says).")},
        {QStringLiteral("pg-data"),
         QStringLiteral("The server's data directory (default: $FRONTDESK_PG_DIR/data)."),
         QStringLiteral("DIR")},
        {QStringLiteral("keep"),
         QStringLiteral("Leave the business database in DIR (PostgreSQL: keep the schema)."),
         QStringLiteral("DIR")},
        {QStringLiteral("seed"), QStringLiteral("Random seed (default: from the clock)."),
         QStringLiteral("S")},
        {QStringLiteral("till"), QStringLiteral("(internal) run as this till."),
         QStringLiteral("I")},
        {QStringLiteral("database"), QStringLiteral("(internal) the database to sell into."),
         QStringLiteral("D")},
        {QStringLiteral("folder"), QStringLiteral("(internal) the till's folder."),
         QStringLiteral("F")},
        {QStringLiteral("drain"), QStringLiteral("(internal) book what the till holds, then end.")},
    });
    if (!parser.parse(arguments)) {
        *error = parser.errorText();
        return std::nullopt;
    }
    // Help comes back as the error text, so the caller stops on it just as it stops on a bad
    // option.
    if (parser.isSet(QStringLiteral("help"))) {
        *error = parser.helpText();
        return std::nullopt;
    }
    StressOptions options;
    const QString engine = parser.value(QStringLiteral("engine"));
    // Left out or given as sqlite, the engine stays the default Sqlite; any other word is refused.
    if (engine == QLatin1String("postgres")) {
        options.engine = Engine::Postgres;
    } else if (!engine.isEmpty() && engine != QLatin1String("sqlite")) {
        *error = QStringLiteral("--engine is sqlite or postgres");
        return std::nullopt;
    }
    // The || chain stops at the first bad count, so `error` names only that option. --till accepts
    // 0 because tills are numbered from 0; left out, it stays -1, so isTill is false.
    if (!readCount(parser, QStringLiteral("tills"), 1, &options.tills, error) ||
        !readCount(parser, QStringLiteral("sales"), 1, &options.sales, error) ||
        !readCount(parser, QStringLiteral("kills"), 0, &options.kills, error) ||
        !readCount(parser, QStringLiteral("outages"), 0, &options.outages, error) ||
        !readCount(parser, QStringLiteral("till"), 0, &options.till, error)) {
        return std::nullopt;
    }
    options.seed = parser.isSet(QStringLiteral("seed"))
                       ? parser.value(QStringLiteral("seed")).toUInt()
                       : QRandomGenerator::system()->generate();
    options.blackhole = parser.isSet(QStringLiteral("blackhole"));
    // --blackhole on its own opens one window; an explicit --outages count stands, even 0.
    if (options.blackhole && !parser.isSet(QStringLiteral("outages"))) {
        options.outages = 1;
    }
    // The check also counts --blackhole, so --blackhole --outages 0 with SQLite is still refused.
    if ((options.outages > 0 || options.blackhole) && options.engine != Engine::Postgres) {
        *error = QStringLiteral("--outages and --blackhole need --engine postgres");
        return std::nullopt;
    }
    options.pgData = parser.isSet(QStringLiteral("pg-data"))
                         ? parser.value(QStringLiteral("pg-data"))
                         : serverDataFromEnvironment();
    options.drain = parser.isSet(QStringLiteral("drain"));
    options.keep = parser.value(QStringLiteral("keep"));
    options.database = parser.value(QStringLiteral("database"));
    options.folder = parser.value(QStringLiteral("folder"));
    return options;
}
