#pragma once

#include "documents/documentstation.h"
#include "stressoptions.h"
#include "tillevents.h"
#include "tilllog.h"

#include <QRandomGenerator>

#include <memory>

class Database;
class JournalBooker;
class OfflineTill;
struct JournalEntry;
struct SaleRecord;
struct SettlementRequest;

// One till process of a stress run: sells its share of sales one after the other as the sale
// screen sells on a server, through OfflineTill without the screen. A cash sale is written into
// the till's journal (its folder's journal.db) and booked on the server by the till's booking
// worker in the background; a card payment needs the card's balance, so it is booked on the
// server at once, tried again while the server is lost or busy, and never twice (the booking
// looks for its receipt code first, as a journal entry's does). A sale is 1 to 5 scanned
// products in random units. With --drain the till books what its journal still holds and ends
// when nothing waits.
class TillRun {
public:
    // Put into a selling till's folder, it asks the till to kill itself between the server's
    // commit of its next booking and the journal's mark of it.
    static inline const QString kDieAtGap = QStringLiteral("die-at-gap");

    explicit TillRun(const StressOptions& options);
    ~TillRun();
    // Sells the till's sales (those its log does not show begun), or drains with --drain.
    int run();

private:
    DocumentStation station() const;
    bool openTill();
    int sellAll();
    int drain();
    void sell(int sale);
    void payByCard(int sale, const JournalEntry& entry);
    bool connectServer(int sale);
    void fillSale(SaleRecord& sale, QString* card);
    SettlementRequest payment(const SaleRecord& sale, const QString& card) const;
    // Keeps a till from outrunning its clock's hundred codes a second, as no cashier does.
    void pace();

    StressOptions m_options;
    TillLog m_log;
    TillEvents m_events;
    QRandomGenerator m_random;
    std::unique_ptr<OfflineTill> m_till;
    std::unique_ptr<Database> m_server;  // the card payments' connection, opened when needed
    qint64 m_lastSaleMs = 0;
};
