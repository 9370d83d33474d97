#include "sale/lineunits.h"

#include "documents/salelines.h"
#include "platform/gbk.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "sale/linecalculator.h"
#include "sale/salescreenactions.h"

LineUnits::LineUnits(SaleLines& lines, ProductQueries& queries, SaleScreenActions& actions,
                     Messages& messages)
    : m_lines(lines), m_queries(queries), m_actions(actions), m_messages(messages) {}

std::optional<LineProduct> LineUnits::findProduct(const QString& text,
                                                  const std::optional<QString>& pickedCode,
                                                  const std::optional<LineMatch>& lookedUp) {
    if (pickedCode) {
        return m_queries.productByCode(*pickedCode);
    }
    if (lookedUp && lookedUp->text == text) {
        return m_queries.productFor(*lookedUp);
    }
    return m_queries.productForLine(text);
}

bool LineUnits::fillLineFromProduct(int row, bool displayEnabled, bool& codeEntered,
                                    const std::optional<QString>& pickedCode,
                                    const std::optional<LineMatch>& lookedUp) {
    m_filledPackUnits.clear();
    const QString text = m_lines.cell(row, SaleLines::Code).trimmed();
    if (text.isEmpty()) {
        return true;
    }
    const std::optional<LineProduct> found = findProduct(text, pickedCode, lookedUp);
    if (found) {
        m_filledPackUnits = found->packUnits;
    }
    if (found) {
        const QString baseUnit = gbk::leftBytes(found->unit, 2);
        m_lines.setCell(row, SaleLines::Code, found->code);
        m_lines.setCell(row, SaleLines::Name, found->name);
        m_lines.setCell(row, SaleLines::Unit, baseUnit);
        m_prevUnit = baseUnit;
    }
    writePrice(row, found, displayEnabled);
    if (!writeDiscount(row)) {
        return false;
    }
    codeEntered = false;
    return true;
}

void LineUnits::writePrice(int row, const std::optional<LineProduct>& found, bool displayEnabled) {
    // The price is that of the code now in the line, while the product is on sale.
    std::optional<LineProduct> priced;
    if (found) {
        priced = found->active ? found : std::nullopt;
    } else {
        priced = m_queries.activeProductByCode(m_lines.cell(row, SaleLines::Code).trimmed());
    }
    if (!priced || LineCalculator::isBulk(m_lines, row)) {
        return;
    }
    const QString price = num::fixed(priced->price, 2);
    m_lines.setCell(row, SaleLines::Price, price);
    if (displayEnabled) {
        m_actions.display(price, QStringLiteral("1"));
    }
    m_basePrice = priced->price;
}

bool LineUnits::writeDiscount(int row) {
    if (const auto factor = m_actions.memberDiscountFactor()) {
        m_lines.setCell(row, SaleLines::Discount, *factor);
        return true;
    }
    const QString text = m_lines.cell(row, SaleLines::Discount);
    if (!text.isEmpty()) {
        const auto value = num::parse(text);
        if (!value) {
            return false;
        }
        if (*value > 0) {
            return true;
        }
    }
    m_lines.setCell(row, SaleLines::Discount, QStringLiteral("1.00"));
    return true;
}

void LineUnits::showUnitChoices(int row) {
    m_choices.apply(m_filledPackUnits);
    m_actions.showUnitPrompt(m_choices.prompt);
    m_lineMemory.insert(row,
                        {m_lines.cell(row, SaleLines::Code).trimmed(), m_basePrice, m_choices});
}

LineUnits::LineMemory LineUnits::memoryFor(int row) const {
    const auto it = m_lineMemory.constFind(row);
    if (it != m_lineMemory.constEnd() && it->code == m_lines.cell(row, SaleLines::Code).trimmed()) {
        return *it;
    }
    return {QString(), m_basePrice, m_choices};
}

void LineUnits::unitDigitTyped(int row, const QString& before) {
    const QString unit = before.trimmed();
    const bool wasDigit = unit.size() == 1 && unit.at(0) >= u'1' && unit.at(0) <= u'9';
    if (m_digitRow != row || !wasDigit) {
        m_digitRow = row;
        m_unitBeforeDigit = unit;
    }
}

void LineUnits::refuseUnit(int row) {
    if (m_lines.cell(row, SaleLines::Code).trimmed().isEmpty()) {
        return;
    }
    m_messages.show(QStringLiteral("此产品没有定义此单位！"));
    const bool digitTyped = m_digitRow == row && !m_unitBeforeDigit.isEmpty();
    m_lines.setCell(row, SaleLines::Unit, digitTyped ? m_unitBeforeDigit : m_prevUnit);
}

void LineUnits::unitStep(int row, bool& unitKeyed, bool lineDirty) {
    const QString typed = m_lines.cell(row, SaleLines::Unit).trimmed();
    if (!typed.isEmpty()) {
        m_prevUnit = typed;
    }
    const LineMemory memory = memoryFor(row);
    if (const auto unit = memory.choices.unitForDigit(m_lines.cell(row, SaleLines::Unit))) {
        m_lines.setCell(row, SaleLines::Unit, *unit);
    }
    const QString unit = m_lines.cell(row, SaleLines::Unit).trimmed();
    // An unchanged unit needs no product: checked before the look-up, with the same outcome.
    if (unit == m_prevUnit.trimmed()) {
        m_digitRow = -1;
        return;
    }
    const std::optional<LineProduct> product =
        m_queries.productByCode(m_lines.cell(row, SaleLines::Code).trimmed());
    if (product && !unitconversion::unitListed(unit, product->counterGroup)) {
        refuseUnit(row);
    } else if (product) {
        const auto factor = unitconversion::conversionFactor(unit, product->counterGroup);
        if (factor && unitKeyed && lineDirty) {
            m_lines.setCell(row, SaleLines::Price, num::fixed(memory.basePrice * *factor, 2));
            unitKeyed = false;
        }
    }
    m_digitRow = -1;
}

void LineUnits::forgetLines() {
    m_lineMemory.clear();
    m_digitRow = -1;
}
