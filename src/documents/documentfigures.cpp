#include "documents/documentfigures.h"

#include "documents/saledocumenterror.h"
#include "platform/numbers.h"

namespace documentfigures {

double require(const QString& text, const QString& what) {
    const auto value = num::parse(text);
    if (!value) {
        throw SaleDocumentError(QStringLiteral("%1“%2”不是有效的数字。").arg(what, text));
    }
    return *value;
}

double product(double a, double b) {
    return num::parse(num::general(a * b)).value_or(0.0);
}

QVariant bound(double value) {
    const double shown = num::parse(num::general(value)).value_or(0.0);
    return QVariant(shown == 0.0 ? 0.0 : shown);
}

QString text(const QString& value) {
    return value.isNull() ? QStringLiteral("") : value;
}

}  // namespace documentfigures
