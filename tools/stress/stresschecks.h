#pragma once

#include "stressoptions.h"

#include <QString>
#include <QStringList>

class Database;

// What a stress run left behind, checked against what the tills logged: every sale whole or
// cleanly refused, no duplicate number or code, stock, account, journal balances and cards
// exact, no half-written sale. Each check prints one line; passed() says whether all held.
class StressChecks {
public:
    StressChecks(Database& db, QStringList tillLogs);

    void runAll();
    bool passed() const { return m_failures == 0; }
    const QStringList& lines() const { return m_lines; }
    // The figures for the RESULT line.
    QString summary() const { return m_summary; }

private:
    void checkSales();
    void checkWholeDocuments();
    void checkDuplicates();
    void checkStock();
    void checkAccount();
    void checkJournalBalances();
    void checkCards();
    void report(bool ok, const QString& text);
    double number(const QString& sql, const QVariantList& params = {});
    QList<QVariantList> rows(const QString& sql, const QVariantList& params = {});

    Database& m_db;
    QStringList m_logs;
    QStringList m_lines;
    QString m_summary;
    int m_failures = 0;
};
