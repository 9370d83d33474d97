/*
 * Checks TillClock, which issues stamps for a station and turns them into codes. A code is the
 * prefix, then the date in the clock's date form with separators dropped, then the time to the
 * second, the two-digit station and a two-digit sequence within that second. Issues never go
 * backwards, a second whose sequence numbers run out moves on to the next, and follow() lets a new
 * clock continue after a kept stamp.
 */
#include "offline/tillclock.h"

#include <gtest/gtest.h>

namespace {

const QDateTime kAt(QDate(2024, 1, 5), QTime(14, 30, 25, 480));

TEST(TillClock, CodesCarryTheSecondTheStationAndASequence) {
    TillClock clock(7, QStringLiteral("yyyy-MM-dd"));
    const TillClock::Stamp first = clock.issue(kAt);
    // Built as "POS" + 20240105 + 143025 + station 07 + sequence 00; the milliseconds of kAt are
    // dropped.
    EXPECT_EQ(clock.code(QStringLiteral("POS"), first), "POS202401051430250700");
    EXPECT_EQ(clock.code(QStringLiteral("SK"), clock.issue(kAt.addMSecs(300))),
              "SK202401051430250701");
    // The next second starts the sequence again.
    EXPECT_EQ(clock.code(QStringLiteral("YS"), clock.issue(kAt.addSecs(1))),
              "YS202401051430260700");
    // Another date form gives other digits, as the station's stamped codes do.
    TillClock dmy(12, QStringLiteral("dd/MM/yyyy"));
    // With dd/MM/yyyy the date digits become 05012024, and station 12 fills the two station
    // digits.
    EXPECT_EQ(dmy.code(QStringLiteral("ZDBM"), dmy.issue(kAt)), "ZDBM050120241430251200");
}

TEST(TillClock, EveryIssueIsLaterThanTheOneBefore) {
    const struct {
        const char* what;
        QDateTime second;  // when the next issue is asked for
        QString expected;
    } cases[] = {
        {"a clock put back", kAt.addSecs(-3600), "SK202401051430250701"},
        {"the same second", kAt, "SK202401051430250701"},
        {"a later second", kAt.addSecs(5), "SK202401051430300700"},
    };
    for (const auto& c : cases) {
        TillClock clock(7, QStringLiteral("yyyy-MM-dd"));
        // The first issue takes sequence 00 in kAt's second; each case's issue follows that one.
        clock.issue(kAt);
        // An hour earlier and the same second both give sequence 01 in kAt's second; five seconds
        // later the sequence starts again at 00.
        EXPECT_EQ(clock.code(QStringLiteral("SK"), clock.issue(c.second)), c.expected) << c.what;
    }
}

TEST(TillClock, AHundredIssuesInASecondGoOnInTheNext) {
    TillClock clock(3, QStringLiteral("yyyy-MM-dd"));
    QString last;
    // kPerSecond issues in one second use sequences 00 through 99 for station 3, each code sorting
    // after the one before.
    for (int i = 0; i < TillClock::kPerSecond; ++i) {
        const QString code = clock.code(QStringLiteral("SK"), clock.issue(kAt));
        EXPECT_GT(code, last);
        last = code;
    }
    EXPECT_EQ(last, "SK202401051430250399");
    // The next issue asked for in the same second is moved to 14:30:26 with sequence 00.
    EXPECT_EQ(clock.code(QStringLiteral("SK"), clock.issue(kAt)), "SK202401051430260300");
}

TEST(TillClock, AfterARestartIssuesFollowTheLastOneKept) {
    TillClock before(7, QStringLiteral("yyyy-MM-dd"));
    before.issue(kAt);
    const TillClock::Stamp kept = before.issue(kAt);
    TillClock after(7, QStringLiteral("yyyy-MM-dd"));
    after.follow(kept);
    // The kept stamp had sequence 01, so the restarted clock issues 02 in the same second.
    EXPECT_EQ(after.code(QStringLiteral("SK"), after.issue(kAt)), "SK202401051430250702");
}

}  // namespace
