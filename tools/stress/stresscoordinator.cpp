/*
 * Runs a stress test in two phases of till processes, each started as this same program. While
 * selling, random tills are killed outright or asked to die at a gap, and outage windows are
 * driven; while draining, every till runs again with drain set. waitForTills() polls the tills'
 * logs for progress, hands it to a hook for the phase, watches for stalls and returns once all
 * tills have ended. The kill marks and the outage driver's seed come from one generator seeded
 * with the run's seed, so one seed gives the same marks. m_tillEnvironment must be final before
 * the first start.
 */
#include "stresscoordinator.h"

#include "bench/pgserver.h"
#include "netproxy/netproxy.h"
#include "outagedriver.h"
#include "packethold.h"
#include "servercontrol.h"
#include "serverstop.h"
#include "tilllog.h"
#include "tillrun.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <functional>

namespace {

// A phase in which no till logs a step for this long has hung.
constexpr qint64 kStallMs = 120000;
// The most frequent lines of the tills' error output shown at the end.
constexpr qsizetype kErrorLinesShown = 4;

}  // namespace

StressCoordinator::StressCoordinator(const StressOptions& options, QString folder, Say say)
    : m_options(options),
      m_folder(std::move(folder)),
      m_say(std::move(say)),
      m_tillEnvironment(QProcessEnvironment::systemEnvironment()),
      m_random(options.seed) {
    // Kill marks lie in the first nine tenths of all sales and may repeat: 4 tills of 250 sales
    // give 1000, so marks run 0 to 899. A total of 1 or less gives every mark 0.
    const int total = m_options.tills * m_options.sales;
    for (int i = 0; i < m_options.kills; ++i) {
        m_killMarks << int(m_random.bounded(std::max(1, total - total / 10)));
    }
    std::sort(m_killMarks.begin(), m_killMarks.end());
}

StressCoordinator::~StressCoordinator() = default;

QString StressCoordinator::tillFolder(int index) const {
    return QDir(m_folder).filePath(QStringLiteral("till%1").arg(index + 1));
}

QString StressCoordinator::tillLog(int index) const {
    return QDir(tillFolder(index)).filePath(QStringLiteral("till.log"));
}

QString StressCoordinator::errorOutput(int index) const {
    return QDir(tillFolder(index)).filePath(QStringLiteral("stderr.log"));
}

// Counts each distinct non-empty line of the tills' error output, cut to 120 characters. The four
// most frequent are returned with their counts; ties go to the larger text, since pairs sort
// descending.
QString StressCoordinator::errorOutputSummary() const {
    QHash<QString, int> counts;
    for (int i = 0; i < m_options.tills; ++i) {
        QFile file(errorOutput(i));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            continue;
        }
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QString text = QString::fromUtf8(line).trimmed();
            if (!text.isEmpty()) {
                counts[text.left(120)] += 1;
            }
        }
    }
    QList<std::pair<int, QString>> ranked;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        ranked.append({it.value(), it.key()});
    }
    std::sort(ranked.begin(), ranked.end(), std::greater<>());
    QStringList most;
    for (qsizetype i = 0; i < std::min<qsizetype>(ranked.size(), kErrorLinesShown); ++i) {
        most << QStringLiteral("%1 x \"%2\"").arg(ranked[i].first).arg(ranked[i].second);
    }
    return most.join(QStringLiteral("; "));
}

int StressCoordinator::outagesDone() const {
    return m_outages ? m_outages->windowsDone() : 0;
}

bool StressCoordinator::prepareOutages(QString* error) {
    // With no outages nothing is prepared and m_outages stays null, which outagesDone(),
    // driveSales() and run() each test.
    if (m_options.outages == 0) {
        return true;
    }
    std::unique_ptr<Outage> outage;
    if (m_options.blackhole) {
        const auto server = PgServer::fromEnvironment();
        if (!server) {
            *error = QStringLiteral("FRONTDESK_PG_HOST is not set");
            return false;
        }
        // Packets are held in a proxy in front of the server that the environment names, leaving
        // the server itself running.
        m_proxy = std::make_unique<NetProxy>(server->host, server->port.toUShort());
        if (!m_proxy->start(error)) {
            return false;
        }
        // The tills reach the server through the proxy; the checks afterwards do not.
        m_tillEnvironment.insert(QStringLiteral("FRONTDESK_PG_HOST"), m_proxy->host());
        m_tillEnvironment.insert(QStringLiteral("FRONTDESK_PG_PORT"),
                                 QString::number(m_proxy->port()));
        outage = std::make_unique<PacketHold>(*m_proxy);
    } else {
        // Otherwise the outage stops the server of --pg-data, so the server is stopped and started
        // once first; a failure at any of the three steps ends the run.
        auto control = ServerControl::forDataDirectory(m_options.pgData, error);
        // A fast stop writes a checkpoint: the recovery after an immediate stop then replays
        // the run's own work, not all that earlier work on the server left (after the tests,
        // some 20 s on a busy machine).
        if (!control || !control->stop(ServerControl::Stop::Fast, error) ||
            !control->start(error)) {
            return false;
        }
        m_say(QStringLiteral("server restarted before the tills start"));
        outage = std::make_unique<ServerStop>(std::move(*control));
    }
    // The driver's seed is drawn after the kill marks, so both depend only on the run's seed.
    m_outages = std::make_unique<OutageDriver>(std::move(outage), m_options.outages,
                                               m_options.tills * m_options.sales,
                                               m_random.generate(), m_say);
    return true;
}

bool StressCoordinator::start(int index, bool drain) {
    auto process = std::make_shared<QProcess>();
    process->setStandardOutputFile(QProcess::nullDevice());
    // Kept for the summary at the end: a lost server makes the client library say a lot.
    process->setStandardErrorFile(errorOutput(index), QIODevice::Append);
    process->setProcessEnvironment(m_tillEnvironment);
    process->start(QCoreApplication::applicationFilePath(),
                   m_options.tillArguments(index, tillFolder(index), drain));
    // m_tills[index] is replaced only once the new process has started within 10 s.
    if (!process->waitForStarted(10000)) {
        return false;
    }
    m_tills[index] = process;
    return true;
}

bool StressCoordinator::startAll(bool drain, QString* error) {
    // Resizing to the same count keeps an earlier phase's processes until each slot is overwritten
    // by its new start.
    m_tills.resize(m_options.tills);
    for (int i = 0; i < m_options.tills; ++i) {
        QDir().mkpath(tillFolder(i));
        if (!start(i, drain)) {
            *error = QStringLiteral("till %1 did not start").arg(i + 1);
            return false;
        }
    }
    return true;
}

StressCoordinator::Progress StressCoordinator::progress() const {
    Progress progress;
    for (int i = 0; i < m_options.tills; ++i) {
        for (const TillLog::Entry& entry : TillLog::read(tillLog(i))) {
            // Sales are counted from begin entries, and steps from every entry except retries, so
            // a till that only retries makes no progress.
            progress.sales += entry.kind == QLatin1Char('B') ? 1 : 0;
            progress.steps += entry.kind == QLatin1Char('Y') ? 0 : 1;
        }
    }
    return progress;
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
    // A running till is chosen at random; the pause of up to 20 ms puts the kill at a random point
    // in its sale. The till is then started again at once.
    const int index = running[int(m_random.bounded(running.size()))];
    // A random moment inside the sale the till is at.
    QThread::usleep(m_random.bounded(20000u));
    ::kill(pid_t(m_tills[index]->processId()), SIGKILL);
    m_tills[index]->waitForFinished(10000);
    ++m_killsDone;
    start(index, false);
}

// Instead of a kill from outside, leaves an empty kDieAtGap file in the folder of a running till
// not yet asked; m_gapKillAsked stops the same till being asked twice before restartGapKilled()
// clears its flag.
void StressCoordinator::askGapKill() {
    QList<int> running;
    for (int i = 0; i < m_tills.size(); ++i) {
        if (m_tills[i]->state() == QProcess::Running && !m_gapKillAsked.value(i)) {
            running << i;
        }
    }
    if (running.isEmpty()) {
        return;
    }
    const int index = running[int(m_random.bounded(running.size()))];
    // m_gapKillAsked can be shorter than m_tills until the first ask; value() above reads a
    // missing slot as false.
    m_gapKillAsked.resize(m_tills.size());
    m_gapKillAsked[index] = true;
    QFile(QDir(tillFolder(index)).filePath(TillRun::kDieAtGap)).open(QIODevice::WriteOnly);
}

bool StressCoordinator::restartGapKilled() {
    bool restarted = false;
    for (int i = 0; i < m_gapKillAsked.size(); ++i) {
        if (!m_gapKillAsked[i] || m_tills[i]->state() != QProcess::NotRunning) {
            continue;
        }
        m_gapKillAsked[i] = false;
        // A till that ended its sales before it reached a gap ended well and stays ended; one
        // killed from outside meanwhile was started again at once.
        if (!QFile::remove(QDir(tillFolder(i)).filePath(TillRun::kDieAtGap))) {
            ++m_gapKillsDone;
            start(i, false);
            restarted = true;
        }
    }
    return restarted;
}

bool StressCoordinator::driveSales(const Progress& progress, QString* error) {
    restartGapKilled();
    // Marks alternate between the two kinds of kill: the first, third and later odd marks kill
    // outright, and the even ones ask for a gap kill. All marks passed since the last poll are
    // spent at once.
    while (!m_killMarks.isEmpty() && progress.sales >= m_killMarks.first()) {
        m_killMarks.removeFirst();
        if (m_killMarksPassed++ % 2 == 0) {
            killOne();
        } else {
            askGapKill();
        }
    }
    // Without outages the hook always succeeds; with them, a failure to take the server away or
    // bring it back ends the phase.
    return !m_outages || m_outages->step(progress.sales, error);
}

QString StressCoordinator::stillRunning() const {
    QStringList running;
    for (int i = 0; i < m_tills.size(); ++i) {
        if (m_tills[i]->state() == QProcess::NotRunning) {
            continue;
        }
        // Names each till still running, with its pid and its last log entry, for the stall
        // message.
        const QList<TillLog::Entry> entries = TillLog::read(tillLog(i));
        QString last = QStringLiteral("nothing logged");
        if (!entries.isEmpty()) {
            const TillLog::Entry& entry = entries.last();
            last = QStringLiteral("%1 %2 %3")
                       .arg(entry.kind)
                       .arg(entry.sale)
                       .arg(entry.fields.join(QLatin1Char(' ')).left(160));
        }
        running << QStringLiteral("till %1 (pid %2), last logged: %3")
                       .arg(i + 1)
                       .arg(m_tills[i]->processId())
                       .arg(last);
    }
    return running.join(QStringLiteral("; "));
}

bool StressCoordinator::waitForTills(const Between& between, QString* error) {
    QElapsedTimer sinceProgress;
    sinceProgress.start();
    int lastSteps = -1;
    for (;;) {
        const Progress now = progress();
        // First, so that a till it starts again counts as running below.
        if (!between(now, error)) {
            return false;
        }
        bool allDone = true;
        for (const auto& till : m_tills) {
            // waitForFinished(5) notices a till that has ended and also paces the loop, by up to 5
            // ms per running till.
            if (till->state() != QProcess::NotRunning && !till->waitForFinished(5)) {
                allDone = false;
            }
        }
        if (allDone) {
            return true;
        }
        // The stall clock restarts whenever the step count changes; kStallMs without a change
        // kills every till and fails the phase.
        if (now.steps != lastSteps) {
            lastSteps = now.steps;
            sinceProgress.restart();
        }
        if (sinceProgress.elapsed() > kStallMs) {
            *error = QStringLiteral("no till made progress for %1 s; still running: %2")
                         .arg(kStallMs / 1000)
                         .arg(stillRunning());
            for (const auto& till : m_tills) {
                till->kill();
                till->waitForFinished(5000);
            }
            return false;
        }
    }
}

bool StressCoordinator::endedWell(const QString& phase, QString* error) const {
    for (int i = 0; i < m_tills.size(); ++i) {
        // Every till's last process must have exited normally with code 0; the first that did not
        // names the phase in the error.
        if (m_tills[i]->exitStatus() != QProcess::NormalExit || m_tills[i]->exitCode() != 0) {
            *error = QStringLiteral("till %1 ended %2 with status %3")
                         .arg(i + 1)
                         .arg(phase)
                         .arg(m_tills[i]->exitCode());
            return false;
        }
    }
    return true;
}

bool StressCoordinator::run(QString* error) {
    if (!prepareOutages(error) || !startAll(false, error)) {
        return false;
    }
    bool sold = true;
    // A till that killed itself as the last one ended is started again to end its sales.
    do {
        sold = waitForTills([this](const Progress& progress,
                                   QString* failure) { return driveSales(progress, failure); },
                            error);
    } while (sold && restartGapKilled());
    // The server comes back before anything else, whatever happened.
    QString restoring;
    // finish() runs even when selling failed; its error is then appended to the selling error
    // rather than replacing it.
    if (m_outages && !m_outages->finish(&restoring)) {
        *error = sold ? restoring : *error + QStringLiteral("; ") + restoring;
        return false;
    }
    if (!sold || !endedWell(QStringLiteral("selling"), error)) {
        return false;
    }
    // The draining phase starts every till with drain set, gives them no hook, and needs each to
    // end well.
    if (!startAll(true, error)) {
        return false;
    }
    return waitForTills([](const Progress&, QString*) { return true; }, error) &&
           endedWell(QStringLiteral("draining"), error);
}
