#pragma once

#include <QString>
#include <QVariantList>

class Database;

// The stock bookings of many lines in one stock table, sent as a few statements: each subtracts
// the quantities and values of up to a batch of products and sets their stock texts
// (update ... from (values ...)). The products of one StockUpdates must differ: a product
// booked twice goes into a later one, after this one has run.
class StockUpdates {
public:
    // `table`: a stock table's name as it goes into SQL (quoted when it comes from data).
    // With `byWarehouse` (库存), a row whose product has several 库存 rows is booked only in
    // the row of the warehouse given with it.
    StockUpdates(Database& db, QString table, bool byWarehouse = false);

    void add(const QString& code, double quantity, double value, const QString& stockText,
             const QString& warehouse = QString(), bool onlyRow = true);
    void run();

private:
    QString statement(int rows) const;
    int columns() const { return m_byWarehouse ? 6 : 4; }

    Database& m_db;
    QString m_table;
    bool m_byWarehouse;
    QVariantList m_values;
    int m_rows = 0;
};
