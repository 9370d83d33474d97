#pragma once

#include <QString>
#include <QVector>

class Database;

// What one key look-up costs on the business database, sent as the data layer sends every
// statement (prepared anew each time) and as a statement prepared once and run again: the
// difference, times the statements a checkout sends, is what preparing costs it.
class StatementCost {
public:
    // Microseconds per statement, over `codes` looked up in turn.
    static double throughDataLayerUs(Database& db, const QVector<QString>& codes);
    static double preparedOnceUs(Database& db, const QVector<QString>& codes);

    static QString describe(Database& db, const QVector<QString>& codes);
};
