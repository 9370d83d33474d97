/*
 * Reads pack-unit data as GBK bytes. unitListed and conversionFactor search the encoded counter
 * group for the encoded unit. UnitChoices splits a pack-units string into two-byte choices and
 * builds the prompt that maps the digits 1 to 3 to them.
 */
#include "sale/unitconversion.h"

#include "platform/gbk.h"
#include "platform/numbers.h"

namespace unitconversion {

namespace {

bool isNumberByte(char byte) {
    return (byte >= '0' && byte <= '9') || byte == '.';
}

}  // namespace

bool unitListed(const QString& unit, const QString& counterGroup) {
    return !unit.isEmpty() && gbk::encode(counterGroup).contains(gbk::encode(unit));
}

std::optional<double> conversionFactor(const QString& unit, const QString& counterGroup) {
    const QByteArray group = gbk::encode(counterGroup);
    // An empty unit is not searched at all, so it gives the factor 1 instead of matching at the
    // start of the group.
    const qsizetype start = unit.isEmpty() ? -1 : group.indexOf(gbk::encode(unit));
    double factor = 1;
    if (start < 0) {
        return factor;
    }
    // Digits are appended after a leading "0", and the number counts only once it differs from
    // "0". From 件 in 件12瓶, the bytes 1 and 2 make "012", and the 瓶 byte after them parses that as
    // 12.
    const QByteArray zero("0");
    QByteArray number = zero;
    for (qsizetype at = start; at < group.size(); ++at) {
        if (isNumberByte(group.at(at))) {
            number.append(group.at(at));
            continue;
        }
        if (number != zero) {
            const auto value = num::parse(QString::fromLatin1(number));
            if (!value) {
                // A malformed run such as "01.2.3" fails to parse and makes the whole factor
                // unknown.
                return std::nullopt;
            }
            factor *= *value;
            number = zero;
        }
    }
    return factor;
}

bool UnitChoices::apply(const QString& packUnits) {
    const int length = gbk::byteLength(packUnits);
    if (length != 2 && length != 4 && length != 6) {
        return false;
    }
    // Each choice is one two-byte GBK unit. For 件箱 (4 bytes) the count is 2, and the prompt
    // becomes "单位转换:按1为 件/  按2为 箱".
    const int count = length / 2;
    QString text = QStringLiteral("单位转换:按1为 ");
    for (int i = 0; i < count; ++i) {
        // Slots past `count` are not cleared by this loop, so they keep what an earlier apply put
        // there.
        units[size_t(i)] = gbk::midBytes(packUnits, i * 2, 2);
        if (i > 0) {
            text += QStringLiteral("/  按%1为 ").arg(i + 1);
        }
        text += units[size_t(i)];
    }
    prompt = text;
    return true;
}

std::optional<QString> UnitChoices::unitForDigit(const QString& digit) const {
    // Surrounding spaces are ignored, so " 2 " chooses the second unit if it is set.
    const QString d = digit.trimmed();
    for (int i = 0; i < 3; ++i) {
        if (d == QString::number(i + 1) && !units[size_t(i)].isEmpty()) {
            return units[size_t(i)];
        }
    }
    return std::nullopt;
}

}  // namespace unitconversion
