/*
 * Tests LineCalculator::recalcLines over a SaleLines grid. Each case writes the figures as text
 * through lineFromCells, recalculates, and then compares the formatted cells with the returned
 * total. With the entry-mode flag true, quantity, discount and price are normalised and the amount
 * becomes quantity × discount × price, rounded half away from zero to two places, except on bulk
 * lines. With the flag false, the stored amounts are summed as they stand. One calculator is
 * reused across calls to show that edits made through SaleLines::change and row-count changes
 * between recalculations are all seen.
 */
#include "salemodel/linecalculator.h"

#include "platform/numbers.h"
#include "salemodel/salelines.h"
#include "support/salelinecells.h"

#include <gtest/gtest.h>

namespace {

// The four cells as typed, in column order; an empty string is an empty cell.
struct Figures {
    const char* quantity;
    const char* discount;
    const char* price;
    const char* amount;
};

// before is written into the row and after is what the row must read afterwards; adds is the
// case's share of the expected total.
struct RecalcCase {
    const char* what;
    Figures before;
    const char* remark;
    Figures after;
    double adds;  // what the line adds to the total
};

// Builds the eight cells of a line: the first two and the seventh are empty, and the remark goes
// last, where the bulk marker is read.
SaleLine lineOf(const Figures& f, const char* remark) {
    return lineFromCells({QString(), QString(), QString::fromUtf8(f.quantity),
                          QString::fromUtf8(f.discount), QString::fromUtf8(f.price),
                          QString::fromUtf8(f.amount), QString(), QString::fromUtf8(remark)});
}

void writeLine(SaleLines& lines, int row, const Figures& f, const char* remark) {
    lines.setLine(row, lineOf(f, remark));
}

void expectFigures(const SaleLines& lines, int row, const Figures& expected, const char* what) {
    EXPECT_EQ(lines.cell(row, SaleLines::Quantity), QString::fromUtf8(expected.quantity)) << what;
    EXPECT_EQ(lines.cell(row, SaleLines::Discount), QString::fromUtf8(expected.discount)) << what;
    EXPECT_EQ(lines.cell(row, SaleLines::Price), QString::fromUtf8(expected.price)) << what;
    EXPECT_EQ(lines.cell(row, SaleLines::Amount), QString::fromUtf8(expected.amount)) << what;
}

const RecalcCase kEntryMode[] = {
    {"plain line", {"2", "1", "3.5", ""}, "", {"2", "1.00", "3.50", "7.00"}, 7},
    {"bulk line keeps its amount",
     {"3", "1.00", "2", "9.50"},
     "散装",
     {"3", "1.00", "2.00", "9.50"},
     9.5},
    {"bulk remark with blanks",
     {"3", "1", "2", "9.50"},
     " 散装 ",
     {"3", "1.00", "2.00", "9.50"},
     9.5},
    {"discount zero", {"2", "0", "3.5", "7.00"}, "", {"2", "0.00", "3.50", "0.00"}, 0},
    {"empty trailing line", {"", "", "", ""}, "", {"0", "0.00", "0.00", "0.00"}, 0},
    {"return line", {"-1", "1.00", "3.50", ""}, "", {"-1", "1.00", "3.50", "-3.50"}, -3.5},
    {"price half away from zero", {"1", "1", "1.005", ""}, "", {"1", "1.00", "1.01", "1.01"}, 1.01},
    {"amount half away from zero",
     {"0.5", "1", "2.25", ""},
     "",
     {"0.5", "1.00", "2.25", "1.13"},
     1.13},
    {"member factor", {"2", "0.9", "10", ""}, "", {"2", "0.90", "10.00", "18.00"}, 18},
    {"missing price", {"2", "1", "", "5.00"}, "", {"2", "1.00", "0.00", "0.00"}, 0},
    {"bulk line without an amount", {"1", "1", "2", ""}, "散装", {"1", "1.00", "2.00", ""}, 0},
};

// Rows are numbered from 1, so case i goes into row i + 1 and the grid gets one row more than
// there are cases. The expected total is summed with num::add and compared through num::general,
// so both sides use the same decimal arithmetic instead of comparing raw doubles.
TEST(LineCalculator, RecalcLinesNormalisesEachLineAndSumsWhatItCanRead) {
    SaleLines lines;
    lines.setGridRowCount(int(std::size(kEntryMode)) + 1);
    for (size_t i = 0; i < std::size(kEntryMode); ++i) {
        writeLine(lines, int(i) + 1, kEntryMode[i].before, kEntryMode[i].remark);
    }
    double expected = 0;
    for (const RecalcCase& c : kEntryMode) {
        expected = num::add(expected, c.adds);
    }
    const double total = LineCalculator().recalcLines(lines, true);
    for (size_t i = 0; i < std::size(kEntryMode); ++i) {
        expectFigures(lines, int(i) + 1, kEntryMode[i].after, kEntryMode[i].what);
    }
    EXPECT_EQ(num::general(total), num::general(expected));
}

// 2 × 3.5 + 1 × 5.5 = 12.5, and num::general prints it with no trailing zero.
TEST(LineCalculator, TwelveAndAHalfIsTheTotalWithoutATrailingZero) {
    SaleLines lines;
    lines.setGridRowCount(4);
    writeLine(lines, 1, {"2", "1", "3.5", ""}, "");
    writeLine(lines, 2, {"1", "1", "5.5", ""}, "");
    EXPECT_EQ(num::general(LineCalculator().recalcLines(lines, true)), "12.5");
    // The trailing empty line reads 0 and 0.00 afterwards.
    expectFigures(lines, 3, {"0", "0.00", "0.00", "0.00"}, "trailing line");
}

// Outside entry mode, amounts written with an exponent, surrounding blanks or twelve integer
// digits are parsed and summed: 10.1 − 10 + 0.005 + 100 + 2.5 − 0.105 + 123456789012.34 =
// 123456789114.84.
TEST(LineCalculator, StoredAmountsOfAnyFormAddUpAsDecimals) {
    const char* amounts[] = {"10.1", "-10", "0.005", "1E2", " 2.50 ", "-0.105", "123456789012.34"};
    SaleLines lines;
    lines.setGridRowCount(int(std::size(amounts)) + 1);
    double expected = 0;
    for (size_t i = 0; i < std::size(amounts); ++i) {
        writeLine(lines, int(i) + 1, {"1", "1", "1", amounts[i]}, "");
        expected = num::add(expected, *num::parse(QString::fromLatin1(amounts[i])));
    }
    EXPECT_EQ(num::general(LineCalculator().recalcLines(lines, false)), num::general(expected));
    EXPECT_EQ(num::general(expected), "123456789114.84");
}

// 2 × 3.5 would give 7, but outside entry mode the stored 5.00 is both the total and the cell.
TEST(LineCalculator, OutsideEntryModeAmountsStayAsStored) {
    SaleLines lines;
    writeLine(lines, 1, {"2", "1", "3.5", "5.00"}, "");
    EXPECT_EQ(LineCalculator().recalcLines(lines, false), 5);
    expectFigures(lines, 1, {"2", "1.00", "3.50", "5.00"}, "stored line");
}

TEST(LineCalculator, ARecalculationSeesEveryChangeSinceTheLastOne) {
    SaleLines lines;
    lines.setGridRowCount(3);
    writeLine(lines, 1, {"2", "1", "3.5", ""}, "");
    writeLine(lines, 2, {"1", "1", "", ""}, "");
    LineCalculator calculator;
    EXPECT_EQ(calculator.recalcLines(lines, true), 7);
    EXPECT_EQ(calculator.recalcLines(lines, true), 7);
    lines.change(2, [](SaleLine& line) { line.price = 1.5; });
    lines.change(1, [](SaleLine& line) { line.quantity = 3.0; });
    EXPECT_EQ(calculator.recalcLines(lines, true), 12);
    lines.change(1, [](SaleLine& line) { line.amount = 1.0; });
    EXPECT_EQ(calculator.recalcLines(lines, false), 2.5);  // outside entry mode: as stored
    lines.setGridRowCount(2);
    lines.setGridRowCount(3);
    EXPECT_EQ(calculator.recalcLines(lines, true), 10.5);  // line 2 is a new, empty line
}

// amountStep writes an amount only when quantity, discount and price are all present and the line
// is not bulk: 3 × 1.00 × 3.50 = 10.50. In every other case the stored amount stays.
TEST(LineCalculator, AmountStepLeavesWhatItCannotCompute) {
    const struct {
        Figures before;
        const char* remark;
        const char* amount;
    } cases[] = {
        {{"3", "1.00", "3.50", ""}, "", "10.50"},
        {{"", "1.00", "3.50", "7.00"}, "", "7.00"},       // no quantity yet
        {{"3", "", "3.50", "7.00"}, "", "7.00"},          // no discount
        {{"3", "1.00", "", "7.00"}, "", "7.00"},          // no price
        {{"3", "1.00", "3.50", "9.50"}, "散装", "9.50"},  // bulk line
    };
    for (const auto& c : cases) {
        SaleLines lines;
        writeLine(lines, 1, c.before, c.remark);
        lines.change(1, [](SaleLine& line) { line.amountStep(); });
        EXPECT_EQ(lines.cell(1, SaleLines::Amount), QString::fromUtf8(c.amount));
    }
}

TEST(LineCalculator, ADroppedLineShowsZeroAndAddsNothing) {
    SaleLines lines;
    lines.setGridRowCount(3);
    writeLine(lines, 1, {"2", "1", "3.5", ""}, "");
    writeLine(lines, 2, {"1", "1", "4", "4.00"}, "");
    lines.change(2, [](SaleLine& line) { line.drop(); });
    EXPECT_EQ(LineCalculator().recalcLines(lines, true), 7);
    EXPECT_EQ(cellsOf(lines, 2), QStringList(8, QStringLiteral("0")));
}

}  // namespace
