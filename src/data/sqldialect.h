#pragma once

#include <QString>
#include <QVariantList>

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
    // The expression compared byte by byte (code point order), so that a range of texts is
    // exactly the texts beginning with a prefix. SQLite compares so already; PostgreSQL
    // compares by the database's collation unless told otherwise.
    QString bytewise(const QString& expression) const;
    // "expression begins with a prefix", as a range of texts compared byte by byte, so that
    // an index on the expression (in its byte-wise form) serves it. Binds the two values of
    // prefixRange(). Unlike LIKE it knows no wildcards and no case.
    QString startsWith(const QString& expression) const;
    // The bounds startsWith() binds: the prefix itself, and the least text after every text
    // that begins with it (the prefix with its last character stepped on). The prefix must
    // not be empty.
    static QVariantList prefixRange(const QString& prefix);
    // A LIKE with one bound pattern that ignores the case of Latin letters, and of no other
    // letters, on both engines (SQLite's LIKE does; PostgreSQL needs ILIKE in byte order). "%" and "_" in the pattern are wildcards,
    // a backslash is an ordinary character on both (PostgreSQL's default escape is switched
    // off, so a pattern ending in a backslash is no error).
    QString likeIgnoringCase(const QString& expression) const;
    // Savepoint statements.
    QString savepoint(const QString& name) const;
    QString releaseSavepoint(const QString& name) const;
    QString rollbackToSavepoint(const QString& name) const;

private:
    Engine m_engine;
};
