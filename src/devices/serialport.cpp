/*
 * Opens, writes and releases serial lines and other character devices with plain POSIX calls,
 * without waiting on a line that does not move. openRaw takes an exclusive lock and sets raw 8N1
 * at one of the listed speeds, while openForWriting only checks that the path is a device or a
 * pipe. writeWithin and hasRoom let a caller keep to a deadline and learn when a stalled line
 * takes bytes again, and drain bounds the wait before close. Descriptors are plain ints, with -1
 * for none, which close accepts.
 */
#include "devices/serialport.h"

#include <QElapsedTimer>
#include <QFile>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

namespace serialport {

namespace {

// The line speeds a raw line may be set to, slowest first.
struct Speed {
    int baud;
    speed_t constant;
};
// speeds() lists these in this order; a baud missing from the table makes openRaw fail before
// opening anything.
constexpr Speed kSpeeds[] = {
    {2400, B2400},   {4800, B4800},   {9600, B9600},     {19200, B19200},
    {38400, B38400}, {57600, B57600}, {115200, B115200},
};

std::optional<speed_t> speedConstant(int baud) {
    for (const Speed& speed : kSpeeds) {
        if (speed.baud == baud) {
            return speed.constant;
        }
    }
    return std::nullopt;
}

bool configure(int fd, speed_t speed) {
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) {
        return false;
    }
    ::cfmakeraw(&tio);
    // Eight data bits, no parity, one stop bit and no hardware flow control; CLOCAL ignores the
    // modem status lines so no carrier is needed.
    tio.c_cflag &= ~tcflag_t(CSIZE | PARENB | CSTOPB | CRTSCTS);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    if (::cfsetispeed(&tio, speed) != 0 || ::cfsetospeed(&tio, speed) != 0) {
        return false;
    }
    return ::tcsetattr(fd, TCSANOW, &tio) == 0;
}

}  // namespace

QList<int> speeds() {
    QList<int> bauds;
    for (const Speed& speed : kSpeeds) {
        bauds << speed.baud;
    }
    return bauds;
}

int openRaw(const QString& path, int baud) {
    const std::optional<speed_t> speed = speedConstant(baud);
    if (!speed || path.isEmpty()) {
        return -1;
    }
    // Non-blocking for the open itself, which would otherwise wait for carrier, and for every
    // write after it.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    // LOCK_NB refuses at once a line that another descriptor already holds locked, instead of
    // sharing it.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !configure(fd, *speed)) {
        ::close(fd);
        return -1;
    }
    ::tcflush(fd, TCIOFLUSH);
    return fd;
}

int openForWriting(const QString& path, QString* error) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return -1;
    }
    // Asked of the open descriptor, so that nothing can be put in the device's place between
    // the check and the writes.
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        return -1;
    }
    if (!S_ISCHR(status.st_mode) && !S_ISFIFO(status.st_mode)) {
        *error = QStringLiteral("not a device (a character device or a pipe), left untouched");
        ::close(fd);
        return -1;
    }
    return fd;
}

bool writeAll(int fd, const QByteArray& bytes) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (written == 0) {
            return false;  // a device that takes nothing would keep the loop going for ever
        }
        data += written;
        left -= written;
    }
    return true;
}

// The wait counts from the call across all partial writes: with 200 ms, a line that takes half the
// frame and then stops is polled for what is left of the 200 ms, and Stalled returns with the rest
// unsent.
WriteResult writeWithin(int fd, const QByteArray& bytes, int waitMs) {
    QElapsedTimer clock;
    clock.start();
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written > 0) {
            data += written;
            left -= written;
            continue;
        }
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            return WriteResult::Failed;
        }
        const qint64 remaining = waitMs - clock.elapsed();
        if (remaining <= 0) {
            return WriteResult::Stalled;
        }
        pollfd pfd{fd, POLLOUT, 0};
        // A poll timeout and readiness both loop back; the next write or the deadline check
        // decides.
        if (::poll(&pfd, 1, int(remaining)) < 0 && errno != EINTR) {
            return WriteResult::Failed;
        }
    }
    return WriteResult::Written;
}

bool hasRoom(int fd) {
    pollfd pfd{fd, POLLOUT, 0};
    // A zero timeout asks and never waits.
    return ::poll(&pfd, 1, 0) > 0 && (pfd.revents & POLLOUT) != 0;
}

// tcdrain() would wait for ever on a line nobody reads: the output queue is watched instead.
void drain(int fd, int waitMs) {
    if (!::isatty(fd)) {
        return;
    }
    QElapsedTimer clock;
    clock.start();
    int pending = 0;
    // Stops when the queue is empty, TIOCOUTQ fails or waitMs has passed; unlike a flush, nothing
    // queued is thrown away here.
    while (::ioctl(fd, TIOCOUTQ, &pending) == 0 && pending > 0 && clock.elapsed() < waitMs) {
        ::usleep(2000);
    }
}

void close(int fd) {
    if (fd >= 0) {
        ::close(fd);
    }
}

}  // namespace serialport
