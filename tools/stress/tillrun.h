#pragma once

#include "stressoptions.h"
#include "tilllog.h"

#include <QRandomGenerator>

#include <memory>

class Database;
struct SaleRecord;

// One till process of a stress run: sells its share of sales through the same core classes
// the sale screen uses (SaleDocumentWriter, CompletedSale), one after the other, as fast as
// the database lets it. A sale is 1 to 5 scanned products in random units, paid in cash or,
// now and then, from a member card. A busy or lost database is met as a cashier meets it: the
// step is tried again, for as long as a server takes to come back. A commit whose answer was
// lost is looked up: a completion that is booked counts as done, one that is not is made
// again; a save whose outcome is unknown is left (stored as an open document, or not at all)
// and the till goes on with the next sale.
class TillRun {
public:
    explicit TillRun(const StressOptions& options);
    // Sells the till's sales (those its log does not show begun), or drains with --drain.
    int run();

private:
    enum class Outcome { Done, Failed, Unknown };

    std::unique_ptr<Database> open();
    int drain();
    void sell(Database& db, int sale);
    void complete(Database& db, int sale, const SaleRecord& record, const QString& card);
    void fillSale(SaleRecord& sale, QString* card);
    template <typename Step>
    Outcome withRetries(int sale, const char* stage, Step step);

    StressOptions m_options;
    TillLog m_log;
    QRandomGenerator m_random;
};
