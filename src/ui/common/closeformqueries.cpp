/*
 * Clears every QSqlQueryModel found among the form's descendants, at any depth.
 */
#include "ui/common/closeformqueries.h"

#include <QSqlQueryModel>
#include <QWidget>

void CloseFormQueries(QWidget* form) {
    const QList<QSqlQueryModel*> models = form->findChildren<QSqlQueryModel*>();
    for (QSqlQueryModel* model : models) {
        model->clear();
    }
}
