#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

class Database;
class QTextStream;

// Copies a generated SQLite business database into a PostgreSQL schema that holds the same
// tables. Row by row through ODBC, half a million products take minutes; here each batch of
// rows is one statement that binds one array per column (unnest), so the driver handles a few
// values per batch instead of thirty per row.
class PgBulkCopy {
public:
    PgBulkCopy(Database& source, Database& target);

    // Replaces the rows of every table of the target's current schema that the source also
    // has, in one transaction. Throws DbError.
    void copyAll(QTextStream& log);

private:
    struct Column {
        QString name;
        // PostgreSQL folds the Latin letters of unquoted names (POS前台销售) to lower case.
        QString sourceName;
        QString type;
        // Dates, times and numbers: an empty text is stored as NULL, which they can hold.
        bool emptyIsNull = false;
    };
    struct Batch {
        QStringList elements;  // one array literal in the making per column
        int rows = 0;
    };

    QStringList targetTables();
    QVector<Column> sharedColumns(const QString& table);
    qint64 copyTable(const QString& table);
    void insertBatch(const QString& table, const QVector<Column>& columns, Batch& batch);

    Database& m_source;
    Database& m_target;
};
