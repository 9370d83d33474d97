#pragma once

#include "documents/documentstation.h"
#include "offline/journalentry.h"

#include <QString>

class Database;

// Books a journal entry on the business database exactly once: in one server transaction the
// sale is stored as it was sold and completed (SaleBooking), with the sale's own moment as the
// date and time of its rows, and the stock, the account's balance and the journal row's running
// balance worked out there, as for a sale booked at the till. The entry's receipt code, made by
// the till and unique by its station number, identifies it on the server: a sale whose code is
// already in 现金明细表 was booked by an earlier try (the till or the server went down between
// the server's commit and the journal's mark), and is not booked again.
class JournalBooker {
public:
    enum class Result {
        Booked,         // booked now, or found booked by an earlier try
        TryAgainLater,  // the server was lost, busy, clashed or turned the till away
        SetAside,       // the server refuses this sale for good (reason given)
    };
    struct Outcome {
        Result result = Result::Booked;
        QString reason;
        // Booked by an earlier try: its commit reached the server, its mark the journal not.
        bool foundBooked = false;
    };

    JournalBooker(Database& server, DocumentStation station);

    Outcome book(const JournalEntry& entry);

private:
    bool alreadyBooked(const JournalEntry& entry);

    Database& m_server;
    DocumentStation m_station;
};
