#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The bytes a receipt printer takes (the ESC/POS commands of the common 58 mm and 80 mm roll
// printers): reset, Chinese character mode, every line as GBK text ended by a line feed, a few
// lines of paper to bring the last line past the cutter, and a partial cut.
namespace receiptbytes {

// Dots across the print of a 58 mm roll, and a barcode's module where it fits.
constexpr int kPrintDots = 384;
constexpr int kModuleDots = 2;
constexpr int kBarcodeDots = 80;

QByteArray encode(const QStringList& lines);
// The receipt body, the sale's document number as a CODE128 barcode with its text beneath
// (nothing when the number cannot be one), then the payment note.
QByteArray encode(const QStringList& body, const QString& barcode, const QStringList& note);
// Dots a module of the barcode of `text` takes: two, or one for a text too long for that.
int moduleDots(const QString& text);

}  // namespace receiptbytes
