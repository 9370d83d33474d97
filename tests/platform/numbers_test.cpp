/*
 * Tests the num helpers. `general` prints up to 15 significant digits in the shortest form,
 * switching to E notation for large and tiny magnitudes. `fixed` and `round` round half away from
 * zero as on decimal text. `add` and `subtract` give results that land on the decimal value.
 * `parse` and `parseInt` accept only plain decimal or whole-number texts.
 */
#include "platform/numbers.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace {

// E notation starts at 1E15 and below 0.0001: 0.0001 stays plain, while 0.00001 becomes 1E-5.
// Negative zero prints "0". 999999999999999.9 rounds to 15 digits as 1E15 and so switches form.
TEST(Numbers, GeneralIsTheShortestFormOfFifteenDigits) {
    const struct {
        double value;
        const char* expected;
    } rows[] = {
        {12.5, "12.5"},
        {0.0, "0"},
        {-0.0, "0"},
        {-3.0, "-3"},
        {100.0, "100"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3.0, "0.333333333333333"},
        {-2.0 / 3.0, "-0.666666666666667"},
        {123456789012345.0, "123456789012345"},
        {250000000000000.0, "250000000000000"},
        {1e15, "1E15"},
        {1234567890123456.0, "1.23456789012346E15"},
        {1e20, "1E20"},
        {-1.5e20, "-1.5E20"},
        {0.0001, "0.0001"},
        {-0.00012, "-0.00012"},
        {0.00001, "1E-5"},
        {1.5e-5, "1.5E-5"},
        {-1.5e-7, "-1.5E-7"},
        {999999999999999.9, "1E15"},  // rounds up into the next power of ten
        {DBL_MAX, "1.79769313486232E308"},
        {std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
        {std::numeric_limits<double>::quiet_NaN(), "NAN"},
        {-std::numeric_limits<double>::infinity(), "-INF"},
        // Plain double arithmetic shows its noise; subtract() is what removes it.
        {10.1 - 10.0, "0.0999999999999996"},
        {num::subtract(10.1, 10.0), "0.1"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(num::general(row.value), row.expected) << row.expected;
    }
}

// One row is shared by both `fixed` and `round`: a value, the decimal places wanted, and the
// expected text.
struct Rounding {
    double value;
    int decimals;
    const char* text;
};

// Rows such as 1.005 and 2.675 are stored in binary just below the half, yet must still round up.
// Rows like 10.1 − 10.0 carry noise that must vanish.
const Rounding kRoundings[] = {
    {1.005, 2, "1.01"},
    {2.675, 2, "2.68"},
    {-2.675, 2, "-2.68"},
    {0.125, 2, "0.13"},
    {-1.5, 0, "-2"},
    {0.5, 0, "1"},
    {-0.5, 0, "-1"},
    {2.5, 0, "3"},
    {99.5, 0, "100"},
    {1.45, 1, "1.5"},
    {9.995, 2, "10.00"},
    {-0.004, 2, "0.00"},
    {-0.005, 2, "-0.01"},
    {0.0004, 2, "0.00"},
    {1e-10, 2, "0.00"},
    {0.0, 2, "0.00"},
    {12.5, 2, "12.50"},
    {123.456, 0, "123"},
    {1234.5678, 3, "1234.568"},
    {1e16, 2, "10000000000000000.00"},
    {1.5e20, 0, "150000000000000000000"},
    {10.1 - 10.0, 1, "0.1"},
    {10.1 - 10.0, 2, "0.10"},
    {-1234567.891, 2, "-1234567.89"},
};

TEST(Numbers, FixedRoundsHalfAwayFromZeroOnTheDecimalText) {
    for (const Rounding& row : kRoundings) {
        EXPECT_EQ(num::fixed(row.value, row.decimals), row.text)
            << row.value << " at " << row.decimals;
    }
}

// `round` must equal the double of `fixed`'s text and never return negative zero. Negative
// decimals round to tens or hundreds, so 1250 becomes 1300 and −1249 becomes −1200.
TEST(Numbers, RoundGivesTheDoubleOfTheFixedText) {
    for (const Rounding& row : kRoundings) {
        const double rounded = num::round(row.value, row.decimals);
        EXPECT_EQ(rounded, std::stod(row.text)) << row.value << " at " << row.decimals;
        EXPECT_FALSE(rounded == 0 && std::signbit(rounded)) << row.value;
    }
    EXPECT_EQ(num::round(1250.0, -2), 1300.0);
    EXPECT_EQ(num::round(-1249.0, -2), -1200.0);
}

// Against whole-number arithmetic: every amount of thousandths from -20 to 20, rounded to
// hundredths, the way a cashier would round it on paper.
TEST(Numbers, FixedAgreesWithDecimalArithmeticOnThousandths) {
    // The expected text is built in whole numbers. For example, thousandths −1005 gives magnitude
    // (1005 + 5) / 10 = 101, which is "-1.01". For −4, (4 + 5) / 10 = 0 gives "0.00" without a
    // sign. ASSERT stops at the first mismatch instead of reporting thousands of them.
    for (int thousandths = -20000; thousandths <= 20000; ++thousandths) {
        const double value = thousandths / 1000.0;
        const int magnitude = (std::abs(thousandths) + 5) / 10;  // hundredths, half up
        const bool negative = thousandths < 0 && magnitude != 0;
        const std::string expected = (negative ? "-" : "") + std::to_string(magnitude / 100) + "." +
                                     char('0' + magnitude / 10 % 10) + char('0' + magnitude % 10);
        ASSERT_EQ(num::fixed(value, 2).toStdString(), expected) << thousandths;
        ASSERT_EQ(num::round(value, 2), std::stod(expected)) << thousandths;
    }
}

// Each result must equal the decimal literal exactly and never be negative zero. For instance,
// 5.55 − 5.55 is +0, and 1e20 + 1 stays 1e20.
TEST(Numbers, SumsAndDifferencesStayOnTheDecimalGrid) {
    const struct {
        double result;
        double expected;
    } rows[] = {
        {num::subtract(10.1, 10.0), 0.1}, {num::subtract(100.7, 100.0), 0.7},
        {num::subtract(0.3, 0.1), 0.2},   {num::subtract(20.0, 25.0), -5.0},
        {num::add(0.1, 0.2), 0.3},        {num::add(1.1, 2.2), 3.3},
        {num::add(-10.1, 10.0), -0.1},    {num::add(1e20, 1.0), 1e20},
        {num::add(0.0, 0.1), 0.1},        {num::subtract(1e-20, 0.0), 1e-20},
        {num::subtract(5.55, 5.55), 0.0},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.result, row.expected);
        EXPECT_FALSE(row.result == 0 && std::signbit(row.result));
    }
}

// Surrounding blanks, a sign, an exponent and a bare leading or trailing point are all accepted.
// 1e-400 underflows to 0 and is accepted, but 1e999 overflows and is rejected. Commas, hex, inf,
// nan, full-width digits and underscores are rejected.
TEST(Numbers, ParseReadsDecimalTextsOnly) {
    const struct {
        const char* text;
        double value;
    } accepted[] = {
        {"12.5", 12.5},
        {" 12.5 ", 12.5},
        {"\t-3\t", -3.0},
        {"+4", 4.0},
        {"1e3", 1000.0},
        {"1.5E-5", 1.5e-5},
        {".5", 0.5},
        {"5.", 5.0},
        {"0001.50", 1.5},
        {"-0", 0.0},
        {"1E+2", 100.0},
        {"1e-400", 0.0},
        {"123456789012345", 123456789012345.0},
    };
    for (const auto& row : accepted) {
        const std::optional<double> value = num::parse(QString::fromUtf8(row.text));
        ASSERT_TRUE(value.has_value()) << row.text;
        EXPECT_EQ(*value, row.value) << row.text;
    }
    const char* rejected[] = {"",     "  ",  "1.2.3", "abc",  "1,5",   "0x10",  "inf",  "nan",
                              "-inf", "-",   "+",     ".",    "-.",    "1e",    "e5",   "1e+",
                              "1 2",  "--1", "+-1",   "1.5x", "12abc", "1e999", "１２", "1_000"};
    for (const char* text : rejected) {
        EXPECT_FALSE(num::parse(QString::fromUtf8(text)).has_value()) << text;
    }
}

// Only texts in the 32-bit int range pass, so 2147483648 fails. Points, exponents and hex are
// rejected even when their value is whole.
TEST(Numbers, ParseIntReadsWholeNumbersOnly) {
    const struct {
        const char* text;
        int value;
    } accepted[] = {
        {"42", 42},
        {" -7 ", -7},
        {"+3", 3},
        {"0", 0},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
    };
    for (const auto& row : accepted) {
        const std::optional<int> value = num::parseInt(QString::fromUtf8(row.text));
        ASSERT_TRUE(value.has_value()) << row.text;
        EXPECT_EQ(*value, row.value) << row.text;
    }
    const char* rejected[] = {"1.0", "",  "abc", "99999999999", "2147483648", "1e3",
                              " ",   "+", "1 2", "0x1",         "5.",         "--5"};
    for (const char* text : rejected) {
        EXPECT_FALSE(num::parseInt(QString::fromUtf8(text)).has_value()) << text;
    }
}

// What general() writes, parse() reads back as the same 15-digit value.
TEST(Numbers, GeneralTextReadsBackUnchanged) {
    // 1234567890123456 prints as 1.23456789012346E15 and must read back to a value that prints the
    // same.
    const double values[] = {
        12.5, -3, 0.1, 1e20, 1.5e-5, 123456.789, -9.87654321012345e-3, 1234567890123456.0};
    for (double value : values) {
        const QString text = num::general(value);
        const std::optional<double> back = num::parse(text);
        ASSERT_TRUE(back.has_value()) << text.toStdString();
        EXPECT_EQ(num::general(*back), text);
    }
}

}  // namespace
