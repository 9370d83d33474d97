#include "platform/numbers.h"

#include "platform/decimaltext.h"

#include <QVarLengthArray>

#include <charconv>
#include <cmath>

namespace num {

namespace {

// Only ASCII blanks: a full-width space typed into a box is not a blank to a number reader.
bool isBlank(QChar ch) {
    return ch == u' ' || ch == u'\t' || ch == u'\r' || ch == u'\n';
}

QStringView trimmedBlanks(QStringView text) {
    while (!text.isEmpty() && isBlank(text.front())) {
        text = text.sliced(1);
    }
    while (!text.isEmpty() && isBlank(text.back())) {
        text.chop(1);
    }
    return text;
}

bool isDigit(QChar ch) {
    return ch >= u'0' && ch <= u'9';
}

using Buffer = QVarLengthArray<char, 64>;

// Copies a text of the form [sign] digits [. digits] [e [sign] digits] into `out` without a
// leading "+" (which std::from_chars refuses). False for anything else: "", ".", "1.2.3",
// "1,5", "0x10", "inf", "nan", "1e".
bool copyDecimal(QStringView text, Buffer& out, bool wholeOnly) {
    qsizetype pos = 0;
    const auto digitsFrom = [&](qsizetype& at) {
        const qsizetype begin = at;
        while (at < text.size() && isDigit(text[at])) {
            out.append(char(text[at++].unicode()));
        }
        return at - begin;
    };
    if (pos < text.size() && (text[pos] == u'+' || text[pos] == u'-')) {
        if (text[pos] == u'-') {
            out.append('-');
        }
        ++pos;
    }
    qsizetype mantissa = digitsFrom(pos);
    if (!wholeOnly && pos < text.size() && text[pos] == u'.') {
        out.append('.');
        ++pos;
        mantissa += digitsFrom(pos);
    }
    if (mantissa == 0) {
        return false;
    }
    if (!wholeOnly && pos < text.size() && (text[pos] == u'e' || text[pos] == u'E')) {
        out.append('e');
        ++pos;
        if (pos < text.size() && (text[pos] == u'+' || text[pos] == u'-')) {
            out.append(char(text[pos++].unicode()));
        }
        if (digitsFrom(pos) == 0) {
            return false;
        }
    }
    return pos == text.size();
}

// A number too small for a double reads as zero; one too large is refused.
bool isUnderflow(const Buffer& text) {
    const char* p = text.constData();
    const char* end = p + text.size();
    if (p < end && *p == '-') {
        ++p;
    }
    long long exponent = -1;  // power of ten of the first significant digit
    bool seenPoint = false;
    bool seenDigit = false;
    long long leading = 0;
    for (; p < end && *p != 'e'; ++p) {
        if (*p == '.') {
            seenPoint = true;
        } else if (!seenDigit && *p == '0') {
            if (seenPoint) {
                ++leading;
            }
        } else {
            if (!seenDigit) {
                exponent = seenPoint ? -leading - 1 : 0;
                seenDigit = true;
            } else if (!seenPoint) {
                ++exponent;
            }
        }
    }
    if (p == end) {
        return exponent < 0;
    }
    const char* from = p + (p[1] == '+' ? 2 : 1);
    long long written = 0;
    if (std::from_chars(from, end, written).ec != std::errc()) {
        return *from == '-';  // an exponent beyond any long long
    }
    return exponent + written < 0;
}

QString text(const char* data, qsizetype size) {
    return QString::fromLatin1(data, size);
}

QString nonFinite(double value) {
    if (std::isnan(value)) {
        return QStringLiteral("NAN");
    }
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// Keeps `decimals` within what a double can carry, so the text buffers stay bounded.
constexpr int kMaxDecimals = 340;

}  // namespace

std::optional<double> parse(const QString& text) {
    Buffer buffer;
    if (!copyDecimal(trimmedBlanks(text), buffer, false)) {
        return std::nullopt;
    }
    double value = 0;
    const auto result =
        std::from_chars(buffer.constData(), buffer.constData() + buffer.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        if (!isUnderflow(buffer)) {
            return std::nullopt;
        }
        return 0.0;
    }
    if (result.ec != std::errc() || result.ptr != buffer.constData() + buffer.size() ||
        !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<int> parseInt(const QString& text) {
    Buffer buffer;
    if (!copyDecimal(trimmedBlanks(text), buffer, true)) {
        return std::nullopt;
    }
    int value = 0;
    const auto result =
        std::from_chars(buffer.constData(), buffer.constData() + buffer.size(), value);
    if (result.ec != std::errc() || result.ptr != buffer.constData() + buffer.size()) {
        return std::nullopt;
    }
    return value;
}

QString general(double value) {
    if (!std::isfinite(value)) {
        return nonFinite(value);
    }
    const DecimalText decimal(value);
    if (decimal.isZero()) {
        return QStringLiteral("0");
    }
    char out[40];
    int n = 0;
    if (decimal.negative()) {
        out[n++] = '-';
    }
    const char* digits = decimal.digits();
    const int count = decimal.digitCount();
    const int exponent = decimal.exponent();
    if (exponent >= DecimalText::kDigits || exponent < -4) {
        // 1E20, -1.5E-5
        out[n++] = digits[0];
        if (count > 1) {
            out[n++] = '.';
            for (int i = 1; i < count; ++i) {
                out[n++] = digits[i];
            }
        }
        out[n++] = 'E';
        n = int(std::to_chars(out + n, out + sizeof out, exponent).ptr - out);
    } else if (exponent < 0) {
        out[n++] = '0';
        out[n++] = '.';
        for (int i = -1; i > exponent; --i) {
            out[n++] = '0';
        }
        for (int i = 0; i < count; ++i) {
            out[n++] = digits[i];
        }
    } else {
        for (int i = 0; i <= exponent; ++i) {
            out[n++] = i < count ? digits[i] : '0';
        }
        if (count > exponent + 1) {
            out[n++] = '.';
            for (int i = exponent + 1; i < count; ++i) {
                out[n++] = digits[i];
            }
        }
    }
    return text(out, n);
}

QString fixed(double value, int decimals) {
    if (!std::isfinite(value)) {
        return nonFinite(value);
    }
    decimals = qBound(0, decimals, kMaxDecimals);
    DecimalText decimal(value);
    decimal.roundTo(decimals);
    const char* digits = decimal.digits();
    const int count = decimal.digitCount();
    const int exponent = decimal.exponent();
    // Digit at power of ten p, zero outside the significant digits.
    const auto digitAt = [&](int p) {
        const int index = exponent - p;
        return index >= 0 && index < count ? digits[index] : '0';
    };
    // 309 integer digits at most, a sign, a point and the decimals.
    QVarLengthArray<char, 64> out;
    if (decimal.negative()) {
        out.append('-');
    }
    for (int p = qMax(exponent, 0); p >= 0; --p) {
        out.append(digitAt(p));
    }
    if (decimals > 0) {
        out.append('.');
        for (int p = -1; p >= -decimals; --p) {
            out.append(digitAt(p));
        }
    }
    return text(out.constData(), out.size());
}

double round(double value, int decimals) {
    if (!std::isfinite(value)) {
        return value;
    }
    DecimalText decimal(value);
    decimal.roundTo(qBound(-kMaxDecimals, decimals, kMaxDecimals));
    if (decimal.isZero()) {
        return 0.0;
    }
    // "-ddde-2": the kept digits as a whole number times a power of ten.
    char buffer[40];
    int n = 0;
    if (decimal.negative()) {
        buffer[n++] = '-';
    }
    for (int i = 0; i < decimal.digitCount(); ++i) {
        buffer[n++] = decimal.digits()[i];
    }
    buffer[n++] = 'e';
    const int scale = decimal.exponent() - decimal.digitCount() + 1;
    n = int(std::to_chars(buffer + n, buffer + sizeof buffer, scale).ptr - buffer);
    double result = 0;
    if (std::from_chars(buffer, buffer + n, result).ec != std::errc()) {
        return value;  // the rounded text lies beyond the range of a double
    }
    return result;
}

namespace {

// The decimal grid of a sum: the 15th significant digit of the larger operand. Below it the
// double carries only the noise of the operands' binary form.
double onOperandGrid(double result, double a, double b) {
    if (!std::isfinite(result)) {
        return result;
    }
    const DecimalText da(a);
    const DecimalText db(b);
    if (da.isZero() && db.isZero()) {
        return result;
    }
    const int exponent = da.isZero()   ? db.exponent()
                         : db.isZero() ? da.exponent()
                                       : qMax(da.exponent(), db.exponent());
    return round(result, DecimalText::kDigits - 1 - exponent);
}

}  // namespace

double add(double a, double b) {
    return onOperandGrid(a + b, a, b);
}

double subtract(double a, double b) {
    return onOperandGrid(a - b, a, b);
}

}  // namespace num
