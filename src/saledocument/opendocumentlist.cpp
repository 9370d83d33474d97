/*
 * Keeps a cursor over the open documents read through OpenDocuments: all of them, or only the
 * recalled number's once selectRecalled has been called. Every reload puts the cursor back on row
 * 0. bringIn falls back to switching the selection to the given number.
 */
#include "saledocument/opendocumentlist.h"

#include "documents/opendocuments.h"

void OpenDocumentList::reload() {
    m_rows.clear();
    m_row = 0;
    OpenDocuments documents(m_db);
    m_rows = m_recalledOnly ? documents.recalled(m_recalledDocNo) : documents.all();
}

void OpenDocumentList::selectRecalled() {
    m_recalledOnly = true;
    reload();
}

const StoredDocument* OpenDocumentList::current() const {
    return m_rows.isEmpty() ? nullptr : &m_rows.at(m_row);
}

void OpenDocumentList::previous() {
    m_row = qMax(0, m_row - 1);
}

void OpenDocumentList::next() {
    // On an empty list qMin gives -1 and qMax lifts it to 0, so the cursor stays 0.
    m_row = qMax(0, qMin(m_row + 1, static_cast<int>(m_rows.size()) - 1));
}

void OpenDocumentList::last() {
    m_row = qMax(0, static_cast<int>(m_rows.size()) - 1);
}

bool OpenDocumentList::locate(const QString& number) {
    const QString wanted = number.trimmed();
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows.at(row).number.trimmed() == wanted) {
            m_row = row;
            return true;
        }
    }
    last();
    return false;
}

bool OpenDocumentList::bringIn(const QString& number) {
    if (locate(number)) {
        return true;
    }
    OpenDocuments documents(m_db);
    // A number that is not open leaves the selection as it was, with the cursor on the last row
    // from locate.
    if (documents.recalled(number).isEmpty()) {
        return false;
    }
    setRecalledDocNo(number.trimmed());
    selectRecalled();
    return locate(number);
}
