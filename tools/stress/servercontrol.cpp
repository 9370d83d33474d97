#include "servercontrol.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <unistd.h>

namespace {

constexpr int kStartTries = 10;
// pg_ctl waits this long for the server to stop or to take connections (crash recovery after
// an immediate stop included).
const QString kWaitSeconds = QStringLiteral("120");
constexpr int kPgCtlMs = 150000;

}  // namespace

std::optional<ServerControl::Started> ServerControl::readStarted(const QString& text) {
    const QString line = text.trimmed();
    // The program, then each argument in double quotes: the options begin at the first ` "`.
    const qsizetype firstOption = line.indexOf(QLatin1String(" \""));
    if (line.isEmpty() || line.contains(QLatin1Char('\n')) || firstOption <= 0) {
        return std::nullopt;
    }
    return Started{line.left(firstOption), line.mid(firstOption + 1)};
}

std::optional<ServerControl> ServerControl::forDataDirectory(const QString& dataDirectory,
                                                             QString* error) {
    if (dataDirectory.isEmpty()) {
        *error = QStringLiteral(
            "the server's data directory is unknown: give --pg-data DIR or FRONTDESK_PG_DIR");
        return std::nullopt;
    }
    const QString optsFile = QDir(dataDirectory).filePath(QStringLiteral("postmaster.opts"));
    QFile file(optsFile);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(optsFile, file.errorString());
        return std::nullopt;
    }
    const auto started = readStarted(QString::fromLocal8Bit(file.readAll()));
    if (!started) {
        *error = QStringLiteral("%1 does not name the server's program and options").arg(optsFile);
        return std::nullopt;
    }
    ServerControl control;
    control.m_dataDirectory = QFileInfo(dataDirectory).absoluteFilePath();
    control.m_pgCtl = QFileInfo(started->program).dir().filePath(QStringLiteral("pg_ctl"));
    control.m_options = started->options;
    control.m_owner = QFileInfo(dataDirectory).owner();
    // The log the server was started with by scripts/start-postgres.sh, beside its data.
    const QString besides =
        QFileInfo(control.m_dataDirectory).dir().filePath(QStringLiteral("server.log"));
    control.m_log = QFileInfo::exists(besides)
                        ? besides
                        : QDir(dataDirectory).filePath(QStringLiteral("restarted.log"));
    if (!QFileInfo(control.m_pgCtl).isExecutable()) {
        *error = QStringLiteral("no pg_ctl beside %1").arg(started->program);
        return std::nullopt;
    }
    return control;
}

bool ServerControl::stop(Stop mode, QString* error) const {
    return runPgCtl(
        {QStringLiteral("stop"), QStringLiteral("-D"), m_dataDirectory, QStringLiteral("-m"),
         mode == Stop::Fast ? QStringLiteral("fast") : QStringLiteral("immediate"),
         QStringLiteral("-w"), QStringLiteral("-t"), kWaitSeconds},
        error);
}

// The test servers' ports lie in the range the system hands out to client sockets: a client's
// connection elsewhere may hold the port for a while, and the server cannot listen until it is
// let go ("could not bind ... Address already in use"). It is tried again for a few seconds.
bool ServerControl::start(QString* error) const {
    for (int attempt = 1;; ++attempt) {
        if (runPgCtl({QStringLiteral("start"), QStringLiteral("-D"), m_dataDirectory,
                      QStringLiteral("-l"), m_log, QStringLiteral("-o"), m_options,
                      QStringLiteral("-w"), QStringLiteral("-t"), kWaitSeconds},
                     error)) {
            return true;
        }
        if (attempt == kStartTries) {
            return false;
        }
        QThread::sleep(1);
    }
}

bool ServerControl::runPgCtl(const QStringList& arguments, QString* error) const {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The owner may not enter the caller's folder; the data directory is its own.
    process.setWorkingDirectory(m_dataDirectory);
    if (::geteuid() == 0 && m_owner != QStringLiteral("root")) {
        process.start(
            QStringLiteral("runuser"),
            QStringList{QStringLiteral("-u"), m_owner, QStringLiteral("--"), m_pgCtl} + arguments);
    } else {
        process.start(m_pgCtl, arguments);
    }
    const bool finished = process.waitForFinished(kPgCtlMs);
    if (finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0) {
        return true;
    }
    const QString said = QString::fromLocal8Bit(process.readAll()).trimmed().right(300);
    *error = QStringLiteral("pg_ctl %1 failed: %2")
                 .arg(arguments.first(), said.isEmpty() ? process.errorString() : said);
    if (!finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    return false;
}
