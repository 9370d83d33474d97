#pragma once

#include "documents/storeddocument.h"

#include <QList>
#include <QString>

class Database;

// The sale screen's list of open front-desk documents, which previous, next, last and the
// reopen move through. It selects every open document ordered by number until the first
// recall; from then on the recalled document alone, while it is open. Reading it again puts
// the cursor on the first row. DbError on failure, with the list left empty.
class OpenDocumentList {
public:
    explicit OpenDocumentList(Database& db) : m_db(db) {}

    // ReloadOpenDocuments: the list read again with its selection.
    void reload();
    // RecalledDocNo: the document the recall dialog chose last; empty before the first choice.
    const QString& recalledDocNo() const { return m_recalledDocNo; }
    void setRecalledDocNo(const QString& number) { m_recalledDocNo = number; }
    // From now on the list holds the recalled document alone; it is read.
    void selectRecalled();

    bool isEmpty() const { return m_rows.isEmpty(); }
    // The document under the cursor; nullptr when the list is empty.
    const StoredDocument* current() const;
    // The cursor one row up (staying on the first), one row down (staying on the last), or on
    // the last row.
    void previous();
    void next();
    void last();
    // The cursor on the row numbered `number` (compared trimmed), searched from the first row;
    // without one it stays on the last row and the answer is false.
    bool locate(const QString& number);
    // The cursor on the document `number` just saved. A selection that does not hold it (a
    // recall chose another document) becomes the selection of this document, as if it had
    // been recalled. False when it is not an open document at all.
    bool bringIn(const QString& number);

private:
    Database& m_db;
    bool m_recalledOnly = false;
    QString m_recalledDocNo;
    QList<StoredDocument> m_rows;
    int m_row = 0;
};
