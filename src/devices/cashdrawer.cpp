#include "devices/cashdrawer.h"

#include "devices/receiptprinter.h"
#include "devices/serialport.h"
#include "platform/eventlog.h"

#include <cerrno>
#include <cstring>

namespace cashdrawer {

namespace {

// The maintainer finds why the drawer stayed shut in the log; the cashier is told the device
// and the system's reason.
QString failure(const QString& what, const QString& target, const QString& reason) {
    eventlog::error(QStringLiteral("device"),
                    QStringLiteral("cash drawer: %1 %2: %3").arg(what, target, reason));
    return QStringLiteral("%1: %2").arg(target, reason);
}

QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

std::optional<QString> writeToDevice(const QString& path, const QByteArray& bytes) {
    // Non-blocking, so that a printer that is off or busy refuses at once instead of holding
    // the till; a character device or a pipe only (never a file of the port's name).
    QString reason;
    const int fd = serialport::openForWriting(path, &reason);
    if (fd < 0) {
        return failure(QStringLiteral("cannot open"), path, reason);
    }
    std::optional<QString> problem;
    if (!serialport::writeAll(fd, bytes)) {
        problem = failure(QStringLiteral("cannot write to"), path, systemError());
    }
    serialport::close(fd);
    return problem;
}

std::optional<QString> sendToReceiptPrinter(const StationSettings& station) {
    QString error;
    if (receiptprinter::send(station, pulse(), &error)) {
        return std::nullopt;
    }
    return failure(QStringLiteral("receipt printer"), station.receiptPrinter.trimmed(), error);
}

}  // namespace

QByteArray pulse() {
    // ESC p: socket pin 2, on 60 x 2 ms, off 255 x 2 ms.
    return QByteArrayLiteral("\x1B\x70\x00\x3C\xFF");
}

std::optional<QString> OpenCashDrawer(const QString& portName, const StationSettings& station) {
    if (receiptprinter::isSet(station)) {
        return sendToReceiptPrinter(station);
    }
    const QString device = station.devicePath(portName);
    if (device.isEmpty()) {
        return failure(QStringLiteral("no device for the printer port"),
                       QStringLiteral("\"%1\"").arg(portName),
                       QStringLiteral("not one of LPT1..LPT4, COM1..COM4"));
    }
    return writeToDevice(device, pulse());
}

}  // namespace cashdrawer
