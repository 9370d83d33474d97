#pragma once

#include "stressoptions.h"

#include <QElapsedTimer>
#include <QList>
#include <QProcess>
#include <QRandomGenerator>
#include <QString>

#include <memory>

// Starts the till processes, kills a random running till with SIGKILL at random moments (when
// the sales the tills have logged reach randomly drawn marks), restarts each killed till, and
// waits for all of them to finish their sales.
class StressCoordinator {
public:
    StressCoordinator(const StressOptions& options, QString folder);

    // False when a till could not be started or did not finish.
    bool run(QString* error);
    int killsDone() const { return m_killsDone; }
    QString tillFolder(int index) const;

private:
    bool start(int index);
    int salesLogged() const;
    void killOne();

    StressOptions m_options;
    QString m_folder;
    QList<std::shared_ptr<QProcess>> m_tills;
    QList<int> m_killMarks;
    int m_killsDone = 0;
    QRandomGenerator m_random;
};
