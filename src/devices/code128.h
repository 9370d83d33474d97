#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

// CODE128, the barcode a receipt carries its document number in. A text of printable ASCII is
// written in code set B, with each run of four or more digits in code set C (two digits a
// symbol), so a document number ("POS" and 14 to 20 digits) stays within a 58 mm roll. The
// symbols and their bar widths serve a picture of the barcode; the ESC/POS bytes let a receipt
// printer draw it itself. Texts with other characters have no barcode (empty results).
namespace code128 {

// Quiet zone on either side, in modules.
constexpr int kQuietModules = 10;

// The symbol values: start, data (code set changes included), check symbol, stop.
QVector<int> symbols(const QString& text);
// The widths, in modules, of bar, space, bar, ... from the start symbol to the end of the stop
// pattern (quiet zones not included).
QVector<int> widths(const QString& text);
// The modules of the whole barcode, quiet zones included.
int modules(const QString& text);
// ESC/POS: centred, `moduleDots` dots a module, `heightDots` high, the text printed under it,
// then a line feed and left alignment again.
QByteArray escPos(const QString& text, int moduleDots, int heightDots);

}  // namespace code128
