/*
 * Computes line amounts and the sale total from grid text. amountText multiplies the three parsed
 * figures, and amountStep and recalcLine write the results back into SaleLines cells. recalcLines
 * walks every row and reuses the cached KnownLine of a row whose stamp and mode are unchanged.
 * Amounts with at most two decimals are summed exactly as cents, and the rest are added as
 * doubles.
 */
#include "sale/linecalculator.h"

#include "documents/salelines.h"
#include "platform/numbers.h"

std::optional<QString> LineCalculator::amountText(const QString& quantity, const QString& price,
                                                  const QString& discount) {
    const auto q = num::parse(quantity);
    const auto p = num::parse(price);
    const auto d = num::parse(discount);
    if (!q || !p || !d) {
        return std::nullopt;
    }
    // For example quantity "2", price "3.50" and discount "0.9" give "6.30".
    return num::fixed(*q * *p * *d, 2);
}

bool LineCalculator::isBulk(const SaleLines& lines, int row) {
    return lines.cell(row, SaleLines::Remark).trimmed() == SaleLines::kBulkRemark;
}

void LineCalculator::amountStep(SaleLines& lines, int row) {
    // A bulk line keeps the amount from its label, and a line with no quantity yet is left alone.
    if (isBulk(lines, row) || lines.cell(row, SaleLines::Quantity).isEmpty()) {
        return;
    }
    const auto amount =
        amountText(lines.cell(row, SaleLines::Quantity), lines.cell(row, SaleLines::Price),
                   lines.cell(row, SaleLines::Discount));
    if (amount) {
        lines.setCell(row, SaleLines::Amount, *amount);
    }
}

std::optional<qint64> LineCalculator::centsOf(const QString& text) {
    qsizetype at = 0;
    const bool negative = text.startsWith(u'-');
    at += negative ? 1 : 0;
    qint64 value = 0;
    int digits = 0;
    int decimals = -1;
    for (; at < text.size(); ++at) {
        const QChar ch = text.at(at);
        // Only the first point is accepted; a second one, a third decimal, a sixteenth digit or
        // any other character rejects the whole text.
        if (ch == u'.' && decimals < 0) {
            decimals = 0;
        } else if (ch >= u'0' && ch <= u'9' && decimals < 2 && digits < 15) {
            value = value * 10 + (ch.unicode() - u'0');
            ++digits;
            decimals += decimals >= 0 ? 1 : 0;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0) {
        return std::nullopt;
    }
    // Pads to hundredths: "12.5" leaves decimals at 1 and multiplies once to 1250, while "7" has
    // decimals -1 and multiplies twice to 700. The 15-digit cap keeps the result far inside
    // qint64.
    for (int i = qMax(decimals, 0); i < 2; ++i) {
        value *= 10;
    }
    return negative ? -value : value;
}

double LineCalculator::recalcLines(SaleLines& lines, bool entryMode) {
    // Entries are indexed by row number from 1; resizing keeps the cached lines and adds empty
    // entries for new rows.
    m_known.resize(size_t(lines.gridRowCount()));
    qint64 cents = 0;
    std::optional<double> others;
    for (int row = 1; row <= lines.lastRow(); ++row) {
        KnownLine& known = m_known[size_t(row)];
        if (known.stamp != lines.rowStamp(row) || known.entryMode != entryMode) {
            double amount = 0;
            const bool read = recalcLine(lines, row, entryMode, amount);
            // The stamp is read after recalcLine, so the calculator's own cell writes do not make
            // the line look changed on the next pass.
            known = {lines.rowStamp(row), entryMode, read ? std::optional(amount) : std::nullopt,
                     read ? centsOf(lines.cell(row, SaleLines::Amount).trimmed()) : std::nullopt};
        }
        if (known.cents) {
            cents += *known.cents;
        } else if (known.amount) {
            others = num::add(others.value_or(0), *known.amount);
        }
    }
    const double sum = double(cents) / 100;
    return others ? num::add(sum, *others) : sum;
}

bool LineCalculator::normalizeMoney(SaleLines& lines, int row, int column) {
    const auto value = num::parse(lines.cell(row, column));
    if (!value) {
        return false;
    }
    lines.setCell(row, column, num::fixed(*value, 2));
    return true;
}

bool LineCalculator::recalcLine(SaleLines& lines, int row, bool entryMode, double& amount) {
    const QString zeroMoney = QStringLiteral("0.00");
    // An empty price or discount counts as zero rather than as unreadable.
    for (const int column : {SaleLines::Price, SaleLines::Discount}) {
        if (lines.cell(row, column).isEmpty()) {
            lines.setCell(row, column, zeroMoney);
        }
    }
    if (!normalizeMoney(lines, row, SaleLines::Price) ||
        !normalizeMoney(lines, row, SaleLines::Discount)) {
        return false;
    }
    if (lines.cell(row, SaleLines::Quantity).isEmpty()) {
        lines.setCell(row, SaleLines::Quantity, QStringLiteral("0"));
    }
    if (entryMode && !isBulk(lines, row)) {
        const auto text =
            amountText(lines.cell(row, SaleLines::Quantity), lines.cell(row, SaleLines::Price),
                       lines.cell(row, SaleLines::Discount));
        if (!text) {
            return false;
        }
        lines.setCell(row, SaleLines::Amount, *text);
    }
    const auto value = num::parse(lines.cell(row, SaleLines::Amount));
    if (!value) {
        return false;
    }
    amount = *value;
    return true;
}
