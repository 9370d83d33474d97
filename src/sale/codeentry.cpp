/*
 * Handles each Enter in the code box. The trimmed text is tried as a command, then as a scale
 * label, then as a receipt number in return mode, and last as a product barcode. Products come
 * from ProductQueries, lines are placed through SaleGridController, and screen effects go through
 * SaleScreenActions. A barcode must match exactly one product, and outside return mode a plain
 * scan adds to a matching line's quantity before it takes a new line. A database error from any
 * step ends as an error message.
 */
#include "sale/codeentry.h"

#include "data/dberror.h"
#include "platform/gbk.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "sale/codecommand.h"
#include "sale/productqueries.h"
#include "sale/salegridcontroller.h"
#include "sale/salescreenactions.h"
#include "sale/scalelabel.h"
#include "salemodel/salelines.h"

#include <QRegularExpression>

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
        // The short-circuit stops at the first reader that claims the text, so a command text is
        // never looked up as a barcode.
        if (!runCommand(text) && !scaleLabelEntered(text) && !receiptEntered(text)) {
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
            // The member commands only clear the box; they leave the focus wherever their action
            // put it.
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
            // The box is cleared before the screen is closed, and the code box is not refocused.
            m_actions.clearCodeBox();
            m_actions.closeScreen();
            break;
        case CodeCommand::QuantityBox:
            // Focus goes to the quantity box, so doneWithBox(), which would refocus the code box,
            // is not used here.
            m_actions.clearCodeBox();
            m_actions.focusQuantityBox();
            break;
    }
    return true;
}

// In return mode a document number, as its receipt's barcode gives it, is no product: it brings
// that sale's lines to be returned.
bool CodeEntry::receiptEntered(const QString& text) {
    // The pattern is "POS" in any case followed by at least 14 digits; the text is passed on
    // upper-cased, so "pos12345678901234" becomes "POS12345678901234".
    static const QRegularExpression documentNumber(QStringLiteral("^POS[0-9]{14,}$"),
                                                   QRegularExpression::CaseInsensitiveOption);
    // Outside return mode such a text falls through to the barcode lookup.
    if (!m_grid.returnMode() || !documentNumber.match(text).hasMatch()) {
        return false;
    }
    m_actions.returnAgainstReceipt(text.toUpper());
    doneWithBox();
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
    // The product's barcode is the label's characters from codeFrom to codeTo; an empty cut is
    // refused without a lookup.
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
    const bool returning = m_grid.returnMode();
    // The new line starts from the current row's line, so any field the label does not set keeps
    // that line's value.
    SaleLine line = m_grid.lines().line(m_grid.CurRow());
    line.code = products.first().code;
    line.quantity = returning ? -1.0 : 1.0;
    // The label's amount, signed for a return (a zero amount stays as it is).
    const double amount = num::parse(fields->amount).value_or(0);
    line.amount = returning && amount != 0 ? -amount : amount;
    // An unreadable price leaves the line with no price, while an unreadable amount becomes 0.
    line.price = num::parse(fields->price);
    line.setRemark(SaleLine::kBulkRemark);
    m_grid.enterScannedLine(products.first(), line);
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
        // The unit is cut to its first two GBK bytes before the comparison. Rows count from 1, so
        // 0 means no line takes the scan.
        const int row = mergeTarget(product.code.trimmed(), gbk::leftBytes(product.unit, 2));
        // When the matching line's quantity cannot be read, the scan falls back to a new line.
        if (row > 0 && mergeInto(row)) {
            return;
        }
    }
    newLine(product);
}

int CodeEntry::mergeTarget(const QString& code, const QString& baseUnit) const {
    const SaleLines& lines = m_grid.lines();
    // The first line in grid order that takes the scan wins.
    for (int row = 1; row <= lines.lastRow(); ++row) {
        if (lines.line(row).takesScanOf(code, baseUnit)) {
            return row;
        }
    }
    return 0;
}

bool CodeEntry::mergeInto(int row) {
    SaleLines& lines = m_grid.lines();
    const std::optional<double> old = lines.line(row).quantity;
    const std::optional<double> added = num::parse(m_actions.quantityText());
    if (!old || !added) {
        // A quantity that cannot be read is not added to: the scan gets a line of its own.
        return false;
    }
    // Decimal addition keeps the sum on the grid: 1.1 plus 0.2 gives 1.3 rather than
    // 1.3000000000000003.
    lines.change(row, [&](SaleLine& line) { line.quantity = num::add(*old, *added); });
    m_grid.RecalcLines();
    doneWithBox();
    if (m_grid.displayOn()) {
        const std::optional<double> price = lines.line(row).price;
        // The display gets the merged line's price at two decimals and the text "1", or an empty
        // price when the line has none.
        m_actions.display(price ? num::fixed(*price, 2) : QString(), QStringLiteral("1"));
    }
    return true;
}

// The product on the current line with the quantity box's quantity, negative in return mode.
void CodeEntry::newLine(const LineProduct& product) {
    SaleLine line = m_grid.lines().line(m_grid.CurRow());
    line.code = product.code;
    const std::optional<double> quantity = num::parse(m_actions.quantityText());
    // A quantity of 0 is not negated, and a quantity that cannot be read stays empty on the line.
    line.quantity = quantity && m_grid.returnMode() && *quantity != 0 ? -*quantity : quantity;
    m_grid.enterScannedLine(product, line);
    doneWithBox();
}
