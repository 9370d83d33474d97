#pragma once

#include <QByteArray>
#include <QString>

// Sends bytes straight to a receipt printer, bypassing the print system:
// - a device path ("/dev/usb/lp0", "/dev/lp0", or a serial line such as "/dev/ttyUSB0", which is
//   set raw 8N1 at `baud`);
// - a network printer's address, "host" or "host:port" (raw TCP, port 9100 when none is given).
// A printer that takes nothing within `timeoutMs` (off, out of paper, unplugged, not answering
// on the network) is given up: false with `error` saying which and why. Never blocks longer.
namespace rawprinter {

constexpr int kDefaultPort = 9100;

bool send(const QString& target, const QByteArray& bytes, int baud, int timeoutMs, QString* error);

}  // namespace rawprinter
