/*
 * Copies rows from a SQLite source into the matching tables of a PostgreSQL target, all inside one
 * transaction. targetTables lists the target's base tables, sharedColumns matches each table's
 * columns to the source's ignoring case, and copyTable reads the source rows into one growing
 * array literal per column, which insertBatch sends as a single insert from unnest every
 * kBatchRows rows. The Batch is shared by those two: insertBatch clears its elements and resets
 * its row count, so copyTable can go on appending after each flush.
 */
#include "pgbulkcopy.h"

#include "data/database.h"
#include "data/sqldialect.h"
#include "data/transactionguard.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSqlQuery>
#include <QTextStream>

namespace {

// With 30 columns, a full batch binds 30 values instead of 150000.
constexpr int kBatchRows = 5000;

// One element of a PostgreSQL array literal.
QString arrayElement(const QVariant& value, bool emptyIsNull) {
    // An unquoted NULL is a null element; the quoted "NULL" would be the four-letter text.
    if (value.isNull()) {
        return QStringLiteral("NULL");
    }
    QString text = value.toString();
    if (emptyIsNull && text.isEmpty()) {
        return QStringLiteral("NULL");
    }
    // Backslashes are doubled before quotes are escaped, so the backslash added for a quote is not
    // doubled too: a"b\c becomes "a\"b\\c".
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// The type comes from format_type, e.g. "text", "character varying(40)" or "numeric(12,2)"; only
// types beginning with text or character keep an empty string as an empty value.
bool emptyIsNullFor(const QString& type) {
    return !type.startsWith(QLatin1String("text")) && !type.startsWith(QLatin1String("character"));
}

}  // namespace

PgBulkCopy::PgBulkCopy(Database& source, Database& target) : m_source(source), m_target(target) {}

// Ordered by name, so tables are copied in the same order on every run.
QStringList PgBulkCopy::targetTables() {
    QSqlQuery query = m_target.exec(
        QStringLiteral("select table_name from information_schema.tables where "
                       "table_schema=current_schema() and table_type='BASE TABLE' order by 1"));
    QStringList tables;
    while (query.next()) {
        tables << query.value(0).toString();
    }
    return tables;
}

QVector<PgBulkCopy::Column> PgBulkCopy::sharedColumns(const QString& table) {
    QHash<QString, QString> inSource;
    // The second column of table_info is the column name; it is keyed in lower case so that a name
    // folded to lower case by PostgreSQL still finds its source spelling.
    QSqlQuery source = m_source.exec(
        QStringLiteral("PRAGMA table_info(%1)").arg(SqlDialect::quoteIdentifier(table)));
    while (source.next()) {
        const QString name = source.value(1).toString();
        inSource.insert(name.toLower(), name);
    }
    // attnum>0 leaves out system columns, attisdropped leaves out dropped ones, and ordering by
    // attnum keeps the table's own column order.
    QSqlQuery target = m_target.exec(
        QStringLiteral("select a.attname, format_type(a.atttypid, a.atttypmod) from pg_attribute a "
                       "join pg_class c on c.oid=a.attrelid join pg_namespace n on "
                       "n.oid=c.relnamespace where n.nspname=current_schema() and c.relname=? "
                       "and a.attnum>0 and not a.attisdropped order by a.attnum"),
        {table});
    QVector<Column> columns;
    while (target.next()) {
        const QString name = target.value(0).toString();
        // A target column the source lacks is left out of the insert, so it gets its default.
        const auto found = inSource.constFind(name.toLower());
        if (found != inSource.constEnd()) {
            const QString type = target.value(1).toString();
            columns.append({name, *found, type, emptyIsNullFor(type)});
        }
    }
    return columns;
}

void PgBulkCopy::insertBatch(const QString& table, const QVector<Column>& columns, Batch& batch) {
    // Nothing is left when the table was empty or its row count was an exact multiple of
    // kBatchRows.
    if (batch.rows == 0) {
        return;
    }
    QStringList names;
    QStringList arrays;
    QVariantList values;
    for (int i = 0; i < columns.size(); ++i) {
        names << SqlDialect::quoteIdentifier(columns[i].name);
        // Each parameter is one array literal cast to an array of the column's type, e.g. CAST(?
        // AS numeric(12,2)[]); unnest then zips the arrays into rows, row i taking element i of
        // each.
        arrays << QStringLiteral("CAST(? AS %1[])").arg(columns[i].type);
        values << QVariant(QLatin1Char('{') + batch.elements[i] + QLatin1Char('}'));
        batch.elements[i].clear();
    }
    // select * from unnest yields its columns in the order of the arrays, which is the order of
    // the names list.
    m_target.exec(QStringLiteral("insert into %1 (%2) select * from unnest(%3)")
                      .arg(SqlDialect::quoteIdentifier(table), names.join(QLatin1Char(',')),
                           arrays.join(QLatin1Char(','))),
                  values);
    batch.rows = 0;
}

qint64 PgBulkCopy::copyTable(const QString& table) {
    const QVector<Column> columns = sharedColumns(table);
    // The target is emptied before the shared columns are checked, so a table with none ends up
    // empty rather than keeping its old rows.
    m_target.exec(QStringLiteral("delete from %1").arg(SqlDialect::quoteIdentifier(table)));
    if (columns.isEmpty()) {
        return 0;
    }
    QStringList names;
    for (const Column& column : columns) {
        names << SqlDialect::quoteIdentifier(column.sourceName);
    }
    QSqlQuery rows =
        m_source.exec(QStringLiteral("select %1 from %2")
                          .arg(names.join(QLatin1Char(',')), SqlDialect::quoteIdentifier(table)));
    Batch batch;
    batch.elements.resize(columns.size());
    qint64 copied = 0;
    while (rows.next()) {
        for (int i = 0; i < columns.size(); ++i) {
            QString& array = batch.elements[i];
            // Elements are separated by commas here; insertBatch adds the braces.
            if (!array.isEmpty()) {
                array += QLatin1Char(',');
            }
            array += arrayElement(rows.value(i), columns[i].emptyIsNull);
        }
        ++copied;
        // For 12000 rows: flushes at 5000 and 10000, and the call after the loop sends the last
        // 2000.
        if (++batch.rows == kBatchRows) {
            insertBatch(table, columns, batch);
        }
    }
    insertBatch(table, columns, batch);
    return copied;
}

void PgBulkCopy::copyAll(QTextStream& log) {
    QElapsedTimer timer;
    timer.start();
    // The deletes and inserts of every table run in this one transaction, committed only once all
    // tables are copied.
    TransactionGuard guard(m_target);
    qint64 rows = 0;
    for (const QString& table : targetTables()) {
        // Target tables the source lacks are neither emptied nor filled.
        if (m_source.hasTable(table)) {
            rows += copyTable(table);
        }
    }
    guard.commit();
    log << "copied " << rows << " rows to PostgreSQL in "
        << QString::number(double(timer.elapsed()) / 1000, 'f', 1) << " s" << Qt::endl;
}
