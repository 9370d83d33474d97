#include "ui/documents/printreceipt.h"

#include "devices/rawprinter.h"
#include "devices/receiptbytes.h"
#include "platform/eventlog.h"
#include "platform/messages.h"
#include "platform/stationsettings.h"
#include "ui/documents/printslipfiles.h"

namespace {

// Long enough for a printer that is there, short enough that the customer does not wait.
constexpr int kPrinterTimeoutMs = 1000;

bool sendToReceiptPrinter(const QString& firstFile, const QString& secondFile,
                          const StationSettings& station, QString* error) {
    const auto first = slipFileLines(firstFile);
    const auto second = slipFileLines(secondFile);
    if (!first || !second) {
        *error = QStringLiteral("cannot read %1").arg(first ? secondFile : firstFile);
        return false;
    }
    bool baudOk = false;
    const int baud = station.receiptPrinterBaud.trimmed().toInt(&baudOk);
    return rawprinter::send(station.receiptPrinter.trimmed(),
                            receiptbytes::encode(*first + *second), baudOk ? baud : 9600,
                            kPrinterTimeoutMs, error);
}

}  // namespace

bool PrintReceipt(const QString& firstFile, const QString& secondFile,
                  const StationSettings& station, Messages& messages) {
    if (station.receiptPrinter.trimmed().isEmpty()) {
        return PrintSlipFiles(firstFile, secondFile, station);
    }
    QString error;
    if (!sendToReceiptPrinter(firstFile, secondFile, station, &error)) {
        eventlog::error(
            QStringLiteral("device"),
            QStringLiteral("receipt printer %1: %2").arg(station.receiptPrinter, error));
        messages.error(QStringLiteral("小票打印机 %1 没有响应（%2），本单照常结账。")
                           .arg(station.receiptPrinter, error));
    }
    return true;
}
