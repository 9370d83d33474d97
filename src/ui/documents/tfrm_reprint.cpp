/*
 * Shows the sales list it is given, one row per listing in the same order, so a row index maps
 * straight back into m_sales. The choice is made in BitBtn1Click, reached from the button, a
 * double-click or Enter on the list through eventFilter. It stores the chosen number and accepts
 * the dialog. The constructor must build the controls before fillList, which writes into ListSales
 * and BitBtn1.
 */
#include "ui/documents/tfrm_reprint.h"

#include "platform/numbers.h"
#include "ui/common/rowlist.h"
#include "ui/platform/centreonscreen.h"
#include "ui/platform/screenscale.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Vertical centring is always added, so a caller passes only the horizontal alignment.
QTableWidgetItem* cell(const QString& text, Qt::Alignment alignment = Qt::AlignLeft) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    return item;
}

}  // namespace

Tfrm_reprint::Tfrm_reprint(const QList<CompletedSaleListing>& sales, const QString& note,
                           QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_sales(sales) {
    setObjectName(QStringLiteral("frm_reprint"));
    setWindowTitle(QStringLiteral("重印小票"));
    setFont(screenscale::scaledFont(font(), screenscale::of(screen())));
    buildControls(note);
    fillList();
}

void Tfrm_reprint::buildControls(const QString& note) {
    ListSales =
        newRowList(QStringLiteral("ListSales"),
                   {QStringLiteral("单号"), QStringLiteral("时间"), QStringLiteral("金额")}, this);
    ListSales->installEventFilter(this);
    connect(ListSales, &QTableWidget::cellDoubleClicked, this, &Tfrm_reprint::BitBtn1Click);

    LabelNote = new QLabel(note, this);
    LabelNote->setObjectName(QStringLiteral("LabelNote"));
    LabelNote->setWordWrap(true);
    // A hidden label takes no room in the layout, so without a note the list gets the space.
    LabelNote->setVisible(!note.isEmpty());

    BitBtn1 = new QPushButton(QStringLiteral("重印(&P)"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("关闭(&C)"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    connect(BitBtn1, &QPushButton::clicked, this, &Tfrm_reprint::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &Tfrm_reprint::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ListSales, 1);
    layout->addWidget(LabelNote);
    layout->addLayout(buttons);
    const double scale = screenscale::of(screen());
    resize(screenscale::scaled(520, scale), screenscale::scaled(380, scale));
}

void Tfrm_reprint::fillList() {
    ListSales->setRowCount(int(m_sales.size()));
    for (int row = 0; row < int(m_sales.size()); ++row) {
        const CompletedSaleListing& sale = m_sales[row];
        // Listings with inJournal set get " *" after their number in the cell only; the stored
        // number stays bare.
        const QString mark = sale.inJournal ? QStringLiteral(" *") : QString();
        ListSales->setItem(row, 0, cell(sale.number + mark));
        // Takes eight characters from index 11, the hh:mm:ss part of a "YYYY-MM-DD hh:mm:ss"
        // string; a shorter string gives less or an empty cell.
        ListSales->setItem(row, 1, cell(sale.time.mid(11, 8)));
        ListSales->setItem(row, 2, cell(num::fixed(sale.total, 2), Qt::AlignRight));
    }
    ListSales->resizeColumnsToContents();
    // With no sales nothing is selected and reprint is disabled.
    if (!m_sales.isEmpty()) {
        ListSales->selectRow(0);
    }
    BitBtn1->setEnabled(!m_sales.isEmpty());
}

void Tfrm_reprint::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centring and focus happen on the first show only, so a dialog shown again keeps its place.
    if (m_shown) {
        return;
    }
    m_shown = true;
    centreOnScreen(this);
    ListSales->setFocus(Qt::OtherFocusReason);
}

void Tfrm_reprint::BitBtn1Click() {
    const int row = ListSales->currentRow();
    // currentRow is -1 with no current row; the guard also covers a row beyond the list.
    if (row < 0 || row >= int(m_sales.size())) {
        return;
    }
    // Read from m_sales, not the cell, so the " *" mark never reaches chosenNumber().
    m_chosen = m_sales[row].number;
    accept();
}

// Enter on the list reprints the sale it shows chosen, as the button does.
bool Tfrm_reprint::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ListSales && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            BitBtn1Click();
            // Consuming the key keeps the table and the dialog's default button from also acting
            // on Enter.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
