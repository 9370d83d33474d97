#pragma once

#include "documents/settlementcard.h"
#include "documents/settlementinputs.h"
#include "documents/settlementrequest.h"
#include "saledocument/settlementoutcome.h"

#include <QDialog>
#include <QString>

#include <functional>

class QCheckBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QToolButton;
struct AppContext;

// "收银对话框": the cash settlement of a saved sale. The cashier types what the customer pays
// (or lets a member card pay the amount due), or, for a refund (an amount due below zero), is
// shown the amount to pay out ("应退金额") and pays it out in cash; then confirms: the payment note
// is written, `book` completes the sale, and only then is the receipt printed and the drawer opened
// as posset.ini asks. A booked settlement sets SettledFlag, ReceiptCode and PayDestination (and the
// outcome with what was paid and given back) and accepts the dialog; anything else leaves
// SettledFlag 0 for the checkout to read after exec(). The amounts go to the booking as numbers:
// the due amount as the checkout gave it, the paid one as read from what the cashier typed.
class Tfrm_xjshouk : public QDialog {
    Q_OBJECT

public:
    // Completes the sale in one transaction (CompletedSale); throws DbError or
    // SaleDocumentError with nothing stored.
    using Book = std::function<SettlementBooked(const SettlementRequest&)>;

    Tfrm_xjshouk(AppContext& context, SettlementInputs inputs, Book book,
                 QWidget* parent = nullptr);

    // Outputs for the checkout. PayDestination is the account the cash went to, the one given.
    int SettledFlag = 0;
    QString ReceiptCode;
    QString PayDestination;
    // The booked settlement: what the customer paid and got back.
    SettlementOutcome outcome() const;
    // The document being settled, as the checkout gave it.
    const QString SettlementDocNo;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void buildAmounts();
    void buildMemberArea();
    void buildButtons();
    QLabel* addLabel(const QString& name, const QString& text, const QRect& geometry);
    QLineEdit* addBox(const QString& name, const QRect& geometry);
    QToolButton* addSpeedButton(const QString& name, const QString& text, const QRect& geometry);
    void connectHandlers();

    void FormShow();
    bool Edit2KeyPress(const QKeyEvent& key);
    void Edit2Enter();
    void Edit2Change();
    void CheckBox1Click();
    void Edit3Change();
    bool LbSpeedButton3MouseDown();
    void LbSpeedButton3Click();
    void LbSpeedButton1Click();

    bool refund() const { return m_inputs.due < 0; }
    void showRefund();
    bool payByCard();
    void confirm();
    bool book(double amountPaid);
    std::optional<double> paid() const;
    QString changeText() const;
    void showMember(const QString& name, const QString& balance, const QString& phone);
    void sendToDisplay(const QString& value, const QString& mode);
    QString accountSetFolder() const;

    AppContext& m_context;
    SettlementInputs m_inputs;
    Book m_book;
    // The card of the card box, as last looked up.
    std::optional<SettlementCard> m_card;
    SettlementOutcome m_outcome;
    // How much larger than on a 1024x768 till the dialog is drawn.
    double m_scale = 1.0;
    // The mouse press on "确 认" has checked the card; the click that follows confirms.
    bool m_cardCheckedByPress = false;

    QLabel* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLabel* Label4 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QLineEdit* Edit5 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QLineEdit* Edit6 = nullptr;
    QToolButton* LbSpeedButton3 = nullptr;
    QToolButton* LbSpeedButton1 = nullptr;
    QLineEdit* ComboBox1 = nullptr;
};
