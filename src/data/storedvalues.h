#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

// How the till's values become the values of the business database's columns, and back. One
// place for the conventions every stored row follows: texts are trimmed where the screen's
// boxes are stored and never NULL, figures are bound as the number their shortest text reads
// as, and the approval flag is the text '0' or '1'.
namespace stored {

// 审核标志 (and the like) of a document being entered, held or reopened, and of one approved.
inline const QString kOpen = QStringLiteral("0");
inline const QString kApproved = QStringLiteral("1");

// The value of a text column: the text as it is, '' for a null text (the back office compares
// these columns with '', and a null QString would bind as NULL).
QString text(const QString& value);
// A screen box as stored: trimmed, '' when empty.
QString trimmed(const QString& box);
// A figure box as stored: trimmed, "0" when empty.
QString zeroWhenEmpty(const QString& box);
// The value of a numeric column: the number its shortest general text reads as, never -0, so
// 3 x 1.1 is stored as 3.3, not 3.3000000000000003.
QVariant number(double value);

// A figure the till may not have yet (an empty cell of the grid) is stored as 0.
QVariant figure(const std::optional<double>& value);
// Dates yyyy-MM-dd and date-times yyyy-MM-dd hh:mm:ss, as the date columns take them.
QString date(const QDate& day);
QString dateTime(const QDateTime& moment);

// A value read back as the screen shows it: dates yyyy-MM-dd, date-times
// yyyy-MM-dd hh:mm:ss, numbers in their shortest form, NULL as "".
QString readText(const QVariant& value);
// A numeric column read back: nullopt for NULL or a text that is not a number.
std::optional<double> readNumber(const QVariant& value);

}  // namespace stored
