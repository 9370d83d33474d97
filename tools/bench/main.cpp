/*
 * Parses the command line, sets up the screen the benchmark draws on before the Qt application
 * exists, then measures each requested engine in turn and prints one report table to stdout, with
 * errors and progress going to stderr. runEngines adds one EngineFigures per engine to the list,
 * including skipped and failed ones, which carry a note instead, so the report names every engine
 * asked for. The exit code is 2 for bad arguments, 0 for help or when every engine was measured or
 * skipped, and 1 when some engine could not be measured.
 */
#include "benchdatabase.h"
#include "benchoptions.h"
#include "enginefigures.h"
#include "enginerun.h"
#include "offscreenscreen.h"
#include "pgserver.h"
#include "reporttable.h"

#include <QApplication>
#include <QTextStream>
#include <QThread>

#include <sched.h>

namespace {

// What nproc prints: the processors this process may run on.
int affinityCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // When sched_getaffinity fails the count is 0, so the report then shows e.g. "8/0".
    return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
}

QString cores() {
    // Printed as "ideal/affinity", e.g. "8/8"; the report header says which number is which.
    return QStringLiteral("%1/%2").arg(QThread::idealThreadCount()).arg(affinityCores());
}

// Runs every engine asked for; false when one of them could not be measured at all.
bool runEngines(const BenchOptions& options, QList<EngineFigures>& all, QTextStream& log) {
    // Read once, so every engine of the run sees the same server, or none.
    const std::optional<PgServer> server = PgServer::fromEnvironment();
    BenchDatabase database(options, log);
    bool ok = true;
    for (const BenchEngine engine : options.engines) {
        EngineFigures figures;
        figures.engine = engine;
        // A skipped Postgres run leaves ok unchanged, so a missing server does not turn the exit
        // code into 1.
        if (engine == BenchEngine::Postgres && !server) {
            figures.notes << QStringLiteral(
                "skipped: no server (FRONTDESK_PG_HOST etc. unset; scripts/start-postgres.sh "
                "prints them)");
            all << figures;
            continue;
        }
        QString error;
        EngineRun run(engine, options, database, server, log);
        if (!run.run(figures, &error)) {
            figures.notes << QStringLiteral("not measured: ") + error;
            ok = false;
        }
        // Runs after a failed run as well as a good one; server cannot be empty here, because the
        // no-server case continued above.
        if (engine == BenchEngine::Postgres) {
            database.finishPostgres(*server);
        }
        all << figures;
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    QTextStream out(stdout);
    QTextStream log(stderr);
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    QString error;
    QString help;
    const std::optional<BenchOptions> options = BenchOptions::parse(arguments, &error, &help);
    if (!options) {
        (help.isEmpty() ? log : out) << (help.isEmpty() ? error : help) << Qt::endl;
        return help.isEmpty() ? 2 : 0;
    }
    // Must come before QApplication, because it sets QT_QPA_PLATFORM, which the application reads
    // as it starts; being declared first, it is also destroyed after app, so its config file
    // outlives the application.
    const OffscreenScreen screen(options->screenWidth, options->screenHeight);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("frontdesk-bench"));

    QList<EngineFigures> all;
    const bool ok = runEngines(*options, all, log);
    // Printed even when an engine failed; description() is called only now because the xcb case
    // asks the running application for its primary screen.
    ReportTable(out, cores(), screen.description()).print(all);
    return ok ? 0 : 1;
}
