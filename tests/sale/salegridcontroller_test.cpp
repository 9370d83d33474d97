#include "sale/salegridcontroller.h"

#include "sale/saleentryrig.h"

namespace {

// Each test gets a program folder with its data opened; the rigs are built on that folder per
// case.
class SaleGridControllerTest : public ::testing::Test {
protected:
    void SetUp() override { folder.openData(); }

    // A rig whose line 1 holds a filled line and whose line 2 is empty.
    std::unique_ptr<SaleEntryRig> rigWithLine() {
        auto rig = std::make_unique<SaleEntryRig>(folder);
        // Columns 1 to 8 read as code, unit, quantity 1, factor 1.00, price 3.50, amount 3.50,
        // name and an empty remark, so the amount is 1 × 1.00 × 3.50.
        rig->setLine(1, {"P009", "瓶", "1", "1.00", "3.50", "3.50", "可乐", ""});
        rig->lines.appendLine();
        return rig;
    }

    ProgramFolderFixture folder;
};

// Column 2 refuses a letter outright, while 0 or a point dirties the line without replacing the
// unit. In column 3 the first key replaces the whole text, so a lone backspace empties it. Column
// 6 and column 7 keep their texts, and column 8 takes free text without dirtying the line.
TEST_F(SaleGridControllerTest, TypingFollowsTheRulesOfEachColumn) {
    const struct {
        int column;
        int row;
        const char* typed;
        const char* text;  // the cell afterwards
        // lineDirty after the last key: only the numeric columns that took a key set it in these
        // cases.
        bool dirty;
    } cases[] = {
        {1, 2, "abc", "abc", false},
        {1, 1, "x", "x", false},     // the first character replaces the
                                     // code
        {1, 2, " ", "P009", false},  // space copies the code of the line above
        {1, 1, " a", " a", false},   // not on line 1
        {2, 1, "a", "瓶", false},
        {2, 1, "0", "瓶", true},
        {2, 1, ".", "瓶", true},
        {2, 1, "2", "2", true},
        {3, 1, "2.5", "2.5", true},
        {3, 1, "25\b", "2", true},
        {3, 1, "\b", "", true},  // the first key acts on the whole text
        {3, 1, "\x7f", "", true},
        {3, 1, "a-", "1", false},
        {4, 1, "0.9", "0.9", true},
        {5, 1, "4", "4", true},
        {6, 1, "5\b", "3.50", false},
        {7, 1, "x", "可乐", false},
        {8, 1, "赠品", "赠品", false},
    };
    for (const auto& c : cases) {
        auto rig = rigWithLine();
        rig->grid.placeCursor(c.column, c.row);
        // Each character is a separate key press, so a string such as 25 followed by a backspace
        // tests the erase after the digits.
        for (const QChar ch : QString::fromUtf8(c.typed)) {
            rig->grid.keyPress(ch);
        }
        EXPECT_EQ(rig->cell(c.row, c.column), QString::fromUtf8(c.text))
            << c.column << " " << c.typed;
        EXPECT_EQ(rig->grid.lineDirty(), c.dirty) << c.column << " " << c.typed;
    }
}

// A return line (a receipt's, or one scanned in return mode) keeps its sign whatever quantity
// the cashier types over it: the cell takes digits only, and a return typed down to 1 must not
// turn into a sale of 1.
TEST_F(SaleGridControllerTest, AQuantityTypedOverAReturnLineStaysAReturn) {
    const struct {
        const char* typed;
        const char* quantity;
        const char* amount;
    } cases[] = {
        {"1", "-1", "-3.50"},
        {"0.5", "-0.5", "-1.75"},
        {"\b", "-2", "-7.00"},  // emptied: the line keeps its quantity
        {"\b3", "-3", "-10.50"},
    };
    for (const auto& c : cases) {
        auto rig = rigWithLine();
        rig->setLine(1, {"P009", "瓶", "-2", "1.00", "3.50", "-7.00", "可乐", ""});
        rig->grid.placeCursor(SaleLines::Quantity, 1);
        for (const QChar ch : QString::fromUtf8(c.typed)) {
            rig->grid.keyPress(ch);
        }
        rig->grid.placeCursor(SaleLines::Code, 2);
        EXPECT_EQ(rig->cell(1, SaleLines::Quantity), QString::fromUtf8(c.quantity)) << c.typed;
        EXPECT_EQ(rig->cell(1, SaleLines::Amount), QString::fromUtf8(c.amount)) << c.typed;
    }
}

TEST_F(SaleGridControllerTest, NothingIsTypedOutsideEntryMode) {
    auto rig = rigWithLine();
    // With entry mode off the 7 is ignored: quantity stays 1 and the line stays clean.
    rig->grid.setEntryMode(false);
    rig->grid.placeCursor(3, 1);
    rig->grid.keyPress(u'7');
    EXPECT_EQ(rig->cell(1, 3), QStringLiteral("1"));
    EXPECT_FALSE(rig->grid.lineDirty());
}

// unitKeyed follows only the last key: a digit in column 2 sets it, a letter there clears it, and
// any character in column 8 sets it again.
TEST_F(SaleGridControllerTest, UnitKeyedFollowsEveryCharacter) {
    auto rig = rigWithLine();
    rig->grid.placeCursor(2, 1);
    rig->grid.keyPress(u'1');
    EXPECT_TRUE(rig->grid.unitKeyed());
    rig->grid.keyPress(u'x');
    EXPECT_FALSE(rig->grid.unitKeyed());
    rig->grid.placeCursor(8, 1);
    rig->grid.keyPress(u'x');
    EXPECT_TRUE(rig->grid.unitKeyed());
}

// Delete blanks unit and quantity without the right, and price only with it, each time dirtying
// the line. Amount blanks either way but dirties only with the right. The factor and the name stay
// even with the right, and the remark blanks without dirtying.
TEST_F(SaleGridControllerTest, DeleteWorksWhereTheRightAllowsIt) {
    const struct {
        int column;
        bool right;
        const char* text;
        bool dirty;
    } cases[] = {
        {2, false, "", true},      {3, false, "", true},     {4, true, "1.00", false},
        {5, false, "3.50", false}, {5, true, "", true},      {6, false, "", false},
        {6, true, "", true},       {7, true, "可乐", false}, {8, true, "", false},
    };
    for (const auto& c : cases) {
        auto rig = rigWithLine();
        rig->actions.pricesRight = c.right;
        rig->grid.placeCursor(c.column, 1);
        // keyDown reports Delete as handled in every column, whether or not the cell changed.
        EXPECT_TRUE(rig->grid.keyDown(Qt::Key_Delete, Qt::NoModifier));
        EXPECT_EQ(rig->cell(1, c.column), QString::fromUtf8(c.text)) << c.column << c.right;
        EXPECT_EQ(rig->grid.lineDirty(), c.dirty) << c.column << c.right;
    }
}

TEST_F(SaleGridControllerTest, DeleteInTheCodeColumnBlanksTheLine) {
    auto rig = rigWithLine();
    rig->lines.change(1, [](SaleLine& line) { line.setRemark(QStringLiteral("散装")); });
    rig->grid.placeCursor(1, 1);
    rig->grid.keyDown(Qt::Key_Delete, Qt::NoModifier);
    // The whole line resets to quantity 0, factor 1.00 and zero price and amount. The remark set
    // just before goes too, so the line is neither bulk nor holding a product.
    EXPECT_EQ(rig->line(1), (QStringList{"", "", "0", "1.00", "0.00", "0.00", "", ""}));
    EXPECT_FALSE(rig->lines.line(1).bulk);
    EXPECT_FALSE(rig->lines.line(1).holdsProduct());
}

TEST_F(SaleGridControllerTest, NavigationKeysMoveTheCursorWithinTheLines) {
    const struct {
        int column;
        int row;
        int key;
        int toColumn;
        int toRow;
    } cases[] = {
        {5, 1, Qt::Key_Home, 1, 1},  {1, 1, Qt::Key_Home, 1, 1}, {3, 1, Qt::Key_End, 8, 1},
        {3, 1, Qt::Key_Left, 2, 1},  {1, 1, Qt::Key_Left, 1, 1}, {8, 1, Qt::Key_Right, 8, 1},
        {4, 1, Qt::Key_Right, 5, 1}, {4, 1, Qt::Key_Down, 4, 2}, {4, 2, Qt::Key_Down, 4, 2},
        {4, 2, Qt::Key_Up, 4, 1},    {4, 1, Qt::Key_Up, 4, 1},
    };
    for (const auto& c : cases) {
        auto rig = rigWithLine();
        rig->grid.setEntryMode(false);
        rig->grid.placeCursor(c.column, c.row);
        EXPECT_TRUE(rig->grid.keyDown(c.key, Qt::NoModifier));
        EXPECT_EQ(rig->grid.CurCol(), c.toColumn) << c.column << " key " << c.key;
        EXPECT_EQ(rig->grid.CurRow(), c.toRow) << c.column << " key " << c.key;
    }
}

// Ctrl+A asks for a new document and Ctrl+S for settling. F8 and F2 are handled without any call,
// and Tab is left unhandled.
TEST_F(SaleGridControllerTest, ControlKeysRunDocumentOperationsAndFunctionKeysNothing) {
    auto rig = rigWithLine();
    EXPECT_TRUE(rig->grid.keyDown(Qt::Key_A, Qt::ControlModifier));
    EXPECT_TRUE(rig->grid.keyDown(Qt::Key_S, Qt::ControlModifier));
    EXPECT_TRUE(rig->grid.keyDown(Qt::Key_F8, Qt::NoModifier));
    EXPECT_TRUE(rig->grid.keyDown(Qt::Key_F2, Qt::NoModifier));
    EXPECT_FALSE(rig->grid.keyDown(Qt::Key_Tab, Qt::NoModifier));
    EXPECT_EQ(rig->actions.calls, (QStringList{"newDocument", "settle"}));
}

TEST_F(SaleGridControllerTest, EnterOutsideEntryModeOnlyMovesRight) {
    auto rig = rigWithLine();
    rig->grid.setEntryMode(false);
    rig->grid.placeCursor(8, 1);
    rig->grid.keyPress(SaleGridController::kEnter);
    EXPECT_EQ(rig->grid.CurRow(), 2);
    EXPECT_EQ(rig->grid.CurCol(), 1);
    rig->grid.placeCursor(8, 2);
    rig->grid.keyPress(SaleGridController::kEnter);
    EXPECT_EQ(rig->grid.CurRow(), 2);
    EXPECT_EQ(rig->grid.CurCol(), 8);
    EXPECT_EQ(rig->lines.lastRow(), 2);
    rig->grid.placeCursor(5, 1);
    rig->grid.keyPress(SaleGridController::kEnter);
    EXPECT_EQ(rig->grid.CurCol(), 6);
    EXPECT_EQ(rig->actions.total, QStringLiteral("3.5"));
}

// Typing 4 over quantity 1 and clicking gives 4 × 1.00 × 3.50 = 14.00 and clears the dirty flag;
// the search button shows only once the cursor is in column 1.
TEST_F(SaleGridControllerTest, ClickingAfterATypedFigureRecalculates) {
    auto rig = rigWithLine();
    rig->grid.placeCursor(3, 1);
    rig->grid.keyPress(u'4');
    rig->grid.clickedOrLeft();
    EXPECT_EQ(rig->cell(1, SaleLines::Amount), QStringLiteral("14.00"));
    EXPECT_EQ(rig->actions.total, QStringLiteral("14"));
    EXPECT_FALSE(rig->grid.lineDirty());
    EXPECT_FALSE(rig->actions.searchButtonVisible);
    rig->grid.placeCursor(1, 1);
    rig->grid.clickedOrLeft();
    EXPECT_TRUE(rig->actions.searchButtonVisible);
}

// Keying a line by hand, the total shows what the line charges as soon as its quantity, factor
// or price is typed, not a few Enters later; a bulk line keeps its label's amount.
TEST_F(SaleGridControllerTest, TheTotalFollowsTheLineAsItIsTyped) {
    auto rig = rigWithLine();
    rig->grid.RecalcLines();
    ASSERT_EQ(rig->actions.total, QStringLiteral("3.5"));
    // A line filled from its product, its quantity not yet typed.
    rig->setLine(2, {"P003", "支", "", "1.00", "2.00", "", "牙刷", ""});
    const struct {
        int column;
        const char* typed;
        const char* amount;
        const char* total;
    } steps[] = {
        {SaleLines::Quantity, "3", "6.00", "9.5"},
        {SaleLines::Quantity, "\b", "6.00", "9.5"},  // no quantity: the amount stays
        {SaleLines::Quantity, "5", "10.00", "13.5"},
        {SaleLines::Price, "2.5", "12.50", "16"},
        {SaleLines::Discount, "0.8", "10.00", "13.5"},
    };
    for (const auto& step : steps) {
        rig->grid.placeCursor(step.column, 2);
        for (const QChar ch : QString::fromUtf8(step.typed)) {
            rig->grid.keyPress(ch);
        }
        EXPECT_EQ(rig->cell(2, SaleLines::Amount), QString::fromUtf8(step.amount)) << step.typed;
        EXPECT_EQ(rig->actions.total, QString::fromUtf8(step.total)) << step.typed;
    }

    rig->lines.change(1, [](SaleLine& line) { line.setRemark(SaleLine::kBulkRemark); });
    rig->grid.placeCursor(SaleLines::Quantity, 1);
    rig->grid.keyPress(u'9');
    EXPECT_EQ(rig->cell(1, SaleLines::Amount), QStringLiteral("3.50"));
    EXPECT_EQ(rig->actions.total, QStringLiteral("13.5"));
}

}  // namespace
