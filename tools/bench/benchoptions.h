#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

enum class BenchEngine { Sqlite, Postgres };

QString engineName(BenchEngine engine);

// What one run measures and on what, from the command line.
struct BenchOptions {
    int products = 500000;
    int documents = 200000;
    // PostgreSQL is loaded through ODBC; its own sizes may be smaller (see docs/benchmarks.md).
    int pgProducts = 500000;
    int pgDocuments = 200000;
    int scans = 1000;
    int checkouts = 20;
    // Every statement its own transaction costs a disk flush each: a few suffice.
    int aloneCheckouts = 3;
    int checkoutLines = 100;
    // Categories of the generated database, in a three-level tree.
    int categories = 2000;
    // Openings of the catalogue, and searches, category clicks and chooser openings each.
    int catalogueRuns = 20;
    QList<BenchEngine> engines{BenchEngine::Sqlite, BenchEngine::Postgres};
    // Extra keys for the ODBC data source of the PostgreSQL run (driver options to compare).
    QStringList odbcKeys;
    // A round trip this many ms longer for the PostgreSQL till: its connections go through a
    // proxy on 127.0.0.1 that delays every packet by half of it each way, and counts the round
    // trips of each scan and checkout. Unset: straight to the server, round trips not counted.
    std::optional<double> pgRttMs;
    // Generated databases are kept here and reused by later runs.
    QString keepDir;
    quint32 seed = 20240501;
    // The offscreen screen the sale screen fills (it is maximized): a common till display.
    int screenWidth = 1024;
    int screenHeight = 768;

    // Runs before the application object exists, since the screen size must be known when the
    // platform starts. nullopt with `error` set when an option is wrong, or with `help` set
    // when --help was asked.
    static std::optional<BenchOptions> parse(const QStringList& arguments, QString* error,
                                             QString* help);
};
