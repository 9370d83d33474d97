#pragma once

#include "documents/receiptcontent.h"

#include <QDialog>
#include <QList>
#include <QString>

class QKeyEvent;
class QLabel;
class QPushButton;
class QTableWidget;

// "重印小票": today's completed sales of this till (number, time, total), the latest first and
// chosen. Enter, a double-click or "重印" accepts the dialog with the chosen sale's number in
// chosenNumber(); the reprint itself is the sale screen's business. Escape and "关闭" leave
// without a choice.
class Tfrm_reprint : public QDialog {
    Q_OBJECT

public:
    // `note` says what the list cannot hold (a server out of reach); empty for none.
    Tfrm_reprint(const QList<CompletedSaleListing>& sales, const QString& note,
                 QWidget* parent = nullptr);

    QString chosenNumber() const { return m_chosen; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls(const QString& note);
    void fillList();
    void BitBtn1Click();

    QList<CompletedSaleListing> m_sales;
    QString m_chosen;
    bool m_shown = false;

    QTableWidget* ListSales = nullptr;
    QLabel* LabelNote = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
};
