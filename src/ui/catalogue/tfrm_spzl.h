#pragma once

#include "catalogue/cataloguelisting.h"
#include "catalogue/categorytree.h"
#include "common/pagedlistmodel.h"

#include <QDialog>
#include <QIcon>
#include <QSet>
#include <QString>

#include <optional>

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QTableView;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
struct AppContext;

// "商品资料管理", the product catalogue: the category tree on the left, the product grid on the
// right and the search bar above. A click on a category lists its products, the search bar
// lists the products matching parts of code, quick code, name, supplier and barcode. In import
// mode (the data module's ImportModeMarker is "000") a click on a product row ticks it into the
// data module's PickList for the sale screen, in the record form of common/pickrecord.h.
//
// The grid is read a page at a time as it is scrolled (CatalogueListing), so the catalogue
// opens at once on half a million products.
class Tfrm_spzl : public QDialog {
    Q_OBJECT

public:
    Tfrm_spzl(AppContext& context, const QString& operatorNo, QWidget* parent = nullptr);
    ~Tfrm_spzl() override;

    // Creates the catalogue for one showing, shows it modally and frees it when it closes.
    static void showModal(AppContext& context, const QString& operatorNo, QWidget* parent);

    // The search button ("开始查询商品").
    void SpeedButton2Click();
    // A mouse button pressed on the tree: the products of the category under it.
    void TreeView1MouseDown(const QPoint& position);
    void listCategory(const QTreeWidgetItem* item);
    // Sorts by the clicked column title.
    void DBGrid1TitleClick(int column);
    // A click on a product row: ticks it in import mode.
    void DBGrid1CellClick(const QModelIndex& index);

    CatalogueListing& listing() { return m_listing; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool keyPressed(QObject* watched, QKeyEvent* key);

private:
    void buildControls();
    QWidget* buildSearchBar();
    QLineEdit* addBox(QWidget* bar, const QString& name, const QString& caption);
    void FormCreate();
    void FormShow();
    void CreateTree(const QString& rootCaption, const QString& rootCode);
    void TreeView1Expanding(QTreeWidgetItem* item);
    void LoadChildCategories(QTreeWidgetItem* item);
    void expandWholeTree();
    QTreeWidgetItem* makeNode(const CategoryNode& node, const QString& caption) const;
    static CategoryNode nodeOf(const QTreeWidgetItem* item);
    static QSet<QString> pathOf(const QTreeWidgetItem* item);
    // Whether a database error of a count that runs later is shown (a search) or swallowed (a
    // click on the tree).
    enum class CountErrors { Shown, Swallowed };
    // "记录数：" with the listing's number of rows, at once where it is known, else once the
    // rows are painted.
    void showCount(CountErrors errors);
    void showPendingCount();
    void showSortIndicator();

    AppContext& m_context;
    QString m_operatorNo;
    PagedListModel m_model;
    CatalogueListing m_listing;
    CategoryTree m_tree;
    bool m_shown = false;
    // How much larger than on a 1024x768 till the catalogue is drawn.
    double m_scale = 1.0;
    // A count waits for the grid to paint the rows of its listing.
    std::optional<CountErrors> m_countPending;
    // The three node pictures, made once and shared by every node.
    QIcon m_pictures[3];

    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QLineEdit* Edit6 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QTreeWidget* TreeView1 = nullptr;
    QTableView* DBGrid1 = nullptr;
    QLabel* m_recordCount = nullptr;
};
