#include "ui/catalogue/tfrm_spzl.h"

#include "common/pickrecord.h"
#include "common/searchtext.h"
#include "data/dberror.h"
#include "data/tdata.h"
#include "operators/rights.h"
#include "platform/appcontext.h"
#include "platform/messages.h"
#include "ui/common/fillcombo.h"
#include "ui/common/tickkey.h"
#include "ui/platform/screenscale.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kImportMode = QStringLiteral("000");
const QString kRootCaption = QStringLiteral("商品类别");
const QString kCountCaption = QStringLiteral("记录数：");

// What a tree node carries besides its caption.
enum NodeRole : int {
    CodeRole = Qt::UserRole,
    NameRole,
    ParentRole,
    PictureRole,
    LoadedRole,
};

Database& businessDb(AppContext& context) {
    return context.data->ADOConnection1();
}

bool isEnterKey(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

}  // namespace

Tfrm_spzl::Tfrm_spzl(AppContext& context, const QString& operatorNo, QWidget* parent)
    : QDialog(parent),
      m_context(context),
      m_operatorNo(operatorNo),
      m_model(businessDb(context)),
      m_listing(businessDb(context), m_model),
      m_scale(screenscale::of(screen())) {
    setObjectName(QStringLiteral("frm_spzl"));
    setFont(screenscale::scaledFont(font(), m_scale));
    setWindowTitle(QStringLiteral("商品资料管理"));
    setWindowState(Qt::WindowMaximized);
    m_pictures[CategoryNode::Root] = style()->standardIcon(QStyle::SP_DirHomeIcon);
    m_pictures[CategoryNode::Branch] = style()->standardIcon(QStyle::SP_DirIcon);
    m_pictures[CategoryNode::Leaf] = style()->standardIcon(QStyle::SP_FileIcon);
    buildControls();
    FormCreate();
}

Tfrm_spzl::~Tfrm_spzl() = default;

void Tfrm_spzl::showModal(AppContext& context, const QString& operatorNo, QWidget* parent) {
    Tfrm_spzl form(context, operatorNo, parent);
    form.exec();
}

// ---------------------------------------------------------------------------------------------
// Building the form

QLineEdit* Tfrm_spzl::addBox(QWidget* bar, const QString& name, const QString& caption) {
    auto* label = new QLabel(caption, bar);
    auto* box = new QLineEdit(bar);
    box->setObjectName(name);
    box->setMaxLength(searchtext::kMaxLength);
    label->setBuddy(box);
    bar->layout()->addWidget(label);
    bar->layout()->addWidget(box);
    return box;
}

QWidget* Tfrm_spzl::buildSearchBar() {
    auto* bar = new QWidget(this);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(4, 4, 4, 4);
    Edit1 = addBox(bar, QStringLiteral("Edit1"), QStringLiteral("编 码(&B)："));
    Edit2 = addBox(bar, QStringLiteral("Edit2"), QStringLiteral("速记码(&J)："));
    Edit3 = addBox(bar, QStringLiteral("Edit3"), QStringLiteral("品名(&N)："));
    Edit4 = addBox(bar, QStringLiteral("Edit4"), QStringLiteral("供应商(&G)："));
    // Finding a supplier is the back office's work: the button is there and does nothing.
    SpeedButton1 = new QToolButton(bar);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    SpeedButton1->setToolTip(QStringLiteral("查找供应商"));
    layout->addWidget(SpeedButton1);
    Edit6 = addBox(bar, QStringLiteral("Edit6"), QStringLiteral("条形码(&T)："));
    SpeedButton2 = new QToolButton(bar);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setText(QStringLiteral("查询(&Q)"));
    SpeedButton2->setToolTip(QStringLiteral("开始查询商品"));
    layout->addWidget(SpeedButton2);
    layout->addStretch();
    m_recordCount = new QLabel(kCountCaption, bar);
    m_recordCount->setObjectName(QStringLiteral("recordCount"));
    layout->addWidget(m_recordCount);
    // The warehouse list of the search, kept hidden and without a choice: every warehouse.
    ComboBox1 = new QComboBox(bar);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->hide();
    return bar;
}

void Tfrm_spzl::buildControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildSearchBar());

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    TreeView1 = new QTreeWidget(splitter);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1 = new QTableView(splitter);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(&m_model);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the grid instead of walking its cells.
    DBGrid1->setTabKeyNavigation(false);
    DBGrid1->verticalHeader()->setDefaultSectionSize(
        std::max(screenscale::scaled(20, m_scale), DBGrid1->fontMetrics().height() + 4));
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({screenscale::scaled(240, m_scale), screenscale::scaled(800, m_scale)});
    layout->addWidget(splitter, 1);

    connect(SpeedButton2, &QToolButton::clicked, this, &Tfrm_spzl::SpeedButton2Click);
    connect(TreeView1, &QTreeWidget::itemExpanded, this, &Tfrm_spzl::TreeView1Expanding);
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &Tfrm_spzl::DBGrid1TitleClick);
    connect(DBGrid1, &QTableView::clicked, this, &Tfrm_spzl::DBGrid1CellClick);
    connect(&m_model, &PagedListModel::fetchFailed, this, [this](const QString& message) {
        // Reported once the view has finished the scroll that asked for the page.
        QMetaObject::invokeMethod(
            this, [this, message] { m_context.messages->error(message); }, Qt::QueuedConnection);
    });

    TreeView1->viewport()->installEventFilter(this);
    for (QWidget* control : findChildren<QWidget*>()) {
        control->installEventFilter(this);
    }
}

// ---------------------------------------------------------------------------------------------
// Create and show

void Tfrm_spzl::FormCreate() {
    try {
        m_listing.listEveryProduct();
    } catch (const DbError& e) {
        m_context.messages->error(e.message());
    }
    try {
        CreateTree(kRootCaption, QStringLiteral("0"));
    } catch (const DbError& e) {
        m_context.messages->error(e.message());
    }
    try {
        FillLookupCombo(3, ComboBox1, businessDb(m_context));
    } catch (const DbError& e) {
        m_context.messages->error(e.message());
    }
    ComboBox1->addItem(QStringLiteral("全部仓库"));
    ComboBox1->setCurrentIndex(-1);
}

void Tfrm_spzl::showEvent(QShowEvent* event) {
    // Without a window manager the maximised state is not applied: take the screen's area.
    if (const QScreen* shown = screen(); shown && !m_shown) {
        setGeometry(shown->availableGeometry());
    }
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void Tfrm_spzl::FormShow() {
    bool costPriceShown = false;
    try {
        costPriceShown = CheckRight(businessDb(m_context), m_operatorNo, rights::kViewCostPrice);
    } catch (const DbError& e) {
        m_context.messages->error(e.message());
    }
    m_listing.setCostPriceShown(costPriceShown);
    // The name and its size are the widest text of a row.
    for (int column = 0; column < m_model.columnCount(); ++column) {
        if (m_model.columns().at(column).field == CatalogueListing::Name) {
            DBGrid1->setColumnWidth(column, screenscale::scaled(220, m_scale));
        }
    }
    expandWholeTree();
}

// ---------------------------------------------------------------------------------------------
// The category tree

// A node not yet in the tree: filled before it is inserted, so that the tree lays itself out
// once per insertion rather than once per field.
QTreeWidgetItem* Tfrm_spzl::makeNode(const CategoryNode& node, const QString& caption) const {
    auto* item = new QTreeWidgetItem();
    item->setText(0, caption);
    item->setData(0, CodeRole, node.code);
    item->setData(0, NameRole, node.name);
    item->setData(0, ParentRole, node.parentCode);
    item->setData(0, PictureRole, int(node.picture));
    item->setData(0, LoadedRole, false);
    item->setIcon(0, m_pictures[node.picture]);
    // A branch shows its expand button before its children are loaded.
    item->setChildIndicatorPolicy(node.picture == CategoryNode::Branch
                                      ? QTreeWidgetItem::ShowIndicator
                                      : QTreeWidgetItem::DontShowIndicatorWhenChildless);
    return item;
}

CategoryNode Tfrm_spzl::nodeOf(const QTreeWidgetItem* item) {
    return {item->data(0, CodeRole).toString(), item->data(0, NameRole).toString(),
            item->data(0, ParentRole).toString(),
            CategoryNode::Picture(item->data(0, PictureRole).toInt())};
}

QSet<QString> Tfrm_spzl::pathOf(const QTreeWidgetItem* item) {
    QSet<QString> path;
    for (; item; item = item->parent()) {
        path.insert(item->data(0, CodeRole).toString());
    }
    return path;
}

void Tfrm_spzl::CreateTree(const QString& rootCaption, const QString& rootCode) {
    TreeView1->clear();
    m_tree.load(businessDb(m_context));
    const CategoryNode rootNode{rootCode, QString(), QString(), CategoryNode::Root};
    QTreeWidgetItem* root = makeNode(rootNode, rootCaption);
    for (const CategoryNode& node : m_tree.topLevel(rootCode)) {
        root->addChild(makeNode(node, node.caption()));
    }
    root->setData(0, LoadedRole, true);
    TreeView1->addTopLevelItem(root);
}

void Tfrm_spzl::TreeView1Expanding(QTreeWidgetItem* item) {
    const CategoryNode node = nodeOf(item);
    if (node.picture != CategoryNode::Branch || item->data(0, LoadedRole).toBool()) {
        return;
    }
    LoadChildCategories(item);
}

void Tfrm_spzl::LoadChildCategories(QTreeWidgetItem* item) {
    item->setData(0, LoadedRole, true);
    const QList<CategoryNode> children = m_tree.children(nodeOf(item), pathOf(item));
    if (children.isEmpty()) {
        item->setData(0, PictureRole, int(CategoryNode::Leaf));
        item->setIcon(0, m_pictures[CategoryNode::Leaf]);
        item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
        return;
    }
    QList<QTreeWidgetItem*> items;
    for (const CategoryNode& child : children) {
        items << makeNode(child, child.caption());
    }
    item->addChildren(items);
}

// Every level is loaded with the tree taken off the view, then put back and opened in one go:
// a couple of thousand categories loaded into the shown tree would each lay it out again.
void Tfrm_spzl::expandWholeTree() {
    QList<QTreeWidgetItem*> tops;
    while (TreeView1->topLevelItemCount() > 0) {
        tops << TreeView1->takeTopLevelItem(0);
    }
    QList<QTreeWidgetItem*> pending = tops;
    while (!pending.isEmpty()) {
        QTreeWidgetItem* item = pending.takeLast();
        if (nodeOf(item).picture == CategoryNode::Branch && !item->data(0, LoadedRole).toBool()) {
            LoadChildCategories(item);
        }
        for (int i = 0; i < item->childCount(); ++i) {
            pending << item->child(i);
        }
    }
    TreeView1->addTopLevelItems(tops);
    TreeView1->expandAll();
}

void Tfrm_spzl::TreeView1MouseDown(const QPoint& position) {
    listCategory(TreeView1->itemAt(position));
}

// The products of the category of `item`, as a click on it lists them.
void Tfrm_spzl::listCategory(const QTreeWidgetItem* item) {
    if (!item) {
        return;
    }
    try {
        m_listing.listCategory(nodeOf(item));
        showCount(CountErrors::Swallowed);
    } catch (const DbError&) {
        // A click on the tree reports nothing; the grid keeps what it showed.
    }
    showSortIndicator();
}

// ---------------------------------------------------------------------------------------------
// The product grid

void Tfrm_spzl::SpeedButton2Click() {
    const CatalogueSearch boxes{Edit1->text(), Edit2->text(), Edit3->text(),
                                Edit4->text(), Edit6->text(), ComboBox1->currentText()};
    try {
        m_listing.search(boxes);
        showCount(CountErrors::Shown);
    } catch (const DbError& e) {
        m_context.messages->error(e.message());
    }
    showSortIndicator();
}

// The rows come first: a count that takes a pass over them of its own (a search by a word of
// two characters reads every product for it) runs once the grid has painted them.
void Tfrm_spzl::showCount(CountErrors errors) {
    if (const auto known = m_listing.knownCount()) {
        m_countPending.reset();
        m_recordCount->setText(kCountCaption + QString::number(*known));
        return;
    }
    m_countPending = errors;
    m_recordCount->setText(kCountCaption);
}

void Tfrm_spzl::showPendingCount() {
    if (!m_countPending) {
        return;
    }
    const CountErrors errors = *m_countPending;
    m_countPending.reset();
    try {
        m_recordCount->setText(kCountCaption + QString::number(m_listing.count()));
    } catch (const DbError& e) {
        if (errors == CountErrors::Shown) {
            m_context.messages->error(e.message());
        }
    }
}

void Tfrm_spzl::DBGrid1TitleClick(int column) {
    try {
        m_listing.sortBy(column);
    } catch (const DbError&) {
        // A sort that fails leaves the grid as it was.
    }
    showSortIndicator();
}

void Tfrm_spzl::showSortIndicator() {
    QHeaderView* header = DBGrid1->horizontalHeader();
    const auto sorted = m_listing.sortColumn();
    header->setSortIndicatorShown(sorted.has_value());
    if (sorted) {
        header->setSortIndicator(sorted->first, sorted->second);
    }
}

void Tfrm_spzl::DBGrid1CellClick(const QModelIndex& index) {
    Tdata& data = *m_context.data;
    if (data.ImportModeMarker != kImportMode || !index.isValid()) {
        return;
    }
    const int row = index.row();
    const auto record = pickrecord::build(
        m_model.field(row, CatalogueListing::Code), m_model.field(row, CatalogueListing::Unit),
        m_model.field(row, CatalogueListing::Price), m_model.field(row, CatalogueListing::Name),
        data.ImportWarehouse);
    const QItemSelectionModel* selection = DBGrid1->selectionModel();
    pickrecord::tick(data.PickList, int(selection->selectedRows().size()), record,
                     selection->isRowSelected(row, QModelIndex()));
}

// ---------------------------------------------------------------------------------------------
// Keys and mouse

bool Tfrm_spzl::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && watched == DBGrid1->viewport() && m_countPending) {
        // Counted after this paint has reached the screen.
        QTimer::singleShot(0, this, &Tfrm_spzl::showPendingCount);
    } else if (event->type() == QEvent::MouseButtonPress && watched == TreeView1->viewport()) {
        TreeView1MouseDown(static_cast<QMouseEvent*>(event)->position().toPoint());
    } else if (event->type() == QEvent::KeyPress) {
        return keyPressed(watched, static_cast<QKeyEvent*>(event));
    }
    return QDialog::eventFilter(watched, event);
}

// Enter moves on to the next control, as Tab does; on a button it presses the button, and on
// the category tree it lists the category first, as a click would. Space ticks the product row
// for the import as a click does. True when the key is used up.
bool Tfrm_spzl::keyPressed(QObject* watched, QKeyEvent* key) {
    if (isEnterKey(key)) {
        if (auto* button = qobject_cast<QAbstractButton*>(watched)) {
            button->click();
            return true;
        }
        if (watched == TreeView1) {
            listCategory(TreeView1->currentItem());
        }
        focusNextChild();
        return true;
    }
    if (watched == DBGrid1 && isTickKey(key)) {
        // The grid changes its selection first; the pick list follows as for a click.
        QMetaObject::invokeMethod(
            this,
            [this, row = QPersistentModelIndex(DBGrid1->currentIndex())] { DBGrid1CellClick(row); },
            Qt::QueuedConnection);
    }
    return false;
}
