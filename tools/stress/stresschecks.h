#pragma once

#include "stressoptions.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <utility>

class Database;

// What a stress run left behind, checked against what the tills logged: every sale whole or
// cleanly refused, no duplicate number or code, stock, account, journal balances and cards
// exact, no half-written sale. Each check prints one line; passed() says whether all held.
class StressChecks {
public:
    // The tills' logs and their journals (journal.db in each till's folder).
    StressChecks(Database& db, QStringList tillLogs, QStringList journals);

    // Each till that killed itself between a booking's commit and its mark left a sale its next
    // start must find on the server: at least this many bookings are found so.
    void expectFoundBookings(int atLeast) { m_expectFound = atLeast; }
    void runAll();
    bool passed() const { return m_failures == 0; }
    const QStringList& lines() const { return m_lines; }
    // The figures for the RESULT line.
    QString summary() const { return m_summary; }

private:
    struct SaleCounts {
        int begun = 0;
        int completed = 0;
        int refused = 0;
        int failed = 0;
        int retried = 0;
        qint64 mostLead = 0;
        QStringList failures;
    };

    void readLogs();
    void checkSales();
    void checkExactlyOnce();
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
    QStringList m_journals;
    SaleCounts m_sales;
    QHash<QString, QString> m_beganNumber;           // log:sale -> number
    QSet<QString> m_cardNumbers;                     // sales begun with a card payment
    QList<std::pair<QString, QString>> m_completed;  // number, receipt code
    QStringList m_refusedNumbers;
    QStringList m_lines;
    QString m_summary;
    int m_failures = 0;
    int m_expectFound = 0;
};
