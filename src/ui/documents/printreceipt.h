#pragma once

#include <QString>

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
