#pragma once

#include <QString>

// Every difference between the two engines the front desk runs on. Statements elsewhere are
// written once, in the common SQL both accept, and ask the dialect for the rest.
class SqlDialect {
public:
    enum class Engine { Sqlite, Postgres };

    explicit SqlDialect(Engine engine) : m_engine(engine) {}

    Engine engine() const { return m_engine; }
    bool isPostgres() const { return m_engine == Engine::Postgres; }

    // A name taken from data (a warehouse's stock table), wrapped in double quotes with any
    // double quote inside doubled. The only way such a name reaches SQL.
    static QString quoteIdentifier(const QString& name);
    // Whole part of a numeric expression, truncated toward zero on both engines
    // (SQLite's CAST truncates, PostgreSQL's rounds).
    QString truncToInteger(const QString& expression) const;
    // A bound value used as a number in arithmetic with a numeric column.
    QString numericParam() const;
    // A bound text that the column stores as a date-time (yyyy-MM-dd hh:mm:ss).
    QString dateTimeParam() const;
    // A bound text that the column stores as a date.
    QString dateParam() const;
    // Text of a date-time column, comparable as yyyy-MM-dd hh:mm:ss.
    QString dateTimeText(const QString& column) const;
    // Savepoint statements.
    QString savepoint(const QString& name) const;
    QString releaseSavepoint(const QString& name) const;
    QString rollbackToSavepoint(const QString& name) const;

private:
    Engine m_engine;
};
