/*
 * Sends one job to a receipt printer named either by a device path or by a numeric network
 * address. send starts a single clock and passes it to connecting, writing and draining, so the
 * time limit covers the whole job rather than each step. A path is opened write-only and accepted
 * only as a character device or pipe, and a terminal is then reopened raw at the requested speed.
 * An address becomes a non-blocking TCP connection whose outcome is read back with SO_ERROR. The
 * Descriptor in send closes whatever was opened on every return path, after the last bytes have
 * drained or been dropped.
 */
#include "devices/rawprinter.h"

#include "devices/serialport.h"

#include <QElapsedTimer>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace rawprinter {

namespace {

QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

bool makeNonBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// Waits until `fd` can take bytes or the deadline passes.
bool waitWritable(int fd, const QElapsedTimer& clock, int timeoutMs) {
    // Loops only to restart poll after a signal; the time still left is recomputed from the shared
    // clock each round.
    for (;;) {
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0) {
            return false;
        }
        pollfd pfd{fd, POLLOUT, 0};
        const int ready = ::poll(&pfd, 1, int(left));
        if (ready > 0) {
            // Readiness counts as room unless error bits came without POLLOUT; any error left over
            // shows up in the following write or SO_ERROR check.
            return (pfd.revents & (POLLERR | POLLHUP | POLLNVAL)) == 0 ||
                   (pfd.revents & POLLOUT) != 0;
        }
        if (ready == 0 || errno != EINTR) {
            return false;
        }
    }
}

bool writeWithin(int fd, const QByteArray& bytes, const QElapsedTimer& clock, int timeoutMs,
                 QString* error) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written > 0) {
            done += written;
            continue;
        }
        if (written < 0 && errno == EINTR) {
            continue;
        }
        // Only a full buffer (EAGAIN) or a write of zero bytes reaches the wait below; any other
        // error ends the job with its text.
        if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            *error = systemError();
            return false;
        }
        if (!waitWritable(fd, clock, timeoutMs)) {
            *error = QStringLiteral("did not take the receipt within %1 ms").arg(timeoutMs);
            return false;
        }
    }
    return true;
}

// A serial line sends at its own pace after the writes return; closing it would wait for that
// (up to half a minute on a stalled line). Waits for the line to empty within the deadline, and
// otherwise drops what is left.
bool drainWithin(int fd, const QElapsedTimer& clock, int timeoutMs, QString* error) {
    if (!::isatty(fd)) {
        return true;
    }
    for (;;) {
        int pending = 0;
        // A failing TIOCOUTQ counts as an empty queue, so a line that cannot report its queue
        // never delays the job.
        if (::ioctl(fd, TIOCOUTQ, &pending) != 0 || pending == 0) {
            return true;
        }
        if (clock.elapsed() >= timeoutMs) {
            ::tcflush(fd, TCOFLUSH);
            *error = QStringLiteral("did not take the receipt within %1 ms").arg(timeoutMs);
            return false;
        }
        ::usleep(2000);
    }
}

struct Descriptor {
    int fd = -1;
    ~Descriptor() { serialport::close(fd); }
};

int openDevice(const QString& path, int baud, QString* error) {
    int fd = serialport::openForWriting(path, error);
    if (fd < 0) {
        return -1;
    }
    // openForWriting has already refused anything but a character device or a pipe; only a
    // terminal needs its speed set, and an unsupported baud such as 14400 also lands in the error
    // below.
    if (::isatty(fd)) {
        ::close(fd);
        fd = serialport::openRaw(path, baud);
        if (fd < 0 || !makeNonBlocking(fd)) {
            serialport::close(fd);
            *error =
                QStringLiteral("cannot set the serial line to %1 baud, or it is busy").arg(baud);
            return -1;
        }
    }
    return fd;
}

// "host" or "host:port".
bool splitAddress(const QString& target, QByteArray* host, QByteArray* port) {
    // The last colon splits host from port: "lp:9101" gives host "lp" and port "9101", "lp" gives
    // port 9100, and "lp:" leaves the port empty, which is refused.
    const qsizetype colon = target.lastIndexOf(u':');
    *host = (colon < 0 ? target : target.left(colon)).trimmed().toUtf8();
    *port = colon < 0 ? QByteArray::number(kDefaultPort) : target.mid(colon + 1).trimmed().toUtf8();
    bool ok = false;
    const int number = port->toInt(&ok);
    return !host->isEmpty() && ok && number > 0 && number < 65536;
}

int connectWithin(const QString& target, const QElapsedTimer& clock, int timeoutMs,
                  QString* error) {
    QByteArray host;
    QByteArray port;
    if (!splitAddress(target, &host, &port)) {
        *error = QStringLiteral("not a printer address (host or host:port)");
        return -1;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // Addresses only: a name lookup could wait on the network far longer than a second.
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.constData(), port.constData(), &hints, &found) != 0 || !found) {
        *error = QStringLiteral("not a printer address (give its IP address)");
        return -1;
    }
    const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> addresses(found, ::freeaddrinfo);
    // Only the first address found is tried; the socket is non-blocking so that connect returns at
    // once with EINPROGRESS.
    const int fd = ::socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *error = systemError();
        return -1;
    }
    if (::connect(fd, found->ai_addr, found->ai_addrlen) != 0 && errno != EINPROGRESS) {
        *error = systemError();
        ::close(fd);
        return -1;
    }
    if (!waitWritable(fd, clock, timeoutMs)) {
        *error = QStringLiteral("did not answer within %1 ms").arg(timeoutMs);
        ::close(fd);
        return -1;
    }
    int failure = 0;
    socklen_t length = sizeof failure;
    // Writability only says the attempt finished; SO_ERROR tells whether it succeeded, for example
    // whether the connection was refused.
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &failure, &length) != 0 || failure != 0) {
        *error = QString::fromLocal8Bit(std::strerror(failure));
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

bool send(const QString& target, const QByteArray& bytes, int baud, int timeoutMs, QString* error) {
    QElapsedTimer clock;
    clock.start();
    Descriptor printer;
    // A leading slash means a device, opened without waiting; anything else is taken as a network
    // address.
    printer.fd = target.startsWith(u'/') ? openDevice(target, baud, error)
                                         : connectWithin(target, clock, timeoutMs, error);
    if (printer.fd < 0) {
        return false;
    }
    return writeWithin(printer.fd, bytes, clock, timeoutMs, error) &&
           drainWithin(printer.fd, clock, timeoutMs, error);
}

}  // namespace rawprinter
