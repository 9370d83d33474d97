#pragma once

#include <QStringList>

// Records the text of every statement the process runs while it exists (through the data
// layer's statement hook), to show what a checkout sends to the database. One at a time.
class StatementLog {
public:
    StatementLog();
    ~StatementLog();
    StatementLog(const StatementLog&) = delete;
    StatementLog& operator=(const StatementLog&) = delete;

    const QStringList& statements() const { return m_statements; }

    // Inserts, updates and deletes, in the order they ran.
    QStringList writes() const { return writesIn(m_statements); }
    static QStringList writesIn(const QStringList& statements);
    static bool isWrite(const QString& sql);
    // Savepoint, release and rollback-to statements.
    static bool isSavepointStep(const QString& sql);

private:
    static void record(const QString& sql);
    static StatementLog* s_current;
    QStringList m_statements;
};
