/*
 * Builds a stamped number by stripping every non-digit from the formatted date and time and
 * joining the digits after the prefix.
 */
#include "common/makestampedno.h"

namespace {

QString digitsOf(const QString& text) {
    QString digits;
    for (QChar ch : text) {
        // Only ASCII digits are kept, so the separators of any date format drop out.
        if (ch >= u'0' && ch <= u'9') {
            digits.append(ch);
        }
    }
    return digits;
}

}  // namespace

QString MakeStampedNo(const QString& prefix, const QString& shortDateFormat, const QDateTime& now) {
    return prefix + digitsOf(now.date().toString(shortDateFormat)) +
           digitsOf(now.time().toString(QStringLiteral("hh:mm:ss")));
}
