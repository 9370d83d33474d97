#include "saledocument/saledocument.h"

#include "common/makestampedno.h"
#include "data/dberror.h"
#include "data/serverunreachable.h"
#include "documents/completedsale.h"
#include "documents/heldorders.h"
#include "documents/opendocumentdeletion.h"
#include "documents/opendocuments.h"
#include "documents/productrecord.h"
#include "documents/receiptreturn.h"
#include "documents/salebooking.h"
#include "documents/saledocumenterror.h"
#include "documents/saledocumentwriter.h"
#include "offline/localholds.h"
#include "offline/offlinetill.h"
#include "platform/coreerror.h"
#include "platform/eventlog.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "sale/salegridcontroller.h"
#include "saledocument/inputline.h"
#include "saledocument/saledocumentview.h"
#include "salemodel/returnremark.h"
#include "salemodel/salelines.h"
#include "salemodel/salerecord.h"

#include <algorithm>

namespace {

const QString kNoDefaults = QStringLiteral("请先设置好POS销售默认参数!");
const QString kNoMember = QStringLiteral("请输入会员姓名!");
const QString kVoidQuestion = QStringLiteral("确实要作废本单据吗？");
const QString kPrompt = QStringLiteral("提示");
const QString kVoidApprovedElsewhere = QStringLiteral("此单据已被其他收银台审核，不能作废!");
const QString kSaveApprovedElsewhere = QStringLiteral("此单据已被其他收银台审核，不能保存!");
const QString kCheckoutNotAboveZero = QStringLiteral("本单合计金额不大于零，不能收银!");
const QString kCardNeedsServer =
    QStringLiteral("服务器现在无法连接，会员卡不能支付（卡上余额在服务器上）。请改用现金结算。");
const QString kReturnNeedsServer =
    QStringLiteral("服务器现在无法连接，不能按小票退货（原单在服务器上）。请等服务器恢复后再退。");
const QString kOneReceiptEach =
    QStringLiteral("本单已按小票 %1 退货，一张退货单只能退一张小票。请先收银或清屏。");
const QString kReturnStatus =
    QStringLiteral("按小票 %1 退货：不退的商品请删除，数量可改小，然后按 F8 退款");
const QString kHoldNotAboveZero = QStringLiteral("本单合计金额不大于零，不能挂单!");
const QString kDroppedLines = QStringLiteral("以下商品已停售或已删除，未能保存，也不收款：");
const QString kDroppedLine = QStringLiteral("第%1行 %2 %3");
const QString kNothingStored = QStringLiteral("本单没有可保存的商品。");
// Unsaved lines would go: the question names what would clear them and what was asked for.
QString discardQuestion(const QString& clearing, const QString& asked) {
    return QStringLiteral("屏幕上还有未保存的商品，%1会清除它们。确定要%2吗？")
        .arg(clearing, asked);
}

const QString kRecallQuestion = discardQuestion(QStringLiteral("取单"), QStringLiteral("取单"));
const QString kLeaveQuestion = discardQuestion(QStringLiteral("退出"), QStringLiteral("退出收银"));
const QString kHandOverQuestion =
    discardQuestion(QStringLiteral("交班后程序结束"), QStringLiteral("交班"));
const QString kClearQuestion = discardQuestion(QStringLiteral("清屏"), QStringLiteral("清屏"));
const QString kPreviousQuestion =
    discardQuestion(QStringLiteral("调出上一单"), QStringLiteral("调出上一单"));
const QString kNextQuestion =
    discardQuestion(QStringLiteral("调出下一单"), QStringLiteral("调出下一单"));
const QString kHeldStatus = QStringLiteral("已挂单 %1，按 F9 调出");
const QString kHeldHereStatus = QStringLiteral("服务器无法连接，已挂单 %1 在本机，按 F9 调出");
const QString kLocalHoldSold =
    QStringLiteral("本机挂单 %1 已经收银（在本机的销售日志中），不能再调出。");
const QString kSettlementCancelledStatus =
    QStringLiteral("未收款：%1 已保存为挂单，仍在屏幕上，可继续录入或按 F8 收银");

const QString kDateForm = QStringLiteral("yyyy-MM-dd");
const QString kTimeForm = QStringLiteral("hh:mm:ss");

}  // namespace

SaleDocument::SaleDocument(Database& db, DocumentStation station, ProductQueries& queries,
                           SaleScreenActions& actions, SaleDocumentView& view, Messages& messages,
                           ProductCopy* copy)
    : m_db(db),
      m_station(std::move(station)),
      m_grid(m_lines, queries, actions, messages),
      m_view(view),
      m_messages(messages),
      m_openDocuments(db),
      m_memberCards(db, copy),
      m_member(m_header.member, m_memberCards, messages) {}

void SaleDocument::setOperator(const QString& operatorNo, const QString& operatorName) {
    m_operatorNo = operatorNo;
    m_operatorName = operatorName;
}

void SaleDocument::setPosDefaults(const QString& warehouse, const QString& payDestination) {
    m_posWarehouse = warehouse;
    m_payDestination = payDestination;
}

bool SaleDocument::posDefaultsSet() const {
    return !m_posWarehouse.trimmed().isEmpty() && !m_payDestination.trimmed().isEmpty();
}

bool SaleDocument::requireDefaults() {
    if (posDefaultsSet()) {
        return true;
    }
    m_messages.show(kNoDefaults);
    return false;
}

// Runs a step that reads or writes the database: false, with the database's message shown,
// when it could not be done.
template <typename Step>
bool SaleDocument::reported(Step step) {
    try {
        step();
        return true;
    } catch (const DbError& e) {
        m_messages.error(e.message());
        return false;
    }
}

void SaleDocument::setEntryMode(EntryMode mode) {
    m_entryMode = mode;
    m_grid.setEntryMode(mode == EntryMode::Entering);
}

bool SaleDocument::hasProductLines() const {
    return m_lines.hasProducts();
}

// A new document's product lines are all unsaved; a reopened one's only where a line was
// changed, added or taken away since it was stored.
bool SaleDocument::hasUnsavedLines() const {
    if (m_entryMode != EntryMode::Entering) {
        return false;
    }
    // A sale recalled from a hold of this till is stored there, as a reopened one on the server.
    const bool stored = m_editMode == DocEditMode::Reopened || !m_localHold.isEmpty();
    int products = 0;
    for (int row = 1; row <= m_lines.lastRow(); ++row) {
        if (!m_lines.line(row).holdsProduct()) {
            continue;
        }
        ++products;
        if (!stored || m_lines.rowStamp(row) > m_storedStamp) {
            return true;
        }
    }
    return stored && products != m_storedProducts;
}

// The lines on the screen are those stored: later changes are what a save would add.
void SaleDocument::markLinesStored() {
    m_storedStamp = 0;
    m_storedProducts = 0;
    for (int row = 1; row <= m_lines.lastRow(); ++row) {
        m_storedStamp = std::max(m_storedStamp, m_lines.rowStamp(row));
        m_storedProducts += m_lines.line(row).holdsProduct() ? 1 : 0;
    }
}

// ---------------------------------------------------------------------------------------------
// A new document

void SaleDocument::newDocument() {
    m_localHold.clear();
    if (m_grid.displayOn()) {
        m_view.display(QStringLiteral("0.0"), QStringLiteral("1"));
    }
    m_header.invoice.clear();
    m_view.setSearchButtonVisible(true);
    m_editMode = DocEditMode::New;
    m_header.operatorName = m_operatorName;
    m_header.quantityTotal = 0;
    m_view.showGrandTotal(QStringLiteral("0"));
    m_header.salesperson.clear();
    const QDateTime now = QDateTime::currentDateTime();
    m_header.number =
        m_offline ? m_offline->newNumber(now)
                  : MakeStampedNo(QStringLiteral("POS"), m_station.shortDateFormat, now).trimmed();
    setEntryMode(EntryMode::Entering);
    m_view.SetInputsEnabled(true);
    m_header.started = now;
    m_grid.clearEntryFlags();
    // A loaded document's warehouse does not pass to the next sale, nor does a return's
    // original.
    m_header.warehouseBox.clear();
    if (!returnremark::originalOf(m_header.remark).isEmpty()) {
        m_header.remark.clear();
    }
    m_grid.setCellEditing(true);
    m_grid.ClearLines();
    m_header.received = 0;
    m_header.approved = false;
    // Read when the cashier moves through the list, not at every checkout: on a server the
    // read is a round trip the next sale would wait for.
    m_openDocumentsStale = true;
    m_view.showHeader(m_header);
    m_view.UpdateMemberInputs();
    m_view.focusCodeBox();
}

// ---------------------------------------------------------------------------------------------
// Checkout and hold

// The checkout: the lines whose product is no longer on sale are left out, then the sale is
// settled in the settlement dialog, whose confirmation stores and books it in one transaction
// and starts the next document; a total below zero is a refund, paid out there. A cancelled
// settlement leaves the sale stored as an open document and the cashier back in entry mode on
// it.
void SaleDocument::checkout() {
    m_grid.RecalcLines();
    if (!totalToSettle(kCheckoutNotAboveZero) || !readyToSave() || !dropLinesOffSale() ||
        !returnWithinReceipt()) {
        return;
    }
    if (m_grid.grandTotal() == 0) {
        // The lines left after dropping retired products are worth nothing: nothing to settle.
        logSale(QStringLiteral("refused"), kCheckoutNotAboveZero);
        m_messages.show(kCheckoutNotAboveZero);
    } else if (m_header.cashSettlement) {
        settle();
    }
    stepThroughUnitColumn();
}

// Lines whose product is gone or retired since they were entered are sold nowhere: they are
// marked dropped and the cashier is told which. False when the checkout goes no further (the
// products could not be read, or no line is left to sell).
bool SaleDocument::dropLinesOffSale() {
    if (m_offline && !m_offline->online()) {
        // The products cannot be read now: the lines go as they were filled, and a line whose
        // product is gone by the time the server has the sale is set aside with the sale.
        return true;
    }
    QStringList codes;
    for (const SaleLine& line : m_lines.all()) {
        if (line.holdsProduct()) {
            codes << line.code.trimmed();
        }
    }
    QHash<QString, ProductRecord> products;
    try {
        products = ProductRecord::findAll(m_db, codes);
    } catch (const DbError& e) {
        if (m_offline && e.kind() == DbError::Kind::ConnectionLost) {
            m_offline->serverAnswered(false, e.engineText());
            return true;
        }
        m_messages.error(e.message());
        return false;
    }
    QStringList dropped;
    for (int row = 1; row <= m_lines.lastRow(); ++row) {
        const SaleLine& line = m_lines.line(row);
        const auto product = products.constFind(line.code.trimmed());
        if (line.holdsProduct() && (product == products.constEnd() || !product->active)) {
            dropped << kDroppedLine.arg(QString::number(row), line.code.trimmed(),
                                        line.name.trimmed());
            m_lines.change(row, [](SaleLine& off) { off.drop(); });
        }
    }
    if (dropped.isEmpty()) {
        return true;
    }
    if (!hasProductLines()) {
        logSale(QStringLiteral("refused"), kNothingStored);
        m_messages.show(kDroppedLines + u'\n' + dropped.join(u'\n') + u'\n' + kNothingStored);
        newDocument();
        return false;
    }
    m_messages.show(kDroppedLines + u'\n' + dropped.join(u'\n'));
    m_grid.RecalcLines();
    return true;
}

// Hold: the sale is stored as an open document and a new one starts.
bool SaleDocument::hold() {
    if (!requireDefaults()) {
        return false;
    }
    m_grid.RecalcLines();
    if (!totalAboveZero(kHoldNotAboveZero)) {
        // An empty sale has simply made way for a new document.
        return !hasProductLines();
    }
    if (!readyToSave()) {
        return false;
    }
    if (holdsLocally()) {
        return holdLocally();
    }
    bool unreachable = false;
    if (!SaveSaleDocument(mayHoldLocally(&unreachable))) {
        return unreachable && holdLocally();
    }
    logSale(QStringLiteral("held"));
    const QString held = m_header.number.trimmed();
    stepThroughUnitColumn();
    newDocument();
    m_view.showStatus(kHeldStatus.arg(held));
    return true;
}

// A new sale while the server cannot be reached, and one recalled from this till's holds, are
// held on this till. A reopened document of the server stays the server's.
bool SaleDocument::holdsLocally() const {
    if (!m_localHolds) {
        return false;
    }
    return !m_localHold.isEmpty() ||
           (m_editMode == DocEditMode::New && m_offline && !m_offline->online());
}

// Where a save of a new sale says that the server cannot be reached, so that it is held on this
// till instead; null when it would not be.
bool* SaleDocument::mayHoldLocally(bool* unreachable) const {
    return m_localHolds && m_editMode == DocEditMode::New ? unreachable : nullptr;
}

bool SaleDocument::holdLocally() {
    const QString held = m_header.number.trimmed();
    try {
        m_localHolds->hold(saleRecord(), QDateTime::currentDateTime());
    } catch (const DbError& e) {
        logSale(QStringLiteral("not saved"), e.message());
        m_messages.error(e.message());
        return false;
    }
    logSale(QStringLiteral("held on this till"));
    stepThroughUnitColumn();
    newDocument();
    m_view.showStatus(kHeldHereStatus.arg(held));
    return true;
}

// The server cannot be reached from a till that sells without it: the till is told, and the
// caller goes on locally.
bool SaleDocument::serverGone(const DbError& e) {
    if (!m_offline || !serverUnreachable(e)) {
        return false;
    }
    m_offline->serverAnswered(false, e.engineText());
    return true;
}

// A total not above 0: with products on the screen (a return alone, a zero price) the cashier
// is told and the lines stay; an empty sale simply gives a new document.
bool SaleDocument::totalAboveZero(const QString& refusal) {
    if (m_grid.grandTotal() > 0) {
        return true;
    }
    if (hasProductLines()) {
        logSale(QStringLiteral("refused"), refusal);
        m_messages.show(refusal);
    } else {
        newDocument();
    }
    return false;
}

// The checkout settles any total but 0: a total below zero is a refund. A total of 0 with
// products on the screen is refused as before, and an empty sale gives a new document.
bool SaleDocument::totalToSettle(const QString& refusal) {
    return m_grid.grandTotal() < 0 || totalAboveZero(refusal);
}

// A return against a receipt gives back no more than the original sold less what earlier
// returns took; the booking checks again with the original locked. The original is on the
// server: without it the return is refused, as a card payment is.
bool SaleDocument::returnWithinReceipt() {
    const QString original = returnremark::originalOf(m_header.remark);
    if (original.isEmpty()) {
        return true;
    }
    if (m_offline && !m_offline->online()) {
        m_messages.show(kReturnNeedsServer);
        return false;
    }
    try {
        ReceiptReturn(m_db).check(saleRecord(), original, false);
        return true;
    } catch (const SaleDocumentError& e) {
        logSale(QStringLiteral("refused"), e.message());
        m_messages.show(e.message());
    } catch (const DbError& e) {
        refuseReturnFor(e);
    }
    return false;
}

// A database that could not answer a return against a receipt: a server out of reach is said
// so; any other refusal with the database's message.
void SaleDocument::refuseReturnFor(const DbError& e) {
    if (m_offline && serverUnreachable(e)) {
        m_offline->serverAnswered(false, e.engineText());
        m_messages.show(kReturnNeedsServer);
        return;
    }
    m_messages.error(e.message());
}

// Return mode: the sale `typed` names comes back as return lines, after the lines already on
// the screen, and the document names it as its original. One receipt a document: another one
// is taken only once every line of the first has been taken off.
void SaleDocument::returnAgainstReceipt(const QString& typed) {
    if (m_entryMode != EntryMode::Entering) {
        return;
    }
    const QString number = typed.trimmed().toUpper();
    const QString current = returnremark::originalOf(m_header.remark);
    if (!current.isEmpty() && hasProductLines()) {
        m_messages.show(kOneReceiptEach.arg(current));
        return;
    }
    if (m_offline && !m_offline->online()) {
        m_messages.show(kReturnNeedsServer);
        return;
    }
    QVector<SaleLine> lines;
    try {
        lines = ReceiptReturn(m_db).linesToReturn(number);
    } catch (const SaleDocumentError& e) {
        m_messages.show(e.message());
        return;
    } catch (const DbError& e) {
        refuseReturnFor(e);
        return;
    }
    QVector<SaleLine> kept;
    for (const SaleLine& line : m_lines.all()) {
        if (line.holdsProduct()) {
            kept.append(line);
        }
    }
    m_lines.setLines(kept + lines);
    m_header.remark = returnremark::of(number);
    m_grid.RecalcLines();
    giveInputLine();
    m_view.showHeader(m_header);
    m_view.showStatus(kReturnStatus.arg(number));
    logSale(QStringLiteral("return against ") + number);
}

// What the checkout and the hold check before saving; false when the member is missing.
bool SaleDocument::readyToSave() {
    const MemberState& member = m_header.member;
    if (member.on && !member.memberShown()) {
        logSale(QStringLiteral("refused"), kNoMember);
        m_messages.show(kNoMember);
        m_view.focusMemberName();
        return false;
    }
    return true;
}

// Stores the document on the screen and leaves entry mode. The total of the lines stored, or
// nothing when there is nothing to go on with: the cashier has been told why.
std::optional<double> SaleDocument::SaveSaleDocument(bool* unreachable) {
    const SaleRecord sale = saleRecord();
    SaveResult result;
    try {
        result = SaleDocumentWriter(m_db, m_station)
                     .SaveSaleDocument(sale, QDateTime::currentDateTime());
    } catch (const CoreError& e) {
        const auto* dbError = dynamic_cast<const DbError*>(&e);
        if (unreachable && dbError && serverGone(*dbError)) {
            *unreachable = true;
            return std::nullopt;
        }
        logSale(QStringLiteral("not saved"), e.message());
        m_messages.error(e.message());
        return std::nullopt;
    }
    if (result.outcome == SaveOutcome::ApprovedElsewhere) {
        // The customer has paid at another till: this sale is done.
        logSale(QStringLiteral("refused"), kSaveApprovedElsewhere);
        m_messages.show(kSaveApprovedElsewhere);
        newDocument();
        return std::nullopt;
    }
    // Another till may have taken the number first: the document carries the one it is
    // stored under.
    m_header.number = result.number;
    for (const int row : result.leftOutRows) {
        m_lines.change(row, [](SaleLine& line) { line.drop(); });
    }
    ReloadOpenDocuments();
    m_openDocuments.last();
    m_grid.setCellEditing(false);
    setEntryMode(EntryMode::Viewing);
    m_view.SetInputsEnabled(false);
    const QStringList dropped = droppedProducts(sale, result.droppedRows);
    if (result.outcome == SaveOutcome::Emptied) {
        m_messages.show(kDroppedLines + u'\n' + dropped.join(u'\n') + u'\n' + kNothingStored);
        newDocument();
        return std::nullopt;
    }
    if (!dropped.isEmpty()) {
        m_messages.show(kDroppedLines + u'\n' + dropped.join(u'\n'));
        // Out of entry mode the stored amounts stay: the total becomes what was stored.
        m_grid.RecalcLines();
    }
    return m_grid.grandTotal();
}

// The product lines the save left out, as "row code name", from what they held before.
QStringList SaleDocument::droppedProducts(const SaleRecord& sale, const QVector<int>& droppedRows) {
    QStringList dropped;
    for (const int row : droppedRows) {
        const SaleLine& line = sale.lines[row - 1];
        dropped << kDroppedLine.arg(QString::number(row), line.code.trimmed(), line.name.trimmed());
    }
    return dropped;
}

// While the settlement dialog is up the sale is out of entry mode; confirming it stores and
// books the sale, cancelling it keeps the sale for change.
void SaleDocument::settle() {
    SettlementInputs inputs;
    inputs.due = m_grid.grandTotal();
    inputs.SettlementDocNo = m_header.number.trimmed();
    inputs.account = m_payDestination;
    if (m_header.member.on) {
        inputs.cardNo = m_header.member.cardNo.trimmed();
    }
    inputs.displayEnabled = m_grid.displayOn();
    m_grid.setCellEditing(false);
    setEntryMode(EntryMode::Viewing);
    m_view.SetInputsEnabled(false);
    const SaleRecord sale = saleRecord();
    QString bookedNumber;
    const auto book = [&](const SettlementRequest& request) {
        const BookedSale booked = bookSale(sale, request);
        bookedNumber = booked.number;
        return booked.settlement;
    };
    const std::optional<SettlementOutcome> settled = m_view.runSettlementDialog(inputs, book);
    if (!settled) {
        logSale(QStringLiteral("settlement cancelled"));
        keepForChange();
        tellSettlementCancelled();
        return;
    }
    m_header.number = bookedNumber;
    m_payDestination = settled->payDestination;
    newDocument();
    m_view.showPayment(settled->paidText, num::general(settled->change));
}

// A sale the cashier has settled. On a server, a cash sale (a refund too) goes into the till's
// journal, whence it is booked in the background; a card payment and a return against a
// receipt are booked on the server at once (the card's balance and the original sale are
// there); otherwise the sale is stored and booked in one transaction.
SaleDocument::BookedSale SaleDocument::bookSale(const SaleRecord& sale,
                                                const SettlementRequest& request) {
    const QDateTime now = QDateTime::currentDateTime();
    const bool againstReceipt = !returnremark::originalOf(sale.header.remark).isEmpty();
    if (m_offline && !request.cardPayment && !againstReceipt) {
        const BookedSale booked{sale.header.number, m_offline->record(sale, request, now)};
        forgetLocalHold();
        return booked;
    }
    const QString needsServer = againstReceipt ? kReturnNeedsServer : kCardNeedsServer;
    if (m_offline && !m_offline->online()) {
        throw SaleDocumentError(needsServer);
    }
    SaleRecord booked = sale;
    if (m_offline) {
        booked.codes = m_offline->newCodes(now);
    }
    try {
        const SaleBooking::Booked result = SaleBooking(m_db, m_station).book(booked, request, now);
        forgetLocalHold();
        return {result.saved.number, result.settlement};
    } catch (const DbError& e) {
        if (m_offline && e.kind() == DbError::Kind::ConnectionLost) {
            m_offline->serverAnswered(false, e.engineText());
            throw SaleDocumentError(needsServer);
        }
        throw;
    }
}

// A cancelled settlement: the sale is stored as an open document and taken up again in entry
// mode, as a recalled one would be. When the database refuses to store it, it stays on the
// screen as it was entered, for another try.
void SaleDocument::keepForChange() {
    bool unreachable = false;
    if (!holdsLocally() && SaveSaleDocument(mayHoldLocally(&unreachable))) {
        reopenSavedDocument(m_header.number);
        return;
    }
    if (holdsLocally()) {
        const QString number = m_header.number.trimmed();
        if (reported([&] { m_localHolds->hold(saleRecord(), QDateTime::currentDateTime()); })) {
            m_localHold = number;
            markLinesStored();
            m_view.showStatus(kSettlementCancelledStatus.arg(number));
        }
    }
    if (m_entryMode == EntryMode::Viewing) {
        setEntryMode(EntryMode::Entering);
        m_grid.setCellEditing(true);
        m_view.SetInputsEnabled(true);
    }
}

// The sale stays an open document and comes back in entry mode: the very document saved, also
// when the list's last one is another (a later number from another till, or the document of
// an earlier recall). One that is no longer open (nothing could be stored) leaves a new
// document. When the list cannot be read, the sale on the screen is the one stored, and it is
// taken up again as it stands.
void SaleDocument::reopenSavedDocument(const QString& number) {
    bool open = false;
    freshOpenDocuments();
    if (!reported([&] { open = m_openDocuments.bringIn(number); })) {
        reopenInPlace();
        return;
    }
    if (!open) {
        newDocument();
        return;
    }
    GoToOpenDocument(OpenDocumentKind::Saved);
    reopen();
}

void SaleDocument::reopenInPlace() {
    m_view.setSearchButtonVisible(true);
    m_editMode = DocEditMode::Reopened;
    setEntryMode(EntryMode::Entering);
    m_grid.setCellEditing(true);
    m_view.SetInputsEnabled(true);
    m_grid.RecalcLines();
    giveInputLine();
    markLinesStored();
    m_header.started = QDateTime::currentDateTime();
}

// The sale whose settlement was cancelled is stored open and back for change: the cashier is
// told so. One the database would not store stays on the screen unsaved, with its message.
void SaleDocument::tellSettlementCancelled() {
    if (m_editMode == DocEditMode::Reopened && m_entryMode == EntryMode::Entering) {
        m_view.showStatus(kSettlementCancelledStatus.arg(m_header.number.trimmed()));
    }
}

// The cursor through the unit column and back, as the checkout and the hold end.
void SaleDocument::stepThroughUnitColumn() {
    m_grid.moveTo(SaleLines::Unit, m_grid.CurRow());
    m_grid.moveTo(SaleLines::Code, m_grid.CurRow());
}

// ---------------------------------------------------------------------------------------------
// The member

bool SaleDocument::LookupMemberCard() {
    bool found = false;
    return reported([&] { found = m_member.LookupMemberCard(); }) && found;
}

// ---------------------------------------------------------------------------------------------
// Open documents

// A till that sells without its server goes on with an empty list while it cannot be reached.
void SaleDocument::ReloadOpenDocuments() {
    try {
        m_openDocuments.reload();
        m_openDocumentsStale = false;
    } catch (const DbError& e) {
        if (!serverGone(e)) {
            m_messages.error(e.message());
        }
    }
}

void SaleDocument::freshOpenDocuments() {
    if (m_openDocumentsStale) {
        ReloadOpenDocuments();
    }
}

void SaleDocument::previous() {
    if (!mayDiscard(kPreviousQuestion, QStringLiteral("previous"))) {
        m_view.focusCodeBox();
        return;
    }
    GoToOpenDocument(OpenDocumentKind::Previous);
    reopenOrStartNew();
    m_view.focusCodeBox();
}

void SaleDocument::next() {
    if (!mayDiscard(kNextQuestion, QStringLiteral("next"))) {
        m_view.focusCodeBox();
        return;
    }
    GoToOpenDocument(OpenDocumentKind::Next);
    reopenOrStartNew();
    m_view.focusCodeBox();
}

void SaleDocument::last() {
    GoToOpenDocument(OpenDocumentKind::Last);
}

// After a move through the list: the document found is reopened for change, and an empty list
// gives a new document.
void SaleDocument::reopenOrStartNew() {
    if (m_openDocuments.isEmpty()) {
        newDocument();
    } else {
        reopen();
    }
}

// Shows an open document out of entry mode; an empty list leaves only the new document to
// start.
void SaleDocument::GoToOpenDocument(OpenDocumentKind kind) {
    if (kind != OpenDocumentKind::Recall) {
        freshOpenDocuments();
    } else if (reported([&] { m_openDocuments.selectRecalled(); })) {
        m_openDocumentsStale = false;
    }
    setEntryMode(EntryMode::Viewing);
    if (m_openDocuments.isEmpty()) {
        return;
    }
    m_grid.setCellEditing(false);
    switch (kind) {
        case OpenDocumentKind::Previous:
            m_openDocuments.previous();
            break;
        case OpenDocumentKind::Next:
            m_openDocuments.next();
            break;
        case OpenDocumentKind::Last:
            m_openDocuments.last();
            break;
        case OpenDocumentKind::Recall:
            return;
        case OpenDocumentKind::Saved:
            break;
    }
    LoadDocumentToGrid();
}

// The list's current document onto the screen: its header and its lines. False when it could
// not be loaded: the total is cleared, and lines that could not be read leave the grid as it
// was.
bool SaleDocument::LoadDocumentToGrid() {
    const StoredDocument* document = m_openDocuments.current();
    if (!document) {
        m_view.showGrandTotal(QString());
        return false;
    }
    showStoredHeader(*document);
    QVector<SaleLine> stored;
    if (!reported([&] { stored = OpenDocuments(m_db).lines(document->number); })) {
        m_view.showGrandTotal(QString());
        return false;
    }
    m_grid.ClearLines();
    m_lines.setLines(stored);
    m_grid.placeCursor(m_grid.CurCol(), 1);
    m_grid.RecalcLines();
    return true;
}

void SaleDocument::showStoredHeader(const StoredDocument& document) {
    m_localHold.clear();
    m_header.number = document.number;
    m_header.operatorName = document.operatorName;
    m_header.salesperson = document.salesperson;
    m_header.account = document.account;
    m_header.received = num::parse(document.hiddenAmount).value_or(0);
    m_header.invoice = document.invoice;
    m_header.summary = document.summary;
    // The stored card comes back to be looked up again: no name, level or factor until then.
    m_member.cardChanged(document.cardNo);
    m_header.warehouseBox = document.warehouseBox;
    m_header.remark = document.remark;
    m_header.approved = document.approvalFlag.trimmed() == QStringLiteral("1");
    m_header.started = QDateTime(QDate::fromString(document.date, kDateForm),
                                 QTime::fromString(document.time, kTimeForm));
    m_view.showHeader(m_header);
}

// Reopen for change: the document shown goes back into entry mode under its own number, dated
// now, with an input line to go on with.
void SaleDocument::reopen() {
    m_view.setSearchButtonVisible(true);
    m_editMode = DocEditMode::Reopened;
    setEntryMode(EntryMode::Entering);
    m_grid.setCellEditing(true);
    m_view.SetInputsEnabled(true);
    freshOpenDocuments();
    m_openDocuments.locate(m_header.number);
    // Its recalculation also clears UnitKeyed.
    if (!LoadDocumentToGrid()) {
        m_view.showGrandTotal(QStringLiteral("0"));
    }
    giveInputLine();
    markLinesStored();
    m_header.started = QDateTime::currentDateTime();
}

void SaleDocument::giveInputLine() {
    if (const auto row = InputLine::give(m_lines)) {
        m_grid.placeCursor(SaleLines::Code, *row);
    }
}

// Recall: the screen is cleared, and the held order the cashier chooses is reopened. The
// held orders are read first, so that a database that cannot answer leaves the sale on the
// screen.
void SaleDocument::recall() {
    if (!mayDiscard(kRecallQuestion, QStringLiteral("recall"))) {
        return;
    }
    bool serverAnswers = true;
    try {
        HeldOrders::of(m_db, m_operatorName);
    } catch (const DbError& e) {
        // Without the server, the holds of this till are still there to recall.
        if (!m_localHolds || !serverGone(e)) {
            m_messages.error(e.message());
            return;
        }
        serverAnswers = false;
    }
    if (serverAnswers) {
        GoToOpenDocument(OpenDocumentKind::Recall);
    }
    newDocument();
    m_view.clearCodeBox();
    const std::optional<QString> chosen = m_view.chooseHeldOrder(m_operatorName);
    if (!chosen) {
        return;
    }
    bool local = false;
    if (m_localHolds && !reported([&] { local = m_localHolds->holds(*chosen); })) {
        return;
    }
    if (local) {
        recallLocal(*chosen);
        return;
    }
    m_openDocuments.setRecalledDocNo(*chosen);
    GoToOpenDocument(OpenDocumentKind::Recall);
    reopenOrStartNew();
}

// A hold of this till onto the screen as the sale it was, under its number, to go on with. It
// stays held until the sale is sold, voided or held again; one found in the journal was sold
// already (the till stopped before its hold was removed) and goes.
void SaleDocument::recallLocal(const QString& number) {
    std::optional<SaleRecord> held;
    bool sold = false;
    if (!reported([&] {
            sold = m_localHolds->sold(number);
            if (sold) {
                m_localHolds->remove(number);
            } else {
                held = m_localHolds->find(number);
            }
        })) {
        return;
    }
    if (sold) {
        eventlog::info(QStringLiteral("sale"),
                       QStringLiteral("hold %1 dropped: sold already").arg(number.trimmed()));
        m_messages.show(kLocalHoldSold.arg(number.trimmed()));
        return;
    }
    if (!held) {
        return;
    }
    const MemberState member = m_header.member;
    m_header = held->header;
    m_header.member = member;
    m_header.operatorName = m_operatorName;
    m_header.started = QDateTime::currentDateTime();
    m_member.cardChanged(held->header.member.cardNo);
    // Its product lines, as a stored document gives them: the input line comes anew.
    decltype(held->lines) products;
    for (const SaleLine& line : held->lines) {
        if (line.holdsProduct()) {
            products.append(line);
        }
    }
    m_grid.ClearLines();
    m_lines.setLines(products);
    m_grid.placeCursor(m_grid.CurCol(), 1);
    m_grid.RecalcLines();
    giveInputLine();
    markLinesStored();
    m_localHold = number.trimmed();
    m_view.showHeader(m_header);
    logSale(QStringLiteral("recalled from this till"));
}

// The sale recalled from a hold of this till has been sold: the hold goes. Should that fail,
// the journal still tells the hold was sold (recallLocal).
void SaleDocument::forgetLocalHold() {
    if (m_localHold.isEmpty()) {
        return;
    }
    try {
        m_localHolds->remove(m_localHold);
    } catch (const DbError& e) {
        eventlog::error(QStringLiteral("sale"),
                        QStringLiteral("hold %1 not removed: %2").arg(m_localHold, e.engineText()));
    }
    m_localHold.clear();
}

// ---------------------------------------------------------------------------------------------
// Void and leaving

void SaleDocument::voidDocument() {
    if (!m_messages.askYesNo(kVoidQuestion, kPrompt, false)) {
        return;
    }
    const QString number = m_header.number.trimmed();
    if (number.isEmpty() || !deleteStored(number)) {
        return;
    }
    logSale(QStringLiteral("voided"));
    newDocument();
    m_view.clearCodeBox();
    m_view.focusCodeBox();
}

// Deletes the stored document `number`; false when the database refused (reported), with the
// sale left on the screen.
bool SaleDocument::deleteStored(const QString& number) {
    // A new document in entry mode has never been saved. A stored one under its number is
    // another sale, started in the same second here or at another till: it stays.
    if (!m_localHold.isEmpty()) {
        return reported([&] { m_localHolds->remove(m_localHold); });
    }
    if (m_editMode == DocEditMode::New && m_entryMode == EntryMode::Entering) {
        return true;
    }
    return reported([&] {
        if (OpenDocumentDeletion::deleteOpenDocument(m_db, number) ==
            DeleteOutcome::ApprovedElsewhere) {
            m_messages.show(kVoidApprovedElsewhere);
        }
    });
}

// One line of the log for what became of the sale on the screen: its number, total and the
// signed-on operator, and why when it was refused.
void SaleDocument::logSale(const QString& event, const QString& reason) const {
    QString text =
        QStringLiteral("%1 %2 total %3 operator %4")
            .arg(event, m_header.number.trimmed(), num::general(m_grid.grandTotal()), m_operatorNo);
    if (!reason.isEmpty()) {
        text += QStringLiteral(": ") + reason;
    }
    eventlog::info(QStringLiteral("sale"), text);
}

bool SaleDocument::mayLeave() {
    return mayDiscard(kLeaveQuestion, QStringLiteral("leaving"));
}

// The lines go only once the handover is recorded (handedOver): the cashier may still close the
// handover and sell on.
bool SaleDocument::mayHandOver() {
    return mayDiscard(kHandOverQuestion, QString());
}

void SaleDocument::handedOver() {
    if (hasUnsavedLines()) {
        logSale(QStringLiteral("discarded"), QStringLiteral("handover"));
    }
}

bool SaleDocument::clearScreen() {
    if (!mayDiscard(kClearQuestion, QStringLiteral("new document"))) {
        return false;
    }
    newDocument();
    return true;
}

// Unsaved lines are dropped only when the cashier says Yes; Enter on the question keeps them.
// A sale dropped so is written to the log with what replaced it (nothing yet without one).
bool SaleDocument::mayDiscard(const QString& question, const QString& replacedBy) {
    if (!hasUnsavedLines()) {
        return true;
    }
    if (!m_messages.askYesNo(question, kPrompt, true)) {
        return false;
    }
    if (!replacedBy.isEmpty()) {
        logSale(QStringLiteral("discarded"), replacedBy);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------

SaleRecord SaleDocument::saleRecord() const {
    SaleRecord sale;
    sale.header = m_header;
    sale.lines = m_lines.all();
    sale.total = m_grid.grandTotal();
    sale.reopened = m_editMode == DocEditMode::Reopened;
    sale.till = {m_posWarehouse, m_operatorNo, m_operatorName};
    return sale;
}
