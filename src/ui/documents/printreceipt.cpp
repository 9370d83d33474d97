#include "ui/documents/printreceipt.h"

#include "devices/receiptbytes.h"
#include "devices/receiptprinter.h"
#include "platform/eventlog.h"
#include "platform/messages.h"
#include "platform/stationsettings.h"
#include "ui/documents/printslipfiles.h"

namespace {

bool sendToReceiptPrinter(const QString& firstFile, const QString& secondFile,
                          const StationSettings& station, const QString& barcode, QString* error) {
    const auto first = slipFileLines(firstFile);
    const auto second = slipFileLines(secondFile);
    if (!first || !second) {
        *error = QStringLiteral("cannot read %1").arg(first ? secondFile : firstFile);
        return false;
    }
    return receiptprinter::send(station, receiptbytes::encode(*first, barcode, *second), error);
}

}  // namespace

bool PrintReceipt(const QString& firstFile, const QString& secondFile,
                  const StationSettings& station, Messages& messages, const QString& barcode) {
    if (!receiptprinter::isSet(station)) {
        return PrintSlipFiles(firstFile, secondFile, station, barcode);
    }
    QString error;
    if (!sendToReceiptPrinter(firstFile, secondFile, station, barcode, &error)) {
        eventlog::error(
            QStringLiteral("device"),
            QStringLiteral("receipt printer %1: %2").arg(station.receiptPrinter, error));
        messages.error(QStringLiteral("小票打印机 %1 没有响应（%2），本单照常结账。")
                           .arg(station.receiptPrinter, error));
    }
    return true;
}
