#include "common/compositeqtytext.h"

#include <gtest/gtest.h>

namespace {

const QString kRatio = QStringLiteral("1箱12盒10个");
const QString kThree = QStringLiteral("箱盒个");

QString three(const QString& quantity) {
    return CompositeQtyText(quantity, kRatio, kThree);
}

TEST(CompositeQtyText, ThreeUnitsWorkedExamples) {
    EXPECT_EQ(three(QStringLiteral("2.5")), QStringLiteral("2箱6盒"));
    EXPECT_EQ(three(QStringLiteral("1.05")), QStringLiteral("1箱6个"));
    EXPECT_EQ(three(QStringLiteral("0.5")), QStringLiteral("6盒"));
    EXPECT_EQ(three(QStringLiteral("3")), QStringLiteral("3箱"));
}

TEST(CompositeQtyText, BinaryNoiseDoesNotBreakAWholeTotal) {
    // 2.55 x 12 is 30.599999999999998 in binary; on its decimal text the total is 306.
    EXPECT_EQ(three(QStringLiteral("2.55")), QStringLiteral("2箱6盒6个"));
    EXPECT_EQ(three(QStringLiteral("0.15")), QStringLiteral("1盒8个"));
    EXPECT_EQ(three(QStringLiteral("4.35")), QStringLiteral("4箱4盒2个"));
}

TEST(CompositeQtyText, ZeroQuantityGivesEmptyText) {
    EXPECT_EQ(three(QStringLiteral("0")), QString());
    EXPECT_EQ(three(QStringLiteral("0.00")), QString());
    EXPECT_EQ(
        CompositeQtyText(QStringLiteral("0"), QStringLiteral("1箱12盒"), QStringLiteral("箱盒")),
        QString());
    EXPECT_EQ(CompositeQtyText(QStringLiteral("0"), QStringLiteral("1个"), QStringLiteral("个")),
              QString());
}

TEST(CompositeQtyText, NegativeQuantityGivesNegativeParts) {
    EXPECT_EQ(three(QStringLiteral("-1.5")), QStringLiteral("-1箱-6盒"));
    EXPECT_EQ(three(QStringLiteral("-0.05")), QStringLiteral("-6个"));
}

TEST(CompositeQtyText, FractionalSmallestUnitGivesEmptyText) {
    // 0.001 x 12 x 10 = 0.12: not a whole number of 个.
    EXPECT_EQ(three(QStringLiteral("0.001")), QString());
}

TEST(CompositeQtyText, QuantityAndTextsAreTrimmed) {
    EXPECT_EQ(CompositeQtyText(QStringLiteral("  2.5 "), QStringLiteral(" 1箱12盒10个 "),
                               QStringLiteral(" 箱盒个 ")),
              QStringLiteral("2箱6盒"));
}

TEST(CompositeQtyText, RatioWithoutTrailingUnitNameLosesItsLastNumber) {
    // 1*12*10: the last byte is never examined, so only N1 = 1 and N2 = 12 are found.
    EXPECT_EQ(CompositeQtyText(QStringLiteral("2.5"), QStringLiteral("1*12*10"), kThree),
              QString());
    // With a separator after the last number (and a last byte to spare) all three count.
    EXPECT_EQ(CompositeQtyText(QStringLiteral("2.5"), QStringLiteral("1*12*10**"), kThree),
              QStringLiteral("2箱6盒"));
    // Two units only need N2.
    EXPECT_EQ(
        CompositeQtyText(QStringLiteral("2.5"), QStringLiteral("1*12*10"), QStringLiteral("箱盒")),
        QStringLiteral("2箱6盒"));
}

TEST(CompositeQtyText, NotANumberGivesEmptyText) {
    EXPECT_EQ(three(QStringLiteral("abc")), QString());
    EXPECT_EQ(three(QString()), QString());
    EXPECT_EQ(CompositeQtyText(QStringLiteral("x"), QStringLiteral("1箱"), QStringLiteral("箱")),
              QString());
}

TEST(CompositeQtyText, UnitNamesLengthPicksTheCase) {
    EXPECT_EQ(CompositeQtyText(QStringLiteral("2.5"), kRatio, QString()), QString());
    EXPECT_EQ(CompositeQtyText(QStringLiteral("2.5"), kRatio, QStringLiteral("箱盒个瓶")),
              QString());
    EXPECT_EQ(CompositeQtyText(QStringLiteral("2.5"), kRatio, QStringLiteral("箱盒x")), QString());
}

TEST(CompositeQtyText, TwoUnits) {
    const QString ratio = QStringLiteral("1箱12盒");
    const QString names = QStringLiteral("箱盒");
    EXPECT_EQ(CompositeQtyText(QStringLiteral("2.5"), ratio, names), QStringLiteral("2箱6盒"));
    EXPECT_EQ(CompositeQtyText(QStringLiteral("2"), ratio, names), QStringLiteral("2箱"));
    EXPECT_EQ(CompositeQtyText(QStringLiteral("0.25"), ratio, names), QStringLiteral("3盒"));
    EXPECT_EQ(CompositeQtyText(QStringLiteral("-2.5"), ratio, names), QStringLiteral("-2箱-6盒"));
    // The ratio text of three units serves two as well: N3 is not used.
    EXPECT_EQ(CompositeQtyText(QStringLiteral("2.5"), kRatio, names), QStringLiteral("2箱6盒"));
}

TEST(CompositeQtyText, TwoUnitsFallBackToSmallUnitsForAFractionalTotal) {
    // 0.55 x 12 = 6.6 盒, not whole: the quantity in small units, in the general form.
    EXPECT_EQ(
        CompositeQtyText(QStringLiteral("0.55"), QStringLiteral("1箱12盒"), QStringLiteral("箱盒")),
        QStringLiteral("6.6盒"));
    EXPECT_EQ(
        CompositeQtyText(QStringLiteral("1.1"), QStringLiteral("1箱12盒"), QStringLiteral("箱盒")),
        QStringLiteral("13.2盒"));
    // N2 = 0: no division possible, so 0 small units.
    EXPECT_EQ(
        CompositeQtyText(QStringLiteral("3"), QStringLiteral("1箱0盒"), QStringLiteral("箱盒")),
        QStringLiteral("0盒"));
}

TEST(CompositeQtyText, TwoUnitsWithoutN2GiveEmptyText) {
    EXPECT_EQ(CompositeQtyText(QStringLiteral("2"), QStringLiteral("1箱"), QStringLiteral("箱盒")),
              QString());
}

TEST(CompositeQtyText, OneUnitWritesSixDecimals) {
    EXPECT_EQ(CompositeQtyText(QStringLiteral("2.5"), QStringLiteral("1个"), QStringLiteral("个")),
              QStringLiteral("2.500000个"));
    EXPECT_EQ(CompositeQtyText(QStringLiteral("2.5"), kRatio, QStringLiteral("箱")),
              QStringLiteral("2.500000箱"));
    EXPECT_EQ(CompositeQtyText(QStringLiteral("-1.5"), QStringLiteral("2个"), QStringLiteral("个")),
              QStringLiteral("-3.000000个"));
    // Half away from zero at the sixth decimal.
    EXPECT_EQ(
        CompositeQtyText(QStringLiteral("0.0000005"), QStringLiteral("1个"), QStringLiteral("个")),
        QStringLiteral("0.000001个"));
    // At most ten significant digits before the six decimals are written.
    EXPECT_EQ(CompositeQtyText(QStringLiteral("123456.123456"), QStringLiteral("1个"),
                               QStringLiteral("个")),
              QStringLiteral("123456.123500个"));
}

TEST(CompositeQtyText, OneUnitWithoutN1GivesEmptyText) {
    // A leading non-digit makes N1 empty; no digits at all find no N1.
    EXPECT_EQ(CompositeQtyText(QStringLiteral("2"), QStringLiteral("个1个"), QStringLiteral("个")),
              QString());
    EXPECT_EQ(CompositeQtyText(QStringLiteral("2"), QStringLiteral("个"), QStringLiteral("个")),
              QString());
}

TEST(CompositeQtyText, EachCallStandsAlone) {
    EXPECT_EQ(three(QStringLiteral("2.5")), QStringLiteral("2箱6盒"));
    EXPECT_EQ(three(QStringLiteral("abc")), QString());
    EXPECT_EQ(three(QStringLiteral("0.5")), QStringLiteral("6盒"));
}

}  // namespace
