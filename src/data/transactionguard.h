#pragma once

class Database;

// RAII transaction: opened on construction, rolled back on destruction unless committed.
// Nested guards become savepoints, so a step that may fail on its own runs under an inner
// guard and the outer work still commits (PostgreSQL aborts the whole transaction otherwise).
class TransactionGuard {
public:
    explicit TransactionGuard(Database& db);
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard&) = delete;
    TransactionGuard& operator=(const TransactionGuard&) = delete;

    void commit();

private:
    Database& m_db;
    bool m_open = true;
};
