#pragma once

#include "platform/stationsettings.h"

#include <QByteArray>
#include <QString>

// The drawer hangs on the receipt printer: the ESC p pulse written to the printer's port
// (the settings key 打印机端口 of the account set, default LPT1, which the caller reads) opens it.
namespace cashdrawer {

QByteArray pulse();
// Writes the pulse to the device that the port name (LPT1..LPT4) maps to through the station
// settings. Silent on every failure: a missing or busy port leaves the drawer shut and the sale
// going.
void OpenCashDrawer(const QString& portName, const StationSettings& station);

}  // namespace cashdrawer
