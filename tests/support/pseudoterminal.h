#pragma once

#include <QByteArray>
#include <QString>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>

// A pseudo-terminal whose slave stands in for the customer display's serial port; the test
// reads from the master what the display received. The test holds the slave open itself, so
// the bytes stay readable after the screen has let go of the port.
class PseudoTerminal {
public:
    PseudoTerminal() {
        char name[256] = {};
        if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0) {
            return;
        }
        m_path = QString::fromLocal8Bit(name);
        termios tio{};
        ::tcgetattr(m_master, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(m_master, TCSANOW, &tio);
    }
    ~PseudoTerminal() {
        ::close(m_master);
        ::close(m_slave);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool isOpen() const { return !m_path.isEmpty(); }
    const QString& path() const { return m_path; }
    int slave() const { return m_slave; }

    // Up to `count` bytes; stops early when nothing more arrives within a few seconds.
    QByteArray read(qsizetype count) const {
        QByteArray out;
        while (out.size() < count) {
            if (!readable()) {
                break;
            }
            char buffer[256];
            const ssize_t got =
                ::read(m_master, buffer, size_t(std::min<qsizetype>(count - out.size(), 256)));
            if (got <= 0) {
                break;
            }
            out.append(buffer, got);
        }
        return out;
    }

    // Everything up to and including `end`; stops early when nothing more arrives for a few
    // seconds (a frame that never comes).
    QByteArray readThrough(const QByteArray& end) const {
        QByteArray out;
        while (!out.endsWith(end)) {
            if (!readable()) {
                break;
            }
            char buffer[256];
            const ssize_t got = ::read(m_master, buffer, sizeof buffer);
            if (got <= 0) {
                break;
            }
            out.append(buffer, got);
        }
        return out;
    }

    // Throws away whatever the line holds now, without waiting for more.
    void discardPending() const {
        char buffer[4096];
        pollfd pfd{m_master, POLLIN, 0};
        while (::poll(&pfd, 1, 0) > 0 && ::read(m_master, buffer, sizeof buffer) > 0) {
        }
    }

private:
    bool readable() const {
        pollfd pfd{m_master, POLLIN, 0};
        return ::poll(&pfd, 1, 5000) > 0;
    }

    int m_master = -1;
    int m_slave = -1;
    QString m_path;
};

// The two frames of one display update: the value, then the lamp of the mode.
inline QByteArray displayFrames(const QByteArray& value, char mode) {
    return QByteArray(
               "\x1B"
               "QA") +
           value + '\r' +
           QByteArray(
               "\x1B"
               "s") +
           mode;
}
