/*
 * Reads weighing-scale labels by GBK byte position. Cut and range take byte slices counted from 1.
 * isScaleLabel compares the slice at the identifier's place with the configured identifier. read
 * slices out the barcode, the amount and the optional price, and turns the money fields into
 * decimal text through moneyField and decimalReading.
 */
#include "sale/scalelabel.h"

#include "platform/gbk.h"

#include <QByteArray>

#include <algorithm>
#include <limits>

namespace scalelabel {

namespace {

// Only ASCII 0 to 9 count as digits. An empty text passes, but moneyField has already turned an
// empty field into "0" before this is reached.
bool allDigits(const QString& text) {
    return std::all_of(text.cbegin(), text.cend(),
                       [](QChar ch) { return ch >= u'0' && ch <= u'9'; });
}

// The reading of a money field as the grid takes it: "0" for an empty field, nullopt for one
// that is not all digits.
std::optional<QString> moneyField(const QString& field) {
    if (field.isEmpty()) {
        return QStringLiteral("0");
    }
    if (!allDigits(field)) {
        return std::nullopt;
    }
    return decimalReading(field);
}

}  // namespace

QString Cut(const QString& text, qint64 start, qint64 count) {
    // The start is clamped before the end test. So start 0 with count 3 gives the first three
    // bytes, and start 9 on an 8-byte text gives "".
    start = std::max<qint64>(start, 1);
    if (count <= 0 || start > gbk::byteLength(text)) {
        return QString();
    }
    // The count is capped to int because midBytes takes an int. A larger count just runs to the
    // end of the text.
    const qint64 limit = std::numeric_limits<int>::max();
    return gbk::midBytes(text, int(start - 1), int(std::min(count, limit)));
}

QString range(const QString& text, qint64 first, qint64 last) {
    // A `last` below `first` gives a count of zero or less, and so "". For example, first 8 and
    // last 7 give count 0.
    return Cut(text, first, last - first + 1);
}

QString decimalReading(const QString& field) {
    if (field.isEmpty()) {
        return QString();
    }
    const QByteArray bytes = gbk::encode(field);
    // head never goes below 0. For a one-byte field head is 0, so "5" becomes "" + "." + "5" =
    // ".5". For "950" head is 1, giving "9" + "." + "50".
    const qsizetype head = std::max<qsizetype>(bytes.size() - 2, 0);
    return gbk::decode(bytes.left(head)) + u'.' + gbk::decode(bytes.mid(head));
}

bool isScaleLabel(const ScaleLabelSettings& settings, const QString& text) {
    if (!settings.enabled) {
        return false;
    }
    // An empty identifier would make every barcode a label.
    const QString identifier = Cut(text, settings.prefixStart, settings.prefixLength);
    return !identifier.isEmpty() && identifier == settings.prefix;
}

std::optional<Fields> read(const ScaleLabelSettings& settings, const QString& text) {
    Fields fields;
    fields.barcode = range(text, settings.codeFrom, settings.codeTo);
    const auto amount = moneyField(range(text, settings.amountFrom, settings.amountTo));
    std::optional<QString> price = QStringLiteral("0");
    // Price positions that are both 0 mean the label has no price range, and the price stays "0".
    if (settings.priceFrom != 0 || settings.priceTo != 0) {
        price = moneyField(range(text, settings.priceFrom, settings.priceTo));
    }
    if (!amount || !price) {
        return std::nullopt;
    }
    fields.amount = *amount;
    fields.price = *price;
    return fields;
}

}  // namespace scalelabel
