#pragma once

#include "documents/settlementrequest.h"

#include <QDateTime>
#include <QString>

class Database;
struct SaleStock;
struct SaleRecord;

// The booking of a sale whose settlement the cashier has confirmed, after the dialog has
// printed the receipt and opened the drawer: the cash journal and the account balance, the
// card charge and points, the approval with every stock booking, the receivable and the cash
// receipt, all in one transaction. A completed sale is whole or absent: when complete() throws
// (DbError, SaleDocumentError), nothing of it is stored and the document stays as it was. It is
// refused (SaleDocumentError) when the document's header is not stored or no longer open, and
// when a member card does not hold the amount paid.
class CompletedSale {
public:
    CompletedSale(Database& db, QString shortDateFormat);

    // The document must have been saved just before (SaveSaleDocument), so that the sale's
    // header and lines are what is stored.
    SettlementBooked complete(const SaleRecord& sale, const SettlementRequest& request,
                              const QDateTime& now);
    // The same inside the caller's transaction, which holds the claim lock: the caller commits.
    // `stock` is what the caller read of the sale's products in that transaction, if anything
    // (SaleApproval::readStock).
    SettlementBooked bookStored(const SaleRecord& sale, const SettlementRequest& request,
                                const QDateTime& now, const SaleStock* stock = nullptr);
    // The log's lines for a completion committed, and for one the database or the sale refused.
    static void logCompleted(const SaleRecord& sale, const SettlementRequest& request,
                             const SettlementBooked& booked);
    static void logRefusal(const SaleRecord& sale, const SettlementRequest& request,
                           const QString& reason);

private:
    Database& m_db;
    QString m_shortDateFormat;
};
