#pragma once

#include "operators/shifthandover.h"

#include <QDialog>
#include <QString>

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;
struct AppContext;
struct ShiftSlip;

// "交班管理": the signed-on operator hands the till over. Shows what was taken since the last
// handover and the documents counted, takes the cash counted, the successor, the float left and
// a remark, and stores the handover; a stored handover prints its shift slip and ends the
// program. "打印当班小结" prints the same figures for the shift so far without handing over (an
// X slip). "关  闭" and Escape return to the sale screen without a change.
//
// The two amount boxes take digits and one decimal point only: no other key, no paste (keys,
// context menu, middle button or drop) and no input method.
class Tchange_option_frm : public QDialog {
    Q_OBJECT

public:
    Tchange_option_frm(AppContext& context, QString operatorName, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    QWidget* buildHandoverPage();
    QWidget* buildDocumentsPage();
    QLabel* addValueLabel(const QString& name);
    QLineEdit* addAmountBox(const QString& name);
    void watchKeys();

    void FormShow();
    void Edit1Change();
    void Edit2Change();
    bool Edit1KeyPress(QKeyEvent* event);
    bool Edit2KeyPress(QKeyEvent* event);
    void RzBitBtn1Click();
    void RzBitBtn2Click();
    void RzBitBtn3Click();
    ShiftSlip slipOf(const ShiftHandover::Entry& entry, bool handedOver) const;
    ShiftHandover::Entry entryOnScreen() const;
    bool FormKeyDown(QKeyEvent* event);

    bool filterAmountKey(QLineEdit* box, QKeyEvent* event);
    bool isAmountBox(QObject* watched) const;

    AppContext& m_context;
    QString m_operatorName;
    bool m_shown = false;
    ShiftHandover::Opening m_opening;

    QTabWidget* RzPageControl1 = nullptr;
    QLabel* LabelTime = nullptr;
    QLabel* LabelOperator = nullptr;
    QLabel* LabelTakings = nullptr;
    QLabel* LabelFloat = nullptr;
    QLabel* LabelDifference = nullptr;
    QLineEdit* Edit1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QTableWidget* DBGridEh1 = nullptr;
    QPushButton* RzBitBtn1 = nullptr;
    QPushButton* RzBitBtn2 = nullptr;
    QPushButton* RzBitBtn3 = nullptr;
};
