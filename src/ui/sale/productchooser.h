#pragma once

#include "common/pagedlistmodel.h"
#include "sale/productqueries.h"

#include <QFrame>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;
class SaleDocument;
class SaleGridController;
class SaleScreenActions;
struct AppContext;

// Panel4, the product chooser over the sale grid: a search box, the list of products found and
// the buttons that open the catalogue and import ticked products. It opens when a text typed
// into the grid's code column matches no product or several, and from the search button
// beside the current row. The cashier puts one product on the current line (Enter or a
// double-click) or ticks several, here or in the catalogue, and imports them as lines.
//
// The list is read a page at a time as it is scrolled: the search button lists every product
// on sale without reading them all. Leaving the panel (the focus moving elsewhere on the sale
// screen) hides it.
class ProductChooser : public QFrame {
    Q_OBJECT

public:
    // Lies over `parent`, the sale grid that shows `document`'s lines. The document's operator
    // and warehouse are read when the catalogue is opened from here.
    ProductChooser(AppContext& context, SaleDocument& document, SaleScreenActions& actions,
                   QWidget* parent);
    // Stops following the focus first: deleting its children moves the focus, and the moves
    // must not reach a panel half destroyed.
    ~ProductChooser() override;

    // Enter in the grid's code column found no product or several (the grid's last look-up):
    // the chooser lists them with the typed text in its search box.
    void openForText(const QString& text);
    // The search button beside the current row: every product on sale.
    void BitBtn2Click();
    // The search box's button: the search, or every product on sale for an empty box.
    void BitBtn3Click();
    // Puts the highlighted product on the current line; with `enter`, Enter in the code column
    // follows as the cashier's would (the picked line is filled and the unit asked for).
    void PickProductToLine(bool enter = false);
    // "<<导入商品": the ticked products become lines.
    void Button5Click();
    // "查看商品": the catalogue in import mode, then the import of what was ticked there.
    void LbSpeedButton3Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Keys the panel's controls leave alone stop here instead of reaching the grid below.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildControls();
    void showOverGrid();
    void search();
    void pickAndEnter();
    void enterList();
    void DBGrid2CellClick(const QModelIndex& index);
    bool Edit12KeyPress(const QString& typed, bool enter);
    void focusMoved(QWidget* old, QWidget* now);

    SaleGridController& grid();

    AppContext& m_context;
    SaleDocument& m_document;
    SaleScreenActions& m_actions;
    ProductQueries m_queries;
    PagedListModel m_model;
    // How much larger than on a 1024x768 till the chooser is drawn, as the grid under it.
    double m_scale = 1.0;

    QLabel* Label17 = nullptr;
    QLineEdit* Edit12 = nullptr;
    QToolButton* BitBtn3 = nullptr;
    QTableView* DBGrid2 = nullptr;
    QPushButton* Button5 = nullptr;
    QToolButton* LbSpeedButton3 = nullptr;
};
