/*
 * Issues the till's stamps, each a whole second plus a sequence within it, and turns them into
 * codes. issue() makes each stamp strictly later than m_last. follow() lets a stamp kept from an
 * earlier run raise m_last before the first issue.
 */
#include "offline/tillclock.h"

#include "common/makestampedno.h"

namespace {

// Dropping the milliseconds lets moments within one second compare equal, so issue() counts
// sequences within that second.
QDateTime wholeSecond(const QDateTime& moment) {
    QDateTime second = moment;
    second.setTime(QTime(moment.time().hour(), moment.time().minute(), moment.time().second()));
    return second;
}

}  // namespace

TillClock::TillClock(int station, QString shortDateFormat)
    : m_station(station), m_shortDateFormat(std::move(shortDateFormat)) {}

TillClock::Stamp TillClock::issue(const QDateTime& now) {
    const QDateTime second = wholeSecond(now);
    Stamp next{second, 0};
    // Example: the last stamp is 14:30:25 seq 99 and now is still 14:30:25. Seq 100 reaches
    // kPerSecond, so the stamp becomes 14:30:26 seq 0, ahead of the real clock. A clock that was
    // put back also takes this branch and carries on after m_last.
    if (m_last.second.isValid() && second <= m_last.second) {
        next = {m_last.second, m_last.sequence + 1};
        if (next.sequence >= kPerSecond) {
            next = {m_last.second.addSecs(1), 0};
        }
    }
    m_last = next;
    return next;
}

QString TillClock::digitsOf(const QDateTime& second) const {
    return MakeStampedNo(QString(), m_shortDateFormat, second);
}

QString TillClock::code(const QString& prefix, const Stamp& stamp) const {
    return prefix + digitsOf(stamp.second) +
           QStringLiteral("%1%2")
               .arg(m_station, 2, 10, QLatin1Char('0'))
               .arg(stamp.sequence, 2, 10, QLatin1Char('0'));
}

void TillClock::follow(const Stamp& issued) {
    if (!m_last.second.isValid() || issued.second > m_last.second ||
        (issued.second == m_last.second && issued.sequence > m_last.sequence)) {
        m_last = issued;
    }
}
