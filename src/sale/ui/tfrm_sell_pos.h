#pragma once

#include "devices/customerdisplay.h"
#include "operators/signontarget.h"
#include "sale/codeentry.h"
#include "sale/functionkeys.h"
#include "sale/opendocumentlist.h"
#include "sale/productqueries.h"
#include "sale/salegridcontroller.h"
#include "sale/salelines.h"
#include "sale/salescreenactions.h"
#include "settings/possettings.h"

#include <QDialog>
#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStatusBar;
class QTimer;
class QToolButton;
class ProductChooser;
class SaleGridView;
struct AppContext;
struct DocumentStation;
struct SaleDocumentHeader;
struct StoredDocument;

// "前台收银", the full-screen sale screen. Created once an account set is open; shown, it asks
// the operator to sign on, checks the front-desk right and defaults and starts the first
// document, then holds the sale in progress until the cashier leaves it, which ends the program.
//
// The rules of the grid and the code box live in SaleGridController and CodeEntry; this form
// builds the controls, keeps the screen's fields and routes keys and buttons.
class Tfrm_sell_pos : public QDialog, public SignOnTarget, private SaleScreenActions {
    Q_OBJECT

public:
    explicit Tfrm_sell_pos(AppContext& context, QWidget* parent = nullptr);
    ~Tfrm_sell_pos() override;

    // How the owner of the data module releases it when sign-on is abandoned or refused;
    // without it the module stays to the end of the run.
    void setReleaseData(std::function<void()> releaseData);

    void acceptOperator(const QString& operatorNo, const QString& operatorName) override;

    SaleGridController& entry() { return m_entry; }
    SaleLines& lines() { return m_lines; }
    CodeEntry& codeEntry() { return m_codeEntry; }
    const ScaleLabelSettings& scaleLabels() const { return m_scaleLabels; }
    double GrandTotal() const { return m_entry.grandTotal(); }
    // The show sequence ran to its end: the operator may sell.
    bool started() const { return m_started; }

    // Fields kept for the run.
    QString OperatorNo;
    QString OperatorName;
    int LoginAccepted = 0;
    QString PosWarehouse;
    QString PayDestination;
    // "0": the document on the screen is new; "1": a stored one was reopened for change.
    QString DocEditMode = QStringLiteral("0");

    void RecalcLines();
    void ClearLines();
    void SetInputsEnabled(bool on);
    // position 1 tests the first letter of each speed button's name, position 2 the last:
    // the matching buttons get `on`, every other one the opposite.
    void SetToolButtonsEnabled(QChar letter, int position, bool on);
    void UpdateMemberInputs();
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
    std::optional<QString> memberDiscountFactor() const override;
    bool mayEditPrices() override;
    void queueGridEnters(int count) override;
    void showUnitPrompt(const QString& text) override;
    void hideUnitPrompt() override;
    void setSearchButtonVisible(bool visible) override;
    void gridEntered() override;
    void display(const QString& value, const QString& mode) override;
    void returnModeChanged(bool on) override;

    // Building the form.
    void buildControls();
    QWidget* buildLeftPanel();
    QWidget* buildBottomPanel();
    void buildFloatingElements();
    void buildHiddenHolders();
    void buildToolBar();
    void arrangeTabOrder();
    QPushButton* addButton(QWidget* parent, const QString& name, const QString& caption);
    QLineEdit* addEdit(QWidget* parent, const QString& name);
    QLabel* addLabel(QWidget* parent, const QString& name, const QString& caption);
    QCheckBox* addCheckBox(QWidget* parent, const QString& name, const QString& caption);
    QComboBox* addComboBox(QWidget* parent, const QString& name);
    void connectButtons();
    void watchKeys();

    // Create and show.
    void FormCreate();
    void FormShow();
    bool signOn();
    bool checkFrontDeskRight();
    bool checkPosDefaults();
    void refuseStart(const QString& message);
    void endProgram();

    // Keys of the boxes.
    bool functionKeyDown(QKeyEvent* event);
    void runFunctionKey(const functionkeys::Route& route);
    void afterOperation(bool emptyCodeBox);
    bool Edit7KeyPress(QKeyEvent* event);
    void Edit7Exit();

    // The document on the screen and the open documents.
    enum class OpenDocumentKind {
        Previous,
        Next,
        Last,
        Recall,
        // Where the list's cursor is: the document a cancelled settlement left open.
        Saved,
    };
    void GoToOpenDocument(OpenDocumentKind kind);
    void LoadDocumentToGrid();
    void ReloadOpenDocuments();
    bool SaveSaleDocument();
    bool readyToSave();
    bool posDefaultsSet() const;
    void settleSavedDocument();
    void reopenSavedDocument(const QString& number);
    void stepToOpenDocument(OpenDocumentKind kind);
    void reopenOrStartNew();
    bool voidDocument(const QString& number);
    void stepThroughUnitColumn();
    SaleDocumentHeader documentHeader() const;
    DocumentStation documentStation() const;
    void showStoredHeader(const StoredDocument& document);
    void loadFailed();

    // Operations built elsewhere and placeholders for those still to come.
    void memberCheck();

    AppContext& m_context;
    PosSettings m_settings;
    CustomerDisplay m_display;
    SaleLines m_lines;
    ProductQueries m_queries;
    SaleGridController m_entry;
    CodeEntry m_codeEntry;
    OpenDocumentList m_openDocuments;
    ScaleLabelSettings m_scaleLabels;
    std::function<void()> m_releaseData;
    bool m_createFailed = false;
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
    QLabel* Label46 = nullptr;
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
    QPushButton* Button2 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* Panel6 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    ProductChooser* Panel4 = nullptr;
    QTimer* Timer1 = nullptr;

    // Holders of document state the cashier never sees.
    QWidget* ToolBar1 = nullptr;
    QToolButton* SBO1BC = nullptr;
    QToolButton* TBO5B = nullptr;
    QToolButton* TBO18C = nullptr;
    QWidget* Panel9 = nullptr;
    QLabel* Label20 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QLineEdit* Edit5 = nullptr;
    QLineEdit* Edit6 = nullptr;
    QLineEdit* Edit8 = nullptr;
    QLineEdit* Edit9 = nullptr;
    QLineEdit* Edit10 = nullptr;
    QLineEdit* Edit11 = nullptr;
    QLineEdit* Edit13 = nullptr;
    QLineEdit* Edit14 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QComboBox* ComboBox3 = nullptr;
    QComboBox* ComboBox4 = nullptr;
    QComboBox* ComboBox5 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QCheckBox* CheckBox5 = nullptr;
    QCheckBox* cb2 = nullptr;
    QCheckBox* RzCheckBox1 = nullptr;
    QCheckBox* RzCheckBox2 = nullptr;
    QCheckBox* RzCheckBox3 = nullptr;
    QCheckBox* RzCheckBox4 = nullptr;
    QFrame* Panel8 = nullptr;
    QListWidget* ListBox1 = nullptr;
    QListWidget* ListBox2 = nullptr;
};
