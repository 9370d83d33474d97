#include "devices/serialport.h"

#include <QElapsedTimer>
#include <QFile>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>
#include <optional>

namespace serialport {

namespace {

std::optional<speed_t> speedConstant(int baud) {
    switch (baud) {
        case 2400:
            return B2400;
        case 4800:
            return B4800;
        case 9600:
            return B9600;
        case 19200:
            return B19200;
        case 38400:
            return B38400;
        case 57600:
            return B57600;
        case 115200:
            return B115200;
        default:
            return std::nullopt;
    }
}

bool configure(int fd, speed_t speed) {
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) {
        return false;
    }
    ::cfmakeraw(&tio);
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
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !configure(fd, *speed)) {
        ::close(fd);
        return -1;
    }
    ::tcflush(fd, TCIOFLUSH);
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
        if (::poll(&pfd, 1, int(remaining)) < 0 && errno != EINTR) {
            return WriteResult::Failed;
        }
    }
    return WriteResult::Written;
}

bool hasRoom(int fd) {
    pollfd pfd{fd, POLLOUT, 0};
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
