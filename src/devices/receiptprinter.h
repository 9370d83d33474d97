#pragma once

#include "platform/stationsettings.h"

#include <QByteArray>
#include <QString>

// The receipt printer this workstation feeds directly (station setting ReceiptPrinter: a device
// or a network printer's address), as the receipt and the drawer reach it: with the station's
// line speed and within a second, so that a printer that is off never holds the sale.
namespace receiptprinter {

// Long enough for a printer that is there, short enough that the customer does not wait.
constexpr int kTimeoutMs = 1000;
constexpr int kDefaultBaud = 9600;

// A receipt printer is fed directly; otherwise receipts go through the page printer.
bool isSet(const StationSettings& station);
// ReceiptPrinterBaud, or 9600 when it is not a number.
int baud(const StationSettings& station);
// Sends the bytes; false with `error` saying why when the printer did not take them.
bool send(const StationSettings& station, const QByteArray& bytes, QString* error);

}  // namespace receiptprinter
