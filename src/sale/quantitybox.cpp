/*
 * Filters the keys the quantity box accepts, and decides the text it keeps when left, falling back
 * to "1" when the text is unusable.
 */
#include "sale/quantitybox.h"

#include "platform/numbers.h"

namespace quantitybox {

bool accepts(QChar ch) {
    return (ch >= u'0' && ch <= u'9') || ch == u'.' || ch == u'\b' || ch == QChar(0x7F);
}

Left left(const QString& text) {
    const QString one = QStringLiteral("1");
    if (text.trimmed().isEmpty()) {
        return {one, QString()};
    }
    const auto value = num::parse(text);
    if (!value) {
        return {one, QString()};
    }
    // Zero is refused as well as negatives: "0" leaves "1" and the message.
    if (*value <= 0) {
        return {one, QStringLiteral("数量不能小于零!")};
    }
    return {text, QString()};
}

}  // namespace quantitybox
