#pragma once

class QWidget;

// Releases the result sets a form holds: every QSqlQueryModel among the form's children (the
// form's query components) is cleared, which closes its query.
void CloseFormQueries(QWidget* form);
