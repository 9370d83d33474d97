#include "sale/salegridcontroller.h"

#include "data/dberror.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "sale/productqueries.h"
#include "sale/salescreenactions.h"
#include "salemodel/salelines.h"

#include <QScopeGuard>

#include <cmath>

namespace {

bool isUnitDigit(QChar ch) {
    return ch >= u'1' && ch <= u'9';
}

bool isErase(QChar ch) {
    return ch == SaleGridController::kBackspace || ch == SaleGridController::kDeleteChar;
}

// What the figure columns accept: digits, the decimal point and the two erasing characters.
bool isFigureChar(QChar ch) {
    return (ch >= u'0' && ch <= u'9') || ch == u'.' || isErase(ch);
}

bool isFigureColumn(int column) {
    return column == SaleLines::Quantity || column == SaleLines::Discount ||
           column == SaleLines::Price || column == SaleLines::Amount;
}

std::optional<double>& figureOf(SaleLine& line, int column) {
    switch (column) {
        case SaleLines::Quantity:
            return line.quantity;
        case SaleLines::Discount:
            return line.discount;
        case SaleLines::Price:
            return line.price;
        default:
            return line.amount;
    }
}

// A return line's quantity typed anew stays a return: the cashier changes how much comes back,
// and the cell takes no sign. Emptied, the line keeps its quantity until a figure is typed.
void setFigure(SaleLine& line, int column, const std::optional<double>& value) {
    const bool returned =
        column == SaleLines::Quantity && line.quantity && std::signbit(*line.quantity);
    if (!returned) {
        figureOf(line, column) = value;
    } else if (value) {
        line.quantity = -std::abs(*value);
    }
}

bool figuresDiffer(const SaleLine& a, const SaleLine& b) {
    return a.quantity != b.quantity || a.discount != b.discount || a.price != b.price ||
           a.amount != b.amount;
}

}  // namespace

SaleGridController::SaleGridController(SaleLines& lines, ProductQueries& queries,
                                       SaleScreenActions& actions, Messages& messages,
                                       QObject* parent)
    : QObject(parent),
      m_lines(lines),
      m_queries(queries),
      m_actions(actions),
      m_messages(messages),
      m_units(lines, queries, actions, messages) {}

template <typename Step>
void SaleGridController::guarded(Step step) {
    try {
        step();
    } catch (const DbError& e) {
        m_messages.error(e.message());
    }
}

void SaleGridController::clearEntryFlags() {
    m_codeEntered = false;
    m_unitKeyed = false;
}

void SaleGridController::setReturnMode(bool on) {
    m_returnMode = on;
    m_actions.returnModeChanged(on);
}

void SaleGridController::placeCursor(int column, int row) {
    endEdit();
    m_col = qBound(1, column, SaleLines::ColumnCount - 1);
    m_row = qBound(1, row, m_lines.lastRow());
    Q_EMIT currentCellChanged(m_row, m_col);
}

void SaleGridController::endEdit() {
    if (!m_typedFigure.isNull()) {
        m_typedFigure = QString();
        m_lines.endTyping();
    }
    m_editing = false;
}

void SaleGridController::moveTo(int column, int row) {
    column = qBound(1, column, SaleLines::ColumnCount - 1);
    row = qBound(1, row, m_lines.lastRow());
    if (column == m_col && row == m_row) {
        return;
    }
    placeCursor(column, row);
    selectionSteps();
}

void SaleGridController::selectionSteps() {
    const SaleLine before = m_lines.line(m_row);
    if (m_col == SaleLines::Unit && m_codeEntered && m_entryMode) {
        fillCurrentLine();
    } else {
        m_actions.hideUnitPrompt();
    }
    if (m_col == SaleLines::Quantity && m_entryMode) {
        m_units.unitStep(m_row, m_unitKeyed, m_lineDirty);
    }
    if (m_col == SaleLines::Discount) {
        m_lines.change(m_row, [](SaleLine& line) { line.amountStep(); });
    }
    // A line filled or priced anew by the steps: its amount and the total follow at once.
    if (figuresDiffer(before, m_lines.line(m_row))) {
        totalFollowsLine(m_row);
    }
}

// The line's amount and the grand total follow a changed quantity, factor or price at once,
// not only at the next RecalcLines a few Enters later; a bulk line keeps its label's amount.
// Nothing is normalised: the figures stay as typed until RecalcLines.
void SaleGridController::totalFollowsLine(int row) {
    if (!m_entryMode) {
        return;
    }
    m_lines.change(row, [](SaleLine& line) { line.amountStep(); });
    m_grandTotal = LineCalculator::total(m_lines);
    m_actions.showGrandTotal(num::general(m_grandTotal));
}

void SaleGridController::fillCurrentLine(const std::optional<QString>& pickedCode) {
    m_units.fillLineFromProduct(m_row, displayOn(), m_codeEntered, pickedCode, m_lookedUpLine);
    m_units.showUnitChoices(m_row);
}

void SaleGridController::enterScannedLine(const LineProduct& product, const SaleLine& line) {
    const int row = m_row;
    if (m_col != SaleLines::Code) {
        m_actions.hideUnitPrompt();
    }
    placeCursor(SaleLines::Code, row);
    m_lines.setLine(row, line);
    m_units.fillLineFrom(row, product, displayOn());
    m_units.keepUnitChoices(row);
    m_codeEntered = false;
    m_lines.change(row, [](SaleLine& entered) { entered.amountStep(); });
    RecalcLines();
    // What was typed before the scan is in the total now: leaving the grid recalculates nothing.
    m_lineDirty = false;
    closeLine(row);
    // As after the cashier's own Enter out of the price column.
    m_unitKeyed = true;
}

void SaleGridController::RecalcLines() {
    m_unitKeyed = false;
    m_grandTotal = m_calculator.recalcLines(m_lines, m_entryMode);
    m_actions.showGrandTotal(num::general(m_grandTotal));
}

void SaleGridController::ClearLines() {
    endEdit();
    m_lines.clearLines();
    m_units.forgetLines();
    placeCursor(m_col, 1);
}

int SaleGridController::LookupProductCode(const QString& text) {
    try {
        m_matches = m_queries.lookupProductCode(text);
    } catch (const DbError&) {
        // The chooser then shows what the previous look-up found; the line fill searches
        // for itself.
        m_matches.lineMatch.reset();
    }
    return int(m_matches.size());
}

void SaleGridController::PickProductToLine(const std::optional<QString>& code, bool enter) {
    const int row = m_row;
    try {
        if (code) {
            fillCurrentLine(*code);
            m_lines.change(row, [&code](SaleLine& line) { line.code = *code; });
        }
        moveTo(SaleLines::Code, row);
        m_actions.focusGrid();
    } catch (const DbError&) {
        m_actions.focusGrid();
        placeCursor(SaleLines::Code, row);
        return;
    }
    if (enter) {
        keyPress(kEnter);
    }
}

void SaleGridController::keyPress(QChar ch) {
    guarded([&] {
        if (ch == kEnter) {
            enterKey();
        } else {
            typeChar(ch);
        }
    });
    m_unitKeyed = !(m_col == SaleLines::Unit && !isUnitDigit(ch));
}

void SaleGridController::enterKey() {
    if (m_entryMode) {
        enterInEntryMode();
    } else {
        enterOutsideEntryMode();
    }
}

void SaleGridController::enterInEntryMode() {
    const int row = m_row;
    switch (m_col) {
        case SaleLines::Code: {
            const QString text = m_lines.line(row).code.trimmed();
            if (!text.isEmpty() && LookupProductCode(text) != 1) {
                m_actions.openProductChooser(text);
            }
            m_codeEntered = true;
            // The step into the unit column fills the line from what the look-up has just
            // found for the same text, instead of searching the catalogue again.
            if (!text.isEmpty()) {
                m_lookedUpLine = m_matches.lineMatch;
            }
            const auto forget = qScopeGuard([this] { m_lookedUpLine.reset(); });
            moveTo(SaleLines::Unit, row);
            break;
        }
        case SaleLines::Price:
            RecalcLines();
            moveTo(SaleLines::Amount, row);
            closeLine(row);
            break;
        case SaleLines::Amount:
            RecalcLines();
            moveTo(SaleLines::Name, row);
            break;
        case SaleLines::Name:
            moveTo(SaleLines::Remark, row);
            closeLine(row);
            break;
        case SaleLines::Remark:
            closeLine(row);
            break;
        default:  // the unit, quantity and discount columns
            moveTo(m_col + 1, row);
            break;
    }
}

void SaleGridController::enterOutsideEntryMode() {
    if (m_col == SaleLines::Price || m_col == SaleLines::Amount) {
        RecalcLines();
    }
    if (m_col < SaleLines::Remark) {
        moveTo(m_col + 1, m_row);
    } else if (m_row < m_lines.lastRow()) {
        moveTo(SaleLines::Code, m_row + 1);
    }
}

void SaleGridController::closeLine(int row) {
    if (row == m_lines.lastRow()) {
        m_lines.appendLine();
    }
    moveTo(SaleLines::Code, row + 1);
}

void SaleGridController::typeChar(QChar ch) {
    if (!m_entryMode || !m_cellEditing) {
        return;
    }
    if (m_col >= SaleLines::Unit && m_col <= SaleLines::Price && isFigureChar(ch)) {
        m_lineDirty = true;
    }
    switch (m_col) {
        case SaleLines::Code:
            if (ch == u' ' && m_row != 1) {
                copyCodeFromLineAbove();
            } else {
                editCell(ch);
            }
            break;
        case SaleLines::Unit:
            typeUnitDigit(ch);
            break;
        case SaleLines::Quantity:
        case SaleLines::Discount:
        case SaleLines::Price:
            typeFigure(ch);
            break;
        case SaleLines::Remark:
            editCell(ch);
            break;
        default:  // the amount and the name are never typed into
            break;
    }
}

void SaleGridController::typeUnitDigit(QChar ch) {
    if (!isUnitDigit(ch)) {
        return;
    }
    m_units.unitDigitTyped(m_row, m_lines.line(m_row).unit);
    m_lines.change(m_row, [ch](SaleLine& line) { line.unit = QString(ch); });
    m_editing = true;
}

void SaleGridController::typeFigure(QChar ch) {
    if (isFigureChar(ch)) {
        editCell(ch);
    }
}

// The text of the cell after `ch`: the first key acts on the whole text, the later ones on its
// end. A control character that erases nothing leaves it as it was.
void SaleGridController::editText(QString& text, QChar ch) {
    if (isErase(ch)) {
        text = m_editing ? text.chopped(qMin<qsizetype>(1, text.size())) : QString();
    } else if (ch.unicode() >= 0x20) {
        text = m_editing ? text + ch : QString(ch);
    } else {
        return;
    }
    m_editing = true;
}

void SaleGridController::editCell(QChar ch) {
    if (isFigureColumn(m_col)) {
        editFigure(ch);
        return;
    }
    m_lines.change(m_row, [&](SaleLine& line) {
        switch (m_col) {
            case SaleLines::Code:
                editText(line.code, ch);
                break;
            case SaleLines::Unit:
                editText(line.unit, ch);
                break;
            case SaleLines::Remark: {
                QString remark = line.remark;
                editText(remark, ch);
                line.setRemark(remark);
                break;
            }
            default:
                break;
        }
    });
}

// The typed text is what the cell shows until the edit ends; the figure follows it whenever it
// reads as a number.
void SaleGridController::editFigure(QChar ch) {
    QString text = m_editing ? m_typedFigure : QString();
    editText(text, ch);
    if (!m_editing) {
        return;
    }
    m_typedFigure = text.isNull() ? QStringLiteral("") : text;
    m_lines.showTyping(m_row, m_col, m_typedFigure);
    const std::optional<double> value = num::parse(text);
    if (value || text.trimmed().isEmpty()) {
        m_lines.change(m_row, [&](SaleLine& line) { setFigure(line, m_col, value); });
        if (m_col != SaleLines::Amount) {
            totalFollowsLine(m_row);
        }
    }
}

void SaleGridController::copyCodeFromLineAbove() {
    const QString above = m_lines.line(m_row - 1).code;
    m_lines.change(m_row, [&above](SaleLine& line) { line.code = above; });
    m_editing = true;
}

bool SaleGridController::keyDown(int key, Qt::KeyboardModifiers modifiers) {
    bool consumed = false;
    guarded([&] {
        if (modifiers & Qt::ControlModifier && (key == Qt::Key_A || key == Qt::Key_S)) {
            key == Qt::Key_A ? m_actions.newDocument() : m_actions.settle();
            consumed = true;
        } else if (key == Qt::Key_Delete) {
            consumed = deleteKey();
        } else if (key >= Qt::Key_F1 && key <= Qt::Key_F35) {
            consumed = true;  // the screen runs the function keys; none types into a cell
        } else {
            consumed = key == Qt::Key_Escape || moveKey(key);
        }
    });
    return consumed;
}

bool SaleGridController::moveKey(int key) {
    switch (key) {
        case Qt::Key_Home:
            moveTo(SaleLines::Code, m_row);
            return true;
        case Qt::Key_End:
            moveTo(SaleLines::Remark, m_row);
            return true;
        case Qt::Key_Left:
            moveTo(m_col - 1, m_row);
            return true;
        case Qt::Key_Right:
            moveTo(m_col + 1, m_row);
            return true;
        case Qt::Key_Up:
            moveTo(m_col, m_row - 1);
            return true;
        case Qt::Key_Down:
            moveTo(m_col, m_row + 1);
            return true;
        default:
            return false;
    }
}

bool SaleGridController::deleteKey() {
    const bool editable = m_entryMode && m_cellEditing;
    switch (m_col) {
        case SaleLines::Code:
            if (m_entryMode) {
                blankLine();
            }
            break;
        case SaleLines::Unit:
        case SaleLines::Quantity:
            m_lineDirty = m_lineDirty || m_entryMode;
            if (editable) {
                editCell(kDeleteChar);
            }
            break;
        case SaleLines::Price:
            if (m_actions.mayEditPrices()) {
                m_lineDirty = m_lineDirty || m_entryMode;
                if (editable) {
                    editCell(kDeleteChar);
                }
            }
            break;
        case SaleLines::Amount:
            if (m_entryMode && m_actions.mayEditPrices()) {
                m_lineDirty = true;
            }
            if (editable) {
                editCell(kDeleteChar);
            }
            break;
        default:  // the discount, the name and the remark keep their characters
            break;
    }
    return true;
}

// The line holds no product any more and adds nothing; its discount stays for a product typed
// into it again.
void SaleGridController::blankLine() {
    endEdit();
    m_lines.change(m_row, [](SaleLine& line) {
        line.code.clear();
        line.unit.clear();
        line.name.clear();
        line.setRemark(QString());
        line.quantity = 0.0;
        line.price = 0.0;
        line.amount = 0.0;
    });
}

void SaleGridController::keyUp(int key) {
    Q_UNUSED(key);
    if (m_entryMode && m_col == SaleLines::Unit) {
        guarded([&] { moveTo(SaleLines::Quantity, m_row); });
    }
}

void SaleGridController::clickedOrLeft() {
    guarded([&] {
        if (m_lineDirty) {
            RecalcLines();
        }
        m_lineDirty = false;
        if (m_entryMode) {
            m_actions.setSearchButtonVisible(m_col == SaleLines::Code);
        }
    });
}

void SaleGridController::entered() {
    m_actions.gridEntered();
}
