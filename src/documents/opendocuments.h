#pragma once

#include "documents/storeddocument.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class Database;
class SaleLines;

// The sale screen's list of open front-desk documents (审核标志 '0', numbers beginning with
// "POS") and the stored lines of one document. Reads only; DbError on failure.
class OpenDocuments {
public:
    explicit OpenDocuments(Database& db) : m_db(db) {}

    // Every open front-desk document, ordered by number.
    QList<StoredDocument> all();
    // The recalled document alone, while it is open (empty once settled or deleted).
    QList<StoredDocument> recalled(const QString& number);
    // The stored lines of a document as grid columns 1 to 8 (code, unit, quantity, discount,
    // price, amount, name, remark), in the order of 序号 as text: line 10 comes before line 2.
    // Price and amount carry two decimals, quantity and discount their shortest form.
    QList<QStringList> lines(const QString& number);
    // Replaces the grid's lines with `lines`, from row 1; no empty input line is added.
    static void fillGrid(SaleLines& grid, const QList<QStringList>& lines);

private:
    QList<StoredDocument> select(const QString& condition, const QVariantList& params);

    Database& m_db;
};
