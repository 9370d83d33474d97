#include "salemodel/linecalculator.h"

#include "platform/numbers.h"
#include "salemodel/salelines.h"

#include <cmath>

std::optional<qint64> LineCalculator::centsOf(double amount) {
    const double scaled = amount * 100;
    const double whole = std::round(scaled);
    // Past 15 digits a double holds no exact cents; a remainder means more than two decimals.
    if (std::abs(whole) >= 1e15 || std::abs(scaled - whole) > 1e-6) {
        return std::nullopt;
    }
    return static_cast<qint64>(whole);
}

double LineCalculator::recalcLines(SaleLines& lines, bool entryMode) {
    m_known.resize(size_t(lines.gridRowCount()));
    qint64 cents = 0;
    std::optional<double> others;
    for (int row = 1; row <= lines.lastRow(); ++row) {
        KnownLine& known = m_known[size_t(row)];
        if (known.stamp != lines.rowStamp(row) || known.entryMode != entryMode) {
            SaleLine line = lines.line(row);
            const double amount = line.recalc(entryMode);
            if (!(line == lines.line(row))) {
                lines.setLine(row, line);
            }
            known = {lines.rowStamp(row), entryMode, amount, centsOf(amount)};
        }
        if (known.cents) {
            cents += *known.cents;
        } else {
            others = num::add(others.value_or(0), known.amount);
        }
    }
    const double sum = double(cents) / 100;
    return others ? num::add(sum, *others) : sum;
}
