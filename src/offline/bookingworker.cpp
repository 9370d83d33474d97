/*
 * Runs the booking loop on a QThread of its own: start() creates the thread, which opens the
 * journal and then alternates booking rounds with waits. wake() and stop() reach that thread only
 * through m_mutex, the m_woken and m_stopping flags and the m_wakeUp condition variable, so either
 * one can end a wait early. Each pass reports through stateChanged(), emitted from the worker
 * thread.
 */
#include "offline/bookingworker.h"

#include "data/database.h"
#include "data/dberror.h"
#include "offline/journalbooker.h"
#include "offline/journalreplay.h"
#include "offline/salejournal.h"
#include "platform/eventlog.h"

#include <QThread>

BookingWorker::BookingWorker(Opener openServer, QString journalFile, DocumentStation station,
                             Timing timing, QObject* parent)
    : QObject(parent),
      m_openServer(std::move(openServer)),
      m_journalFile(std::move(journalFile)),
      m_station(std::move(station)),
      m_timing(timing) {}

BookingWorker::~BookingWorker() {
    // Joining here keeps the thread from running run() on a destroyed object.
    stop();
}

void BookingWorker::start() {
    // While a thread runs, a second start() does nothing.
    if (m_thread) {
        return;
    }
    m_thread = QThread::create([this] { run(); });
    m_thread->setObjectName(QStringLiteral("booking"));
    m_thread->start();
}

void BookingWorker::wake() {
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // The flag outlives the notify: a wake() that arrives while a round is under way makes the
        // next waitFor() return at once instead of sleeping.
        m_woken = true;
    }
    m_wakeUp.notify_one();
}

void BookingWorker::stop() {
    if (!m_thread) {
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wakeUp.notify_one();
    // Blocks until run() sees m_stopping, either at the top of its loop or on leaving waitFor(); a
    // round already in progress finishes first.
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
}

// True when woken before `ms` passed; false at the timeout or when stopping.
bool BookingWorker::waitFor(int ms) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_wakeUp.wait_for(lock, std::chrono::milliseconds(ms),
                      [this] { return m_woken || m_stopping; });
    const bool woken = m_woken;
    // The flag is cleared even on a timeout, so one wake() shortens at most one wait.
    m_woken = false;
    return woken && !m_stopping;
}

void BookingWorker::run() {
    QString error;
    std::unique_ptr<SaleJournal> journal = SaleJournal::open(m_journalFile, &error);
    if (!journal) {
        eventlog::error(QStringLiteral("journal"),
                        QStringLiteral("cannot open %1: %2").arg(m_journalFile, error));
        return;
    }
    std::unique_ptr<Database> server;
    bool online = false;
    // Logs only when the answer changes, but emits on every call, so fresh counts reach the till
    // after each round.
    const auto report = [&](bool nowOnline, const QString& why) {
        if (nowOnline != online) {
            eventlog::info(QStringLiteral("journal"),
                           nowOnline ? QStringLiteral("server answers again")
                                     : QStringLiteral("server does not answer: %1").arg(why));
        }
        online = nowOnline;
        Q_EMIT stateChanged(online, journal->count(JournalEntry::State::Waiting),
                            journal->count(JournalEntry::State::SetAside), why);
    };
    for (;;) {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stopping) {
                return;
            }
        }
        try {
            if (!server) {
                server = m_openServer(&error);
                if (!server) {
                    report(false, error);
                    waitFor(m_timing.retryMs);
                    continue;
                }
            }
            JournalBooker booker(*server, m_station);
            const JournalReplay::Round round = JournalReplay::run(*journal, booker, 50);
            if (round.serverLost) {
                report(false, round.lastFailure);
                waitFor(m_timing.retryMs);
                continue;
            }
            // Something was done, so the loop goes straight into the next round of at most 50
            // without waiting.
            if (round.booked + round.setAside > 0) {
                report(true, QString());
                continue;
            }
            // Nothing waits: the server is asked whether it still answers.
            server->scalar(QStringLiteral("select 1"));
            report(true, QString());
            waitFor(m_timing.probeMs);
        } catch (const DbError& e) {
            report(false, e.message());
            waitFor(m_timing.retryMs);
        }
    }
}
