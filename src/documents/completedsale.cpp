/*
 * Books a confirmed settlement and the sale's approval in one transaction, then logs the outcome.
 * complete() opens the transaction, takes the claim lock and hands over to bookStored(). A
 * CoreError from any step is logged as a refusal and rethrown, with the guard left uncommitted.
 * The completion line is written only after the commit.
 */
#include "documents/completedsale.h"

#include "data/database.h"
#include "data/dberror.h"
#include "data/transactionguard.h"
#include "documents/saleapproval.h"
#include "documents/saledocumenterror.h"
#include "documents/settlementbooking.h"
#include "platform/eventlog.h"
#include "platform/numbers.h"
#include "salemodel/salerecord.h"

CompletedSale::CompletedSale(Database& db, QString shortDateFormat)
    : m_db(db), m_shortDateFormat(std::move(shortDateFormat)) {}

// The claim lock comes first and the account's balance next: every till then takes the locks
// of a completion in the same order, so completions queue one behind the other instead of
// deadlocking over the stock rows of the products they share.
SettlementBooked CompletedSale::complete(const SaleRecord& sale, const SettlementRequest& request,
                                         const QDateTime& now) {
    try {
        TransactionGuard guard(m_db);
        m_db.lockClaims();
        const SettlementBooked booked = bookStored(sale, request, now);
        guard.commit();
        // Logged after the commit, so a "completed" line appears only for a sale whose booking was
        // committed.
        logCompleted(sale, request, booked);
        return booked;
    } catch (const CoreError& e) {
        // The refusal line is written first, then the original error goes on to the caller
        // unchanged.
        logRefusal(sale, request, e.message());
        throw;
    }
}

void CompletedSale::logRefusal(const SaleRecord& sale, const SettlementRequest& request,
                               const QString& reason) {
    eventlog::info(QStringLiteral("sale"),
                   QStringLiteral("settlement refused %1 total %2 operator %3: %4")
                       .arg(sale.header.number.trimmed(), num::general(request.due),
                            sale.till.operatorNo, reason));
}

SettlementBooked CompletedSale::bookStored(const SaleRecord& sale, const SettlementRequest& request,
                                           const QDateTime& now, const SaleStock* stock) {
    SettlementBooking settlement(m_db, m_shortDateFormat, now);
    // The settlement is booked before the approval steps because its receipt code and pay
    // destination feed CreateCashReceipt below.
    const SettlementBooked booked = settlement.book(sale.header.number, request, sale.codes);
    SaleApproval approval(m_db, m_shortDateFormat, now);
    // `stock` is passed through as given, and is null when the caller read nothing in its
    // transaction.
    approval.ApproveSaleDocument(sale, stock);
    approval.CreateReceivable(sale);
    approval.CreateCashReceipt(sale, booked.receiptCode, booked.payDestination);
    return booked;
}

void CompletedSale::logCompleted(const SaleRecord& sale, const SettlementRequest& request,
                                 const SettlementBooked& booked) {
    eventlog::info(
        QStringLiteral("sale"),
        QStringLiteral("completed %1 total %2 paid %3 account %4 receipt %5%6 operator %7")
            .arg(sale.header.number.trimmed(), num::general(request.due),
                 request.paidText.trimmed(), booked.payDestination, booked.receiptCode,
                 request.cardPayment ? QStringLiteral(" card %1 points %2")
                                           .arg(request.cardNo.trimmed(), booked.points)
                                     : QString(),
                 sale.till.operatorNo));
}
