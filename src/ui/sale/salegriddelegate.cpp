/*
 * Paints every grid cell itself: a flat fill picked by whether the cell is the view's current
 * index, in column 0, or neither, then the cell's display text in the font the option carries.
 */
#include "ui/sale/salegriddelegate.h"

#include "ui/sale/salegridview.h"

#include <QAbstractItemView>
#include <QPainter>

SaleGridDelegate::SaleGridDelegate(QAbstractItemView* view)
    : QStyledItemDelegate(view), m_view(view) {}

void SaleGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    // Tested against the view's current index, not the option's selection state: the grid keeps no
    // selection.
    const bool current = index == m_view->currentIndex();
    QColor background = option.palette.color(QPalette::Base);
    if (current) {
        background = SaleGridView::kCurrentCell;
    } else if (index.column() == 0) {
        background = option.palette.color(QPalette::Button);
    }
    // The save and restore keep this cell's pen and font from carrying into the next cell's
    // painting.
    painter->save();
    painter->fillRect(option.rect, background);
    painter->setPen(option.palette.color(current ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(option.font);
    painter->drawText(option.rect.adjusted(2, 2, -1, 0), Qt::AlignLeft | Qt::AlignTop,
                      index.data().toString());
    painter->restore();
}
