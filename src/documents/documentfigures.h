#pragma once

#include <QString>

// The figures of a sale document on their way into SQL: read strictly from the text the screen
// shows and computed on the decimal grid. (stored:: binds them.)
namespace documentfigures {

// The number a figure's text holds. A text that is not a number stops the operation whole:
// SaleDocumentError naming `what` and the text.
double require(const QString& text, const QString& what);
// The same for a box the screen may leave empty, which counts as 0.
double requireOrZero(const QString& box, const QString& what);
// a x b as its shortest decimal text reads back: 3 x 1.1 is 3.3, not 3.3000000000000003.
double product(double a, double b);

}  // namespace documentfigures
