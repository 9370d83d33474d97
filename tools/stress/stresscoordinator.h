#pragma once

#include "stressoptions.h"

#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QString>

#include <functional>
#include <memory>

class NetProxy;
class OutageDriver;

// Runs the tills of a stress run in three phases. Selling: the till processes are started and
// sell; a random running till is killed with SIGKILL whenever the sales logged reach one of
// randomly drawn marks, and started again; in the outage windows the server is stopped, or
// the tills' packets are held in the proxy they connect through (--blackhole). Waiting: until
// every till has finished its sales. Draining: every till is started once more with --drain
// and must end after booking whatever it still holds. A phase in which no till logs a step for
// two minutes has hung: the tills still running are named and ended.
class StressCoordinator {
public:
    using Say = std::function<void(const QString&)>;

    StressCoordinator(const StressOptions& options, QString folder, Say say);
    ~StressCoordinator();

    // False when a till could not be started or did not finish, or an outage failed.
    bool run(QString* error);
    // Kills from outside at random moments, and kills of a till by itself between a booking's
    // commit on the server and its mark in the journal (every other kill mark asks for one).
    int killsDone() const { return m_killsDone; }
    int gapKillsDone() const { return m_gapKillsDone; }
    int outagesDone() const;
    QString tillFolder(int index) const;
    // The lines the tills wrote to their error output, the most frequent first, with counts;
    // empty when they wrote none.
    QString errorOutputSummary() const;

private:
    struct Progress {
        int sales = 0;  // sales begun
        int steps = 0;  // lines logged, tries again left out
    };
    using Between = std::function<bool(const Progress&, QString*)>;

    bool prepareOutages(QString* error);
    bool start(int index, bool drain);
    bool startAll(bool drain, QString* error);
    Progress progress() const;
    void killOne();
    // Asks a random running till to kill itself at its next booking's gap.
    void askGapKill();
    // Starts again a till that killed itself as asked; whether there was one.
    bool restartGapKilled();
    bool driveSales(const Progress& progress, QString* error);
    // Waits until no till runs, calling `between` in between; false when no till made progress
    // for the bound or `between` failed.
    bool waitForTills(const Between& between, QString* error);
    bool endedWell(const QString& phase, QString* error) const;
    QString stillRunning() const;
    QString tillLog(int index) const;
    QString errorOutput(int index) const;

    StressOptions m_options;
    QString m_folder;
    Say m_say;
    QList<std::shared_ptr<QProcess>> m_tills;
    QProcessEnvironment m_tillEnvironment;
    QList<int> m_killMarks;
    int m_killsDone = 0;
    int m_gapKillsDone = 0;
    int m_killMarksPassed = 0;
    QList<bool> m_gapKillAsked;
    QRandomGenerator m_random;
    // Declared before the outages, which hold its packets: it goes after them.
    std::unique_ptr<NetProxy> m_proxy;
    std::unique_ptr<OutageDriver> m_outages;
};
