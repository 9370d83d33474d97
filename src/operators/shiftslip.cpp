/*
 * Turns the figures of a shift handover into the receipt-width slip and saves it. count() tallies
 * the shift's documents into sales and returns, lines() lays out the title, rules and
 * caption/value rows within 32 GBK byte columns, and write() encodes each line as GBK with CR LF
 * ends. The file goes through QSaveFile, so an existing slip is replaced only once the whole new
 * one has been written.
 */
#include "operators/shiftslip.h"

#include "platform/gbk.h"
#include "platform/numbers.h"

#include <QSaveFile>

#include <optional>

namespace {

constexpr int kSlipWidth = 32;
const QString kRule(31, u'-');

// A caption at the left and its value at the right edge of the 32 columns; a value too long
// for the rest follows the caption after one space.
QString row(const QString& caption, const QString& value) {
    // Widths are counted in GBK bytes, two for each Chinese character: a 5-character caption (10
    // bytes) and "12.50" (5 bytes) leave a gap of 17, filling exactly 32 columns. A zero or
    // negative gap still gets one space.
    const int gap = kSlipWidth - gbk::byteLength(caption) - gbk::byteLength(value);
    return caption + QString(qMax(1, gap), u' ') + value;
}

QString amount(const QString& text) {
    const std::optional<double> value = num::parse(text.trimmed());
    // Text that does not parse is printed trimmed as it stands, never replaced by zero.
    return value ? num::fixed(*value, 2) : text.trimmed();
}

QString centred(const QString& text) {
    // Integer division floors the margin: "交 班 单" is 8 GBK bytes, giving (32 - 8) / 2 = 12 leading
    // spaces. A text wider than 32 bytes gets none.
    return QString(qMax(0, (kSlipWidth - gbk::byteLength(text)) / 2), u' ') + text;
}

}  // namespace

void ShiftSlip::count(const QList<ShiftHandover::Document>& documents) {
    sales = 0;
    returns = 0;
    for (const ShiftHandover::Document& document : documents) {
        // A total that does not parse counts as 0, and a zero total counts as a sale, so only a
        // parsed negative total is a return.
        if (num::parse(document.total).value_or(0) < 0) {
            ++returns;
        } else {
            ++sales;
        }
    }
}

QStringList ShiftSlip::lines() const {
    QStringList lines;
    lines << centred(handedOver ? QStringLiteral("交 班 单") : QStringLiteral("当班小结(未交班)"))
          << kRule << QStringLiteral("收银台:") + station
          << QStringLiteral("交班人:") + operatorName << QStringLiteral("接班人:") + successor
          << QStringLiteral("从:") + shiftStart << QStringLiteral("到:") + shiftEnd << kRule
          << row(QStringLiteral("销售单数:"), QString::number(sales))
          << row(QStringLiteral("退货单数:"), QString::number(returns))
          << row(QStringLiteral("收款金额:"), amount(takings))
          << row(QStringLiteral("交班金额(点钞):"), amount(cash))
          << row(QStringLiteral("备用金额(上班留):"), amount(previousFloat))
          << row(QStringLiteral("接班备用金:"), amount(newFloat))
          << row(QStringLiteral("交接班差额:"), amount(difference)) << kRule
          << QStringLiteral("打印时间:") + printedAt;
    return lines;
}

bool ShiftSlip::write(const QString& path, const QStringList& lines, QString* error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("无法写入交班单文件 %1：%2").arg(path, file.errorString());
        return false;
    }
    for (const QString& line : lines) {
        // A failed write leaves the QSaveFile in an error state, which makes commit() fail, so the
        // errors are checked once, there.
        file.write(gbk::encode(line) + QByteArrayLiteral("\r\n"));
    }
    // When commit() fails, the slip already on disk is left as it was.
    if (!file.commit()) {
        *error = QStringLiteral("无法写入交班单文件 %1：%2").arg(path, file.errorString());
        return false;
    }
    return true;
}
