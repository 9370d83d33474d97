#pragma once

#include <QDialog>
#include <QString>

struct AppContext;
class LocalHolds;
class QIcon;
class QKeyEvent;
class QStandardItemModel;
class QTableView;
class QToolButton;

// "取单": the signed-on operator's held orders, to recall one onto the sale screen or to
// delete one. Double-click or Enter on a held order accepts the dialog with that number in
// RecalledDocNo(); loading it is the sale screen's business. Escape and "退出管理" close it
// without a choice. The delete ("删除当前单据") asks nothing, but keeps a document another
// till has approved since the list was read. With `localHolds`, the sales held on this till while
// its server could not be reached are listed after the server's (marked "本机"), also while the
// server cannot be reached; they are deleted there.
class Tfrm_get_dang : public QDialog {
    Q_OBJECT

public:
    Tfrm_get_dang(AppContext& context, QString operatorName, QWidget* parent = nullptr,
                  LocalHolds* localHolds = nullptr);

    // The chosen held order's number as listed; empty until a choice is made.
    QString RecalledDocNo() const { return m_recalledDocNo; }
    bool documentChosen() const { return !m_recalledDocNo.isEmpty(); }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    QToolButton* addToolButton(const QString& name, const QString& hint, QChar key,
                               const QIcon& icon);
    void buildGrid();
    void fitColumns();

    void FormShow();
    void TBO19CClick();
    void TBO6BClick();
    void DBGridEh1DblClick();
    bool DBGridEh1KeyPress(QKeyEvent* event);
    bool FormKeyDown(QKeyEvent* event);

    void fillList(int preferredRow);
    void listLocalHolds();
    QString currentNumber() const;
    void recallCurrent();

    AppContext& m_context;
    QString m_operatorName;
    LocalHolds* m_localHolds = nullptr;
    QString m_recalledDocNo;
    QStandardItemModel* m_model = nullptr;
    QToolButton* TBO6B = nullptr;
    QToolButton* TBO19C = nullptr;
    QTableView* DBGridEh1 = nullptr;
};
