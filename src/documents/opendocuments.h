#pragma once

#include "documents/storeddocument.h"
#include "salemodel/saleline.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>

class Database;

// The sale screen's list of open front-desk documents (审核标志 '0', numbers beginning with
// "POS") and the stored lines of one document. Reads only; DbError on failure.
class OpenDocuments {
public:
    explicit OpenDocuments(Database& db) : m_db(db) {}

    // Every open front-desk document, ordered by number.
    QList<StoredDocument> all();
    // The recalled document alone, while it is open (empty once settled or deleted).
    QList<StoredDocument> recalled(const QString& number);
    // The stored lines of a document, in the order of 序号 as text: line 10 comes before
    // line 2. Prices and amounts at cents; a figure that is not a number is empty.
    QVector<SaleLine> lines(const QString& number);

private:
    QList<StoredDocument> select(const QString& condition, const QVariantList& params);

    Database& m_db;
};
