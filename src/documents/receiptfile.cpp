/*
 * Builds the receipt as raw GBK bytes and writes it to one file in three calls: begin truncates it
 * and writes the heading, item appends one row per line, and end writes the totals, flushes and
 * closes. The static functions build each block's bytes, and write() sends them through the single
 * QFile, clearing m_ok on any short or impossible write. Fields are padded by encoded byte count,
 * so a Chinese character takes two of the 32 columns.
 */
#include "documents/receiptfile.h"

#include "platform/gbk.h"
#include "platform/numbers.h"

namespace {

constexpr int kReceiptWidth = 32;
const QByteArray kLineEnd = QByteArrayLiteral("\r\n");
const QByteArray kSeparator(31, '-');

QByteArray line(const QByteArray& bytes) {
    return bytes + kLineEnd;
}

QByteArray line(const QString& text) {
    return line(gbk::encode(text));
}

// Left-aligned in a field of `width` bytes; a longer value is kept whole.
QByteArray leftAligned(QByteArray bytes, int width) {
    if (bytes.size() < width) {
        bytes.append(QByteArray(width - bytes.size(), ' '));
    }
    return bytes;
}

QByteArray rightAligned(const QByteArray& bytes, int width) {
    if (bytes.size() >= width) {
        return bytes;
    }
    return QByteArray(width - bytes.size(), ' ') + bytes;
}

// A figure with `decimals` places.
QByteArray figure(double value, int decimals, int width) {
    return rightAligned(gbk::encode(num::fixed(value, decimals)), width);
}

// Centred by the printer's own rule: (32 - length) div 2 spaces, none for 31 bytes or more.
QByteArray centred(const QString& text) {
    const QByteArray bytes = gbk::encode(text);
    const qsizetype spaces = qMax<qsizetype>(0, (kReceiptWidth - bytes.size()) / 2);
    return QByteArray(spaces, ' ') + bytes;
}

// The first 12 bytes of the name padded to 20, one more space after a name of odd length:
// a cut through a double-byte character then still leaves the columns after it in place.
QByteArray nameField(const QString& name) {
    const QByteArray bytes = gbk::encode(name.trimmed());
    QByteArray field = leftAligned(bytes, 20).left(12);
    if (bytes.size() % 2 == 1) {
        field.append(' ');
    }
    return field;
}

}  // namespace

ReceiptFile::ReceiptFile(const QString& path) : m_file(path) {}

ReceiptFile::~ReceiptFile() {
    m_file.close();
}

// m_ok takes the result of open, so a failure from an earlier save does not carry over, while a
// failed open leaves every later write failing too.
bool ReceiptFile::begin(const ReceiptHeading& heading) {
    m_file.close();
    QFile::remove(m_file.fileName());
    m_ok = m_file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (m_ok) {
        write(headingLines(heading));
    }
    return m_ok;
}

void ReceiptFile::item(const QString& name, const QString& unit, double quantity, double price,
                       double amount) {
    write(itemLine(name, unit, quantity, price, amount));
}

void ReceiptFile::end(double total, std::optional<double> discount) {
    write(closingLines(total, discount));
    // A failed flush counts as a failed write and the file is closed either way, so ok() after
    // end() reports the whole save.
    if (m_file.isOpen() && !m_file.flush()) {
        m_ok = false;
    }
    m_file.close();
}

void ReceiptFile::write(const QByteArray& bytes) {
    if (!m_file.isOpen() || m_file.write(bytes) != bytes.size()) {
        m_ok = false;
    }
}

QByteArray ReceiptFile::headingLines(const ReceiptHeading& heading) {
    const QByteArray separator = line(kSeparator);
    // Nine lines: the centred company name, the two titles as they stand, a separator, the
    // operator number padded to 10 bytes, the document number without its first five characters
    // (empty when it has five or fewer), date and time, a separator and the column heads.
    return line(centred(heading.companyName)) + line(heading.title1) + line(heading.title2) +
           separator +
           line(gbk::encode(QStringLiteral("收银员:")) +
                leftAligned(gbk::encode(heading.operatorNo), 10)) +
           line(QStringLiteral("单号:") + heading.number.mid(5)) +
           line(QStringLiteral("日期:") + heading.date + QStringLiteral("  时间:") + heading.time) +
           separator + line(QStringLiteral("商品名称    单位  数量 单价 金额"));
}

QByteArray ReceiptFile::itemLine(const QString& name, const QString& unit, double quantity,
                                 double price, double amount) {
    // The name takes 12 or 13 bytes and the unit is never padded; each figure is right-aligned in
    // 5 bytes, and one of 6 bytes or more is kept whole and widens its column.
    return line(nameField(name) + rightAligned(gbk::encode(unit), 1) + figure(quantity, 1, 5) +
                figure(price, 2, 5) + figure(amount, 1, 5));
}

QByteArray ReceiptFile::closingLines(double total, std::optional<double> discount) {
    // Without a discount the field shows "0" instead of a two-decimal figure; both values are
    // right-aligned in 4 bytes and a longer text is kept whole.
    const QString discountText = discount ? num::fixed(*discount, 2) : QStringLiteral("0");
    return line(kSeparator) + line(gbk::encode(QStringLiteral("合计金额:")) +
                                   rightAligned(gbk::encode(num::general(total)), 4) +
                                   gbk::encode(QStringLiteral("    折扣:")) +
                                   rightAligned(gbk::encode(discountText), 4));
}
