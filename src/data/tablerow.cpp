#include "data/tablerow.h"

TableRow& TableRow::set(const QString& column, const QVariant& value, const QString& placeholder) {
    m_columns << column;
    m_placeholders << placeholder;
    m_values << value;
    return *this;
}

QString TableRow::insertSql() const {
    return QStringLiteral("insert into %1(%2) values(%3)")
        .arg(m_table, m_columns.join(QLatin1Char(',')), m_placeholders.join(QLatin1Char(',')));
}
