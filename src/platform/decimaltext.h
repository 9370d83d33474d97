#pragma once

#include <array>
#include <cstddef>

// A finite double as its decimal text of 15 significant digits, the form in which the till
// reads, rounds and shows every number. Lives on the stack: the grid recalculates on every
// key press.
class DecimalText {
public:
    static constexpr int kDigits = 15;

    explicit DecimalText(double value);

    bool isZero() const { return m_count == 0; }
    bool negative() const { return m_negative; }
    // Power of ten of the first digit: 1 for 12.5, -2 for 0.034.
    int exponent() const { return m_exponent; }
    // Significant digits without trailing zeros ("125" for 12.5), not NUL-terminated.
    const char* digits() const { return m_digits.data(); }
    int digitCount() const { return m_count; }

    // Rounds half away from zero so that no digit is left below 10^-decimals; a negative
    // `decimals` rounds to tens, hundreds...
    void roundTo(int decimals);

private:
    void trimZeros();

    std::array<char, kDigits + 1> m_digits{};
    int m_count = 0;
    int m_exponent = 0;
    bool m_negative = false;
};
