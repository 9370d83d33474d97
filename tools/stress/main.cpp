// frontdesk-stress: several tills selling into one business database at once, some of them
// killed at random moments, then a check of everything they left behind.

#include "data/database.h"
#include "offline/salejournal.h"
#include "servercontrol.h"
#include "stresschecks.h"
#include "stresscoordinator.h"
#include "stressoptions.h"
#include "stressshop.h"
#include "tillrun.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

namespace {

void say(const QString& line) {
    // Flushes after every line, so each line appears at once even when stdout is a pipe.
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
}

QString outagesNamed(const StressOptions& options, int count) {
    return QStringLiteral("%1 %2").arg(count).arg(
        options.blackhole ? QStringLiteral("blackholes") : QStringLiteral("server outages"));
}

int coordinate(StressOptions options) {
    QTemporaryDir temporary;
    // With no keep folder, everything goes into a temporary folder that is removed when temporary
    // goes out of scope at return.
    const QString folder = options.keep.isEmpty() ? temporary.path() : options.keep;
    QDir().mkpath(folder);
    QString error;
    // A server that cannot be stopped and started again is told before anything is made.
    if (options.outages > 0 && !options.blackhole &&
        !ServerControl::forDataDirectory(options.pgData, &error)) {
        say(QStringLiteral("RESULT FAIL: ") + error);
        return 1;
    }
    if (!StressShop::create(options, folder, &error)) {
        say(QStringLiteral("RESULT FAIL: the business database could not be made: ") + error);
        return 1;
    }
    say(QStringLiteral("frontdesk-stress: %1, %2 tills x %3 sales, %4 kills, %5, seed %6, "
                       "database %7")
            .arg(options.engineName())
            .arg(options.tills)
            .arg(options.sales)
            .arg(options.kills)
            .arg(outagesNamed(options, options.outages))
            .arg(options.seed)
            .arg(options.database));
    QElapsedTimer clock;
    clock.start();
    StressCoordinator coordinator(options, folder, say);
    // A failed run is reported, but the checks still run on whatever the tills left behind.
    const bool ran = coordinator.run(&error);
    const double seconds = double(clock.elapsed()) / 1000;
    if (!ran) {
        say(QStringLiteral("FAIL  tills: ") + error);
    }
    const QString saidByTills = coordinator.errorOutputSummary();
    if (!saidByTills.isEmpty()) {
        say(QStringLiteral("the tills' error output, most frequent lines: ") + saidByTills);
    }
    // The database is opened again after the run, so the checks read what the tills left in it.
    auto db = StressShop::open(options, &error);
    if (!db) {
        say(QStringLiteral("RESULT FAIL: the database cannot be read back: ") + error);
        return 1;
    }
    QStringList logs, journals;
    for (int i = 0; i < options.tills; ++i) {
        logs << QDir(coordinator.tillFolder(i)).filePath(QStringLiteral("till.log"));
        journals << QDir(coordinator.tillFolder(i)).filePath(SaleJournal::kFileName);
    }
    StressChecks checks(*db, logs, journals);
    // The checks are given the number of kills made between a booking's commit and its mark.
    checks.expectFoundBookings(coordinator.gapKillsDone());
    checks.runAll();
    for (const QString& line : checks.lines()) {
        say(line);
    }
    // The handle is released before the database is dropped or reported as kept.
    db.reset();
    if (options.keep.isEmpty()) {
        StressShop::drop(options);
    } else if (options.engine == StressOptions::Engine::Postgres) {
        say(QStringLiteral("kept: PostgreSQL schema %1").arg(options.database));
    } else {
        say(QStringLiteral("kept: %1").arg(options.database));
    }
    // Passing needs both a completed run and every check passing, and only then is the exit code
    // 0.
    const bool passed = ran && checks.passed();
    // The kill total is the kills from outside plus the gap kills; for example, 5 and 2 are
    // reported as 7 kills (5 from outside, 2 between a booking's commit and its mark).
    say(QStringLiteral(
            "RESULT %1: %2 tills x %3 sales on %4 in %5 s, %6 kills (%7 from outside, %8 "
            "between a booking's commit and its mark), %9; %10")
            .arg(passed ? QStringLiteral("ok") : QStringLiteral("FAIL"))
            .arg(options.tills)
            .arg(options.sales)
            .arg(options.engineName())
            .arg(seconds, 0, 'f', 1)
            .arg(coordinator.killsDone() + coordinator.gapKillsDone())
            .arg(coordinator.killsDone())
            .arg(coordinator.gapKillsDone())
            .arg(outagesNamed(options, coordinator.outagesDone()))
            .arg(checks.summary()));
    return passed ? 0 : 1;
}

}  // namespace

// The same program is both coordinator and till, and the parsed options choose which role this
// process plays.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString error;
    const auto options = StressOptions::parse(app.arguments(), &error);
    if (!options) {
        say(error);
        // Bad options exit with 2, which keeps them apart from a failed run's 1.
        return 2;
    }
    if (options->isTill()) {
        return TillRun(*options).run();
    }
    return coordinate(*options);
}
