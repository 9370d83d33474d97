#pragma once

#include <QDateTime>
#include <QString>

// The numbers and codes one till makes, unique across the tills of a database by construction:
// the prefix ("POS", "SK", "ZDBM", "YS"), the digits of the short date and of hh:mm:ss, the
// till's station number in two digits and a sequence within that second in two
// ("POS20240105143025" + "07" + "00"). No till needs the database to make one, so a till makes
// them offline as online; each is issued once, in time order, so they sort by time. They are
// longer than the database's own stamped codes (14 digits, or 17 with a claimed suffix), so they
// never meet those either.
class TillClock {
public:
    static constexpr int kFirstStation = 1;
    static constexpr int kLastStation = 99;
    static constexpr int kPerSecond = 100;

    // One issue: a second and the sequence within it.
    struct Stamp {
        QDateTime second;
        int sequence = 0;
    };

    TillClock(int station, QString shortDateFormat);

    int station() const { return m_station; }
    // The next stamp at `now`: later than every one issued before (the next second once a
    // second has given kPerSecond of them, or when the clock was put back).
    Stamp issue(const QDateTime& now);
    // The code of `prefix` for a stamp.
    QString code(const QString& prefix, const Stamp& stamp) const;
    // A stamp issued before this run (the till's journal keeps the last): later issues follow it.
    void follow(const Stamp& issued);
    const Stamp& last() const { return m_last; }

private:
    QString digitsOf(const QDateTime& second) const;

    int m_station;
    QString m_shortDateFormat;
    Stamp m_last;
};
