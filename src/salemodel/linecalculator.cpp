/*
 * Sums line amounts as whole cents where each amount is one, and decimally otherwise. It also
 * caches each row's amount by row stamp and mode, so recalcLines reworks only the rows that
 * changed.
 */
#include "salemodel/linecalculator.h"

#include "platform/numbers.h"
#include "salemodel/salelines.h"

#include <cmath>

// Example: 12.345 scales to 1234.5, leaving a remainder of 0.5, so nullopt; 12.34 gives 1234.
std::optional<qint64> LineCalculator::centsOf(double amount) {
    const double scaled = amount * 100;
    const double whole = std::round(scaled);
    // Past 15 digits a double holds no exact cents; a remainder means more than two decimals.
    if (std::abs(whole) >= 1e15 || std::abs(scaled - whole) > 1e-6) {
        return std::nullopt;
    }
    return static_cast<qint64>(whole);
}

void LineCalculator::Sum::add(double amount, const std::optional<qint64>& cents) {
    if (cents) {
        m_cents += *cents;
    } else {
        m_others = num::add(m_others.value_or(0), amount);
    }
}

double LineCalculator::Sum::value() const {
    const double sum = double(m_cents) / 100;
    return m_others ? num::add(sum, *m_others) : sum;
}

double LineCalculator::recalcLines(SaleLines& lines, bool entryMode) {
    // One slot per grid row, slot 0 unused, so m_known[row] indexes directly.
    m_known.resize(size_t(lines.gridRowCount()));
    Sum sum;
    for (int row = 1; row <= lines.lastRow(); ++row) {
        KnownLine& known = m_known[size_t(row)];
        if (known.stamp != lines.rowStamp(row) || known.entryMode != entryMode) {
            SaleLine line = lines.line(row);
            const double amount = line.recalc(entryMode);
            if (!(line == lines.line(row))) {
                lines.setLine(row, line);
            }
            // The stamp is read after setLine has given the row a new one, so the next call finds
            // the row unchanged.
            known = {lines.rowStamp(row), entryMode, amount, centsOf(amount)};
        }
        sum.add(known.amount, known.cents);
    }
    return sum.value();
}

double LineCalculator::total(const SaleLines& lines) {
    Sum sum;
    for (const SaleLine& line : lines.all()) {
        const double amount = line.dropped ? 0 : line.amount.value_or(0);
        sum.add(amount, centsOf(amount));
    }
    return sum.value();
}
