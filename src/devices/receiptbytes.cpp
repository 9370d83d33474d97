#include "devices/receiptbytes.h"

#include "devices/code128.h"
#include "platform/gbk.h"

namespace receiptbytes {

namespace {

// ESC @: the printer as it was switched on (no mode left over from another job).
const QByteArray kReset = QByteArrayLiteral("\x1B\x40");
// FS &: two-byte characters read as GBK.
const QByteArray kChineseMode = QByteArrayLiteral("\x1C\x26");
// ESC d 4: four lines of paper, so the last printed line clears the cutter.
const QByteArray kFeed = QByteArrayLiteral("\x1B\x64\x04");
// GS V 1: partial cut, the receipt hangs on for the cashier to tear.
const QByteArray kCut = QByteArrayLiteral("\x1D\x56\x01");

QByteArray text(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += gbk::encode(line);
        bytes += '\n';
    }
    return bytes;
}

}  // namespace

QByteArray encode(const QStringList& lines) {
    return encode(lines, QString(), QStringList());
}

QByteArray encode(const QStringList& body, const QString& barcode, const QStringList& note) {
    QByteArray bytes = kReset + kChineseMode + text(body);
    if (!barcode.isEmpty()) {
        bytes += code128::escPos(barcode, moduleDots(barcode), kBarcodeDots);
    }
    return bytes + text(note) + kFeed + kCut;
}

// The quiet zones may lie in the roll's unprinted margins (5 mm a side, 20 modules of 2 dots):
// only the bars must fit the print.
int moduleDots(const QString& text) {
    const int bars = code128::modules(text) - 2 * code128::kQuietModules;
    return bars * kModuleDots <= kPrintDots ? kModuleDots : 1;
}

}  // namespace receiptbytes
