#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

class SaleLines;

// The figures of the sale lines: a line's amount and the grand total. Every figure is read
// strictly; one that cannot be read stops the work on its line silently, and that line keeps
// what it had (the cashier never sees an error for a figure in the grid).
//
// Every scan recalculates the whole sale, so a calculator remembers what each line gave: a line
// whose cells have not changed since (SaleLines::rowStamp) gives the same again without being
// read, which keeps a scan's cost flat however long the sale grows.
class LineCalculator {
public:
    // quantity x price x discount, two decimals, rounded half away from zero; nullopt when a
    // figure cannot be read.
    static std::optional<QString> amountText(const QString& quantity, const QString& price,
                                             const QString& discount);
    static bool isBulk(const SaleLines& lines, int row);

    // The amount step of the discount column: unless the line is a bulk line, its amount
    // becomes quantity x price x discount. An empty or unreadable figure leaves it as it was.
    static void amountStep(SaleLines& lines, int row);

    // RecalcLines: every line's price and discount in "0.00" form, an empty quantity "0",
    // the amount recomputed (in entry mode, bulk lines never), and the sum of the amounts.
    double recalcLines(SaleLines& lines, bool entryMode);

private:
    struct KnownLine {
        quint64 stamp = 0;
        bool entryMode = false;
        std::optional<double> amount;
        // The amount in hundredths when its text has at most two decimals: such amounts are
        // summed as whole numbers, exactly and without a decimal step per line.
        std::optional<qint64> cents;
    };
    // "12.5" -> 1250, "-3.50" -> -350; nullopt for any other form or more than 15 digits.
    static std::optional<qint64> centsOf(const QString& text);

    // The figures of one line; false when one of them cannot be read (the line then adds
    // nothing to the total).
    static bool recalcLine(SaleLines& lines, int row, bool entryMode, double& amount);
    static bool normalizeMoney(SaleLines& lines, int row, int column);

    std::vector<KnownLine> m_known;
};
