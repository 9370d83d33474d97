/*
 * Builds an empty QTableWidget with one column per heading, so callers append the rows themselves;
 * cells can't be edited and one whole row is chosen at a time.
 */
#include "ui/common/rowlist.h"

#include <QHeaderView>
#include <QTableWidget>

QTableWidget* newRowList(const QString& name, const QStringList& headings, QWidget* parent) {
    auto* list = new QTableWidget(0, int(headings.size()), parent);
    list->setObjectName(name);
    list->setHorizontalHeaderLabels(headings);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setTabKeyNavigation(false);
    list->verticalHeader()->hide();
    list->horizontalHeader()->setStretchLastSection(true);
    return list;
}
