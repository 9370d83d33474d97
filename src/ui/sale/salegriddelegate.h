#pragma once

#include <QStyledItemDelegate>

class QAbstractItemView;

// Draws the line grid's cells as the string grid drew them: the text 2 pixels in from the
// top-left corner, the fixed row-number column grey, the current cell blue.
class SaleGridDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit SaleGridDelegate(QAbstractItemView* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    QAbstractItemView* m_view;
};
