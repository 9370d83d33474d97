#include "documents/documentfigures.h"

#include "data/storedvalues.h"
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

double requireOrZero(const QString& box, const QString& what) {
    return require(stored::zeroWhenEmpty(box), what);
}

double product(double a, double b) {
    return num::parse(num::general(a * b)).value_or(0.0);
}

}  // namespace documentfigures
