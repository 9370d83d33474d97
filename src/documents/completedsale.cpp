#include "documents/completedsale.h"

#include "data/database.h"
#include "data/transactionguard.h"
#include "documents/saleapproval.h"
#include "documents/saledocumentheader.h"
#include "documents/settlementbooking.h"

CompletedSale::CompletedSale(Database& db, QString shortDateFormat)
    : m_db(db), m_shortDateFormat(std::move(shortDateFormat)) {}

// The claim lock comes first and the account's balance next: every till then takes the locks
// of a completion in the same order, so completions queue one behind the other instead of
// deadlocking over the stock rows of the products they share.
SettlementBooked CompletedSale::complete(const SaleDocumentHeader& header, const SaleLines& lines,
                                         const SettlementRequest& request, const QDateTime& now) {
    TransactionGuard guard(m_db);
    m_db.lockClaims();
    SettlementBooking settlement(m_db, m_shortDateFormat, now);
    const SettlementBooked booked = settlement.book(header.number, request);
    SaleApproval approval(m_db, m_shortDateFormat, now);
    approval.ApproveSaleDocument(header, lines);
    approval.CreateReceivable(header);
    approval.CreateCashReceipt(header, booked.receiptCode, booked.payDestination);
    guard.commit();
    return booked;
}
