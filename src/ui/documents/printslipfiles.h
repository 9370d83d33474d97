#pragma once

#include <QString>
#include <QStringList>

#include <optional>

struct StationSettings;

// The till receipt: the lines of `firstFile` (the receipt body) followed by those of
// `secondFile` (the payment note), both GBK text, printed as one job and one page on the
// station's printer: the default printer, another printer by name, or a PDF file when the
// station names one ending in ".pdf". A line wider than the print buffer box goes on as several
// printed lines. False, with nothing printed, when a file cannot be read, there is no such
// printer or the job cannot be started.
// Every line of a GBK receipt file, whatever its line ends; a final line end opens no new line.
// nullopt when the file cannot be read.
std::optional<QStringList> slipFileLines(const QString& path);

// With `barcode`, the sale's document number is printed between the two files as a CODE128
// barcode picture with the number beneath it.
bool PrintSlipFiles(const QString& firstFile, const QString& secondFile,
                    const StationSettings& station, const QString& barcode = QString());

// Lines already in hand (a reprint, a shift slip) printed the same way, as the job `documentName`;
// with `barcode`, between `body` and `note`.
bool PrintSlipLines(const QStringList& body, const QString& barcode, const QStringList& note,
                    const StationSettings& station, const QString& documentName);
bool PrintSlipLines(const QStringList& lines, const StationSettings& station,
                    const QString& documentName);
