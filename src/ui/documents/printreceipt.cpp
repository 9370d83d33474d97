/*
 * Sends receipts to a receipt printer as encoded bytes, or as page printing through printslipfiles
 * when the station has no receipt printer set. Both entry points first check
 * receiptprinter::isSet. The receipt-printer path encodes the body, barcode and note with
 * receiptbytes::encode and hands them to receiptprinter::send. silentPrinter logs a failed send
 * and turns it into the cashier's wording. PrintReceipt treats that failure as a warning and still
 * returns true, while PrintReceiptLines returns false with the wording in error.
 */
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
    // Both files are read before anything is sent, so either one failing stops the whole receipt;
    // the error names the first file when it failed, else the second.
    if (!first || !second) {
        *error = QStringLiteral("cannot read %1").arg(first ? secondFile : firstFile);
        return false;
    }
    return receiptprinter::send(station, receiptbytes::encode(*first, barcode, *second), error);
}

// The log's line and the cashier's words for a receipt printer that did not take the bytes.
QString silentPrinter(const StationSettings& station, const QString& error) {
    eventlog::error(QStringLiteral("device"),
                    QStringLiteral("receipt printer %1: %2").arg(station.receiptPrinter, error));
    return QStringLiteral("小票打印机 %1 没有响应（%2）").arg(station.receiptPrinter, error);
}

}  // namespace

bool PrintReceipt(const QString& firstFile, const QString& secondFile,
                  const StationSettings& station, Messages& messages, const QString& barcode) {
    if (!receiptprinter::isSet(station)) {
        // Without a receipt printer the page printing's result is returned as it is, and no
        // message is shown.
        return PrintSlipFiles(firstFile, secondFile, station, barcode);
    }
    QString error;
    if (!sendToReceiptPrinter(firstFile, secondFile, station, barcode, &error)) {
        messages.error(silentPrinter(station, error) + QStringLiteral("，本单照常结账。"));
    }
    return true;
}

bool PrintReceiptLines(const QStringList& lines, const QString& documentName,
                       const StationSettings& station, QString* error) {
    // An empty barcode and an empty note leave only the lines themselves.
    return PrintReceiptLines(lines, QString(), QStringList(), documentName, station, error);
}

bool PrintReceiptLines(const QStringList& body, const QString& barcode, const QStringList& note,
                       const QString& documentName, const StationSettings& station,
                       QString* error) {
    if (!receiptprinter::isSet(station)) {
        if (PrintSlipLines(body, barcode, note, station, documentName)) {
            return true;
        }
        *error = station.printer.isEmpty()
                     ? QStringLiteral("默认打印机无法打印")
                     : QStringLiteral("打印机 %1 无法打印").arg(station.printer);
        return false;
    }
    if (receiptprinter::send(station, receiptbytes::encode(body, barcode, note), error)) {
        return true;
    }
    *error = silentPrinter(station, *error);
    return false;
}
