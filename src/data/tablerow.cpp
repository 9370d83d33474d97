/*
 * Builds an insert from columns, placeholders and values kept in the order they were set, and
 * tells whether two rows can share one multi-row statement.
 */
#include "data/tablerow.h"

#include "data/rowbatches.h"

TableRow& TableRow::set(const QString& column, const QVariant& value, const QString& placeholder) {
    m_columns << column;
    m_placeholders << placeholder;
    m_values << value;
    return *this;
}

QString TableRow::insertSql() const {
    return insertSql(1);
}

QString TableRow::insertSql(int rows) const {
    // One row's tuple of placeholders, handed to rowbatches::placeholders with the row count.
    const QString one = QLatin1Char('(') + m_placeholders.join(QLatin1Char(',')) + QLatin1Char(')');
    return QStringLiteral("insert into %1(%2) values%3")
        .arg(m_table, m_columns.join(QLatin1Char(',')), rowbatches::placeholders(rows, one));
}

bool TableRow::sameLayout(const TableRow& other) const {
    return m_table == other.m_table && m_columns == other.m_columns &&
           m_placeholders == other.m_placeholders;
}
