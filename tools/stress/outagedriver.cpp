/*
 * Turns an Outage into timed windows driven by the tills' sales count. The constructor draws every
 * mark once from the seed. step() is polled with the sales logged so far: it opens the next window
 * through begin() or closes the open one through finish() once its drawn length has passed.
 * m_open, m_since and m_lengthMs are shared by all three, and the destructor also calls finish()
 * for a window still open.
 */
#include "outagedriver.h"

#include <algorithm>

namespace {

constexpr qint64 kShortestMs = 500;
constexpr qint64 kLongestMs = 10000;

}  // namespace

OutageDriver::OutageDriver(std::unique_ptr<Outage> outage, int windows, int totalSales,
                           quint32 seed, Say say)
    : m_outage(std::move(outage)), m_random(seed), m_say(std::move(say)), m_planned(windows) {
    // Marks lie in [first, last): for 1000 sales first is 100 and last 500, so marks run 100 to
    // 499; for 5 sales both bounds clamp and every mark is 1.
    const int first = std::max(1, totalSales / 10);
    const int last = std::max(first + 1, totalSales / 2);
    for (int i = 0; i < windows; ++i) {
        m_marks << first + int(m_random.bounded(last - first));
    }
    std::sort(m_marks.begin(), m_marks.end());
}

OutageDriver::~OutageDriver() {
    QString ignored;
    finish(&ignored);
}

bool OutageDriver::step(int salesLogged, QString* error) {
    if (m_open) {
        if (m_since.elapsed() < m_lengthMs) {
            return true;
        }
        m_loggedAtLastEnd = salesLogged;
        return finish(error);
    }
    // A mark at or below the count at which the last window ended waits. With two marks at 300 and
    // a window ending at 300, the second begins only at 301.
    if (m_marks.isEmpty() || salesLogged < m_marks.first() || salesLogged <= m_loggedAtLastEnd) {
        return true;
    }
    m_marks.removeFirst();
    return begin(salesLogged, error);
}

bool OutageDriver::begin(int salesLogged, QString* error) {
    // bounded(9501) gives 0 to 9500, so a window lasts 500 to 10000 ms inclusive.
    m_lengthMs = kShortestMs + qint64(m_random.bounded(quint32(kLongestMs - kShortestMs + 1)));
    QString what;
    // Open before it has begun: a stop that failed half-way is still undone.
    m_open = true;
    m_since.start();
    if (!m_outage->begin(m_random, &what, error)) {
        return false;
    }
    m_say(QStringLiteral("outage %1 of %2 at %3 sales begun: %4 for %5 s")
              .arg(m_done + 1)
              .arg(m_planned)
              .arg(salesLogged)
              .arg(what)
              .arg(double(m_lengthMs) / 1000, 0, 'f', 1));
    // The window counts from the moment the server is away.
    m_since.start();
    return true;
}

bool OutageDriver::finish(QString* error) {
    if (!m_open) {
        return true;
    }
    m_open = false;
    ++m_done;
    QElapsedTimer restoring;
    restoring.start();
    const qint64 outFor = m_since.elapsed();
    if (!m_outage->end(error)) {
        return false;
    }
    m_say(QStringLiteral("outage %1 of %2 ended after %3 s (its end took %4 s)")
              .arg(m_done)
              .arg(m_planned)
              .arg(double(outFor) / 1000, 0, 'f', 1)
              .arg(double(restoring.elapsed()) / 1000, 0, 'f', 1));
    return true;
}
