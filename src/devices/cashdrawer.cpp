#include "devices/cashdrawer.h"

#include "devices/serialport.h"
#include "platform/eventlog.h"

#include <cerrno>
#include <cstring>

namespace cashdrawer {

namespace {

// Silent at the till, but the maintainer finds why the drawer stayed shut.
void logFailure(const QString& what, const QString& path, const QString& reason) {
    eventlog::error(QStringLiteral("device"),
                    QStringLiteral("cash drawer: %1 %2: %3").arg(what, path, reason));
}

void writeToDevice(const QString& path, const QByteArray& bytes) {
    // Non-blocking, so that a printer that is off or busy refuses at once instead of holding
    // the till.
    QString reason;
    const int fd = serialport::openForWriting(path, &reason);
    if (fd < 0) {
        logFailure(QStringLiteral("cannot open"), path, reason);
        return;
    }
    if (!serialport::writeAll(fd, bytes)) {
        logFailure(QStringLiteral("cannot write to"), path,
                   QString::fromLocal8Bit(std::strerror(errno)));
    }
    serialport::close(fd);
}

}  // namespace

QByteArray pulse() {
    // ESC p: socket pin 2, on 60 x 2 ms, off 255 x 2 ms.
    return QByteArrayLiteral("\x1B\x70\x00\x3C\xFF");
}

void OpenCashDrawer(const QString& portName, const StationSettings& station) {
    const QString device = station.devicePath(portName);
    if (device.isEmpty()) {
        eventlog::error(QStringLiteral("device"), QStringLiteral("cash drawer: no device for the "
                                                                 "printer port setting"));
        return;
    }
    writeToDevice(device, pulse());
}

}  // namespace cashdrawer
