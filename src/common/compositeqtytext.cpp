#include "common/compositeqtytext.h"

#include "platform/decimaltext.h"
#include "platform/gbk.h"
#include "platform/numbers.h"

#include <QByteArray>
#include <QList>

#include <optional>

namespace {

// The numbers of the ratio text, in order. Digits are gathered into a work text in which every
// run of other bytes becomes one "/"; the last byte is not examined, and a number counts only
// when a "/" follows it. A leading non-digit makes the first number empty.
QList<QByteArray> ratioNumbers(const QString& ratioText) {
    const QByteArray bytes = gbk::encode(ratioText);
    QByteArray work;
    for (qsizetype i = 0; i + 1 < bytes.size(); ++i) {
        const char byte = bytes.at(i);
        if (byte >= '0' && byte <= '9') {
            work.append(byte);
        } else if (!work.endsWith('/')) {
            work.append('/');
        }
    }
    QList<QByteArray> numbers = work.split('/');
    numbers.removeLast();  // the text after the last "/" has no "/" after it
    return numbers;
}

std::optional<QByteArray> numberAt(const QList<QByteArray>& numbers, qsizetype index) {
    if (index >= numbers.size()) {
        return std::nullopt;
    }
    return numbers.at(index);
}

std::optional<int> wholeAt(const QList<QByteArray>& numbers, qsizetype index) {
    const auto text = numberAt(numbers, index);
    return text ? num::parseInt(QString::fromLatin1(*text)) : std::nullopt;
}

std::optional<double> valueAt(const QList<QByteArray>& numbers, qsizetype index) {
    const auto text = numberAt(numbers, index);
    return text ? num::parse(QString::fromLatin1(*text)) : std::nullopt;
}

// a x b as its shortest general text reads back: the product on the decimal grid.
std::optional<double> product(double a, double b) {
    return num::parse(num::general(a * b));
}

// The value when its shortest general text reads as a whole number.
std::optional<qint64> whole(std::optional<double> value) {
    if (!value) {
        return std::nullopt;
    }
    const auto integer = num::parseInt(num::general(*value));
    return integer ? std::optional<qint64>(*integer) : std::nullopt;
}

QString part(qint64 count, const QString& unit) {
    return count != 0 ? QString::number(count) + unit : QString();
}

QString threeUnits(double q, const QList<QByteArray>& numbers, const QString& u1, const QString& u2,
                   const QString& u3) {
    const auto n2 = wholeAt(numbers, 1);
    const auto n3 = wholeAt(numbers, 2);
    if (!n2 || !n3 || *n2 == 0 || *n3 == 0) {
        return QString();
    }
    const auto inner = product(*n2, q);
    const auto total = inner ? whole(product(*n3, *inner)) : std::nullopt;
    if (!total) {
        return QString();
    }
    const qint64 middles = *total / *n3;  // C++ division truncates toward zero
    const qint64 big = middles / *n2;
    const qint64 middle = middles % *n2;
    const qint64 small = *total - big * *n2 * *n3 - middle * *n3;
    return part(big, u1) + part(middle, u2) + part(small, u3);
}

QString twoUnits(double q, const QList<QByteArray>& numbers, const QString& u1, const QString& u2) {
    const auto n2 = wholeAt(numbers, 1);
    if (n2 && *n2 != 0) {
        if (const auto total = whole(product(*n2, q))) {
            return part(*total / *n2, u1) + part(*total % *n2, u2);
        }
    }
    // A fractional total or an unusable N2: the quantity in small units, as a plain number.
    const auto n2Value = valueAt(numbers, 1);
    const auto small = n2Value ? product(q, *n2Value) : std::nullopt;
    return small ? num::general(*small) + u2 : QString();
}

// Six decimals after rounding to at most ten significant digits: 2.5 -> "2.500000".
QString sixDecimalsOfTenDigits(double value) {
    const int tenDigitPlaces = 9 - DecimalText(value).exponent();
    return num::fixed(num::round(value, qMin(6, tenDigitPlaces)), 6);
}

QString oneUnit(double q, const QList<QByteArray>& numbers, const QString& u1) {
    const auto n1 = valueAt(numbers, 0);
    const auto value = n1 ? product(*n1, q) : std::nullopt;
    // Formatting a finite number cannot fail, so the general-form fallback is never needed.
    return value ? sixDecimalsOfTenDigits(*value) + u1 : QString();
}

}  // namespace

QString CompositeQtyText(const QString& quantity, const QString& ratioText,
                         const QString& unitNames) {
    const QString names = unitNames.trimmed();
    const int namesLength = gbk::byteLength(names);
    if (namesLength != 2 && namesLength != 4 && namesLength != 6) {
        return QString();
    }
    const auto q = num::parse(quantity.trimmed());
    if (!q || *q == 0) {
        return QString();
    }
    const QList<QByteArray> numbers = ratioNumbers(ratioText.trimmed());
    const QString u1 = gbk::midBytes(names, 0, 2);
    const QString u2 = gbk::midBytes(names, 2, 2);
    const QString u3 = gbk::midBytes(names, 4, 2);
    switch (namesLength) {
        case 6:
            return threeUnits(*q, numbers, u1, u2, u3);
        case 4:
            return twoUnits(*q, numbers, u1, u2);
        default:
            return oneUnit(*q, numbers, u1);
    }
}
