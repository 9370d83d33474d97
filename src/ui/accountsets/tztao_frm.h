#pragma once

#include "accountsets/accountsets.h"

#include <QWidget>

#include <functional>

struct AppContext;
class QModelIndex;
class QPushButton;
class QStandardItemModel;
class QTableView;

// "选择账套": the program's first screen and main window. Lists the account sets of the
// catalogue, creates, modifies and deletes them, and opens the chosen one. After a successful
// open the screen hides itself and calls `openSaleScreen` with the context, whose `data` then
// holds the business connection; the screen stays alive (hidden) for the rest of the run and
// owns the data module. Closing the screen ends the program.
class Tztao_frm : public QWidget {
    Q_OBJECT

public:
    Tztao_frm(AppContext& context, std::function<void(AppContext&)> openSaleScreen,
              QWidget* parent = nullptr);
    ~Tztao_frm() override;

    // Releases the data module of the opened set; the sale screen asks for it when sign-on
    // is abandoned or refused, just before the program ends.
    void releaseData() { m_sets.releaseData(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildControls();
    void FormCreate();
    void RzBitBtn1Click();
    void RzBitBtn2Click();
    void RzBitBtn3Click();
    void RzBitBtn4Click();
    void RzBitBtn5Click();
    void DBGridEh1DblClick(const QModelIndex& index);

    void showList(bool orderedByCode);
    void fillList();
    int selectedRow() const;
    void editAccountSet(const QString& editMode, const AccountSetRow* row);
    void openAccountSet(int index);

    AppContext& m_context;
    std::function<void(AppContext&)> m_openSaleScreen;
    bool m_drawn = false;
    AccountSets m_sets;
    QStandardItemModel* m_model = nullptr;
    QTableView* DBGridEh1 = nullptr;
    QPushButton* RzBitBtn1 = nullptr;
    QPushButton* RzBitBtn2 = nullptr;
    QPushButton* RzBitBtn3 = nullptr;
    QPushButton* RzBitBtn4 = nullptr;
    QPushButton* RzBitBtn5 = nullptr;
};
