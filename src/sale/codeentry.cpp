#include "sale/codeentry.h"

#include "data/dberror.h"
#include "documents/salelines.h"
#include "platform/gbk.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "sale/codecommand.h"
#include "sale/linecalculator.h"
#include "sale/productqueries.h"
#include "sale/salegridcontroller.h"
#include "sale/salescreenactions.h"
#include "sale/scalelabel.h"

namespace {

const QString kUnregistered = QStringLiteral("此商品条形码还未登记!");
const QString kUnreadableLabel = QStringLiteral("电子秤条码的金额或单价无法识别!");

}  // namespace

CodeEntry::CodeEntry(SaleGridController& grid, ProductQueries& queries, SaleScreenActions& actions,
                     Messages& messages)
    : m_grid(grid), m_queries(queries), m_actions(actions), m_messages(messages) {}

void CodeEntry::enter(const QString& boxText) {
    const QString text = boxText.trimmed();
    try {
        if (!runCommand(text) && !scaleLabelEntered(text)) {
            AddScannedProduct(text);
        }
    } catch (const DbError& e) {
        m_messages.error(e.message());
    }
}

void CodeEntry::doneWithBox() {
    m_actions.clearCodeBox();
    m_actions.focusCodeBox();
}

bool CodeEntry::runCommand(const QString& text) {
    const ParsedCodeCommand parsed = parseCodeCommand(text);
    switch (parsed.command) {
        case CodeCommand::None:
            return false;
        case CodeCommand::Settle:
            m_actions.settle();
            doneWithBox();
            break;
        case CodeCommand::NewDocument:
            m_actions.newDocument();
            doneWithBox();
            break;
        case CodeCommand::OpenDrawer:
            m_actions.openDrawer();
            doneWithBox();
            break;
        case CodeCommand::Catalogue:
            m_actions.showCatalogue();
            doneWithBox();
            break;
        case CodeCommand::MemberOn:
            m_actions.memberDiscountOn();
            m_actions.clearCodeBox();
            break;
        case CodeCommand::ToggleReturn:
            m_grid.setReturnMode(!m_grid.returnMode());
            doneWithBox();
            break;
        case CodeCommand::MemberOff:
            m_actions.memberDiscountOff();
            m_actions.clearCodeBox();
            break;
        case CodeCommand::MemberCard:
            m_actions.memberCard(parsed.argument);
            m_actions.clearCodeBox();
            break;
        case CodeCommand::CloseScreen:
            m_actions.clearCodeBox();
            m_actions.closeScreen();
            break;
        case CodeCommand::QuantityBox:
            m_actions.clearCodeBox();
            m_actions.focusQuantityBox();
            break;
    }
    return true;
}

bool CodeEntry::scaleLabelEntered(const QString& text) {
    if (!scalelabel::isScaleLabel(m_scaleLabels, text)) {
        return false;
    }
    AddScaleLabel(text);
    return true;
}

void CodeEntry::refuse() {
    m_messages.show(kUnregistered);
    doneWithBox();
}

void CodeEntry::refuseLabel() {
    m_messages.show(kUnreadableLabel);
    doneWithBox();
}

void CodeEntry::AddScaleLabel(const QString& label) {
    const QString text = label.trimmed();
    const QString barcode = scalelabel::range(text, m_scaleLabels.codeFrom, m_scaleLabels.codeTo);
    const QList<LineProduct> products =
        barcode.isEmpty() ? QList<LineProduct>() : m_queries.productsByBarcode(barcode);
    if (products.size() != 1) {
        refuse();
        return;
    }
    const std::optional<scalelabel::Fields> fields = scalelabel::read(m_scaleLabels, text);
    if (!fields) {
        refuseLabel();
        return;
    }
    QString amount = fields->amount;
    const bool returning = m_grid.returnMode();
    // The label's text as it reads, signed for a return (a zero amount stays as it is).
    if (returning && num::parse(amount).value_or(0) != 0) {
        amount.prepend(u'-');
    }
    SaleLines& lines = m_grid.lines();
    const int row = m_grid.CurRow();
    startLine(products.first().code);
    lines.setCell(row, SaleLines::Quantity, returning ? QStringLiteral("-1") : QStringLiteral("1"));
    lines.setCell(row, SaleLines::Amount, amount);
    lines.setCell(row, SaleLines::Price, fields->price);
    m_actions.queueGridEnters(4);
    lines.setCell(row, SaleLines::Remark, SaleLines::kBulkRemark);
    doneWithBox();
}

void CodeEntry::AddScannedProduct(const QString& barcode) {
    const QString text = barcode.trimmed();
    // An empty box is no barcode: products with a blank barcode must not answer to it.
    const QList<LineProduct> products =
        text.isEmpty() ? QList<LineProduct>() : m_queries.productsByBarcode(text);
    if (products.size() != 1) {
        refuse();
        return;
    }
    const LineProduct& product = products.first();
    if (!m_grid.returnMode()) {
        const int row = mergeTarget(product.code.trimmed(), gbk::leftBytes(product.unit, 2));
        if (row > 0 && mergeInto(row)) {
            return;
        }
    }
    newLine(product.code);
}

int CodeEntry::mergeTarget(const QString& code, const QString& baseUnit) const {
    const SaleLines& lines = m_grid.lines();
    for (int row = 1; row <= lines.lastRow(); ++row) {
        // A bulk line keeps its label's amount whatever its quantity: adding to it would sell
        // the goods without charging for them.
        if (LineCalculator::isBulk(lines, row)) {
            continue;
        }
        if (lines.cell(row, SaleLines::Code).trimmed() == code &&
            lines.cell(row, SaleLines::Unit).trimmed() == baseUnit) {
            return row;
        }
    }
    return 0;
}

bool CodeEntry::mergeInto(int row) {
    SaleLines& lines = m_grid.lines();
    const auto old = num::parse(lines.cell(row, SaleLines::Quantity));
    const auto added = num::parse(m_actions.quantityText().trimmed());
    if (!old || !added) {
        // A quantity that cannot be read is not added to: the scan gets a line of its own.
        return false;
    }
    lines.setCell(row, SaleLines::Quantity, num::general(num::add(*old, *added)));
    m_grid.RecalcLines();
    doneWithBox();
    if (m_grid.displayOn()) {
        m_actions.display(lines.cell(row, SaleLines::Price).trimmed(), QStringLiteral("1"));
    }
    return true;
}

void CodeEntry::startLine(const QString& code) {
    const int row = m_grid.CurRow();
    m_grid.moveTo(SaleLines::Code, row);
    m_actions.focusGrid();
    m_grid.lines().setCell(row, SaleLines::Code, code);
    m_actions.queueGridEnters(1);
}

void CodeEntry::newLine(const QString& code) {
    SaleLines& lines = m_grid.lines();
    const int row = m_grid.CurRow();
    startLine(code);
    const QString quantity = m_actions.quantityText().trimmed();
    lines.setCell(row, SaleLines::Quantity,
                  m_grid.returnMode() ? QStringLiteral("-") + quantity : quantity);
    m_actions.queueGridEnters(4);
    doneWithBox();
}
