/*
 * A dialog that lists this operator's held orders, from the server and, when a LocalHolds store is
 * given, from this machine as well, and hands back the number of the chosen one. Each new showing
 * runs FormShow, which refills the grid through fillList. The delete button removes the current
 * order, locally or through OpenDocumentDeletion, and then refills at the same row. Enter or a
 * double click stores the current number in m_recalledDocNo and accepts; Escape or the exit button
 * rejects. eventFilter passes key presses in the grid to DBGridEh1KeyPress and FormKeyDown, and
 * every insertion or removal of rows refits the columns.
 */
#include "ui/documents/tfrm_get_dang.h"

#include "data/dberror.h"
#include "data/serverunreachable.h"
#include "data/tdata.h"
#include "documents/heldorders.h"
#include "documents/opendocumentdeletion.h"
#include "offline/localholds.h"
#include "platform/appcontext.h"
#include "platform/messages.h"
#include "ui/platform/centreonscreen.h"
#include "ui/platform/screenscale.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QShowEvent>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// Shown when the deletion reports that another till approved the document; the list is still
// refilled afterwards.
const QString kApprovedElsewhere = QStringLiteral("此单据已被其他收银台审核，不能删除!");

// Column positions within a row: rowOf creates the items in this order and currentNumber reads the
// Number column.
enum Column { Number, Total, Time, Operator };

struct ColumnLook {
    const char* header;
    int width;
};

// Heading text and least width of each column at a scale of one; fitColumns scales these widths
// for the screen and never makes a column narrower.
constexpr ColumnLook kColumns[] = {
    {"单号", 126},
    {"金额合计", 72},
    {"时间", 138},
    {"操作员", 81},
};

// One grid row per held order, with the texts as given and the total right-aligned; the model
// takes ownership of the items once the row is appended.
QList<QStandardItem*> rowOf(const HeldOrder& order) {
    QList<QStandardItem*> row{new QStandardItem(order.number), new QStandardItem(order.total),
                              new QStandardItem(order.time), new QStandardItem(order.operatorName)};
    row[Total]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QStandardItem* item : row) {
        item->setEditable(false);
    }
    return row;
}

// Both the main Return key and the keypad Enter recall the order.
bool isEnterKey(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

}  // namespace

// A null localHolds leaves only the server list, and in that case every server error is shown.
Tfrm_get_dang::Tfrm_get_dang(AppContext& context, QString operatorName, QWidget* parent,
                             LocalHolds* localHolds)
    : QDialog(parent),
      m_context(context),
      m_operatorName(std::move(operatorName)),
      m_localHolds(localHolds) {
    setObjectName(QStringLiteral("frm_get_dang"));
    setWindowTitle(QStringLiteral("取单"));
    buildControls();
    // The base size of 460 by 360 is scaled for the screen the dialog is on.
    const double scale = screenscale::of(screen());
    resize(screenscale::scaled(460, scale), screenscale::scaled(360, scale));
}

void Tfrm_get_dang::buildControls() {
    // The font is scaled by the same factor as the size, so text and column widths grow together.
    setFont(screenscale::scaledFont(font(), screenscale::of(screen())));
    auto* toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    TBO6B = addToolButton(QStringLiteral("TBO6B"), QStringLiteral("退出管理"), u'X',
                          style()->standardIcon(QStyle::SP_DialogCloseButton));
    TBO19C = addToolButton(QStringLiteral("TBO19C"), QStringLiteral("删除当前单据"), u'D',
                           style()->standardIcon(QStyle::SP_TrashIcon));
    toolBar->addWidget(TBO6B);
    toolBar->addWidget(TBO19C);
    connect(TBO6B, &QToolButton::clicked, this, &Tfrm_get_dang::TBO6BClick);
    connect(TBO19C, &QToolButton::clicked, this, &Tfrm_get_dang::TBO19CClick);

    buildGrid();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(DBGridEh1, 1);
}

QToolButton* Tfrm_get_dang::addToolButton(const QString& name, const QString& hint, QChar key,
                                          const QIcon& icon) {
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setIcon(icon);
    // The letter after & is underlined in the text and pressed with Alt, e.g. Alt+X for the exit
    // button.
    button->setText(QStringLiteral("%1(&%2)").arg(hint, key));
    button->setToolTip(hint);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // A click leaves the focus in the grid, so Enter and Escape reach the list; Tab reaches
    // the buttons, and Alt with their letter presses them.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

void Tfrm_get_dang::buildGrid() {
    // One model column per kColumns entry; only fillList adds rows.
    m_model = new QStandardItemModel(0, static_cast<int>(std::size(kColumns)), this);
    DBGridEh1 = new QTableView(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setModel(m_model);
    for (int column = 0; column < m_model->columnCount(); ++column) {
        m_model->setHorizontalHeaderItem(
            column, new QStandardItem(QString::fromUtf8(kColumns[column].header)));
        DBGridEh1->setColumnWidth(column, kColumns[column].width);
    }
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the list for the buttons instead of walking its cells.
    DBGridEh1->setTabKeyNavigation(false);
    DBGridEh1->verticalHeader()->hide();
    // White text on black, with the alternate base set to black too, so every row looks the same.
    QPalette colours = DBGridEh1->palette();
    colours.setColor(QPalette::Base, Qt::black);
    colours.setColor(QPalette::AlternateBase, Qt::black);
    colours.setColor(QPalette::Text, Qt::white);
    DBGridEh1->setPalette(colours);
    // Key presses in the grid reach eventFilter before the view handles them, so Enter and Escape
    // are caught there.
    DBGridEh1->installEventFilter(this);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &Tfrm_get_dang::DBGridEh1DblClick);
    // Each refill removes and appends rows, which sends these signals, so the columns are refitted
    // to every new list.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &Tfrm_get_dang::fitColumns);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &Tfrm_get_dang::fitColumns);
    fitColumns();
}

// Every column shows its widest text whole, document numbers above all; the dialog grows to
// the columns, about its centre, rather than scroll them sideways.
void Tfrm_get_dang::fitColumns() {
    const double scale = screenscale::of(screen());
    // The width starts with the frame on both sides plus room for a vertical scroll bar.
    int needed = 2 * DBGridEh1->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The last column is measured as the others, then takes what the dialog leaves.
    QHeaderView* header = DBGridEh1->horizontalHeader();
    header->setStretchLastSection(false);
    for (int column = 0; column < m_model->columnCount(); ++column) {
        DBGridEh1->resizeColumnToContents(column);
        const int least = screenscale::scaled(kColumns[column].width, scale);
        // Content width with the scaled width as a floor, e.g. the number column keeps at least
        // 126 at scale 1 even when its texts are shorter.
        DBGridEh1->setColumnWidth(column, std::max(DBGridEh1->columnWidth(column), least));
        needed += DBGridEh1->columnWidth(column);
    }
    header->setStretchLastSection(true);
    // The dialog only grows, never shrinks; putting the old centre back after widening splits the
    // growth between the two sides.
    if (width() < needed) {
        QRect area = geometry();
        const QPoint centre = area.center();
        area.setWidth(needed);
        area.moveCenter(centre);
        setGeometry(area);
    }
}

void Tfrm_get_dang::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Restoring the window from the task bar is no new showing: the list and cursor stay.
    if (event->spontaneous()) {
        return;
    }
    centreOnScreen(this);
    FormShow();
}

void Tfrm_get_dang::FormShow() {
    // Each new showing starts the cursor on the first order.
    fillList(0);
    DBGridEh1->setFocus();
}

// Lists the held orders again and puts the cursor on `preferredRow`, or the nearest row left.
void Tfrm_get_dang::fillList(int preferredRow) {
    // The grid is emptied before the server is asked, so a failed query leaves only this machine's
    // holds listed.
    m_model->removeRows(0, m_model->rowCount());
    try {
        for (const HeldOrder& order :
             HeldOrders::of(m_context.data->ADOConnection1(), m_operatorName)) {
            m_model->appendRow(rowOf(order));
        }
    } catch (const DbError& e) {
        // When local holds exist, an unreachable server is passed over in silence so this
        // machine's orders can still be recalled; any other database error is shown.
        if (!m_localHolds || !serverUnreachable(e)) {
            m_context.messages->error(e.message());
        }
    }
    listLocalHolds();
    if (m_model->rowCount() > 0) {
        // Example: deleting row 4 of five rows leaves four rows, and the cursor clamps to row 3.
        const int row = std::clamp(preferredRow, 0, m_model->rowCount() - 1);
        DBGridEh1->setCurrentIndex(m_model->index(row, Number));
    }
}

void Tfrm_get_dang::listLocalHolds() {
    if (!m_localHolds) {
        return;
    }
    try {
        for (HeldOrder order : m_localHolds->of(m_operatorName)) {
            // order is a copy, so the suffix marks the row shown in the grid and leaves the stored
            // hold alone.
            order.operatorName += QStringLiteral("（本机）");
            m_model->appendRow(rowOf(order));
        }
    } catch (const DbError& e) {
        m_context.messages->error(e.message());
    }
}

// Empty when no row is current.
QString Tfrm_get_dang::currentNumber() const {
    const QModelIndex current = DBGridEh1->currentIndex();
    return current.isValid() ? m_model->item(current.row(), Number)->text() : QString();
}

// Deletes at once; the list shows afterwards what is really left, also when another till has
// approved or deleted a listed document meanwhile.
void Tfrm_get_dang::TBO19CClick() {
    const QModelIndex current = DBGridEh1->currentIndex();
    if (!current.isValid()) {
        return;
    }
    try {
        // A number held on this machine is removed there and never sent to the server; the refill
        // keeps the same row.
        if (m_localHolds && m_localHolds->holds(currentNumber())) {
            m_localHolds->remove(currentNumber());
            fillList(current.row());
            return;
        }
        // Outcomes other than ApprovedElsewhere need no message; the refill below shows what is
        // really left.
        const DeleteOutcome outcome = OpenDocumentDeletion::deleteOpenDocument(
            m_context.data->ADOConnection1(), currentNumber());
        if (outcome == DeleteOutcome::ApprovedElsewhere) {
            m_context.messages->error(kApprovedElsewhere);
        }
    } catch (const DbError& e) {
        m_context.messages->error(e.message());
    }
    fillList(current.row());
}

void Tfrm_get_dang::TBO6BClick() {
    reject();
}

void Tfrm_get_dang::DBGridEh1DblClick() {
    recallCurrent();
}

// True when the key was handled, so eventFilter stops the key from reaching the grid.
bool Tfrm_get_dang::DBGridEh1KeyPress(QKeyEvent* event) {
    if (!isEnterKey(event)) {
        return false;
    }
    recallCurrent();
    return true;
}

void Tfrm_get_dang::recallCurrent() {
    const QString number = currentNumber();
    // A blank number, which includes having no current row, neither stores anything nor closes the
    // dialog.
    if (number.trimmed().isEmpty()) {
        return;
    }
    // The number is set before accept(), so it is in place once the dialog has closed as accepted.
    m_recalledDocNo = number;
    accept();
}

// Tells its caller whether Escape was handled; used by eventFilter for the grid and by
// keyPressEvent elsewhere.
bool Tfrm_get_dang::FormKeyDown(QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape) {
        return false;
    }
    reject();
    return true;
}

bool Tfrm_get_dang::eventFilter(QObject* watched, QEvent* event) {
    if (watched == DBGridEh1 && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Enter is tried first and Escape next; any other key returns false and goes on to the
        // grid.
        return DBGridEh1KeyPress(key) || FormKeyDown(key);
    }
    return QDialog::eventFilter(watched, event);
}

// Escape pressed outside the grid arrives here; other keys get the dialog's usual handling.
void Tfrm_get_dang::keyPressEvent(QKeyEvent* event) {
    if (!FormKeyDown(event)) {
        QDialog::keyPressEvent(event);
    }
}
