#pragma once

#include "stressoptions.h"
#include "tilllog.h"

#include <QRandomGenerator>

class Database;
struct SaleRecord;

// One till process of a stress run: sells its share of sales through the same core classes
// the sale screen uses (SaleDocumentWriter, CompletedSale), one after the other, as fast as
// the database lets it. A sale is 1 to 5 scanned products in random units, paid in cash or,
// now and then, from a member card. A busy or lost database is met as a cashier meets it: the
// step is tried again.
class TillRun {
public:
    explicit TillRun(const StressOptions& options);
    int run();

private:
    void sell(Database& db, int sale);
    void fillSale(SaleRecord& sale, QString* card);
    template <typename Step>
    bool withRetries(int sale, const char* stage, Step step);

    StressOptions m_options;
    TillLog m_log;
    QRandomGenerator m_random;
    Database* m_db = nullptr;
};
