#pragma once

#include <QString>
#include <QVariant>

// The figures of a sale document on their way into SQL: read strictly from the text the screen
// shows, computed on the decimal grid, and bound as the number their shortest text reads as.
namespace documentfigures {

// The number a figure's text holds. A text that is not a number stops the operation whole:
// SaleDocumentError naming `what` and the text.
double require(const QString& text, const QString& what);
// a x b as its shortest decimal text reads back: 3 x 1.1 is 3.3, not 3.3000000000000003.
double product(double a, double b);
// The value to bind for a numeric column: its shortest general text read back, never -0.
QVariant bound(double value);

// A text for a text column: an empty text is stored as '', never as NULL (a null QString would
// bind as NULL, and the back office compares these columns with '').
QString text(const QString& value);

}  // namespace documentfigures
