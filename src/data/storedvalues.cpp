/*
 * Converts between the till's values and the values of the business database's columns. Texts
 * become non-null strings, doubles are rounded through their shortest general text, and dates are
 * formatted as yyyy-MM-dd texts. The read functions turn a column's QVariant back into the
 * screen's text or a number.
 */
#include "data/storedvalues.h"

#include "platform/numbers.h"

#include <QDate>
#include <QDateTime>

namespace stored {

QString text(const QString& value) {
    return value.isNull() ? QStringLiteral("") : value;
}

QString trimmed(const QString& box) {
    return text(box.trimmed());
}

QString zeroWhenEmpty(const QString& box) {
    const QString value = box.trimmed();
    return value.isEmpty() ? QStringLiteral("0") : value;
}

QVariant number(double value) {
    // value_or(0.0) stores 0 for any text num::parse refuses.
    const double shown = num::parse(num::general(value)).value_or(0.0);
    // -0.0 compares equal to 0.0, so a negative zero is replaced by a positive one here.
    return QVariant(shown == 0.0 ? 0.0 : shown);
}

QVariant figure(const std::optional<double>& value) {
    return number(value.value_or(0.0));
}

QString date(const QDate& day) {
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

QString dateTime(const QDateTime& moment) {
    return moment.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

QString readText(const QVariant& value) {
    if (value.isNull()) {
        return QString();
    }
    switch (value.typeId()) {
        case QMetaType::QDate:
            return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        case QMetaType::QDateTime:
            return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            return num::general(value.toDouble());
        default:
            return value.toString();
    }
}

std::optional<double> readNumber(const QVariant& value) {
    if (value.isNull()) {
        return std::nullopt;
    }
    // Read through toString, so a number held as text and one held as a number give the same
    // result.
    return num::parse(value.toString());
}

}  // namespace stored
