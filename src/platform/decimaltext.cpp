#include "platform/decimaltext.h"

#include <charconv>

DecimalText::DecimalText(double value) {
    // "-d.ddddddddddddddde-308": sign, 15 digits, point, exponent.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::scientific, kDigits - 1);
    const char* p = buffer;
    if (*p == '-') {
        m_negative = true;
        ++p;
    }
    for (; p < result.ptr && *p != 'e'; ++p) {
        if (*p != '.') {
            m_digits[m_count++] = *p;
        }
    }
    // The buffer is not terminated: read the exponent up to where to_chars stopped.
    const char* exponent = p + 1;
    if (exponent < result.ptr && *exponent == '+') {
        ++exponent;
    }
    std::from_chars(exponent, result.ptr, m_exponent);
    trimZeros();
}

void DecimalText::roundTo(int decimals) {
    // Digits kept: those at powers of ten from m_exponent down to -decimals.
    const int kept = m_exponent + 1 + decimals;
    if (kept >= m_count) {
        return;
    }
    if (kept < 0) {
        m_count = 0;
        trimZeros();
        return;
    }
    const bool up = m_digits[kept] >= '5';
    m_count = kept;
    if (up) {
        int i = m_count - 1;
        while (i >= 0 && m_digits[i] == '9') {
            m_digits[i--] = '0';
        }
        if (i >= 0) {
            ++m_digits[i];
        } else {
            // 9.99 -> 10.0: the carry adds a leading digit.
            for (int j = m_count; j > 0; --j) {
                m_digits[j] = m_digits[j - 1];
            }
            m_digits[0] = '1';
            ++m_count;
            ++m_exponent;
        }
    }
    trimZeros();
}

void DecimalText::trimZeros() {
    while (m_count > 0 && m_digits[m_count - 1] == '0') {
        --m_count;
    }
    if (m_count == 0) {
        // Zero has no sign and no magnitude: never "-0".
        m_negative = false;
        m_exponent = 0;
    }
}
