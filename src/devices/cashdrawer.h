#pragma once

#include "platform/stationsettings.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The drawer hangs on the receipt printer and opens on the ESC p pulse. With a receipt printer
// fed directly (station setting ReceiptPrinter: a device or a network printer), the pulse goes
// to that printer, where most shops wire the drawer; otherwise to the printer port (the settings
// key 打印机端口 of the account set, default LPT1, which the caller reads).
namespace cashdrawer {

QByteArray pulse();
// Sends the pulse. Nothing when it went out; otherwise why the drawer stays shut (also written
// to the log). A missing, busy or silent printer never holds the sale: the port is opened
// without waiting, the receipt printer is given a second.
std::optional<QString> OpenCashDrawer(const QString& portName, const StationSettings& station);

}  // namespace cashdrawer
