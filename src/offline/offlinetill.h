#pragma once

#include "documents/documentstation.h"
#include "documents/settlementrequest.h"
#include "offline/bookingworker.h"
#include "offline/journalentry.h"
#include "offline/tillclock.h"
#include "salemodel/salerecord.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class SaleJournal;

// What lets a till on a server sell when the server is gone, and sell without waiting for it
// when it is there. The till's clock makes its document numbers and codes, unique by its station
// number; a sale paid in cash is written whole into the till's journal (beside the account set)
// before its receipt prints; the booking worker books the journal on the server in the order the
// sales were sold, exactly once, from a thread of its own, and says whether the server answers.
class OfflineTill : public QObject {
    Q_OBJECT

public:
    OfflineTill(int station, DocumentStation documents, BookingWorker::Opener openServer,
                QObject* parent = nullptr);
    ~OfflineTill() override;

    // Opens the journal (creating it the first time) and sets the clock after the last stamp
    // it issued; false and `error` when the journal cannot be opened.
    bool open(QString* error);
    // Starts booking the journal on the server in the background.
    void startBooking(BookingWorker::Timing timing = {});

    int station() const { return m_clock.station(); }
    // A new document's number.
    QString newNumber(const QDateTime& now);
    // The codes of a sale sold now.
    SaleCodes newCodes(const QDateTime& now);
    // A sale paid in cash, written into the journal in one transaction with its codes and the
    // receipt body output.txt: what the settlement hands back, as a booking would. Throws
    // SaleDocumentError (the payment, the receipt file) or DbError (the journal's file) with
    // nothing recorded.
    SettlementBooked record(const SaleRecord& sale, const SettlementRequest& request,
                            const QDateTime& now);

    // The sales sold here that still wait for the server, oldest first (a reprint reads them).
    QList<JournalEntry> waitingSales();

    // As the booking worker last found the server, and the journal's counts.
    bool online() const { return m_online; }
    int waiting() const { return m_waiting; }
    int setAside() const { return m_setAside; }
    const QString& whyOffline() const { return m_why; }
    // Waits up to `ms` for the journal's waiting sales to reach the server, without handling
    // any event meanwhile; true when none waits.
    bool awaitBookings(int ms);
    // The server answered (or did not) an operation of the till itself: the state follows it at
    // once, before the worker's next report.
    void serverAnswered(bool answered, const QString& why = QString());

Q_SIGNALS:
    void stateChanged();

private:
    TillClock::Stamp issue(const QDateTime& now);
    SaleCodes codesOf(const TillClock::Stamp& stamp) const;
    void workerReported(bool online, int waiting, int setAside, const QString& why);

    TillClock m_clock;
    DocumentStation m_documents;
    BookingWorker::Opener m_openServer;
    std::unique_ptr<SaleJournal> m_journal;
    std::unique_ptr<BookingWorker> m_worker;
    bool m_online = true;
    int m_waiting = 0;
    int m_setAside = 0;
    QString m_why;
};
