#include "data/transactionguard.h"

#include "data/database.h"
#include "data/dberror.h"

TransactionGuard::TransactionGuard(Database& db) : m_db(db) {
    m_db.begin();
}

TransactionGuard::~TransactionGuard() {
    if (!m_open) {
        return;
    }
    try {
        m_db.rollback();
    } catch (const DbError&) {
        // The connection already reported the failure that brought us here; a rollback that
        // fails as well leaves nothing more to undo on our side.
    }
}

void TransactionGuard::commit() {
    m_open = false;
    m_db.commit();
}
