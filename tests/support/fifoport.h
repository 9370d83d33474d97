#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

// A named pipe standing in for a printer port (the drawer's LPT device, a receipt printer's
// device path): the ports take character devices and pipes only, never a regular file. The
// test holds the reading end open, so a write goes through at once and what it wrote can be
// taken without waiting.
class FifoPort {
public:
    explicit FifoPort(QString path) : m_path(std::move(path)) {
        const QByteArray name = QFile::encodeName(m_path);
        if (::mkfifo(name.constData(), 0600) == 0) {
            m_reader = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        }
    }
    ~FifoPort() {
        if (m_reader >= 0) {
            ::close(m_reader);
        }
    }
    FifoPort(const FifoPort&) = delete;
    FifoPort& operator=(const FifoPort&) = delete;

    bool isOpen() const { return m_reader >= 0; }
    const QString& path() const { return m_path; }

    // Everything written since the last call.
    QByteArray take() const {
        QByteArray out;
        char buffer[4096];
        ssize_t got = 0;
        while ((got = ::read(m_reader, buffer, sizeof buffer)) > 0) {
            out.append(buffer, got);
        }
        return out;
    }

private:
    QString m_path;
    int m_reader = -1;
};
