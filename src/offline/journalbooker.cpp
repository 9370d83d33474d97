#include "offline/journalbooker.h"

#include "data/database.h"
#include "data/dberror.h"
#include "data/transactionguard.h"
#include "documents/salebooking.h"
#include "documents/saledocumenterror.h"

JournalBooker::JournalBooker(Database& server, DocumentStation station)
    : m_server(server), m_station(std::move(station)) {
    // The sale's receipt was printed when it was sold: a later booking writes no receipt file.
    m_station.writesReceipt = false;
}

bool JournalBooker::alreadyBooked(const JournalEntry& entry) {
    return m_server.exists(QStringLiteral("select 1 from 现金明细表 where 编码=?"),
                           {entry.sale.codes.receipt});
}

// The check and the booking share one transaction under the claim lock, so a second booker of
// the same entry (a till restarted while the first still ran) waits for the first and then
// finds it booked.
JournalBooker::Outcome JournalBooker::book(const JournalEntry& entry) {
    try {
        TransactionGuard guard(m_server);
        m_server.lockClaims();
        const bool found = alreadyBooked(entry);
        if (!found) {
            SaleBooking(m_server, m_station).book(entry.sale, entry.request, entry.soldAt);
        }
        guard.commit();
        return {Result::Booked, QString(), found};
    } catch (const DbError& e) {
        // Only a statement of this sale's booking refused by the server sets the sale aside.
        // Anything else is about the server or the till's access to it (lost, busy, a full
        // disk, a password changed in the back office) and holds for every sale alike: they
        // wait. A commit whose outcome is not known is found out by the next try's check.
        if (e.kind() == DbError::Kind::Refused) {
            return {Result::SetAside, e.engineText()};
        }
        return {Result::TryAgainLater, e.message()};
    } catch (const SaleDocumentError& e) {
        return {Result::SetAside, e.message()};
    }
}
