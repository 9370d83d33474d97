#pragma once

#include "accountsets/accountseteditor.h"

#include <QDialog>
#include <QString>

class Catalogue;
class QFormLayout;
class QLineEdit;
class QPushButton;
struct AccountSetRow;
struct AppContext;

// "增加账套": the account-set editor, shown modally by the selection screen for a new set
// (EditMode "1") or to change the set whose code is EditCode (any other EditMode).
class Tadd_frm : public QDialog {
    Q_OBJECT

public:
    Tadd_frm(Catalogue& catalogue, AppContext& context, QWidget* parent = nullptr);

    QString EditMode;
    QString EditCode;

    // Fills the five boxes from a catalogue row (modify mode).
    void setValues(const AccountSetRow& row);
    AccountSetRow values() const;

private:
    void buildControls();
    QLineEdit* addBox(const QString& name, const QString& caption, QFormLayout* form);
    void focusNextBox();
    void RzBitBtn4Click();
    void RzBitBtn5Click();

    AccountSetEditor m_editor;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QLineEdit* Edit5 = nullptr;
    QPushButton* RzBitBtn4 = nullptr;
    QPushButton* RzBitBtn5 = nullptr;
};
