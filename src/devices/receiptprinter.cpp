/*
 * Reads the station's trimmed ReceiptPrinter settings and passes them to the raw sender with the
 * one-second limit.
 */
#include "devices/receiptprinter.h"

#include "devices/rawprinter.h"

namespace receiptprinter {

bool isSet(const StationSettings& station) {
    return !station.receiptPrinter.trimmed().isEmpty();
}

int baud(const StationSettings& station) {
    bool ok = false;
    const int value = station.receiptPrinterBaud.trimmed().toInt(&ok);
    // Text such as "9600 baud" gives 9600; any number is passed on as it is.
    return ok ? value : kDefaultBaud;
}

bool send(const StationSettings& station, const QByteArray& bytes, QString* error) {
    return rawprinter::send(station.receiptPrinter.trimmed(), bytes, baud(station), kTimeoutMs,
                            error);
}

}  // namespace receiptprinter
