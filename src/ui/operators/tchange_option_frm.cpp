/*
 * Builds the handover dialog with two tabs and fills it once, on first showing, from
 * ShiftHandover::open, while the difference label follows the counted cash. The handover button
 * gathers the on-screen texts into an Entry and commits it. Only a Stored outcome outputs the
 * slip, ends the program and accepts. The X slip button builds a slip from the same Entry without
 * committing. Every child widget's keys pass through eventFilter, which handles Escape, then
 * Enter, then the amount-box filter, in that order.
 */
#include "ui/operators/tchange_option_frm.h"

#include "data/dberror.h"
#include "data/tdata.h"
#include "operators/operationlog.h"
#include "operators/shifthandover.h"
#include "operators/shiftslip.h"
#include "platform/appcontext.h"
#include "platform/messages.h"
#include "platform/program.h"
#include "ui/common/rowlist.h"
#include "ui/operators/shiftslipoutput.h"
#include "ui/platform/centreonscreen.h"
#include "ui/platform/screenscale.h"
#include "ui/platform/textcolour.h"

#include <QColor>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <utility>

namespace {

// Red marks the figures the screen fills in (time, operator, takings, float, difference); grey
// marks the formula note.
const QColor kValueColour(Qt::red);
const QColor kNoteColour(Qt::gray);

bool isEnterKey(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// Captions go in column 0, right-aligned; the vertical alignment lets the remark caption sit at
// the top of its tall row.
void addCaption(QGridLayout* grid, const QString& text, int row,
                Qt::Alignment vertical = Qt::AlignVCenter) {
    grid->addWidget(new QLabel(text), row, 0, Qt::AlignRight | vertical);
}

}  // namespace

Tchange_option_frm::Tchange_option_frm(AppContext& context, QString operatorName, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_context(context),
      m_operatorName(std::move(operatorName)) {
    setObjectName(QStringLiteral("change_option_frm"));
    setWindowTitle(QStringLiteral("交班管理"));
    // The screen's scale factor sizes the font here and, later, the window and the grid columns.
    setFont(screenscale::scaledFont(font(), screenscale::of(screen())));
    buildControls();
    // Must come after buildControls: the filter is installed only on children that already exist,
    // and a widget made later would miss the Escape, Enter and amount handling.
    watchKeys();
}

void Tchange_option_frm::buildControls() {
    auto* heading = new QLabel(QStringLiteral("交接班"), this);
    heading->setObjectName(QStringLiteral("Label1"));
    QFont headingFont = heading->font();
    headingFont.setPointSize(headingFont.pointSize() + 6);
    headingFont.setBold(true);
    heading->setFont(headingFont);
    heading->setAlignment(Qt::AlignCenter);

    RzPageControl1 = new QTabWidget(this);
    RzPageControl1->setObjectName(QStringLiteral("RzPageControl1"));
    RzPageControl1->addTab(buildHandoverPage(), QStringLiteral("交接班"));
    RzPageControl1->addTab(buildDocumentsPage(), QStringLiteral("收款明细"));

    RzBitBtn1 = new QPushButton(QStringLiteral("交接班(&J)"), this);
    RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    // Tab goes along the row as it is shown.
    RzBitBtn3 = new QPushButton(QStringLiteral("打印当班小结(&X)"), this);
    RzBitBtn3->setObjectName(QStringLiteral("RzBitBtn3"));
    RzBitBtn2 = new QPushButton(QStringLiteral("关  闭(&C)"), this);
    RzBitBtn2->setObjectName(QStringLiteral("RzBitBtn2"));
    connect(RzBitBtn1, &QPushButton::clicked, this, &Tchange_option_frm::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &Tchange_option_frm::RzBitBtn2Click);
    connect(RzBitBtn3, &QPushButton::clicked, this, &Tchange_option_frm::RzBitBtn3Click);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(RzBitBtn1);
    buttons->addWidget(RzBitBtn3);
    buttons->addWidget(RzBitBtn2);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(RzPageControl1);
    layout->addLayout(buttons);
    const double scale = screenscale::of(screen());
    // The base size is 560x400, drawn larger on a larger display; a factor of 1.25, for example,
    // gives 700x500.
    resize(screenscale::scaled(560, scale), screenscale::scaled(400, scale));
}

QWidget* Tchange_option_frm::buildHandoverPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet1"));
    auto* grid = new QGridLayout(page);

    addCaption(grid, QStringLiteral("交班时间："), 0);
    LabelTime = addValueLabel(QStringLiteral("LabelTime"));
    // Value labels span columns 1 to 3 so that they line up with the boxes and the note below
    // them.
    grid->addWidget(LabelTime, 0, 1, 1, 3);
    addCaption(grid, QStringLiteral("交 班 人："), 1);
    LabelOperator = addValueLabel(QStringLiteral("LabelOperator"));
    grid->addWidget(LabelOperator, 1, 1, 1, 3);

    auto* figures = new QHBoxLayout;
    LabelTakings = addValueLabel(QStringLiteral("LabelTakings"));
    LabelFloat = addValueLabel(QStringLiteral("LabelFloat"));
    LabelDifference = addValueLabel(QStringLiteral("LabelDifference"));
    // Each of the three figures gets stretch 1, so they share the row's width equally.
    figures->addWidget(LabelTakings, 1);
    figures->addWidget(new QLabel(QStringLiteral("备用金额：")));
    figures->addWidget(LabelFloat, 1);
    figures->addWidget(new QLabel(QStringLiteral("交接班差额")));
    figures->addWidget(LabelDifference, 1);
    addCaption(grid, QStringLiteral("收款金额："), 2);
    grid->addLayout(figures, 2, 1, 1, 3);

    addCaption(grid, QStringLiteral("交班金额："), 3);
    Edit1 = addAmountBox(QStringLiteral("Edit1"));
    grid->addWidget(Edit1, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("元")), 3, 2);
    auto* note = new QLabel(QStringLiteral("交接班差额=交班金额-收款金额-备用金额"));
    setTextColour(note, kNoteColour);
    grid->addWidget(note, 3, 3);

    addCaption(grid, QStringLiteral("接 班 人："), 4);
    ComboBox1 = new QComboBox;
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // Not editable, so the successor can only be one of the names that open() returned.
    ComboBox1->setEditable(false);
    grid->addWidget(ComboBox1, 4, 1);
    auto* floatRow = new QHBoxLayout;
    floatRow->addWidget(new QLabel(QStringLiteral("接班备用金：")));
    Edit2 = addAmountBox(QStringLiteral("Edit2"));
    floatRow->addWidget(Edit2, 1);
    floatRow->addWidget(new QLabel(QStringLiteral("元")));
    grid->addLayout(floatRow, 4, 3);

    addCaption(grid, QStringLiteral("备    注："), 5, Qt::AlignTop);
    Memo1 = new QPlainTextEdit;
    Memo1->setObjectName(QStringLiteral("Memo1"));
    // Tab leaves the remark instead of inserting a tab character, so keyboard order carries on to
    // the buttons.
    Memo1->setTabChangesFocus(true);
    grid->addWidget(Memo1, 5, 1, 1, 3);
    grid->setColumnStretch(3, 1);

    // Edit1Change recomputes the difference; Edit2Change only refills an emptied box, since no
    // figure depends on the new float.
    connect(Edit1, &QLineEdit::textChanged, this, &Tchange_option_frm::Edit1Change);
    connect(Edit2, &QLineEdit::textChanged, this, &Tchange_option_frm::Edit2Change);
    return page;
}

QWidget* Tchange_option_frm::buildDocumentsPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet2"));
    DBGridEh1 = newRowList(
        QStringLiteral("DBGridEh1"),
        {QStringLiteral("日期时间"), QStringLiteral("单号"), QStringLiteral("金额合计")}, page);
    const double scale = screenscale::of(screen());
    // Only the time and number columns get a fixed scaled width; the total column keeps what
    // newRowList gives it.
    DBGridEh1->setColumnWidth(0, screenscale::scaled(160, scale));
    DBGridEh1->setColumnWidth(1, screenscale::scaled(160, scale));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(DBGridEh1);
    return page;
}

QLabel* Tchange_option_frm::addValueLabel(const QString& name) {
    auto* label = new QLabel;
    label->setObjectName(name);
    setTextColour(label, kValueColour);
    return label;
}

QLineEdit* Tchange_option_frm::addAmountBox(const QString& name) {
    // Each box starts at "0", so the difference can be computed at once, and an emptied box is put
    // back to "0" by its change handler.
    auto* box = new QLineEdit(QStringLiteral("0"));
    box->setObjectName(name);
    box->setAlignment(Qt::AlignRight);
    // No menu and no other way in for text the key filter has not seen.
    box->setContextMenuPolicy(Qt::NoContextMenu);
    box->setAcceptDrops(false);
    box->setAttribute(Qt::WA_InputMethodEnabled, false);
    return box;
}

// Escape anywhere closes the screen and Enter moves on, whichever control has the focus: every
// control's keys pass through the form first. A drop-down list's own popup keeps its keys.
void Tchange_option_frm::watchKeys() {
    // Every widget made in buildControls is already a descendant here, because the pages and their
    // layouts were parented as they were built.
    for (QWidget* child : findChildren<QWidget*>()) {
        if (child->window() == this) {
            child->installEventFilter(this);
        }
    }
}

void Tchange_option_frm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // FormShow runs only on the first showing, so a later show keeps the loaded figures and
    // whatever the cashier has typed.
    if (m_shown) {
        return;
    }
    m_shown = true;
    centreOnScreen(this);
    FormShow();
}

void Tchange_option_frm::FormShow() {
    LabelOperator->setText(m_operatorName);
    ShiftHandover::Opening opening;
    try {
        // open() supplies the handover time, the successors, the takings, the previous float, the
        // shift start and the documents. On DbError, m_opening keeps its default value.
        opening = ShiftHandover(m_context.data->ADOConnection1())
                      .open(m_operatorName, QDateTime::currentDateTime());
    } catch (const DbError& e) {
        // Without the takings there is nothing sound to hand over or to print.
        RzBitBtn1->setEnabled(false);
        RzBitBtn3->setEnabled(false);
        m_context.messages->error(e.message());
        return;
    }
    // Kept for slipOf, which takes shiftStart and the documents from here rather than from the
    // screen.
    m_opening = opening;
    LabelTime->setText(opening.handoverTime);
    ComboBox1->clear();
    ComboBox1->addItems(opening.successors);
    // Index -1 leaves no successor chosen, so the cashier must pick one; an empty text is what
    // commit receives otherwise.
    ComboBox1->setCurrentIndex(-1);
    LabelTakings->setText(opening.takings);
    LabelFloat->setText(opening.previousFloat);
    DBGridEh1->setRowCount(int(opening.documents.size()));
    for (int row = 0; row < int(opening.documents.size()); ++row) {
        const ShiftHandover::Document& document = opening.documents[row];
        const QString cells[] = {document.time, document.number, document.total};
        for (int column = 0; column < 3; ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            if (column == 2) {
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            DBGridEh1->setItem(row, column, item);
        }
    }
    // Called directly because filling the labels does not fire Edit1's textChanged; this shows the
    // difference for the initial "0".
    Edit1Change();
    // Focus plus select-all, so the first digit typed replaces the "0".
    Edit1->setFocus(Qt::TabFocusReason);
    Edit1->selectAll();
}

// The difference follows the cash at once, from the first showing on, so that what is shown is
// what the note's formula gives and what the handover stores.
void Tchange_option_frm::Edit1Change() {
    if (Edit1->text().trimmed().isEmpty()) {
        // Setting the text runs this again with "0"; the next digit typed replaces it.
        Edit1->setText(QStringLiteral("0"));
        Edit1->selectAll();
        return;
    }
    // Worked out from the three texts by the note's formula: for example, cash 500, takings 420
    // and float 100 give -20.
    LabelDifference->setText(
        ShiftHandover::difference(Edit1->text(), LabelTakings->text(), LabelFloat->text()));
}

void Tchange_option_frm::Edit2Change() {
    if (Edit2->text().trimmed().isEmpty()) {
        Edit2->setText(QStringLiteral("0"));
        Edit2->selectAll();
    }
}

bool Tchange_option_frm::Edit1KeyPress(QKeyEvent* event) {
    return filterAmountKey(Edit1, event);
}

bool Tchange_option_frm::Edit2KeyPress(QKeyEvent* event) {
    return filterAmountKey(Edit2, event);
}

// True when the key is swallowed. Keys without text (arrows, Home, End) move in the box as
// usual; a key with text must be one the amount filter accepts.
bool Tchange_option_frm::filterAmountKey(QLineEdit* box, QKeyEvent* event) {
    // Checked first, so a paste shortcut is refused whatever text the event carries.
    if (event->matches(QKeySequence::Paste)) {
        return true;
    }
    const QString text = event->text();
    // Tab and Backtab carry text but must move the focus, not be judged as amount characters.
    if (text.isEmpty() || event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        return false;
    }
    // Only the first character of the key is judged, and it is judged against the box's current
    // text, which is how a second decimal point can be refused.
    return !ShiftHandover::acceptsAmountKey(text.front(), box->text());
}

bool Tchange_option_frm::isAmountBox(QObject* watched) const {
    return watched == Edit1 || watched == Edit2;
}

// Takes the texts as they stand on screen; checking the number, the successor and the operator is
// left to commit, whose outcomes the caller handles.
ShiftHandover::Entry Tchange_option_frm::entryOnScreen() const {
    ShiftHandover::Entry entry;
    entry.handoverTime = LabelTime->text();
    entry.operatorName = m_operatorName;
    entry.successor = ComboBox1->currentText();
    entry.takings = LabelTakings->text();
    entry.cash = Edit1->text();
    entry.remark = Memo1->toPlainText();
    entry.newFloat = Edit2->text();
    entry.previousFloat = LabelFloat->text();
    return entry;
}

// The slip's figures are those of the row (or of the row the screen would store): the
// difference is worked out from the amounts beside it, as the handover stores it.
ShiftSlip Tchange_option_frm::slipOf(const ShiftHandover::Entry& entry, bool handedOver) const {
    ShiftSlip slip;
    slip.handedOver = handedOver;
    const std::optional<int> station = m_context.station.station();
    // The station number is zero-padded to two digits ahead of the computer name: station 3 on a
    // computer named PC gives "03 PC". With no station number, only the computer name is used.
    slip.station =
        station ? QStringLiteral("%1 %2").arg(*station, 2, 10, QLatin1Char('0')).arg(computerName())
                : computerName();
    slip.operatorName = entry.operatorName;
    slip.successor = entry.successor;
    slip.shiftStart = m_opening.shiftStart;
    slip.shiftEnd = entry.handoverTime;
    // Counts the documents loaded at opening, the same ones listed on the second tab.
    slip.count(m_opening.documents);
    slip.takings = entry.takings;
    slip.cash = entry.cash;
    slip.previousFloat = entry.previousFloat;
    slip.newFloat = entry.newFloat;
    slip.difference = ShiftHandover::difference(entry.cash, entry.takings, entry.previousFloat);
    // The print time is taken when the slip is built, in a fixed format.
    slip.printedAt = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    return slip;
}

void Tchange_option_frm::RzBitBtn1Click() {
    // Read from the screen at click time, so the slip below shows exactly what was committed.
    const ShiftHandover::Entry entry = entryOnScreen();
    const ShiftHandover::Result result =
        ShiftHandover(m_context.data->ADOConnection1()).commit(entry);
    switch (result.outcome) {
        case ShiftHandover::Outcome::Stored:
            // OutputShiftSlip's return value is not used: the result message, the program end and
            // the accept follow whether or not the slip printed.
            OutputShiftSlip(m_context, slipOf(entry, true));
            m_context.messages->show(result.message);
            // The program is told to end first, then the dialog closes as Accepted.
            m_context.program->end();
            accept();
            return;
        case ShiftHandover::Outcome::NoSuccessor:
            // No message for a missing successor; the focus simply moves to the list.
            ComboBox1->setFocus(Qt::OtherFocusReason);
            return;
        case ShiftHandover::Outcome::SameOperator:
        // Both of these keep the dialog open and show the message as information; a database
        // failure below is shown as an error.
        case ShiftHandover::Outcome::NotANumber:
            m_context.messages->show(result.message);
            return;
        case ShiftHandover::Outcome::DatabaseError:
            m_context.messages->error(result.message);
            return;
    }
}

void Tchange_option_frm::RzBitBtn2Click() {
    reject();
}

// The X slip: the shift so far, nothing stored; the screen stays for the handover.
void Tchange_option_frm::RzBitBtn3Click() {
    OutputShiftSlip(m_context, slipOf(entryOnScreen(), false));
}

// Returning true stops eventFilter from handling the Escape key any further.
bool Tchange_option_frm::FormKeyDown(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        RzBitBtn2Click();
        return true;
    }
    return false;
}

bool Tchange_option_frm::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Escape is checked before Enter and the amount filter, so it closes the screen from any
        // box, including an amount box.
        if (FormKeyDown(key)) {
            return true;
        }
        // A button that has the focus answers Enter itself.
        const bool button = qobject_cast<QPushButton*>(watched) != nullptr;
        if (isEnterKey(key) && !button) {
            // Enter in a box or the list moves to the next control and goes no further, so it
            // cannot press the dialog's default button.
            focusNextChild();
            return true;
        }
        // Only the two amount boxes have their other keys filtered; every other control gets its
        // keys unchanged.
        if (watched == Edit1) {
            return Edit1KeyPress(key);
        }
        if (watched == Edit2) {
            return Edit2KeyPress(key);
        }
    } else if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease) &&
               isAmountBox(watched)) {
        // The middle button would paste the selection clipboard.
        return static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton;
    }
    return QDialog::eventFilter(watched, event);
}
