#pragma once

#include "documents/documentstation.h"
#include "documents/saledocumentwriter.h"
#include "documents/settlementrequest.h"

#include <QDateTime>

class Database;
struct SaleRecord;

// A sale the customer has paid, stored and booked in one transaction when the cashier confirms
// the settlement: the document saved as it was sold (no line is dropped any more; a line whose
// product is gone refuses it), then the cash journal and balance, the card, the approval with
// every stock booking, the receivable and the cash receipt. Whole or absent: when book() throws
// (DbError, SaleDocumentError) nothing of the sale is stored.
class SaleBooking {
public:
    struct Booked {
        SaveResult saved;             // the number the sale is stored under
        SettlementBooked settlement;  // the receipt code, the account, the card's points
    };

    SaleBooking(Database& db, DocumentStation station);

    Booked book(const SaleRecord& sale, const SettlementRequest& request, const QDateTime& now);

private:
    Database& m_db;
    DocumentStation m_station;
};
