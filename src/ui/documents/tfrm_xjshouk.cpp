#include "ui/documents/tfrm_xjshouk.h"

#include "data/dberror.h"
#include "data/storedvalues.h"
#include "data/tdata.h"
#include "devices/cashdrawer.h"
#include "devices/customerdisplay.h"
#include "documents/paymentnote.h"
#include "documents/receiptfile.h"
#include "documents/settlementamounts.h"
#include "documents/settlementcard.h"
#include "platform/appcontext.h"
#include "platform/coreerror.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "settings/possettings.h"
#include "ui/documents/printreceipt.h"
#include "ui/platform/centreonscreen.h"
#include "ui/platform/screenscale.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpressionValidator>
#include <QToolButton>

#include <utility>

namespace {

const QString kModeDue = QStringLiteral("2");
const QString kModePaid = QStringLiteral("3");
const QString kModeChange = QStringLiteral("4");

const QString kPaidTooLittle = QStringLiteral("所收款不能小于应收金额!");
const QString kNoAccount = QStringLiteral("收款去向不能为空!请先设置->商场POS资料!");
const QString kCardTooLow = QStringLiteral("会员卡账号余额不足!请充值");
const QString kSettlementTitle = QStringLiteral("收银");
const QString kBookingRefused =
    QStringLiteral("本单收款未能入账，小票未打印，钱箱未打开。\n原因：%1\n请重试或取消。");
const QString kReceiptNotPrinted = QStringLiteral("本单已收款入账，但小票未能打印!");

const QColor kBoxWhite(Qt::white);
const QColor kBoxGrey(0xd4, 0xd0, 0xc8);

// The characters the paid box takes: digits, one decimal point, Backspace and DEL; Enter and
// Esc are handled before. Keys that type nothing (arrows, Home, End) move the cursor as usual.
bool paidBoxTakes(const QString& typed, const QString& current) {
    for (const QChar c : typed) {
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        const bool firstPoint = c == QLatin1Char('.') && !current.contains(QLatin1Char('.'));
        const bool erase = c == QChar(0x08) || c == QChar(0x7f);
        if (!digit && !firstPoint && !erase) {
            return false;
        }
    }
    return true;
}

void paintBox(QLineEdit* box, const QColor& color) {
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, color);
    box->setPalette(palette);
}

QFont figureFont(int pixels, bool bold, double scale) {
    QFont font;
    font.setPixelSize(screenscale::scaled(pixels, scale));
    font.setBold(bold);
    return font;
}

bool isTab(const QKeyEvent& key) {
    return key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab;
}

QString notANumber(const QString& text) {
    return QStringLiteral("'%1' is not a valid floating point value").arg(text);
}

}  // namespace

Tfrm_xjshouk::Tfrm_xjshouk(AppContext& context, SettlementInputs inputs, Book book, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      PayDestination(inputs.account),
      SettlementDocNo(inputs.SettlementDocNo.trimmed()),
      m_context(context),
      m_inputs(std::move(inputs)),
      m_book(std::move(book)),
      m_scale(screenscale::of(screen())) {
    setObjectName(QStringLiteral("frm_xjshouk"));
    setWindowTitle(QStringLiteral("收银对话框"));
    buildControls();
    Edit1->setText(num::general(m_inputs.due));
    ComboBox1->setText(m_inputs.account);
    connectHandlers();
    if (refund()) {
        showRefund();
        return;
    }
    // The sale's member card is looked up at once; paying with it stays the cashier's choice.
    Edit3->setText(m_inputs.cardNo.trimmed());
}

// A refund is paid out whole, in cash: the dialog shows the amount to pay out as such, the
// amount paid out is that amount, and no card can be chosen (a card is never credited).
void Tfrm_xjshouk::showRefund() {
    const QString amount = num::general(-m_inputs.due);
    findChild<QLabel*>(QStringLiteral("Label1"))->setText(QStringLiteral("应退金额："));
    findChild<QLabel*>(QStringLiteral("Label2"))->setText(QStringLiteral("退    款："));
    Edit1->setText(amount);
    Edit2->setText(amount);
    Edit2->setReadOnly(true);
    CheckBox1->setEnabled(false);
}

// Laid out for a 1024x768 till and drawn larger on a larger display, as the sale screen is.
void Tfrm_xjshouk::buildControls() {
    setFixedSize(screenscale::scaled(520, m_scale), screenscale::scaled(340, m_scale));
    setFont(screenscale::scaledFont(font(), m_scale));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::WindowText, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);
    buildAmounts();
    buildMemberArea();
    buildButtons();
}

void Tfrm_xjshouk::buildAmounts() {
    const QFont large = figureFont(26, false, m_scale);
    addLabel(QStringLiteral("Label1"), QStringLiteral("应收金额："), {30, 20, 150, 44})
        ->setFont(large);
    Edit1 = addLabel(QStringLiteral("Edit1"), QString(), {180, 20, 310, 44});
    Edit1->setFont(figureFont(34, true, m_scale));
    addLabel(QStringLiteral("Label2"), QStringLiteral("收    款："), {30, 76, 150, 44})
        ->setFont(large);
    Edit2 = addBox(QStringLiteral("Edit2"), {180, 76, 310, 44});
    Edit2->setFont(large);
    Edit2->setText(QStringLiteral("0"));
    Edit2->setContextMenuPolicy(Qt::NoContextMenu);
    Edit2->setAttribute(Qt::WA_InputMethodEnabled, false);
    Edit2->setAcceptDrops(false);
    // Keys are filtered one by one; the validator keeps out what reaches the box otherwise
    // (the selection pasted with the middle button).
    Edit2->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]*\\.?[0-9]*")), Edit2));
    Edit2->installEventFilter(this);
    addLabel(QStringLiteral("Label3"), QStringLiteral("找    零："), {30, 132, 150, 44})
        ->setFont(large);
    Label4 = addLabel(QStringLiteral("Label4"), QStringLiteral("0"), {180, 132, 310, 44});
    Label4->setFont(large);
}

void Tfrm_xjshouk::buildMemberArea() {
    CheckBox1 = new QCheckBox(QStringLiteral("使用会员卡支付(&M)"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(screenscale::scaled(QRect(30, 196, 200, 24), m_scale));

    addLabel(QStringLiteral("Label5"), QStringLiteral("卡号:"), {30, 228, 40, 24});
    Edit3 = addBox(QStringLiteral("Edit3"), {72, 228, 170, 24});
    Edit3->setEnabled(false);
    paintBox(Edit3, kBoxGrey);
    addLabel(QStringLiteral("Label6"), QStringLiteral("姓名:"), {270, 228, 40, 24});
    Edit5 = addBox(QStringLiteral("Edit5"), {312, 228, 178, 24});
    addLabel(QStringLiteral("Label7"), QStringLiteral("余额:"), {30, 260, 40, 24});
    Edit4 = addBox(QStringLiteral("Edit4"), {72, 260, 170, 24});
    addLabel(QStringLiteral("Label8"), QStringLiteral("电话:"), {270, 260, 40, 24});
    Edit6 = addBox(QStringLiteral("Edit6"), {312, 260, 178, 24});
    for (QLineEdit* shown : {Edit5, Edit4, Edit6}) {
        shown->setReadOnly(true);
        paintBox(shown, kBoxGrey);
        // What the card shows is read, never typed: Tab passes it by.
        shown->setFocusPolicy(Qt::ClickFocus);
    }
    Edit4->setText(QStringLiteral("0"));
}

void Tfrm_xjshouk::buildButtons() {
    LbSpeedButton3 = addSpeedButton(QStringLiteral("LbSpeedButton3"), QStringLiteral("确 认(&O)"),
                                    {300, 298, 90, 30});
    LbSpeedButton1 = addSpeedButton(QStringLiteral("LbSpeedButton1"), QStringLiteral("取消(&C)"),
                                    {400, 298, 90, 30});
    LbSpeedButton3->installEventFilter(this);

    // The receiving account, kept out of sight.
    ComboBox1 = addBox(QStringLiteral("ComboBox1"), {30, 298, 100, 24});
    ComboBox1->hide();
}

QLabel* Tfrm_xjshouk::addLabel(const QString& name, const QString& text, const QRect& geometry) {
    auto* label = new QLabel(text, this);
    label->setObjectName(name);
    label->setGeometry(screenscale::scaled(geometry, m_scale));
    return label;
}

QLineEdit* Tfrm_xjshouk::addBox(const QString& name, const QRect& geometry) {
    auto* box = new QLineEdit(this);
    box->setObjectName(name);
    box->setGeometry(screenscale::scaled(geometry, m_scale));
    return box;
}

// A speed button: a click never takes the focus from the paid box; Tab reaches it, and Space
// or its letter with Alt presses it.
QToolButton* Tfrm_xjshouk::addSpeedButton(const QString& name, const QString& text,
                                          const QRect& geometry) {
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setText(text);
    button->setGeometry(screenscale::scaled(geometry, m_scale));
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

void Tfrm_xjshouk::connectHandlers() {
    connect(Edit2, &QLineEdit::textChanged, this, &Tfrm_xjshouk::Edit2Change);
    connect(CheckBox1, &QCheckBox::toggled, this, &Tfrm_xjshouk::CheckBox1Click);
    connect(Edit3, &QLineEdit::textChanged, this, &Tfrm_xjshouk::Edit3Change);
    connect(LbSpeedButton3, &QToolButton::clicked, this, &Tfrm_xjshouk::LbSpeedButton3Click);
    connect(LbSpeedButton1, &QToolButton::clicked, this, &Tfrm_xjshouk::LbSpeedButton1Click);
}

void Tfrm_xjshouk::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    centreOnScreen(this);
    FormShow();
}

void Tfrm_xjshouk::FormShow() {
    Edit2->setFocus();
    Edit2->selectAll();
    sendToDisplay(num::general(m_inputs.due), kModeDue);
}

// What the customer paid; for a refund the amount due itself, below zero: it is paid out.
std::optional<double> Tfrm_xjshouk::paid() const {
    if (refund()) {
        return m_inputs.due;
    }
    return SettlementAmounts::paid(Edit2->text());
}

// The change shown for what is typed: "0" while it is not a number.
QString Tfrm_xjshouk::changeText() const {
    const std::optional<double> amount = paid();
    return amount ? num::general(SettlementAmounts::change(m_inputs.due, *amount))
                  : QStringLiteral("0");
}

SettlementOutcome Tfrm_xjshouk::outcome() const {
    return m_outcome;
}

bool Tfrm_xjshouk::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit2 && event->type() == QEvent::KeyPress) {
        return Edit2KeyPress(*static_cast<QKeyEvent*>(event));
    }
    const bool press =
        event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    if (watched == LbSpeedButton3 && press &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // A refused press is swallowed: the button never goes down, so no click follows.
        m_cardCheckedByPress = LbSpeedButton3MouseDown();
        return !m_cardCheckedByPress;
    }
    return QDialog::eventFilter(watched, event);
}

// True when the key is used up here.
bool Tfrm_xjshouk::Edit2KeyPress(const QKeyEvent& key) {
    switch (key.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            Edit2Enter();
            return true;
        case Qt::Key_Escape:
            LbSpeedButton1Click();
            return true;
        default:
            // Tab moves on to the card payment, as in every box.
            return !isTab(key) && !key.text().isEmpty() && !paidBoxTakes(key.text(), Edit2->text());
    }
}

// Enter with the card ticked goes through the card check too, as the mouse does: otherwise the
// card would be charged whatever was typed, beyond the sale and beyond its balance.
void Tfrm_xjshouk::Edit2Enter() {
    if (!payByCard()) {
        return;
    }
    const std::optional<double> amount = paid();
    if (!amount) {
        return;
    }
    if (!SettlementAmounts::covers(m_inputs.due, *amount)) {
        m_context.messages->show(kPaidTooLittle);
        Edit2->setFocus();
        return;
    }
    confirm();
}

void Tfrm_xjshouk::Edit2Change() {
    Label4->setText(changeText());
    if (paid()) {
        sendToDisplay(Edit2->text().trimmed(), kModePaid);
    }
}

void Tfrm_xjshouk::CheckBox1Click() {
    const bool ticked = CheckBox1->isChecked();
    Edit3->setEnabled(ticked);
    paintBox(Edit3, ticked ? kBoxWhite : kBoxGrey);
    if (ticked) {
        Edit3->setFocus();
        return;
    }
    Edit3->clear();
    m_card.reset();
    showMember(QString(), QStringLiteral("0"), QString());
}

void Tfrm_xjshouk::Edit3Change() {
    m_card.reset();
    try {
        m_card = SettlementCard::find(m_context.data->ADOConnection1(), Edit3->text());
    } catch (const DbError& e) {
        m_context.messages->error(e.message());
    }
    if (m_card) {
        showMember(m_card->holder, m_card->balance, m_card->phone);
    } else {
        showMember(QString(), QStringLiteral("0"), QString());
    }
}

void Tfrm_xjshouk::showMember(const QString& name, const QString& balance, const QString& phone) {
    Edit5->setText(name);
    Edit4->setText(balance);
    Edit6->setText(phone);
}

// False when the press must not become a click.
bool Tfrm_xjshouk::LbSpeedButton3MouseDown() {
    return payByCard();
}

// With the card paying, the card must hold the amount due, which then becomes the amount paid
// (the change shows 0). False, after telling the cashier, when it does not or when the balance
// or the amount due is not a number.
bool Tfrm_xjshouk::payByCard() {
    if (!CheckBox1->isChecked()) {
        return true;
    }
    // No card found holds nothing.
    const std::optional<double> balance = m_card ? m_card->balanceValue : 0.0;
    if (!balance) {
        m_context.messages->error(notANumber(m_card->balance.trimmed()));
        return false;
    }
    if (!SettlementAmounts::covers(m_inputs.due, *balance)) {
        m_context.messages->show(kCardTooLow);
        return false;
    }
    Edit2->setText(num::general(m_inputs.due));
    return true;
}

// Pressed from the keyboard (Space, Alt+O) there was no mouse press to check the card: the
// check runs here.
void Tfrm_xjshouk::LbSpeedButton3Click() {
    if (!std::exchange(m_cardCheckedByPress, false) && !payByCard()) {
        return;
    }
    confirm();
}

void Tfrm_xjshouk::LbSpeedButton1Click() {
    reject();
}

// The payment note first, then the account and the amount, each refused with its message.
// The sale is booked before anything leaves the till: a refused booking says why and prints
// nothing and opens nothing, and the dialog stays for another try or Cancel. Once booked, the
// receipt is printed and the drawer opened as posset.ini asks.
void Tfrm_xjshouk::confirm() {
    sendToDisplay(changeText(), kModeChange);
    const QString folder = accountSetFolder();
    const PosSettings settings(folder);
    QString error;
    const QString note = folder + PaymentNote::kFileName;
    const bool written =
        refund() ? PaymentNote::writeRefund(note, Edit1->text(), settings.receiptFooter1(), &error)
                 : PaymentNote::write(note, Edit2->text(), changeText(), settings.receiptFooter1(),
                                      &error);
    if (!written) {
        m_context.messages->error(error);
        return;
    }
    const bool printReceipt = settings.printReceipt();
    const bool openDrawer = settings.openDrawer();
    if (ComboBox1->text().trimmed().isEmpty()) {
        m_context.messages->warn(kNoAccount, kSettlementTitle);
        return;
    }
    const std::optional<double> amount = paid();
    const bool covered = amount && SettlementAmounts::covers(m_inputs.due, *amount);
    if (amount && !covered) {
        m_context.messages->show(kPaidTooLittle);
    }
    if (!covered || !book(*amount)) {
        return;
    }
    if (printReceipt &&
        !PrintReceipt(folder + ReceiptFile::kFileName, folder + PaymentNote::kFileName,
                      m_context.station, *m_context.messages, m_outcome.documentNo)) {
        m_context.messages->error(kReceiptNotPrinted);
    }
    m_outcome.receiptsOff = !printReceipt;
    if (openDrawer) {
        m_outcome.drawerFailure =
            cashdrawer::OpenCashDrawer(settings.drawerPort(), m_context.station)
                .value_or(QString());
    }
    accept();
}

// The whole sale is completed or nothing of it is: a refused booking leaves SettledFlag 0 and
// tells the cashier why.
bool Tfrm_xjshouk::book(double amountPaid) {
    SettlementRequest request;
    request.due = m_inputs.due;
    request.paid = amountPaid;
    // A refund's amount goes out of the drawer: the log and the screen show it below zero.
    request.paidText = refund() ? num::general(amountPaid) : Edit2->text();
    request.account = ComboBox1->text();
    request.cardPayment = CheckBox1->isChecked();
    request.cardNo = Edit3->text();
    SettlementBooked booked;
    try {
        booked = m_book(request);
    } catch (const CoreError& e) {
        m_context.messages->error(kBookingRefused.arg(e.message()));
        return false;
    }
    SettledFlag = 1;
    ReceiptCode = booked.receiptCode;
    PayDestination = booked.payDestination;
    m_outcome.receiptCode = ReceiptCode;
    m_outcome.documentNo = booked.documentNo;
    m_outcome.payDestination = PayDestination;
    m_outcome.paid = amountPaid;
    m_outcome.paidText = request.paidText.trimmed();
    m_outcome.change = SettlementAmounts::change(m_inputs.due, amountPaid);
    return true;
}

void Tfrm_xjshouk::sendToDisplay(const QString& value, const QString& mode) {
    if (m_inputs.displayEnabled && m_inputs.display) {
        m_inputs.display->ShowOnCustomerDisplay(value, mode);
    }
}

QString Tfrm_xjshouk::accountSetFolder() const {
    return m_context.data->accountSetFolder();
}
