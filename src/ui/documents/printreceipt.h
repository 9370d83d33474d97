#pragma once

#include <QString>
#include <QStringList>

class Messages;
struct StationSettings;

// The receipt after a settlement: the receipt body, the sale's document number as a CODE128
// barcode (when `barcode` is given), and the payment note.
// With the station's receipt printer set, their lines go to it as GBK text with a paper cut; a
// printer that does not take them within a second is reported to the cashier and in the log,
// and the sale goes on (true). Otherwise they are printed as a page on the station's printer
// (PrintSlipFiles): false, with nothing said, when that fails.
bool PrintReceipt(const QString& firstFile, const QString& secondFile,
                  const StationSettings& station, Messages& messages,
                  const QString& barcode = QString());

// Lines in hand (a reprinted receipt, a shift slip) on the printer receipts go to: the receipt
// printer fed directly when the station has one, else the station's printer as one page (job
// `documentName`). False with the cashier's `error` when nothing was printed; a receipt printer
// that did not answer is in the log as well.
bool PrintReceiptLines(const QStringList& lines, const QString& documentName,
                       const StationSettings& station, QString* error);
// The same with a document number's barcode between `body` and `note` (a reprinted receipt).
bool PrintReceiptLines(const QStringList& body, const QString& barcode, const QStringList& note,
                       const QString& documentName, const StationSettings& station, QString* error);
