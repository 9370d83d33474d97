#include "documents/salebooking.h"

#include "data/database.h"
#include "data/transactionguard.h"
#include "documents/completedsale.h"
#include "documents/receiptreturn.h"
#include "documents/saleapproval.h"
#include "documents/saledocumenterror.h"
#include "platform/coreerror.h"
#include "salemodel/returnremark.h"
#include "salemodel/salerecord.h"

SaleBooking::SaleBooking(Database& db, DocumentStation station)
    : m_db(db), m_station(std::move(station)) {}

// The claim lock first, as a completion takes it: every till then takes the locks of a sale in
// the same order.
SaleBooking::Booked SaleBooking::book(const SaleRecord& sale, const SettlementRequest& request,
                                      const QDateTime& now) {
    CompletedSale completion(m_db, m_station.shortDateFormat);
    SaleRecord stored = sale;
    try {
        TransactionGuard guard(m_db);
        m_db.lockClaims();
        // A return against a receipt is checked against the original and every return booked
        // on it so far, with the original locked until this one has committed.
        const QString original = returnremark::originalOf(sale.header.remark);
        if (!original.isEmpty()) {
            ReceiptReturn(m_db).check(sale, original, true);
        }
        // The products are read once for the lines stored and the stock booked.
        const SaleStock stock = SaleApproval(m_db, m_station.shortDateFormat, now).readStock(sale);
        SaleDocumentWriter writer(m_db, m_station);
        writer.useProducts(stock.products());
        Booked booked;
        booked.saved = writer.SaveSaleDocument(sale, now, LinePolicy::AsSold);
        if (booked.saved.outcome == SaveOutcome::ApprovedElsewhere) {
            throw SaleDocumentError(QStringLiteral("此单据已被其他收银台审核，不能保存!"));
        }
        if (booked.saved.outcome == SaveOutcome::Emptied) {
            throw SaleDocumentError(QStringLiteral("本单没有可保存的商品。"));
        }
        stored.header.number = booked.saved.number;
        stored.total = booked.saved.storedTotal;
        booked.settlement = completion.bookStored(stored, request, now, &stock);
        guard.commit();
        CompletedSale::logCompleted(stored, request, booked.settlement);
        return booked;
    } catch (const CoreError& e) {
        CompletedSale::logRefusal(stored, request, e.message());
        throw;
    }
}
