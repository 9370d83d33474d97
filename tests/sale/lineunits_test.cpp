/*
 * Drives the sale grid through SaleEntryRig, with each test run once per database engine, to check
 * the work done when a line is filled or edited. Scans add lines, unit digits typed into the unit
 * column convert the line's unit and price, and Enter normalises the discount or fills a line from
 * typed text. The checks read the grid's cells and cursor, the rig's recorded action calls and
 * display, and the folder's shown messages.
 */
#include "sale/lineunits.h"

#include "sale/saleentryrig.h"

namespace {

// Database engine, seeded sale data and the message log come from SaleDataTest; each test builds
// its own rig over that folder.
class LineUnitsTest : public SaleDataTest {
protected:
    // A unit digit typed into line `row` as the cashier types it: the key goes down, the
    // cursor moves on to the quantity column when it comes up.
    void typeUnit(SaleEntryRig& rig, int row, QChar digit) {
        rig.grid.moveTo(SaleLines::Unit, row);
        rig.grid.keyPress(digit);
        rig.grid.keyUp(0);
    }
};

// 6901001 is P001 at 3.50 per bottle. Digit 1 gives the 件 unit at 3.50 × 12 = 42.00, and digit 2
// gives 箱 at 42.00 × 4 = 168.00. Digit 4 matches no listed unit: it stays in the unit cell, the
// price is unchanged, and no message is shown. In every case the cursor moves on to the quantity
// column.
TEST_P(LineUnitsTest, PackUnitsScaleThePriceByTheirFactor) {
    SaleEntryRig rig(*folder);
    rig.scan(QStringLiteral("6901001"));
    EXPECT_EQ(rig.grid.units().choices().prompt, QStringLiteral("单位转换:按1为 件/  按2为 箱"));
    // The conversion choices are worked out on the scan, but the rig's prompt stays hidden.
    EXPECT_FALSE(rig.actions.promptVisible);
    const struct {
        QChar digit;
        const char* unit;
        const char* price;
    } steps[] = {{u'1', "件", "42.00"}, {u'2', "箱", "168.00"}, {u'4', "4", "168.00"}};
    for (const auto& step : steps) {
        typeUnit(rig, 1, step.digit);
        EXPECT_EQ(rig.cell(1, SaleLines::Unit), QString::fromUtf8(step.unit));
        EXPECT_EQ(rig.cell(1, SaleLines::Price), QString::fromUtf8(step.price));
        EXPECT_EQ(rig.grid.CurCol(), SaleLines::Quantity);
    }
    EXPECT_TRUE(folder->messages.all().isEmpty());
}

TEST_P(LineUnitsTest, AUnitAtTheEndOfTheConversionTextKeepsThePrice) {
    SaleEntryRig rig(*folder);
    rig.scan(QStringLiteral("6901006"));
    typeUnit(rig, 1, u'1');
    EXPECT_EQ(rig.cell(1, SaleLines::Unit), QStringLiteral("件"));
    EXPECT_EQ(rig.cell(1, SaleLines::Price), QStringLiteral("1.50"));
}

TEST_P(LineUnitsTest, AnEarlierLineIsRepricedFromItsOwnProduct) {
    SaleEntryRig rig(*folder);
    rig.scan(QStringLiteral("6901001"));
    rig.scan(QStringLiteral("6901002"));
    typeUnit(rig, 1, u'1');
    EXPECT_EQ(rig.cell(1, SaleLines::Unit), QStringLiteral("件"));
    EXPECT_EQ(rig.cell(1, SaleLines::Price), QStringLiteral("42.00"));
}

TEST_P(LineUnitsTest, AUnitTheProductDoesNotListIsRefusedAndTheLineKeepsItsUnit) {
    SaleEntryRig rig(*folder);
    rig.scan(QStringLiteral("6901001"));
    rig.scan(QStringLiteral("6901002"));  // no pack units: the choices of 可乐 stay
    typeUnit(rig, 2, u'1');
    EXPECT_EQ(folder->messages.shown, QStringList{QStringLiteral("此产品没有定义此单位！")});
    EXPECT_EQ(rig.cell(2, SaleLines::Unit), QStringLiteral("包"));
    EXPECT_EQ(rig.cell(2, SaleLines::Price), QStringLiteral("6.80"));
}

// Enter on a P002 line keeps a positive discount at two decimals, turns an empty, zero or negative
// discount into 1.00, and replaces the discount with the member factor whenever one is set.
TEST_P(LineUnitsTest, DiscountKeepsAPositiveFactorOrTakesTheMembers) {
    const struct {
        const char* before;
        std::optional<double> member;
        const char* after;
    } cases[] = {
        {"0.9", std::nullopt, "0.90"},  {"", std::nullopt, "1.00"},   {"0", std::nullopt, "1.00"},
        {"0.00", std::nullopt, "1.00"}, {"-1", std::nullopt, "1.00"}, {"0.9", 0.85, "0.85"},
    };
    for (const auto& c : cases) {
        SaleEntryRig rig(*folder);
        rig.actions.memberFactor = c.member;
        rig.setLine(1, {"P002", "", "", QString::fromUtf8(c.before)});
        rig.grid.keyPress(SaleGridController::kEnter);
        EXPECT_EQ(rig.cell(1, SaleLines::Discount), QString::fromUtf8(c.after)) << c.before;
    }
}

// The bulk remark keeps the typed 9.50 instead of P002's 6.80. Enter still fills the unit, the
// 1.00 discount and the name, and nothing is sent to the customer display.
TEST_P(LineUnitsTest, ABulkLineKeepsItsPrice) {
    SaleEntryRig rig(*folder);
    rig.setLine(1, {"P002", "", "", "", "9.50", "", "", "散装"});
    rig.grid.keyPress(SaleGridController::kEnter);
    EXPECT_EQ(rig.line(1), (QStringList{"P002", "包", "", "1.00", "9.50", "", "饼干", "散装"}));
    EXPECT_TRUE(rig.actions.displayed.isEmpty());
}

// Two products match the text, so the chooser is opened with that text while the line is already
// filled from P004.
TEST_P(LineUnitsTest, ATypedTextIsFilledFromTheFirstProductItMatches) {
    SaleEntryRig rig(*folder);
    rig.setLine(1, {"香皂"});
    rig.grid.keyPress(SaleGridController::kEnter);
    EXPECT_EQ(rig.actions.calls, QStringList{QStringLiteral("openProductChooser:香皂")});
    EXPECT_EQ(rig.grid.productMatches().size(), 2);
    EXPECT_EQ(rig.cell(1, SaleLines::Code), QStringLiteral("P004"));
    EXPECT_EQ(rig.cell(1, SaleLines::Price), QStringLiteral("4.00"));
}

// Each test runs once for every engine in kAllEngines.
INSTANTIATE_TEST_SUITE_P(Engines, LineUnitsTest, kAllEngines, engineName);

}  // namespace
