/*
 * Fills a sale line from a product and then manages its unit and price. A fill writes code, name,
 * base unit, price and discount, and records the product's pack units and base price.
 * keepUnitChoices or showUnitChoices must follow to turn those into unit choices stored under the
 * row. unitDigitTyped and unitStep then use that stored memory when a unit changes, refusing
 * unlisted units and rescaling the price.
 */
#include "sale/lineunits.h"

#include "platform/gbk.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "sale/salescreenactions.h"
#include "salemodel/salelines.h"

LineUnits::LineUnits(SaleLines& lines, ProductQueries& queries, SaleScreenActions& actions,
                     Messages& messages)
    : m_lines(lines), m_queries(queries), m_actions(actions), m_messages(messages) {}

std::optional<LineProduct> LineUnits::findProduct(const QString& text,
                                                  const std::optional<QString>& pickedCode,
                                                  const std::optional<LineMatch>& lookedUp) {
    // A picked code is read by exact code whatever its sale state; otherwise a fresh look-up is
    // reused only while the line still holds the text it was made for.
    if (pickedCode) {
        return m_queries.productByCode(*pickedCode);
    }
    if (lookedUp && lookedUp->text == text) {
        return m_queries.productFor(*lookedUp);
    }
    return m_queries.productForLine(text);
}

void LineUnits::fillLineFromProduct(int row, bool displayEnabled, bool& codeEntered,
                                    const std::optional<QString>& pickedCode,
                                    const std::optional<LineMatch>& lookedUp) {
    // Cleared first, so a line without a code leaves no pack units from an earlier fill.
    m_filledPackUnits.clear();
    const QString text = m_lines.line(row).code.trimmed();
    if (text.isEmpty()) {
        return;
    }
    fill(row, findProduct(text, pickedCode, lookedUp), displayEnabled);
    codeEntered = false;
}

void LineUnits::fillLineFrom(int row, const LineProduct& product, bool displayEnabled) {
    fill(row, product, displayEnabled);
}

void LineUnits::fill(int row, const std::optional<LineProduct>& found, bool displayEnabled) {
    // With no product, code, name and unit stay as they are, yet price and discount are still
    // written.
    m_filledPackUnits = found ? found->packUnits : QString();
    if (found) {
        // The base unit also becomes m_prevUnit, so the unit step treats it as unchanged.
        const QString baseUnit = gbk::leftBytes(found->unit, 2);
        m_lines.change(row, [&](SaleLine& line) {
            line.code = found->code;
            line.name = found->name;
            line.unit = baseUnit;
        });
        m_prevUnit = baseUnit;
    }
    writePrice(row, found, displayEnabled);
    writeDiscount(row);
}

void LineUnits::writePrice(int row, const std::optional<LineProduct>& found, bool displayEnabled) {
    // The price is that of the code now in the line, while the product is on sale.
    std::optional<LineProduct> priced;
    if (found) {
        // A product found but retired gets no price at all; the look-up by the line's code runs
        // only when nothing was found.
        priced = found->active ? found : std::nullopt;
    } else {
        priced = m_queries.activeProductByCode(m_lines.line(row).code.trimmed());
    }
    if (!priced || m_lines.line(row).bulk) {
        return;
    }
    const double price = num::round(priced->price, 2);
    m_lines.change(row, [price](SaleLine& line) { line.price = price; });
    if (displayEnabled) {
        m_actions.display(num::fixed(price, 2), QStringLiteral("1"));
    }
    // The unrounded price is kept as the base that a pack unit scales.
    m_basePrice = priced->price;
}

// The member's factor while member discount is on; otherwise a positive factor of the line
// stays and any other becomes 1.
void LineUnits::writeDiscount(int row) {
    const std::optional<double> member = m_actions.memberDiscountFactor();
    m_lines.change(row, [&member](SaleLine& line) {
        if (member) {
            line.discount = member;
        } else if (line.discount.value_or(0) <= 0) {
            line.discount = 1.0;
        }
    });
}

void LineUnits::keepUnitChoices(int row) {
    m_choices.apply(m_filledPackUnits);
    // Stored under the row, replacing what an earlier fill of that row kept.
    m_lineMemory.insert(row, {m_lines.line(row).code.trimmed(), m_basePrice, m_choices});
}

void LineUnits::showUnitChoices(int row) {
    keepUnitChoices(row);
    m_actions.showUnitPrompt(m_choices.prompt);
}

LineUnits::LineMemory LineUnits::memoryFor(int row) const {
    const auto it = m_lineMemory.constFind(row);
    if (it != m_lineMemory.constEnd() && it->code == m_lines.line(row).code.trimmed()) {
        return *it;
    }
    return {QString(), m_basePrice, m_choices};
}

void LineUnits::unitDigitTyped(int row, const QString& before) {
    const QString unit = before.trimmed();
    const bool wasDigit = unit.size() == 1 && unit.at(0) >= u'1' && unit.at(0) <= u'9';
    // Only the unit shown before the first of consecutive digits on a row is kept: "盒" then "2"
    // then "3" keeps "盒".
    if (m_digitRow != row || !wasDigit) {
        m_digitRow = row;
        m_unitBeforeDigit = unit;
    }
}

void LineUnits::setUnit(int row, const QString& unit) {
    m_lines.change(row, [&unit](SaleLine& line) { line.unit = unit; });
}

void LineUnits::refuseUnit(int row) {
    if (m_lines.line(row).code.trimmed().isEmpty()) {
        return;
    }
    m_messages.show(QStringLiteral("此产品没有定义此单位！"));
    const bool digitTyped = m_digitRow == row && !m_unitBeforeDigit.isEmpty();
    // Puts back the unit seen before a digit typed on this row; otherwise it restores the last
    // unit the step recorded.
    setUnit(row, digitTyped ? m_unitBeforeDigit : m_prevUnit);
}

void LineUnits::unitStep(int row, bool& unitKeyed, bool lineDirty) {
    const QString typed = m_lines.line(row).unit.trimmed();
    // A typed unit is recorded first, so it passes the unchanged check below unless a digit choice
    // replaced it.
    if (!typed.isEmpty()) {
        m_prevUnit = typed;
    }
    const LineMemory memory = memoryFor(row);
    if (const auto unit = memory.choices.unitForDigit(m_lines.line(row).unit)) {
        setUnit(row, *unit);
    }
    const QString unit = m_lines.line(row).unit.trimmed();
    // An unchanged unit needs no product: checked before the look-up, with the same outcome.
    if (unit == m_prevUnit.trimmed()) {
        m_digitRow = -1;
        return;
    }
    const std::optional<LineProduct> product =
        m_queries.productByCode(m_lines.line(row).code.trimmed());
    if (product && !unitconversion::unitListed(unit, product->counterGroup)) {
        refuseUnit(row);
    } else if (product) {
        const auto factor = unitconversion::conversionFactor(unit, product->counterGroup);
        // The price is rescaled from the line's own base price, so a base of 2.50 with factor 12
        // gives 30.00, and only once per keyed unit.
        if (factor && unitKeyed && lineDirty) {
            const double price = num::round(memory.basePrice * *factor, 2);
            m_lines.change(row, [price](SaleLine& line) { line.price = price; });
            unitKeyed = false;
        }
    }
    m_digitRow = -1;
}

void LineUnits::forgetLines() {
    m_lineMemory.clear();
    m_digitRow = -1;
}
