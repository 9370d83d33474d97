#pragma once

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

#include <map>

class Database;
class SaleLines;

// The floor of a checkout: the inserts and updates a checkout of the same sale sends, and
// nothing else (no look-ups, no savepoints, no receipt file, no dialog), as statements prepared
// once and kept, in one transaction. A checkout cannot cost less than this on the same database;
// its ratio to the floor is what the checkout adds.
//
// The statements are the checkout's own texts, written out here; matches() compares them with
// the writes a real checkout sent, so that a change to the checkout shows up as a mismatch
// rather than as a quietly wrong floor.
class CheckoutFloor {
public:
    CheckoutFloor(Database& db, QString warehouse, QString account);

    // The sale on the screen, read before it is checked out, with the cost prices of its
    // products.
    void setSale(const SaleLines& lines, double total);
    // Runs the writes under a fresh document number, all in one transaction; nanoseconds.
    qint64 run();

    // The texts run() sends, in order.
    QStringList statements() const;
    // Empty when `writes` (a checkout's inserts, updates and deletes in order) are the floor's
    // statements; otherwise what differs.
    QString mismatch(const QStringList& writes) const;

private:
    struct Line {
        QString code;
        QString name;
        QString unit;
        double quantity = 0;
        double discount = 0;
        double price = 0;
        double amount = 0;
        QString remark;
    };
    struct Statement {
        QString sql;
        QVariantList values;
    };

    void readCostPrices();
    QVector<Statement> plan(const QString& number) const;
    void planSave(QVector<Statement>& out, const QString& number) const;
    void planCompletion(QVector<Statement>& out, const QString& number) const;
    void planBookings(QVector<Statement>& out) const;
    static void appendBatched(QVector<Statement>& out, const QString& sql, const QString& row,
                              const QList<QVariantList>& rows);
    double costOf(const QString& code) const;
    QString dateParam() const;
    QString numericParam() const;

    Database& m_db;
    QString m_warehouse;
    QString m_account;
    QVector<Line> m_lines;
    double m_total = 0;
    std::map<QString, double> m_costPrices;
    int m_runs = 0;
    // Each text prepared once on the connection and kept across runs, as the checkout's are.
    std::map<QString, QSqlQuery> m_prepared;
};
