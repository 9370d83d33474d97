#include "ui/sale/saledocumentscreen.h"

namespace {

using Rows = QList<QStringList>;

// The grid's keys as a cashier presses them, with the focus in the grid.
class SaleScreenKeysTest : public SaleDocumentScreenTest {
protected:
    QTableView* grid() const { return control<QTableView>("grid1"); }
    void press(Qt::Key key) { QTest::keyClick(grid(), key); }
    void scanTwoLines() {
        scan(QStringLiteral("6900001"));  // 矿泉水 3.50
        scan(QStringLiteral("6900002"));  // 面包 5.50
        ASSERT_EQ(total(), QStringLiteral("9"));
    }
};

TEST_P(SaleScreenKeysTest, HomeEndAndTheArrowsMoveWithinTheLine) {
    openScreen();
    scanTwoLines();
    clickCell(1, SaleLines::Code);
    const struct {
        Qt::Key key;
        int column;
    } steps[] = {
        {Qt::Key_Home, 1},
        {Qt::Key_Left, 1},
        {Qt::Key_End, 8},
        {Qt::Key_Right, 8},
        {Qt::Key_Left, 7},
        {Qt::Key_Home, 1},
        // Releasing a key in the unit column moves on to the quantity column.
        {Qt::Key_Right, 3},
    };
    for (const auto& step : steps) {
        press(step.key);
        EXPECT_EQ(cursor(), qMakePair(1, step.column)) << step.key;
    }
    EXPECT_EQ(lines()[0], (QStringList{"P01", "瓶", "1", "1.00", "3.50", "3.50", "矿泉水", ""}));
}

TEST_P(SaleScreenKeysTest, DeleteFollowsTheColumnAndTheOperatorsRight) {
    openScreen();  // 888 has the right 业务员销售明细
    scanTwoLines();
    clickCell(1, SaleLines::Discount);
    press(Qt::Key_Delete);
    EXPECT_EQ(lines()[0][3], QStringLiteral("1.00"));  // never in the discount column
    clickCell(1, SaleLines::Price);
    press(Qt::Key_Delete);
    QTest::keyClicks(grid(), QStringLiteral("3"));
    clickCell(1, SaleLines::Code);  // leaving the changed figure recalculates
    EXPECT_EQ(lines()[0].mid(3, 3), (QStringList{"1.00", "3.00", "3.00"}));
    EXPECT_EQ(total(), QStringLiteral("8.5"));

    // Delete in the code column blanks the line; the next scan counts it out of the total.
    press(Qt::Key_Delete);
    EXPECT_EQ(lines()[0], (QStringList{"", "", "0", "1.00", "0.00", "0.00", "", ""}));
    scan(QStringLiteral("6900002"));
    EXPECT_EQ(total(), QStringLiteral("11"));
}

TEST_P(SaleScreenKeysTest, WithoutTheRightDeleteLeavesThePrice) {
    openScreen(QStringLiteral("001"), QStringLiteral("123"));
    scanTwoLines();
    clickCell(2, SaleLines::Price);
    press(Qt::Key_Delete);
    EXPECT_EQ(lines()[1][4], QStringLiteral("5.50"));
    clickCell(2, SaleLines::Quantity);
    press(Qt::Key_Delete);
    QTest::keyClicks(grid(), QStringLiteral("2"));
    clickCell(2, SaleLines::Code);
    EXPECT_EQ(lines()[1].mid(2, 4), (QStringList{"2", "1.00", "5.50", "11.00"}));
    EXPECT_EQ(total(), QStringLiteral("14.5"));
}

INSTANTIATE_TEST_SUITE_P(Engines, SaleScreenKeysTest, kAllEngines, engineName);

}  // namespace
