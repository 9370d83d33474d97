#pragma once

#include <QtGlobal>

#include <optional>
#include <vector>

class SaleLines;

// The grand total of the sale, and RecalcLines over its lines (SaleLine::recalc).
//
// Every scan recalculates the whole sale, so a calculator remembers what each line gave: a line
// that has not changed since (SaleLines::rowStamp) gives the same again without being worked
// out, which keeps a scan's cost flat however long the sale grows.
class LineCalculator {
public:
    // RecalcLines: every line recalculated (amounts computed again only in entry mode), and the
    // sum of the amounts.
    double recalcLines(SaleLines& lines, bool entryMode);
    // The sum of the amounts the lines hold now, nothing recalculated: the total while a figure
    // is being typed, before RecalcLines has normalised the line.
    static double total(const SaleLines& lines);

private:
    struct KnownLine {
        quint64 stamp = 0;
        bool entryMode = false;
        double amount = 0;
        // The amount in hundredths when it is a whole number of them: such amounts are summed
        // as whole numbers, exactly and without a decimal step per line.
        std::optional<qint64> cents;
    };
    static std::optional<qint64> centsOf(double amount);

    // Adds amounts as whole hundredths where they are, and the rest decimally.
    class Sum {
    public:
        void add(double amount, const std::optional<qint64>& cents);
        double value() const;

    private:
        qint64 m_cents = 0;
        std::optional<double> m_others;
    };

    std::vector<KnownLine> m_known;
};
