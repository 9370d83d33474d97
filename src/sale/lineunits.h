#pragma once

#include "sale/productqueries.h"
#include "sale/unitconversion.h"

#include <QHash>
#include <QString>

#include <optional>

class Messages;
class SaleLines;
class SaleScreenActions;

// Units, prices and discount of a line: filling a line from its product, the unit prompt, and
// the unit step that turns a typed digit into a pack unit and scales the price.
//
// The base price and the unit choices are those of the line most recently filled, and each
// filled line also keeps its own: a digit typed on an earlier line scales that line's price
// with that line's product, not with the product filled last.
class LineUnits {
public:
    LineUnits(SaleLines& lines, ProductQueries& queries, SaleScreenActions& actions,
              Messages& messages);

    // FillLineFromProduct: the product of the line's code (general mode), or the product picked
    // in the chooser (pick mode: `pickedCode`). Writes code, name, unit, price (not on a bulk
    // line) and discount; sends the price to the display when `displayEnabled`. Clears
    // `codeEntered`. In general mode `lookedUp`, what a look-up of the line's code has just
    // found for the line, spares the search while the line holds that text. A line without a
    // code is left as it is.
    void fillLineFromProduct(int row, bool displayEnabled, bool& codeEntered,
                             const std::optional<QString>& pickedCode = std::nullopt,
                             const std::optional<LineMatch>& lookedUp = std::nullopt);
    // The same from a product already read (a scan found it by its barcode).
    void fillLineFrom(int row, const LineProduct& product, bool displayEnabled);
    // ShowUnitChoices: the choices and prompt of the product just filled, then the prompt.
    void showUnitChoices(int row);
    // The same choices kept for the line without showing the prompt: a scan moves on at once.
    void keepUnitChoices(int row);
    // The unit step, when the cursor enters the quantity column.
    void unitStep(int row, bool& unitKeyed, bool lineDirty);
    // A unit digit replaced `before` in the unit column of `row`.
    void unitDigitTyped(int row, const QString& before);
    // Forgets what the lines kept (the lines were cleared or replaced).
    void forgetLines();

    const QString& prevUnit() const { return m_prevUnit; }
    double basePrice() const { return m_basePrice; }
    const unitconversion::UnitChoices& choices() const { return m_choices; }

private:
    struct LineMemory {
        QString code;
        double basePrice = 0;
        unitconversion::UnitChoices choices;
    };

    std::optional<LineProduct> findProduct(const QString& text,
                                           const std::optional<QString>& pickedCode,
                                           const std::optional<LineMatch>& lookedUp);
    void fill(int row, const std::optional<LineProduct>& found, bool displayEnabled);
    void writePrice(int row, const std::optional<LineProduct>& found, bool displayEnabled);
    void writeDiscount(int row);
    // The line's own memory when its code is still the one it was filled with.
    LineMemory memoryFor(int row) const;
    void refuseUnit(int row);
    void setUnit(int row, const QString& unit);

    SaleLines& m_lines;
    ProductQueries& m_queries;
    SaleScreenActions& m_actions;
    Messages& m_messages;

    QString m_prevUnit;
    double m_basePrice = 0;
    unitconversion::UnitChoices m_choices;
    QString m_filledPackUnits;
    QHash<int, LineMemory> m_lineMemory;
    // The unit a line showed before a digit replaced it, put back when the unit is refused.
    int m_digitRow = -1;
    QString m_unitBeforeDigit;
};
