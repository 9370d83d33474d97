#pragma once

#include <QString>

#include <optional>

// The one number representation of the till: double, read and written through its shortest
// decimal text (15 significant digits), rounded half away from zero on that decimal value.
// 1.005 -> "1.01", 2.675 -> "2.68", -1.5 at no decimals -> "-2". Sums and differences go
// through add() and subtract(), which keep them on the decimal grid: subtract(10.1, 10) is 0.1,
// where the plain double 10.1 - 10 shows as 0.0999999999999996.
namespace num {

// Strict reading of a number typed or stored as text. Surrounding blanks are allowed;
// anything else that is not a decimal number (optionally with an exponent) gives nullopt.
std::optional<double> parse(const QString& text);
// Strict whole-number reading (settings keys): surrounding blanks allowed, sign allowed.
std::optional<int> parseInt(const QString& text);
// Shortest general form, up to 15 significant digits, no trailing zeros: 12.5, 0, -3,
// 1E20 for very large magnitudes.
QString general(double value);
// Fixed form with `decimals` places ("0.00" is fixed(v, 2)), half away from zero.
QString fixed(double value, int decimals);
// The value rounded half away from zero at `decimals` places, on its decimal text.
double round(double value, int decimals);
// a + b and a - b as decimal arithmetic on the operands' texts gives them: the result is
// rounded at the 15th significant digit of the larger operand, which drops the binary noise
// that cancellation would otherwise bring into view (10.1 - 10, 100.7 - 100).
double add(double a, double b);
double subtract(double a, double b);

}  // namespace num
