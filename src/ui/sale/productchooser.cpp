/*
 * Builds and drives the product chooser panel over the sale grid. The constructor lays out the
 * search box, the list and the buttons, hides the panel and starts following the application's
 * focus. Opening fills the paged model and places the panel by the grid's current row. Searching
 * hands the cleaned text to the grid controller and reads its matches back from there. Picking
 * passes the highlighted code to the controller; ticking keeps the data module's PickList in step
 * with the list's selection, and Button5Click imports that list as lines.
 */
#include "ui/sale/productchooser.h"

#include "common/pickrecord.h"
#include "common/productsearch.h"
#include "common/searchtext.h"
#include "data/dberror.h"
#include "data/tdata.h"
#include "platform/appcontext.h"
#include "platform/messages.h"
#include "sale/pickimport.h"
#include "sale/salegridcontroller.h"
#include "sale/salescreenactions.h"
#include "saledocument/saledocument.h"
#include "salemodel/salelines.h"
#include "ui/catalogue/tfrm_spzl.h"
#include "ui/common/tickkey.h"
#include "ui/platform/screenscale.h"
#include "ui/sale/salegridview.h"

#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

#include <algorithm>
#include <iterator>

namespace {

// The value LbSpeedButton3Click stores as the data module's import-mode marker before opening the
// catalogue.
const QString kImportMode = QStringLiteral("000");

using Format = PagedListModel::Format;

// Both the main Return key and the keypad's Enter count.
bool isEnterKey(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// The list's columns in display order: code, quick code, name, retail price and wholesale price,
// each read from its product field by the paged model.
QList<PagedListModel::Column> chooserColumns() {
    using namespace productfield;
    return {{QStringLiteral("编码"), Code, Format::Text, std::nullopt},
            {QStringLiteral("速记码"), QuickCode, Format::Text, std::nullopt},
            {QStringLiteral("品名"), Name, Format::Text, std::nullopt},
            {QStringLiteral("售价"), Price, Format::General, std::nullopt},
            {QStringLiteral("批价"), WholesalePrice, Format::General, std::nullopt}};
}

}  // namespace

// The scale is read once, from the screen the panel is on when built; every size in buildControls
// and showOverGrid uses it.
ProductChooser::ProductChooser(AppContext& context, SaleDocument& document,
                               SaleScreenActions& actions, QWidget* parent)
    : QFrame(parent),
      m_context(context),
      m_document(document),
      m_actions(actions),
      m_queries(context.data->ADOConnection1()),
      m_model(context.data->ADOConnection1()),
      m_scale(screenscale::of(screen())) {
    setObjectName(QStringLiteral("Panel4"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    // The panel reads as a window of its own, not in the black of the screen under it.
    QPalette own = palette();
    for (const auto role : {QPalette::Window, QPalette::WindowText}) {
        own.setColor(role, QApplication::palette().color(role));
    }
    setPalette(own);
    setAutoFillBackground(true);
    // Clicks and keys the panel leaves alone must not reach the grid underneath.
    setAttribute(Qt::WA_NoMousePropagation);
    m_model.setColumns(chooserColumns());
    buildControls();
    hide();
    // focusMoved hides the panel once the focus leaves it; the destructor removes this connection.
    connect(qApp, &QApplication::focusChanged, this, &ProductChooser::focusMoved);
}

ProductChooser::~ProductChooser() {
    disconnect(qApp, &QApplication::focusChanged, this, &ProductChooser::focusMoved);
}

void ProductChooser::buildControls() {
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    Label17 = new QLabel(QStringLiteral("[编码][速记码][品名][条形码]"), this);
    Label17->setObjectName(QStringLiteral("Label17"));
    Edit12 = new QLineEdit(this);
    Edit12->setObjectName(QStringLiteral("Edit12"));
    // The box holds no more than searchtext's limit, the same text search later cleans.
    Edit12->setMaxLength(searchtext::kMaxLength);
    // Input-method text reaches the box; the event filter reads its committed strings.
    Edit12->setAttribute(Qt::WA_InputMethodEnabled);
    BitBtn3 = new QToolButton(this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn3->setText(QStringLiteral("查找(&F)"));
    BitBtn3->setToolTip(QStringLiteral("开始查找"));
    DBGrid2 = new QTableView(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setModel(&m_model);
    DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid2->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the list for the buttons instead of walking its cells.
    DBGrid2->setTabKeyNavigation(false);
    // Rows are 20 pixels scaled, or the font's height plus 4 when that is taller: at scale 1.5
    // that is 30, unless the font is 27 or more pixels high.
    DBGrid2->verticalHeader()->setDefaultSectionSize(
        std::max(screenscale::scaled(20, m_scale), DBGrid2->fontMetrics().height() + 4));
    DBGrid2->verticalHeader()->hide();
    DBGrid2->horizontalHeader()->setStretchLastSection(true);
    Button5 = new QPushButton(QStringLiteral("<<导入商品(&I)"), this);
    Button5->setObjectName(QStringLiteral("Button5"));
    Button5->setToolTip(QStringLiteral("批量导入"));
    Button5->setAutoDefault(false);
    LbSpeedButton3 = new QToolButton(this);
    LbSpeedButton3->setObjectName(QStringLiteral("LbSpeedButton3"));
    LbSpeedButton3->setText(QStringLiteral("查看商品(&V)"));

    layout->addWidget(Label17, 0, 0, 1, 4);
    layout->addWidget(Edit12, 1, 0, 1, 3);
    layout->addWidget(BitBtn3, 1, 3);
    layout->addWidget(DBGrid2, 2, 0, 1, 4);
    layout->addWidget(Button5, 3, 0);
    layout->addWidget(LbSpeedButton3, 3, 1);
    // Only layout column 2 takes spare width, so the search box grows and the bottom buttons keep
    // their sizes.
    layout->setColumnStretch(2, 1);
    // Room for a quick code of ten letters, as the demo shop and most shops have them.
    const int widths[] = {90, 110, 200, 60};
    // Only the first four columns get a width; the last, wholesale price, stretches to fill what
    // remains.
    for (int column = 0; column < int(std::size(widths)); ++column) {
        DBGrid2->setColumnWidth(column, screenscale::scaled(widths[column], m_scale));
    }

    connect(BitBtn3, &QToolButton::clicked, this, &ProductChooser::BitBtn3Click);
    connect(Button5, &QPushButton::clicked, this, &ProductChooser::Button5Click);
    connect(LbSpeedButton3, &QToolButton::clicked, this, &ProductChooser::LbSpeedButton3Click);
    connect(DBGrid2, &QTableView::clicked, this, &ProductChooser::DBGrid2CellClick);
    connect(DBGrid2, &QTableView::doubleClicked, this, &ProductChooser::pickAndEnter);
    // The error box is queued, so it opens after the model's reading call has returned rather than
    // inside it.
    connect(&m_model, &PagedListModel::fetchFailed, this, [this](const QString& message) {
        QMetaObject::invokeMethod(
            this, [this, message] { m_context.messages->error(message); }, Qt::QueuedConnection);
    });
    // The filter below handles Escape, Down, Enter and typed text for the box, and Enter and tick
    // keys for the list.
    Edit12->installEventFilter(this);
    DBGrid2->installEventFilter(this);
}

// Every pick, search and look-up goes through the document's grid controller, which keeps the last
// look-up's matches.
SaleGridController& ProductChooser::grid() {
    return m_document.grid();
}

// ---------------------------------------------------------------------------------------------
// Opening

// Below the current line and the unit prompt that shows under it, or above the line where the
// grid has no room below.
void ProductChooser::showOverGrid() {
    // Placement needs the parent to be the sale grid view; under any other parent the panel is
    // only shown and raised.
    auto* view = qobject_cast<SaleGridView*>(parentWidget());
    if (view) {
        // At most 600 by 300 scaled, and never larger than the grid less 8 pixels: at scale 1.5 on
        // a 700-pixel-wide grid the width is min(900, 692) = 692.
        resize(qMin(screenscale::scaled(600, m_scale), view->width() - 8),
               qMin(screenscale::scaled(300, m_scale), view->height() - 8));
        // The current row's code cell, shifted by the viewport's offset into the view's own
        // coordinates.
        const QRect line = view->visualRect(view->model()->index(grid().CurRow(), SaleLines::Code))
                               .translated(view->viewport()->pos());
        int top = view->belowRowFollowers();
        // When the panel would run past the grid's bottom it sits just above the current line, but
        // never above the view's top.
        if (top + height() > view->height()) {
            top = qMax(0, line.top() - height());
        }
        // Lined up with the code cell's left edge, pulled left as far as needed to stay inside the
        // grid, never past its left edge.
        move(qMax(0, qMin(line.left(), view->width() - width())), top);
    }
    show();
    raise();
}

void ProductChooser::openForText(const QString& text) {
    const ProductLookup& found = grid().productMatches();
    // Lists what the grid's last look-up found instead of searching again, starting at the
    // position that look-up reported.
    m_model.openRead(found.listing, found.rows, found.position);
    showOverGrid();
    // The pick list starts empty on each opening, so ticks from an earlier one are not imported.
    m_context.data->PickList.clear();
    Edit12->setText(text);
    Edit12->setFocus();
}

void ProductChooser::BitBtn2Click() {
    try {
        m_model.open(ProductQueries::productsOnSale());
    } catch (const DbError& e) {
        m_context.messages->error(e.message());
    }
    showOverGrid();
    m_context.data->PickList.clear();
    Edit12->setFocus();
}

void ProductChooser::BitBtn3Click() {
    // Text of spaces only counts as empty.
    if (Edit12->text().trimmed().isEmpty()) {
        BitBtn2Click();
    } else {
        search();
    }
}

void ProductChooser::search() {
    // The grid controller keeps the matches; the model then reads them from there, as openForText
    // does.
    grid().LookupProductCode(searchtext::cleaned(Edit12->text()).trimmed());
    const ProductLookup& found = grid().productMatches();
    m_model.openRead(found.listing, found.rows, found.position);
    // The focus goes to the list, on its first row when anything was found, so Enter picks it at
    // once.
    DBGrid2->setFocus();
    if (m_model.rowCount() > 0) {
        DBGrid2->setCurrentIndex(m_model.index(0, 0));
    }
}

// ---------------------------------------------------------------------------------------------
// Picking and ticking

void ProductChooser::PickProductToLine(bool enter) {
    hide();
    const QModelIndex highlighted = DBGrid2->currentIndex();
    std::optional<QString> code;
    // With no highlighted row no code is passed at all, an empty optional rather than an empty
    // string.
    if (highlighted.isValid()) {
        code = m_model.field(highlighted.row(), productfield::Code).toString();
    }
    grid().PickProductToLine(code, enter);
}

void ProductChooser::pickAndEnter() {
    PickProductToLine(true);
}

void ProductChooser::DBGrid2CellClick(const QModelIndex& index) {
    if (!index.isValid()) {
        return;
    }
    using namespace productfield;
    const int row = index.row();
    // Each click or tick builds the row's record with the document's warehouse; pickrecord is told
    // how many rows are selected and whether this one is, to add or drop it.
    const auto record = pickrecord::build(m_model.field(row, Code), m_model.field(row, Unit),
                                          m_model.field(row, Price), m_model.field(row, Name),
                                          m_document.posWarehouse());
    const QItemSelectionModel* selection = DBGrid2->selectionModel();
    pickrecord::tick(m_context.data->PickList, int(selection->selectedRows().size()), record,
                     selection->isRowSelected(row, QModelIndex()));
}

void ProductChooser::Button5Click() {
    try {
        ImportPickList(grid(), m_queries, m_context.data->PickList);
    } catch (const DbError& e) {
        m_context.messages->error(e.message());
    }
    // Whether or not the import failed, the panel closes and the focus goes back to the grid.
    hide();
    m_actions.focusGrid();
}

void ProductChooser::LbSpeedButton3Click() {
    Tdata& data = *m_context.data;
    // These data-module fields set the catalogue's import mode and warehouse; once it closes,
    // whatever was ticked is imported as with the import button.
    data.ImportModeMarker = kImportMode;
    data.ImportWarehouse = m_document.posWarehouse();
    Tfrm_spzl::showModal(m_context, m_document.operatorNo(), window());
    Button5Click();
}

// ---------------------------------------------------------------------------------------------
// Keys and focus

// Every key typed into the empty box first lists every product on sale; Enter and "@" search.
// True when the key is used up.
bool ProductChooser::Edit12KeyPress(const QString& typed, bool enter) {
    // An empty box first lists every product on sale (BitBtn3Click on empty text); a typed key
    // then still lands in the box, since false is returned.
    if (Edit12->text().isEmpty() && (enter || !typed.isEmpty())) {
        BitBtn3Click();
    }
    // Enter and "@" run the search and are used up, so "@" never lands in the box.
    if (enter || typed == QStringLiteral("@")) {
        search();
        return true;
    }
    return false;
}

bool ProductChooser::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = isEnterKey(key);
        // Escape from either the box or the list closes the panel and gives the grid back its
        // focus.
        if (key->key() == Qt::Key_Escape) {
            hide();
            m_actions.focusGrid();
            return true;
        }
        if (watched == Edit12 && key->key() == Qt::Key_Down) {
            enterList();
            return true;
        }
        if (watched == Edit12) {
            // Keys without text and control characters below 0x20, such as backspace or tab, count
            // as nothing typed and never trigger the first listing.
            const QString typed = key->text().isEmpty() || key->text().at(0).unicode() < 0x20
                                      ? QString()
                                      : key->text();
            return Edit12KeyPress(typed, enter);
        }
        if (watched == DBGrid2 && enter) {
            pickAndEnter();
            return true;
        }
        if (watched == DBGrid2 && isTickKey(key)) {
            // The list changes its selection first; the pick list follows as for a click.
            QMetaObject::invokeMethod(
                this,
                [this, row = QPersistentModelIndex(DBGrid2->currentIndex())] {
                    // The persistent index follows its row if the model changes before this runs;
                    // one gone invalid by then is ignored by DBGrid2CellClick.
                    DBGrid2CellClick(row);
                },
                Qt::QueuedConnection);
        }
    } else if (event->type() == QEvent::InputMethod && watched == Edit12) {
        // Chinese typed through an input method arrives committed, not as keys.
        Edit12KeyPress(static_cast<QInputMethodEvent*>(event)->commitString(), false);
    }
    // Events not used up above go on to the watched widget.
    return QFrame::eventFilter(watched, event);
}

void ProductChooser::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        hide();
        m_actions.focusGrid();
    }
    // Accepted even when unused: an ignored key would pass on to the grid underneath.
    event->accept();
}

// Down in the search box goes into the list, on its first product when none is current yet.
void ProductChooser::enterList() {
    DBGrid2->setFocus();
    if (!DBGrid2->currentIndex().isValid() && m_model.rowCount() > 0) {
        DBGrid2->setCurrentIndex(m_model.index(0, 0));
    }
}

void ProductChooser::focusMoved(QWidget* old, QWidget* now) {
    Q_UNUSED(old);
    // Only a move within the sale screen leaves the panel: a dialog opened from it (the
    // catalogue, a message) does not.
    if (isVisible() && now && now->window() == window() && now != this && !isAncestorOf(now)) {
        hide();
    }
}
