#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

// One row to insert, written column by column the way the table is laid out:
//
//     TableRow(QStringLiteral("库存3"))
//         .set(QStringLiteral("货位"), warehouse)
//         .set(QStringLiteral("日期"), date, dialect.dateParam())
//
// Every value is bound. The statement lists the columns in the order they were set, so a row
// built the same way always sends the same statement text (kept prepared by the connection).
class TableRow {
public:
    explicit TableRow(QString table) : m_table(std::move(table)) {}

    // A column and its value, bound as "?" or through `placeholder` (a dialect's cast).
    TableRow& set(const QString& column, const QVariant& value,
                  const QString& placeholder = QStringLiteral("?"));

    QString insertSql() const;
    // The insert of `rows` rows laid out like this one, in one statement.
    QString insertSql(int rows) const;
    // Whether `other` has the same table, columns and placeholders (one statement takes both).
    bool sameLayout(const TableRow& other) const;
    const QVariantList& values() const { return m_values; }

private:
    QString m_table;
    QStringList m_columns;
    QStringList m_placeholders;
    QVariantList m_values;
};
