/*
 * Checks that MakeStampedNo joins a prefix, the date's digits as the given short-date form writes
 * them, and the time as six digits of a 24-hour clock, leaving out every non-digit of the form.
 */
#include "common/makestampedno.h"

#include <gtest/gtest.h>

namespace {

// One fixed instant is shared by the first tests, so every expected number ends in the same time
// digits, 121256.
const QDateTime kAugust16(QDate(2014, 8, 16), QTime(12, 12, 56));

TEST(MakeStampedNo, PrefixThenDateDigitsThenTimeDigits) {
    EXPECT_EQ(MakeStampedNo(QStringLiteral("POS"), QStringLiteral("yyyy-MM-dd"), kAugust16),
              QStringLiteral("POS20140816121256"));
}

TEST(MakeStampedNo, DateDigitsFollowTheShortDateForm) {
    // With M and d the month and day get no leading zero, so the date part here is seven digits,
    // not eight.
    EXPECT_EQ(MakeStampedNo(QStringLiteral("POS"), QStringLiteral("yyyy-M-d"), kAugust16),
              QStringLiteral("POS2014816121256"));
    EXPECT_EQ(MakeStampedNo(QStringLiteral("SK"), QStringLiteral("yyyy/MM/dd"), kAugust16),
              QStringLiteral("SK20140816121256"));
    // Letters of a form (a month name) are not digits and drop out too.
    EXPECT_EQ(MakeStampedNo(QStringLiteral("YS"), QStringLiteral("d MMM yyyy"), kAugust16),
              QStringLiteral("YS162014121256"));
}

TEST(MakeStampedNo, EmptyPrefixGivesTheDigitsAlone) {
    EXPECT_EQ(MakeStampedNo(QString(), QStringLiteral("yyyy-MM-dd"), kAugust16),
              QStringLiteral("20140816121256"));
}

TEST(MakeStampedNo, TimeIsTwentyFourHourWithLeadingZeros) {
    const QDateTime morning(QDate(2024, 1, 2), QTime(3, 4, 5));
    const QDateTime evening(QDate(2024, 1, 2), QTime(23, 0, 9));
    EXPECT_EQ(MakeStampedNo(QStringLiteral("ZDBM"), QStringLiteral("yyyy-MM-dd"), morning),
              QStringLiteral("ZDBM20240102030405"));
    EXPECT_EQ(MakeStampedNo(QStringLiteral("ZDBM"), QStringLiteral("yyyy-MM-dd"), evening),
              QStringLiteral("ZDBM20240102230009"));
}

TEST(MakeStampedNo, SameSecondGivesTheSameNumber) {
    // Only the milliseconds differ, and they are not part of the number, so two stamps made in the
    // same second are equal.
    const QDateTime a(QDate(2014, 8, 16), QTime(12, 12, 56, 1));
    const QDateTime b(QDate(2014, 8, 16), QTime(12, 12, 56, 999));
    EXPECT_EQ(MakeStampedNo(QStringLiteral("POS"), QStringLiteral("yyyy-MM-dd"), a),
              MakeStampedNo(QStringLiteral("POS"), QStringLiteral("yyyy-MM-dd"), b));
}

}  // namespace
