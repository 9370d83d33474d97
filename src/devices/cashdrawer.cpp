#include "devices/cashdrawer.h"

#include "devices/serialport.h"
#include "settings/possettings.h"

#include <QFile>

#include <fcntl.h>

namespace cashdrawer {

namespace {

void writeToDevice(const QString& path, const QByteArray& bytes) {
    // Never O_CREAT: a port that is not there must not turn into a stray file of its name.
    // Non-blocking, so that a printer that is off or busy refuses at once instead of
    // holding the till; the truncation only matters for a file standing in for the port.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_NOCTTY | O_NONBLOCK | O_TRUNC | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    serialport::writeAll(fd, bytes);
    serialport::close(fd);
}

}  // namespace

QByteArray pulse() {
    // ESC p: socket pin 2, on 60 x 2 ms, off 255 x 2 ms.
    return QByteArrayLiteral("\x1B\x70\x00\x3C\xFF");
}

void OpenCashDrawer(const QString& accountSetFolder, const StationSettings& station) {
    const QString device = station.devicePath(PosSettings(accountSetFolder).drawerPort());
    if (device.isEmpty()) {
        return;
    }
    writeToDevice(device, pulse());
}

}  // namespace cashdrawer
