#include "devices/serialport.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>
#include <optional>

namespace serialport {

namespace {

// The line speeds a raw line may be set to, slowest first.
struct Speed {
    int baud;
    speed_t constant;
};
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

bool makeBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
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
    // Non-blocking only for the open itself, which would otherwise wait for carrier.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !makeBlocking(fd) || !configure(fd, *speed)) {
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

void drain(int fd) {
    if (::isatty(fd)) {
        while (::tcdrain(fd) != 0 && errno == EINTR) {
        }
    }
}

void close(int fd) {
    if (fd >= 0) {
        ::close(fd);
    }
}

}  // namespace serialport
