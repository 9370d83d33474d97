#include "stresscoordinator.h"

#include "tilllog.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>

#include <algorithm>
#include <csignal>

namespace {

// A run that makes no progress for this long has hung.
constexpr qint64 kStallMs = 120000;

}  // namespace

StressCoordinator::StressCoordinator(const StressOptions& options, QString folder)
    : m_options(options), m_folder(std::move(folder)), m_random(options.seed) {
    const int total = m_options.tills * m_options.sales;
    for (int i = 0; i < m_options.kills; ++i) {
        m_killMarks << int(m_random.bounded(std::max(1, total - total / 10)));
    }
    std::sort(m_killMarks.begin(), m_killMarks.end());
}

QString StressCoordinator::tillFolder(int index) const {
    return QDir(m_folder).filePath(QStringLiteral("till%1").arg(index + 1));
}

bool StressCoordinator::start(int index) {
    auto process = std::make_shared<QProcess>();
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->start(QCoreApplication::applicationFilePath(),
                   m_options.tillArguments(index, tillFolder(index)));
    if (!process->waitForStarted(10000)) {
        return false;
    }
    m_tills[index] = process;
    return true;
}

int StressCoordinator::salesLogged() const {
    int sales = 0;
    for (int i = 0; i < m_options.tills; ++i) {
        for (const TillLog::Entry& entry :
             TillLog::read(QDir(tillFolder(i)).filePath(QStringLiteral("till.log")))) {
            sales += entry.kind == QLatin1Char('B') ? 1 : 0;
        }
    }
    return sales;
}

void StressCoordinator::killOne() {
    QList<int> running;
    for (int i = 0; i < m_tills.size(); ++i) {
        if (m_tills[i]->state() == QProcess::Running) {
            running << i;
        }
    }
    if (running.isEmpty()) {
        return;
    }
    const int index = running[int(m_random.bounded(running.size()))];
    // A random moment inside the sale the till is at.
    QThread::usleep(m_random.bounded(20000u));
    ::kill(pid_t(m_tills[index]->processId()), SIGKILL);
    m_tills[index]->waitForFinished(10000);
    ++m_killsDone;
    start(index);
}

bool StressCoordinator::run(QString* error) {
    m_tills.resize(m_options.tills);
    for (int i = 0; i < m_options.tills; ++i) {
        QDir().mkpath(tillFolder(i));
        if (!start(i)) {
            *error = QStringLiteral("till %1 did not start").arg(i + 1);
            return false;
        }
    }
    QElapsedTimer sinceProgress;
    sinceProgress.start();
    int lastLogged = -1;
    for (;;) {
        bool allDone = true;
        for (const auto& till : m_tills) {
            if (till->state() != QProcess::NotRunning && !till->waitForFinished(5)) {
                allDone = false;
            }
        }
        if (allDone) {
            break;
        }
        const int logged = salesLogged();
        if (logged != lastLogged) {
            lastLogged = logged;
            sinceProgress.restart();
        }
        while (!m_killMarks.isEmpty() && logged >= m_killMarks.first()) {
            m_killMarks.removeFirst();
            killOne();
        }
        if (sinceProgress.elapsed() > kStallMs) {
            *error = QStringLiteral("no till made progress for %1 s").arg(kStallMs / 1000);
            for (const auto& till : m_tills) {
                till->kill();
                till->waitForFinished(5000);
            }
            return false;
        }
    }
    for (int i = 0; i < m_tills.size(); ++i) {
        if (m_tills[i]->exitStatus() != QProcess::NormalExit || m_tills[i]->exitCode() != 0) {
            *error = QStringLiteral("till %1 ended with status %2")
                         .arg(i + 1)
                         .arg(m_tills[i]->exitCode());
            return false;
        }
    }
    return true;
}
