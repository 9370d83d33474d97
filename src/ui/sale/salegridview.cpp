#include "ui/sale/salegridview.h"

#include "sale/salegridcontroller.h"
#include "salemodel/salelines.h"
#include "ui/platform/screenscale.h"
#include "ui/sale/salegriddelegate.h"
#include "ui/sale/steadyscrollbar.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHeaderView>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>

namespace {

bool isLineCell(const QModelIndex& index) {
    return index.isValid() && index.row() >= 1 && index.column() >= 1;
}

bool isWindowChange(Qt::FocusReason reason) {
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

}  // namespace

SaleGridView::SaleGridView(SaleGridController& controller, SaleLines& lines, QWidget* parent)
    : QTableView(parent), m_controller(controller) {
    setObjectName(QStringLiteral("grid1"));
    setModel(&lines);
    setItemDelegate(new SaleGridDelegate(this));
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    // Scrolled by whole rows, the view shows the last page aligned to its bottom edge but
    // any other page aligned to the top of a row: a row added below a full grid would move
    // the lines by the part of a row the bottom edge cuts off, without their pixels moving.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollBar(new SteadyScrollBar(Qt::Vertical, this));
    // Always there: a bar that came when the lines filled the grid would narrow the name column
    // and redraw every cell and both bars under the scan that filled it.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setRowHidden(0, true);
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    // The header draws nothing for the current cell, yet repaints the sections of the old and
    // the new current column whenever the cursor changes column, which every scan does.
    disconnect(selectionModel(), &QItemSelectionModel::currentChanged, horizontalHeader(), nullptr);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // The name column takes what the others leave, so the columns fill the grid's width and
    // need no sideways scrolling, which would hide the row numbers, unless they cannot fit.
    horizontalHeader()->setSectionResizeMode(SaleLines::Name, QHeaderView::Stretch);
    setScale(1.0);
    takeOverRowCount();
    takeOverBarLayout();
    connect(&controller, &SaleGridController::currentCellChanged, this, &SaleGridView::showCursor);
    showCursor(controller.CurRow(), controller.CurCol());
}

void SaleGridView::setScale(double scale) {
    // A cell's text starts 2 pixels below the row's top, and the grid line takes one.
    const int rowHeight = std::max(screenscale::scaled(20, scale), fontMetrics().height() + 3);
    verticalHeader()->setDefaultSectionSize(rowHeight);
    const int widths[] = {25, 117, 57, 65, 64, 73, 98, 393, 35};
    for (int column = 0; column < SaleLines::ColumnCount; ++column) {
        horizontalHeader()->resizeSection(column, screenscale::scaled(widths[column], scale));
    }
    // On a display too narrow for the other columns the name column keeps the width of the
    // row numbers, and the grid scrolls sideways.
    horizontalHeader()->setMinimumSectionSize(screenscale::scaled(25, scale));
    placeFollowers();
}

void SaleGridView::setRowFollowers(QWidget* unitPrompt, QWidget* searchButton) {
    // The followers lie over the cells. As children of the view they would overlap the
    // viewport, and Qt scrolls an overlapped widget by repainting all of it instead of moving
    // its pixels; as children of the viewport they are scrolled along with the cells.
    for (QWidget* follower : {unitPrompt, searchButton}) {
        if (follower && follower->parentWidget() != viewport()) {
            const bool shown = !follower->isHidden();
            follower->setParent(viewport());
            follower->setVisible(shown);
        }
    }
    m_unitPrompt = unitPrompt;
    m_searchButton = searchButton;
    placeFollowers();
}

int SaleGridView::belowRowFollowers() const {
    const QRect row = visualRect(model()->index(m_controller.CurRow(), m_controller.CurCol()));
    int bottom = row.bottom();
    if (m_unitPrompt) {
        const int promptHeight =
            std::max(m_unitPrompt->height(), m_unitPrompt->fontMetrics().height() + 6);
        bottom = std::max(bottom, row.top() + promptTop() + promptHeight);
    }
    return viewport()->y() + bottom + 1;
}

// The unit prompt's top below its row's top: 16 pixels on rows 20 pixels high.
int SaleGridView::promptTop() const {
    return verticalHeader()->defaultSectionSize() * 4 / 5;
}

void SaleGridView::raiseOverCells(QWidget* child) {
    // Raising a child of the view makes the scroll area raise its scroll bar containers back
    // over it, which repaints both scroll bars; a child under nothing but them is already
    // raised.
    const QObjectList& stack =
        child->parentWidget() ? child->parentWidget()->children() : children();
    const qsizetype at = stack.indexOf(child);
    const auto coversChild = [this](const QObject* above) {
        return above->isWidgetType() && !isScrollBarContainer(above);
    };
    if (at < 0 || std::any_of(stack.cbegin() + at + 1, stack.cend(), coversChild)) {
        child->raise();
    }
}

void SaleGridView::setUnitPromptShown(bool shown) {
    m_unitPromptShown = shown;
    if (!m_unitPromptQueued) {
        m_unitPromptQueued = true;
        QMetaObject::invokeMethod(this, &SaleGridView::applyUnitPrompt, Qt::QueuedConnection);
    }
}

void SaleGridView::applyUnitPrompt() {
    m_unitPromptQueued = false;
    if (!m_unitPrompt) {
        return;
    }
    if (m_unitPromptShown) {
        m_unitPrompt->show();
        raiseOverCells(m_unitPrompt);
    } else {
        m_unitPrompt->hide();
    }
}

bool SaleGridView::isScrollBarContainer(const QObject* child) const {
    return child == horizontalScrollBar()->parentWidget() ||
           child == verticalScrollBar()->parentWidget();
}

void SaleGridView::takeOverRowCount() {
    // The base view lays the whole grid out again after rows are added, and a scan adds one,
    // repainting every cell. Its own handler stays for everything but an added row.
    const QMetaObject& table = QTableView::staticMetaObject;
    const QMetaMethod baseHandler = table.method(table.indexOfSlot("rowCountChanged(int,int)"));
    if (disconnect(verticalHeader(), QMetaMethod::fromSignal(&QHeaderView::sectionCountChanged),
                   this, baseHandler)) {
        connect(verticalHeader(), &QHeaderView::sectionCountChanged, this,
                &SaleGridView::rowsCounted);
    }
}

void SaleGridView::rowsCounted(int oldCount, int newCount) {
    if (oldCount == 0 || newCount <= oldCount || !isVisible()) {
        rowCountChanged(oldCount, newCount);
        return;
    }
    // Rows have one height and SaleLines adds them only at the end: the rows above stay where
    // they were, so the scroll bars and the new rows are all that change. Should the lines have
    // moved all the same, the pixels on the screen no longer show them: all are drawn again.
    const int offset = verticalOffset();
    // The one geometry a row added at the end changes is the vertical bar's range (rows scroll
    // by pixels). Laying the whole view out again would raise both scroll bar containers over
    // each other, which repaints both bars at every scan.
    verticalScrollBar()->setRange(0,
                                  std::max(0, verticalHeader()->length() - viewport()->height()));
    if (verticalOffset() != offset) {
        viewport()->update();
        return;
    }
    const int top = rowViewportPosition(oldCount);
    const int bottom = rowViewportPosition(newCount - 1) + rowHeight(newCount - 1);
    viewport()->update(0, top, viewport()->width(), bottom - top);
}

// The scroll area lays its children out again whenever a bar's range changes, to show or hide
// the bar; doing so raises the bar containers in turn and repaints both bars. The vertical bar
// is always shown, so a change of its range (at every scan once the grid is full) needs no
// layout.
void SaleGridView::takeOverBarLayout() {
    disconnect(verticalScrollBar(), SIGNAL(rangeChanged(int, int)), this,
               SLOT(_q_showOrHideScrollBars()));
}

void SaleGridView::showCursor(int row, int column) {
    const QModelIndex index = model()->index(row, column);
    setCurrentIndex(index);
    scrollTo(index);
    placeFollowers();
}

void SaleGridView::placeFollowers() {
    const QModelIndex current = model()->index(m_controller.CurRow(), m_controller.CurCol());
    const int top = visualRect(current).top();
    if (m_unitPrompt) {
        const int left = columnViewportPosition(SaleLines::Unit);
        m_unitPrompt->move(left, top + promptTop());
    }
    if (m_searchButton) {
        const int right = columnViewportPosition(SaleLines::Unit);
        m_searchButton->move(right - m_searchButton->width(), top);
    }
}

void SaleGridView::keyPressEvent(QKeyEvent* event) {
    event->accept();
    const int key = event->key();
    if (m_controller.keyDown(key, event->modifiers())) {
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        m_controller.keyPress(SaleGridController::kEnter);
    } else if (key == Qt::Key_Backspace) {
        const bool ctrl = event->modifiers() & Qt::ControlModifier;
        m_controller.keyPress(ctrl ? SaleGridController::kDeleteChar
                                   : SaleGridController::kBackspace);
    } else if (key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
        movePage(key == Qt::Key_PageUp ? -1 : 1);
    } else {
        typeText(event->text());
    }
}

void SaleGridView::typeText(const QString& text) {
    for (const QChar ch : text) {
        if (ch.unicode() >= 0x20 && ch != SaleGridController::kDeleteChar) {
            m_controller.keyPress(ch);
        }
    }
}

void SaleGridView::movePage(int direction) {
    const int rows = qMax(1, viewport()->height() / verticalHeader()->defaultSectionSize());
    m_controller.moveTo(m_controller.CurCol(), m_controller.CurRow() + direction * rows);
}

void SaleGridView::inputMethodEvent(QInputMethodEvent* event) {
    // Chinese typed through an input method arrives committed, not as keys.
    typeText(event->commitString());
    event->accept();
}

void SaleGridView::keyReleaseEvent(QKeyEvent* event) {
    event->accept();
    if (!event->isAutoRepeat()) {
        m_controller.keyUp(event->key());
    }
}

void SaleGridView::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    const QModelIndex index = indexAt(event->position().toPoint());
    if (isLineCell(index)) {
        m_controller.moveTo(index.column(), index.row());
    }
    m_controller.clickedOrLeft();
    event->accept();
}

void SaleGridView::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}

void SaleGridView::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
}

void SaleGridView::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
}

void SaleGridView::focusInEvent(QFocusEvent* event) {
    if (currentIndex().isValid()) {
        // What the base view does here once it has a current cell, without its repaint.
        setAttribute(Qt::WA_InputMethodEnabled, currentIndex().flags() & Qt::ItemIsEditable);
        showFocusChange();
    } else {
        QTableView::focusInEvent(event);
    }
    if (!isWindowChange(event->reason())) {
        m_controller.entered();
    }
}

void SaleGridView::focusOutEvent(QFocusEvent* event) {
    if (qApp->autoSipEnabled() && testAttribute(Qt::WA_InputMethodEnabled)) {
        QGuiApplication::inputMethod()->hide();
    }
    showFocusChange();
    if (!isWindowChange(event->reason())) {
        m_controller.clickedOrLeft();
    }
}

void SaleGridView::showFocusChange() {
    // The base view repaints the whole grid, scroll bars included, when the focus comes or
    // goes, and a scan takes the focus through the grid and back to the code box. Only the
    // frame and the current cell can show the focus, and only a change that outlasts the
    // current handler is drawn: the focus a scan passes through the grid shows nowhere.
    if (!m_focusLookQueued) {
        m_focusLookQueued = true;
        QMetaObject::invokeMethod(this, &SaleGridView::applyFocusLook, Qt::QueuedConnection);
    }
}

void SaleGridView::applyFocusLook() {
    m_focusLookQueued = false;
    if (hasFocus() == m_focusShown) {
        return;
    }
    m_focusShown = hasFocus();
    update(QRegion(rect()).subtracted(contentsRect()));
    viewport()->update(visualRect(currentIndex()));
}

void SaleGridView::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    placeFollowers();
}

void SaleGridView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    placeFollowers();
}
