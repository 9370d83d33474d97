#include "devices/receiptbytes.h"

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

}  // namespace

QByteArray encode(const QStringList& lines) {
    QByteArray bytes = kReset + kChineseMode;
    for (const QString& line : lines) {
        bytes += gbk::encode(line);
        bytes += '\n';
    }
    return bytes + kFeed + kCut;
}

}  // namespace receiptbytes
