/*
 * Collects statement texts through a static hook. The constructor makes the new log the current
 * one and installs record; the destructor removes the hook and clears the pointer, so only the
 * newest log receives anything. The static classifiers test the leading keyword after trimming.
 */
#include "statementlog.h"

#include "data/database.h"

StatementLog* StatementLog::s_current = nullptr;

StatementLog::StatementLog() {
    s_current = this;
    Database::setStatementHook(&StatementLog::record);
}

StatementLog::~StatementLog() {
    Database::setStatementHook(nullptr);
    s_current = nullptr;
}

void StatementLog::record(const QString& sql) {
    // Guards against a statement arriving through the hook while no log is current.
    if (s_current) {
        s_current->m_statements << sql;
    }
}

bool StatementLog::isWrite(const QString& sql) {
    // Seven characters cover the six-letter keywords. A statement that opens with anything else,
    // WITH for example, does not count as a write.
    const QString head = sql.trimmed().left(7).toLower();
    return head.startsWith(QLatin1String("insert")) || head.startsWith(QLatin1String("update")) ||
           head.startsWith(QLatin1String("delete"));
}

bool StatementLog::isSavepointStep(const QString& sql) {
    const QString head = sql.trimmed().left(20).toUpper();
    return head.startsWith(QLatin1String("SAVEPOINT")) ||
           head.startsWith(QLatin1String("RELEASE")) ||
           head.startsWith(QLatin1String("ROLLBACK TO"));
}

QStringList StatementLog::writesIn(const QStringList& statements) {
    QStringList found;
    for (const QString& sql : statements) {
        if (isWrite(sql)) {
            found << sql;
        }
    }
    return found;
}
