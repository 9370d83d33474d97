#pragma once

#include <QChar>
#include <QString>

// The quantity box Edit7: the quantity each scanned product adds.
namespace quantitybox {

// Digits, the decimal point, Backspace and the delete character (Ctrl+Backspace) may be typed.
bool accepts(QChar ch);

struct Left {
    QString text;     // what the box holds after it was left
    QString message;  // shown to the cashier, or empty
};

// Leaving the box: empty becomes "1"; a value not above zero is refused with a message and
// becomes "1". A text that is no number at all (1.2.3, a lone ".") also becomes "1", without a
// message: the box only takes digits and points, so it is a slip of the keys.
Left left(const QString& text);

}  // namespace quantitybox
