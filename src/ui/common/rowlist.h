#pragma once

#include <QString>
#include <QStringList>

class QTableWidget;
class QWidget;

// A read-only list of rows with its column headings (the handover's documents, the sales to
// reprint): whole rows chosen one at a time, no row numbers, the last column to the edge, and
// Tab leaving the list instead of walking its cells.
QTableWidget* newRowList(const QString& name, const QStringList& headings, QWidget* parent);
