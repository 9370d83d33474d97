#pragma once

#include <QString>

#include <optional>

// Stops and starts the PostgreSQL server of a data directory as its owner would, with pg_ctl
// beside the server's program, and starts it again with the options it was started with (read
// from postmaster.opts, as pg_ctl restart reads them). Run as root, pg_ctl runs as the owner of
// the data directory (the server refuses to run as root).
class ServerControl {
public:
    enum class Stop { Fast, Immediate };

    // The program and the options of the server's last start, from the text of postmaster.opts;
    // nullopt when the text is not such a line.
    struct Started {
        QString program;
        QString options;
    };
    static std::optional<Started> readStarted(const QString& text);

    // The control of a running server's data directory; nullopt with `error` when the directory
    // holds no server started before.
    static std::optional<ServerControl> forDataDirectory(const QString& dataDirectory,
                                                         QString* error);

    bool stop(Stop mode, QString* error) const;
    // Starts the server and waits until it takes connections.
    bool start(QString* error) const;

private:
    bool runPgCtl(const QStringList& arguments, QString* error) const;

    QString m_dataDirectory;
    QString m_pgCtl;
    QString m_options;
    QString m_owner;
    QString m_log;
};
