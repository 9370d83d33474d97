#pragma once

#include "devices/customerdisplay.h"
#include "operators/signontarget.h"
#include "sale/codeentry.h"
#include "sale/functionkeys.h"
#include "sale/productqueries.h"
#include "sale/salegridcontroller.h"
#include "sale/salescreenactions.h"
#include "sale/salescreenstart.h"
#include "saledocument/saledocument.h"
#include "saledocument/saledocumentview.h"
#include "saledocument/tillnotices.h"
#include "settings/possettings.h"

#include <QDateTime>
#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTimer;
class ProductChooser;
class SaleGridView;
class ScanTypeAhead;
class OfflineTill;
class LocalHolds;
class ProductCopy;
class ProductCopyRefresher;
class ReceiptReprint;
class Database;
struct AppContext;

// "前台收银", the full-screen sale screen. Created once an account set is open; shown, it asks
// the operator to sign on, checks the front-desk right and defaults and starts the first
// document, then holds the sale in progress until the cashier leaves it, which ends the program.
//
// The sale document and its operations live in SaleDocument, the rules of the grid and the
// code box in SaleGridController and CodeEntry; this form builds the controls, turns what the
// cashier does into their calls and shows what they report.
class Tfrm_sell_pos : public QDialog,
                      public SignOnTarget,
                      private SaleScreenActions,
                      private SaleDocumentView {
    Q_OBJECT

public:
    explicit Tfrm_sell_pos(AppContext& context, QWidget* parent = nullptr);
    ~Tfrm_sell_pos() override;

    // How the owner of the data module releases it when sign-on is abandoned or refused;
    // without it the module stays to the end of the run.
    void setReleaseData(std::function<void()> releaseData);

    void acceptOperator(const QString& operatorNo, const QString& operatorName) override;

    SaleDocument& document() { return m_document; }
    SaleGridController& gridController() { return m_document.grid(); }
    SaleLines& lines() { return m_document.lines(); }
    CodeEntry& codeEntry() { return m_codeEntry; }
    const ScaleLabelSettings& scaleLabels() const { return m_codeEntry.scaleLabels(); }
    double GrandTotal() { return gridController().grandTotal(); }
    // The show sequence ran to its end: the operator may sell.
    bool started() const { return m_started; }

    // Fields kept for the run.
    QString OperatorNo;
    QString OperatorName;
    int LoginAccepted = 0;

    // Label42 shows the signed-on operator after it, Label33 the time.
    static inline const QString kOperatorCaption = QStringLiteral("操 作 员：");
    static inline const QString kClockCaption = QStringLiteral("操作时间：");

    void RecalcLines();
    void ClearLines();
    void SetInputsEnabled(bool on) override;
    void UpdateMemberInputs() override;
    void ShowOnCustomerDisplay(const QString& value, const QString& mode);

    // Document operations.
    void TBO5BClick();
    void SBO1BCClick();
    void TBO19CClick();
    void TBO2BClick();
    void TBO3BClick();
    void TBO4BClick();
    void TBO18CClick();
    // Button handlers.
    void BitBtn8Click();
    void BitBtn11Click();
    void BitBtn9Click();
    void BitBtn10Click();
    void BitBtn13Click();
    void BitBtn17Click();
    void BitBtn12Click();
    void BitBtn7Click();
    void BitBtn6Click();
    void BitBtn4Click();
    void BitBtn5Click();
    void BitBtn14Click();
    void BitBtn16Click();
    void Button2Click();
    void Timer1Timer();
    // Enter in the code box.
    void TxminputKeyPress();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // SaleScreenActions
    void newDocument() override;
    void settle() override;
    void openDrawer() override;
    void showCatalogue() override;
    void closeScreen() override;
    void memberDiscountOn() override;
    void memberDiscountOff() override;
    void memberCard(const QString& cardNo) override;
    void openProductChooser(const QString& text) override;
    QString quantityText() const override;
    void clearCodeBox() override;
    void focusCodeBox() override;
    void focusQuantityBox() override;
    void focusGrid() override;
    void showGrandTotal(const QString& text) override;
    std::optional<double> memberDiscountFactor() const override;
    bool mayEditPrices() override;
    void showUnitPrompt(const QString& text) override;
    void hideUnitPrompt() override;
    void setSearchButtonVisible(bool visible) override;
    void gridEntered() override;
    void display(const QString& value, const QString& mode) override;
    void returnModeChanged(bool on) override;
    void returnAgainstReceipt(const QString& number) override;

    // SaleDocumentView
    void showHeader(const SaleHeader& header) override;
    void focusMemberName() override;
    void showPayment(const QString& paid, const QString& change) override;
    void showStatus(const QString& text) override;
    std::optional<SettlementOutcome> runSettlementDialog(const SettlementInputs& inputs,
                                                         const Book& book) override;
    std::optional<QString> chooseHeldOrder(const QString& operatorName) override;

    // Building the form (tfrm_sell_pos_layout.cpp).
    void buildControls();
    QWidget* buildLeftPanel();
    QWidget* buildBottomPanel();
    void buildFloatingElements();
    void arrangeTabOrder();
    QPushButton* addButton(QWidget* parent, const QString& name, const QString& caption);
    void connectButtons();
    void connectHeaderBoxes();
    void watchKeys();

    // Create and show.
    void FormCreate();
    void FormShow();
    bool signOn();
    bool checkFrontDeskRight();
    bool checkPosDefaults();
    // A till on a server: its station number claimed, its journal opened and booked in the
    // background. False, after telling the cashier, when the number belongs to another till.
    bool startOfflineTill();
    bool openLocalHolds();
    void startProductCopy();
    // What the copy's age is, for the status line while the server cannot be reached.
    QString copyAge() const;
    void keepStart(const salescreenstart::PosDefaults& defaults);
    bool claimStation(Database& server, int* station);
    bool claimWhenServerBack(Database& server, int station);
    bool journalBooked();
    void showServerState();
    void refuseStart(const QString& message);
    void endProgram();

    void clearScreen();
    // The reprint of a completed sale's receipt (tfrm_sell_pos_reprint.cpp).
    void reprintReceipt();
    std::optional<QString> chooseSaleToReprint(ReceiptReprint& reprint, const QDateTime& now);
    // Keys of the boxes.
    bool functionKeyDown(QKeyEvent* event);
    void runFunctionKey(const functionkeys::Route& route);
    void afterOperation(bool emptyCodeBox);
    bool Edit7KeyPress(QKeyEvent* event);
    void Edit7Exit();

    // The member boxes: routed to the document's member rules, and shown from its state.
    void CheckBox4Click(bool checked);
    void Edit1Change(const QString& text);
    void Edit1Enter();
    void lookUpMember();
    void memberCheck();
    void showMember();

    AppContext& m_context;
    PosSettings m_settings;
    CustomerDisplay m_display;
    // A till on a server: the local copy its look-ups fall back on (null otherwise).
    std::unique_ptr<ProductCopy> m_copy;
    ProductQueries m_queries;
    SaleDocument m_document;
    CodeEntry m_codeEntry;
    TillNotices m_notices;
    ScanTypeAhead* m_scanTypeAhead;
    bool m_showingMember = false;
    bool m_memberCheckQueued = false;
    std::function<void()> m_releaseData;
    std::unique_ptr<OfflineTill> m_offlineTill;
    std::unique_ptr<LocalHolds> m_localHolds;
    std::unique_ptr<ProductCopyRefresher> m_refresher;
    std::optional<QDateTime> m_copyReadAt;
    bool m_shownOnline = true;
    // The salespeople as the server listed them at this start (kept for a start without it).
    std::optional<QStringList> m_salespeopleRead;
    bool m_showRun = false;
    bool m_started = false;
    bool m_closing = false;

    // Visible controls.
    QFrame* Panel1 = nullptr;
    QLabel* Label43 = nullptr;
    QLabel* Label33 = nullptr;
    QLabel* Label42 = nullptr;
    SaleGridView* grid1 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txtedit = nullptr;
    QLabel* Label23 = nullptr;
    QLineEdit* Txminput = nullptr;
    QLabel* Label13 = nullptr;
    QLineEdit* Edit7 = nullptr;
    QLabel* Label41 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QCheckBox* CheckBox4 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit3 = nullptr;
    // The member's level and factor, not shown: the member rules' state, mirrored.
    QLineEdit* Edit4 = nullptr;
    QLineEdit* Edit14 = nullptr;
    QLabel* Label46 = nullptr;
    // What the customer paid and the change of the last completed sale, until the next scan.
    QLabel* PaymentLabel = nullptr;
    QPushButton* BitBtn11 = nullptr;
    QPushButton* BitBtn6 = nullptr;
    QPushButton* BitBtn9 = nullptr;
    QPushButton* BitBtn10 = nullptr;
    QPushButton* BitBtn13 = nullptr;
    QPushButton* BitBtn8 = nullptr;
    QPushButton* BitBtn12 = nullptr;
    QPushButton* BitBtn7 = nullptr;
    QPushButton* BitBtn4 = nullptr;
    QPushButton* BitBtn5 = nullptr;
    QPushButton* BitBtn14 = nullptr;
    QPushButton* BitBtn16 = nullptr;
    QPushButton* BitBtn17 = nullptr;
    QPushButton* Button2 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* ServerState = nullptr;
    QLabel* Panel6 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    ProductChooser* Panel4 = nullptr;
    QTimer* Timer1 = nullptr;
};
