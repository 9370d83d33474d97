/*
 * Lets the till sell while its server may be away. Sales are recorded into the local journal with
 * numbers and codes from the till's own clock, and a BookingWorker books them on the server in the
 * background. open() must succeed before record(), waitingSales() or any count read, since these
 * all use m_journal. The online flag and the waiting and set-aside counts are kept on the till's
 * thread and refreshed from the worker's reports.
 */
#include "offline/offlinetill.h"

#include "data/dberror.h"
#include "documents/receiptbody.h"
#include "documents/settlementbooking.h"
#include "offline/salejournal.h"
#include "platform/eventlog.h"
#include "salemodel/salerecord.h"

#include <QElapsedTimer>
#include <QThread>

OfflineTill::OfflineTill(int station, DocumentStation documents, BookingWorker::Opener openServer,
                         QObject* parent)
    : QObject(parent),
      m_clock(station, documents.shortDateFormat),
      m_documents(std::move(documents)),
      m_openServer(std::move(openServer)) {}

OfflineTill::~OfflineTill() {
    if (m_worker) {
        m_worker->stop();
    }
}

bool OfflineTill::open(QString* error) {
    m_journal = SaleJournal::open(m_documents.accountSetFolder + SaleJournal::kFileName, error);
    if (!m_journal) {
        return false;
    }
    // Going on from the last kept stamp keeps numbers issued after a restart from repeating
    // earlier ones.
    if (const auto last = m_journal->lastStamp()) {
        m_clock.follow(*last);
    }
    m_waiting = m_journal->count(JournalEntry::State::Waiting);
    m_setAside = m_journal->count(JournalEntry::State::SetAside);
    return true;
}

void OfflineTill::startBooking(BookingWorker::Timing timing) {
    if (m_worker) {
        return;
    }
    // The worker is handed the journal's path, not m_journal, and opens its own connection on its
    // thread.
    m_worker = std::make_unique<BookingWorker>(
        m_openServer, m_documents.accountSetFolder + SaleJournal::kFileName, m_documents, timing);
    connect(m_worker.get(), &BookingWorker::stateChanged, this, &OfflineTill::workerReported,
            Qt::QueuedConnection);
    m_worker->start();
}

QString OfflineTill::newNumber(const QDateTime& now) {
    return m_clock.code(QStringLiteral("POS"), issue(now));
}

SaleCodes OfflineTill::newCodes(const QDateTime& now) {
    return codesOf(issue(now));
}

// All three codes come from one stamp with different prefixes, so they share the stamp that makes
// them unique.
SaleCodes OfflineTill::codesOf(const TillClock::Stamp& stamp) const {
    return {m_clock.code(QStringLiteral("SK"), stamp), m_clock.code(QStringLiteral("ZDBM"), stamp),
            m_clock.code(QStringLiteral("YS"), stamp)};
}

// A number or codes may reach the server without a journal entry (a card payment's, a document
// kept open): the stamp is kept at once, so a till started again within the same second goes on
// after it rather than issuing it again.
TillClock::Stamp OfflineTill::issue(const QDateTime& now) {
    const TillClock::Stamp stamp = m_clock.issue(now);
    if (m_journal) {
        try {
            m_journal->keepStamp(stamp);
        } catch (const DbError& e) {
            eventlog::error(QStringLiteral("journal"),
                            QStringLiteral("the clock's stamp not kept: ") + e.message());
        }
    }
    return stamp;
}

SettlementBooked OfflineTill::record(const SaleRecord& sale, const SettlementRequest& request,
                                     const QDateTime& now) {
    // The request is checked before any code is issued or any receipt is written.
    SettlementBooking::check(request);
    JournalEntry entry;
    entry.sale = sale;
    // The stamp is kept with the entry: codes of a sale never recorded reach no server.
    entry.sale.codes = codesOf(m_clock.issue(now));
    entry.request = request;
    entry.soldAt = now;
    QList<const SaleLine*> printed;
    // Only lines that hold a product are printed; the pointers stay valid because entry.sale.lines
    // is not changed before the receipt is written.
    for (const SaleLine& line : entry.sale.lines) {
        if (line.holdsProduct()) {
            printed.append(&line);
        }
    }
    ReceiptBody::write(m_documents, entry.sale, entry.sale.header.number, now, printed,
                       entry.sale.total);
    m_journal->record(entry, m_clock.last());
    eventlog::info(QStringLiteral("sale"),
                   QStringLiteral("completed %1 total %2 paid %3 account %4 receipt %5 into the "
                                  "journal operator %6")
                       .arg(entry.sale.header.number, QString::number(entry.sale.total),
                            request.paidText.trimmed(), request.account, entry.sale.codes.receipt,
                            entry.sale.till.operatorNo));
    // The count is raised here rather than read back; the worker's next report brings the counts
    // read from the journal.
    ++m_waiting;
    Q_EMIT stateChanged();
    if (m_worker) {
        m_worker->wake();
    }
    return {entry.sale.codes.receipt, request.account, QString(), entry.sale.header.number};
}

QList<JournalEntry> OfflineTill::waitingSales() {
    return m_journal->entries(JournalEntry::State::Waiting);
}

void OfflineTill::serverAnswered(bool answered, const QString& why) {
    // Only a change is logged and signalled; a server found back wakes the worker so that waiting
    // sales are booked at once.
    if (answered == m_online) {
        return;
    }
    m_online = answered;
    m_why = why;
    eventlog::info(QStringLiteral("journal"),
                   answered ? QStringLiteral("server answers again")
                            : QStringLiteral("server does not answer: %1").arg(why));
    Q_EMIT stateChanged();
    if (answered && m_worker) {
        m_worker->wake();
    }
}

// The counts are read again here: a report sent before the till recorded its latest sale may
// arrive after it.
void OfflineTill::workerReported(bool online, int waiting, int setAside, const QString& why) {
    Q_UNUSED(waiting);
    Q_UNUSED(setAside);
    int nowWaiting = m_waiting;
    int nowAside = m_setAside;
    try {
        nowWaiting = m_journal->count(JournalEntry::State::Waiting);
        nowAside = m_journal->count(JournalEntry::State::SetAside);
    } catch (const DbError&) {
        // The counts stay as they were; the next report tries again.
    }
    // m_why is taken from every report, but stateChanged is emitted only when the flag or a count
    // has changed.
    const bool changed = online != m_online || nowWaiting != m_waiting || nowAside != m_setAside;
    m_online = online;
    m_waiting = nowWaiting;
    m_setAside = nowAside;
    m_why = why;
    if (changed) {
        Q_EMIT stateChanged();
    }
}

// Blocks the calling thread, polling every 20 ms and waking the worker each time, until nothing
// waits, ms has passed or there is no worker. For example, ms=1000 with sales that stay waiting
// gives about 50 polls and returns false. A failed count returns false at once, without emitting
// the signal.
bool OfflineTill::awaitBookings(int ms) {
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        try {
            m_waiting = m_journal->count(JournalEntry::State::Waiting);
        } catch (const DbError&) {
            return false;
        }
        if (m_waiting == 0 || waited.elapsed() >= ms || !m_worker) {
            break;
        }
        m_worker->wake();
        QThread::msleep(20);
    }
    Q_EMIT stateChanged();
    return m_waiting == 0;
}
