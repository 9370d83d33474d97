/*
 * Tests the unit conversion helpers. conversionFactor multiplies the numbers written after a unit
 * in a group such as 箱4件12瓶, and unitListed tells whether a unit occurs in a group. UnitChoices
 * turns a string of pack units into numbered choices and a prompt. Only some strings change the
 * choices, and any other input leaves the earlier product's choices in place.
 */
#include "sale/unitconversion.h"

#include <gtest/gtest.h>

namespace {

using unitconversion::conversionFactor;
using unitconversion::UnitChoices;

TEST(UnitConversion, FactorIsTheProductOfTheNumbersFollowingTheUnit) {
    const struct {
        const char* unit;
        const char* group;
        double factor;
    } cases[] = {
        {"箱", "箱4件12瓶", 48},   {"件", "箱4件12瓶", 12},
        {"瓶", "箱4件12瓶", 1},    {"件", "件12", 1},  // a number at the very end does not count
        {"盒", "盒10支", 10},      {"箱", "箱0.5件", 0.5},
        {"桶", "箱4件12瓶", 1},     // a unit that is not listed
        {"件", "件12瓶件3瓶", 36},  // every number after the first occurrence counts
    };
    // 箱 in 箱4件12瓶 gives 4 × 12 = 48 and 件 gives 12. 瓶 and a unit not listed give 1, and a number
    // with no unit after it counts for nothing. In 件12瓶件3瓶, 12 × 3 = 36.
    for (const auto& c : cases) {
        const auto factor = conversionFactor(QString::fromUtf8(c.unit), QString::fromUtf8(c.group));
        ASSERT_TRUE(factor.has_value()) << c.unit << " in " << c.group;
        EXPECT_DOUBLE_EQ(*factor, c.factor) << c.unit << " in " << c.group;
    }
}

TEST(UnitConversion, AnUnreadableNumberGivesNoFactor) {
    // 1.2.3 cannot be read as a number, so no factor is given at all rather than a partial
    // product.
    EXPECT_FALSE(conversionFactor(QStringLiteral("箱"), QStringLiteral("箱1.2.3件")).has_value());
}

TEST(UnitConversion, UnitListedComparesBytesAndNeverListsTheEmptyUnit) {
    EXPECT_TRUE(unitconversion::unitListed(QStringLiteral("件"), QStringLiteral("箱4件12瓶")));
    EXPECT_FALSE(unitconversion::unitListed(QStringLiteral("盒"), QStringLiteral("箱4件12瓶")));
    // The empty unit is refused, even though an empty string is contained in any text.
    EXPECT_FALSE(unitconversion::unitListed(QString(), QStringLiteral("箱4件12瓶")));
}

TEST(UnitConversion, PromptTextsFollowTheLengthOfThePackUnits) {
    const struct {
        const char* packUnits;
        const char* prompt;
    } cases[] = {
        {"件", "单位转换:按1为 件"},
        {"件箱", "单位转换:按1为 件/  按2为 箱"},
        {"件箱盒", "单位转换:按1为 件/  按2为 箱/  按3为 盒"},
    };
    for (const auto& c : cases) {
        UnitChoices choices;
        EXPECT_TRUE(choices.apply(QString::fromUtf8(c.packUnits)));
        EXPECT_EQ(choices.prompt, QString::fromUtf8(c.prompt));
    }
}

TEST(UnitConversion, OtherLengthsKeepTheChoicesOfTheEarlierProduct) {
    UnitChoices choices;
    choices.apply(QStringLiteral("件箱盒"));
    choices.apply(QStringLiteral("瓶"));
    EXPECT_EQ(choices.prompt, QStringLiteral("单位转换:按1为 瓶"));
    // Applying one unit replaces only the first choice, so choices 2 and 3 still hold 箱 and 盒.
    EXPECT_EQ(choices.units[1], QStringLiteral("箱"));  // choice 2 still the earlier product's
    for (const char* other : {"", "件箱盒桶", "abc"}) {
        // An empty string, four units and abc are all refused, and the prompt stays as it was.
        EXPECT_FALSE(choices.apply(QString::fromUtf8(other)));
        EXPECT_EQ(choices.prompt, QStringLiteral("单位转换:按1为 瓶"));
    }
    EXPECT_EQ(choices.unitForDigit(QStringLiteral("1")), QStringLiteral("瓶"));
    EXPECT_EQ(choices.unitForDigit(QStringLiteral("3")), QStringLiteral("盒"));
    // 4 is beyond the three choices, and a fresh UnitChoices has no choice for any digit.
    EXPECT_FALSE(choices.unitForDigit(QStringLiteral("4")).has_value());
    EXPECT_FALSE(UnitChoices().unitForDigit(QStringLiteral("1")).has_value());
}

}  // namespace
