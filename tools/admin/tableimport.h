#pragma once

#include "csvfile.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class Database;

// Brings a shop's own list into a business table from a CSV file whose header names the table's
// columns: each row adds a new record or updates the one with the same key (only the columns the
// file has change). Every row is checked before anything is kept, and every bad row is named by
// its line; one bad row, or a refused statement, leaves the database as it was: the whole file is
// one transaction. What either engine could not hold as given is a bad row on both: a NUL, a
// code longer than 50 characters or another text longer than 200 (UTF-16 units), a figure of 14
// or more digits before the point.
//
//   products  商品 by 编码
//   stock     库存 by 编码 and 货位, and the 货位's own stock table by 编码; 库存2 becomes the sum
//             of the product's 库存 rows. The product and the warehouse must exist.
//   members   会员 by 卡号
class TableImport {
public:
    enum class Kind { Products, Stock, Members };

    struct Result {
        QStringList errors;  // "line N: reason"; not empty means nothing was imported
        int added = 0;
        int updated = 0;
    };

    // Called after every `step` rows written and at the end, with rows done and rows in all.
    using Progress = std::function<void(int done, int total)>;

    TableImport(Database& db, Kind kind);

    // Throws DbError when the database refuses a statement (nothing is kept then either).
    Result run(const CsvFile& file, const Progress& progress = {});

    static QString tableName(Kind kind);

private:
    struct Column {
        QString name;
        bool number = false;
        int maxLength = 0;  // of a text, in UTF-16 units
    };
    // A row checked and converted: the values to bind, by column name.
    struct Row {
        int line = 0;
        QHash<QString, QVariant> values;
    };

    QStringList checkHeader(const QStringList& header) const;
    QList<Row> checkRows(const CsvFile& file, QStringList* errors);
    QString checkRow(const QStringList& header, const CsvRecord& record, Row* row) const;
    QString checkValue(const Column& column, const QString& value) const;
    const Column* column(const QString& name) const;
    QString checkReferences(const Row& row);
    bool upsert(const QString& table, const QStringList& keys, const QStringList& columns,
                const Row& row);
    void writeStockRow(const Row& row);
    void sumStockTotals(const QStringList& codes);
    bool warehouseHasTable(const QString& warehouse);
    QString keyText(const Row& row) const;

    Database& m_db;
    Kind m_kind;
    QString m_table;
    QStringList m_keys;
    QList<Column> m_columns;
    QStringList m_header;
    QHash<QString, bool> m_warehouseTables;
};
