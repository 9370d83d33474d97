#include "support/ownpostgres.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <unistd.h>

namespace {

QString newestPostgresBin() {
    QStringList versions =
        QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(versions.begin(), versions.end(),
              [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    return versions.isEmpty() ? QString()
                              : QStringLiteral("/usr/lib/postgresql/%1/bin").arg(versions.last());
}

QString valueOf(const QString& environment, const QString& name) {
    const QRegularExpression line(QStringLiteral("export %1=(.*)").arg(name));
    return line.match(environment).captured(1).trimmed();
}

}  // namespace

OwnPostgres::OwnPostgres() {
    QProcess script;
    // A port of its own, not the shared server's. A test that stops its server and starts it
    // again needs the port still free: servers of tests running meanwhile look for theirs from
    // a random place, not from the lowest port, which the stopped server's would often be.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("FRONTDESK_PG_PORT"));
    environment.insert(QStringLiteral("FRONTDESK_PG_FIRST_PORT"),
                       QString::number(56000 + QRandomGenerator::global()->bounded(3900)));
    script.setProcessEnvironment(environment);
    script.start(QStringLiteral(FRONTDESK_SOURCE_DIR "/scripts/start-postgres.sh"), {m_dir.path()});
    if (!script.waitForFinished(120000) || script.exitCode() != 0) {
        m_failure = QString::fromUtf8(script.readAllStandardError());
        return;
    }
    const QString announced = QString::fromUtf8(script.readAllStandardOutput());
    m_server.host = valueOf(announced, QStringLiteral("FRONTDESK_PG_HOST"));
    m_server.port = valueOf(announced, QStringLiteral("FRONTDESK_PG_PORT"));
    m_server.database = valueOf(announced, QStringLiteral("FRONTDESK_PG_DATABASE"));
    m_server.user = valueOf(announced, QStringLiteral("FRONTDESK_PG_USER"));
    m_server.password = valueOf(announced, QStringLiteral("FRONTDESK_PG_PASSWORD"));
    m_started = true;
}

OwnPostgres::~OwnPostgres() {
    if (m_started) {
        stop(QStringLiteral("immediate"));
    }
}

bool OwnPostgres::restart(const QString& mode) {
    return pgCtl(QStringLiteral("-m %1 restart").arg(mode));
}

bool OwnPostgres::stop(const QString& mode) {
    return pgCtl(QStringLiteral("-m %1 stop").arg(mode));
}

bool OwnPostgres::start() {
    return pgCtl(QStringLiteral("start"));
}

// The options the server was started with are kept by pg_ctl (postmaster.opts) for a restart;
// a start after a stop gives them again.
bool OwnPostgres::pgCtl(const QString& arguments) {
    const QString data = m_dir.path() + QStringLiteral("/data");
    const QString command =
        QStringLiteral("'%1/pg_ctl' -D '%2' -w -l '%3/server.log' %4 %5")
            .arg(newestPostgresBin(), data, m_dir.path(), arguments,
                 arguments == QLatin1String("start")
                     ? QStringLiteral("-o \"-p %1 -k '%2' -c listen_addresses=127.0.0.1 "
                                      "-c fsync=off\"")
                           .arg(m_server.port, m_dir.path())
                     : QString());
    QProcess process;
    if (::geteuid() == 0) {
        process.start(QStringLiteral("su"),
                      {QStringLiteral("postgres"), QStringLiteral("-s"),
                       QStringLiteral("/bin/bash"), QStringLiteral("-c"), command});
    } else {
        process.start(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), command});
    }
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}
