/*
 * Runs product-copy refreshes on a thread of their own, driven by one single-shot timer that lives
 * there. start launches the thread and queues the first refresh, each refresh sets the timer again
 * to the regular interval or the retry interval, and refreshNow queues an extra refresh from any
 * thread. The stop, asked and last-activity flags are atomics because they are set from other
 * threads and read on the refresher's.
 */
#include "offline/productcopyrefresher.h"

#include "data/database.h"
#include "data/dberror.h"
#include "offline/productcopywriter.h"
#include "platform/eventlog.h"

#include <QElapsedTimer>
#include <QTimer>

#include <thread>

namespace {

const QString kTopic = QStringLiteral("offline");

qint64 steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

ProductCopyRefresher::ProductCopyRefresher(Opener openServer, QString copyFile, QObject* parent)
    : QObject(parent), m_openServer(std::move(openServer)), m_copyFile(std::move(copyFile)) {
    m_thread.setObjectName(QStringLiteral("product copy"));
    // The timer is made without a parent so that it can move to m_thread; it is deleted by the
    // thread's finished signal, or directly in the destructor when the thread never started.
    m_timer = new QTimer;
    m_timer->setSingleShot(true);
    m_timer->moveToThread(&m_thread);
    connect(m_timer, &QTimer::timeout, m_timer, [this] { runRefresh(); });
    connect(&m_thread, &QThread::finished, m_timer, &QObject::deleteLater);
}

ProductCopyRefresher::~ProductCopyRefresher() {
    m_stop = true;
    if (!m_started) {
        delete m_timer;
        return;
    }
    // The timer goes with its thread's end (QThread::finished).
    m_thread.quit();
    m_thread.wait();
}

void ProductCopyRefresher::start(std::chrono::milliseconds every, std::chrono::milliseconds retry) {
    m_every = every;
    m_retry = retry;
    m_started = true;
    m_thread.start();
    refreshNow();
}

void ProductCopyRefresher::refreshNow() {
    // exchange returns the previous value, so a second ask made while the first is still queued
    // returns here; runRefresh clears the flag before refreshing, so an ask made during a refresh
    // queues one more.
    if (m_asked.exchange(true)) {
        return;
    }
    QMetaObject::invokeMethod(
        m_timer, [this] { runRefresh(); }, Qt::QueuedConnection);
}

void ProductCopyRefresher::noteActivity() {
    m_lastActivity.store(steadyMs(), std::memory_order_relaxed);
}

void ProductCopyRefresher::giveWayToCashier() const {
    const qint64 started = steadyMs();
    // Waits in 10 ms steps while the last activity is less than kQuiet old, but no longer than
    // kLongestWait and not past a stop. The initial activity value, half of qint64's minimum,
    // makes the quiet test pass from the start without overflowing the subtraction.
    while (!m_stop.load() && steadyMs() - started < kLongestWait.count() &&
           steadyMs() - m_lastActivity.load(std::memory_order_relaxed) < kQuiet.count()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void ProductCopyRefresher::runRefresh() {
    m_asked = false;
    if (m_stop) {
        return;
    }
    // A queued refreshNow may run while the timer is still pending; stopping it here leaves a
    // single scheduled refresh, started again once this one ends.
    m_timer->stop();
    const bool done = refreshOnce();
    if (!m_stop) {
        m_timer->start(done ? m_every : m_retry);
    }
}

bool ProductCopyRefresher::refreshOnce() {
    const auto fail = [this](const QString& reason) {
        // Once per cause: a server that stays away is tried every half minute.
        if (reason != m_lastFailure) {
            eventlog::error(kTopic, QStringLiteral("product copy not refreshed: ") + reason);
            m_lastFailure = reason;
        }
        Q_EMIT refreshFailed(reason);
        return false;
    };
    QString error;
    std::unique_ptr<Database> server = m_openServer(&error);
    if (!server) {
        return fail(error);
    }
    std::unique_ptr<Database> copy = Database::createSqlite(m_copyFile, &error);
    if (!copy) {
        return fail(error);
    }
    try {
        QElapsedTimer took;
        took.start();
        ProductCopyWriter writer(*server, *copy);
        const std::optional<QDateTime> readAt =
            writer.refresh(&m_stop, [this] { giveWayToCashier(); });
        if (!readAt) {
            return false;
        }
        const ProductCopyWriter::Counts& counts = writer.counts();
        eventlog::info(kTopic,
                       QStringLiteral("product copy refreshed%1: %2 products, %3 members, "
                                      "%4 rows written, %5 removed, in %6 ms")
                           .arg(counts.rebuilt ? QStringLiteral(" (built anew)") : QString())
                           .arg(counts.products)
                           .arg(counts.members)
                           .arg(counts.written)
                           .arg(counts.removed)
                           .arg(took.elapsed()));
        m_lastFailure.clear();
        Q_EMIT refreshed(*readAt);
        return true;
    } catch (const DbError& e) {
        return fail(e.engineText());
    }
}
