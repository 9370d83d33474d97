/*
 * Drives the sale screen's line grid, code box and quantity box with simulated keys, clicks and
 * input-method text, then checks the grid's cells, the cursor, the total and the messages the
 * folder recorded. Before each test, SetUp opens the screen and stops the test unless the screen
 * has started. typeCommand enters a command the way a cashier does, into the code box followed by
 * Enter. Several tests rely on the grid keeping a trailing empty line, so one scanned product
 * gives a line count of 2.
 */
#include "ui/catalogue/tfrm_spzl.h"
#include "ui/sale/saledocumentscreen.h"
#include "ui/sale/salescreenfixture.h"

#include <QCheckBox>
#include <QFile>
#include <QInputMethodEvent>
#include <QPushButton>

namespace {

class SaleScreenGridTest : public SaleScreenTest {
protected:
    // ASSERT_TRUE here ends the test before its body runs, so no test ever drives a screen that
    // refused to start.
    void SetUp() override {
        SaleScreenTest::SetUp();
        openScreen();
        ASSERT_TRUE(screen->started());
    }
    void typeCommand(const QString& command) {
        QTest::keyClicks(codeBox(), command);
        QTest::keyClick(codeBox(), Qt::Key_Return);
    }
};

// The prompt offers choices 1 and 2 only. Each step starts from the line the step before left, so
// the order of the steps matters.
TEST_F(SaleScreenGridTest, UnitDigitsSwitchTheLineToItsPackUnits) {
    scan(QStringLiteral("6901001"));
    EXPECT_EQ(screen->gridController().units().choices().prompt,
              QStringLiteral("单位转换:按1为 件/  按2为 箱"));
    const struct {
        Qt::Key key;
        const char* unit;
        const char* price;
        const char* amount;
    } steps[] = {
        {Qt::Key_1, "件", "42.00", "42.00"},
        {Qt::Key_2, "箱", "168.00", "168.00"},
        {Qt::Key_4, "4", "168.00", "168.00"},  // no fourth choice: the digit stays
    };
    for (const auto& step : steps) {
        clickCell(1, SaleLines::Unit);
        QTest::keyClick(grid(), step.key);
        EXPECT_EQ(cursor(), qMakePair(1, int(SaleLines::Quantity)));
        QTest::keyClick(grid(), Qt::Key_Return);
        // Indices into line(): 1 is the unit, 4 the price and 5 the amount, as the eight-cell
        // expectations below lay out. Quantity stays 1, so amount equals price.
        EXPECT_EQ(line(1)[1], QString::fromUtf8(step.unit));
        EXPECT_EQ(line(1)[4], QString::fromUtf8(step.price));
        EXPECT_EQ(line(1)[5], QString::fromUtf8(step.amount));
    }
    EXPECT_TRUE(folder.messages.all().isEmpty());
}

// Enter in the price column jumps to column 1 of the next row and adds a row. This holds even when
// the line it leaves is empty.
TEST_F(SaleScreenGridTest, EnterInThePriceColumnClosesTheLine) {
    scan(QStringLiteral("6901001"));
    clickCell(1, SaleLines::Price);
    QTest::keyClick(grid(), Qt::Key_Return);
    EXPECT_EQ(cursor(), qMakePair(2, 1));
    EXPECT_EQ(lineCount(), 2);
    clickCell(2, SaleLines::Price);
    QTest::keyClick(grid(), Qt::Key_Return);
    EXPECT_EQ(cursor(), qMakePair(3, 1));
    EXPECT_EQ(lineCount(), 3);
    // The empty line is recalculated on leaving it: zero quantity and 0.00 figures, with the code,
    // unit and name left blank.
    EXPECT_EQ(line(2), (QStringList{"", "", "0", "0.00", "0.00", "0.00", "", ""}));  // recalculated
    EXPECT_EQ(screen->lines().cell(3, SaleLines::RowNo), QStringLiteral("3"));
}

TEST_F(SaleScreenGridTest, SpaceAndEnterRepeatThePreviousProduct) {
    scan(QStringLiteral("6901001"));
    scan(QStringLiteral("6901002"));
    grid()->setFocus();
    // Space on the empty third line repeats the last product scanned (P002), not the first.
    QTest::keyClick(grid(), Qt::Key_Space);
    EXPECT_EQ(line(3)[0], QStringLiteral("P002"));
    QTest::keyClick(grid(), Qt::Key_Return);
    EXPECT_EQ(cursor(), qMakePair(3, int(SaleLines::Quantity)));
    // Quantity 2 at 6.80 gives 13.60. Three Enters walk on to the price and close the line. The
    // total is 3.50 + 6.80 + 13.60 = 23.9.
    QTest::keyClicks(grid(), QStringLiteral("2"));
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(grid(), Qt::Key_Return);
    }
    EXPECT_EQ(line(3), (QStringList{"P002", "包", "2", "1.00", "6.80", "13.60", "饼干", ""}));
    EXPECT_EQ(cursor(), qMakePair(4, 1));
    EXPECT_EQ(total(), QStringLiteral("23.9"));
}

TEST_F(SaleScreenGridTest, ATypedCodeIsFilledWhenEnterLeavesTheCodeColumn) {
    grid()->setFocus();
    // The partial code is only resolved when Enter leaves the column. It becomes P006 with its
    // unit.
    QTest::keyClicks(grid(), QStringLiteral("ks"));  // part of the quick code KS
    QTest::keyClick(grid(), Qt::Key_Return);
    EXPECT_EQ(line(1).mid(0, 2), (QStringList{"P006", "瓶"}));
    QTest::keyClicks(grid(), QStringLiteral("4"));
    QTest::keyClick(grid(), Qt::Key_Tab);  // leaving the grid recalculates
    // 4 at 1.50 gives 6.00, and that is also the whole total.
    EXPECT_EQ(line(1), (QStringList{"P006", "瓶", "4", "1.00", "1.50", "6.00", "矿泉水", ""}));
    EXPECT_EQ(total(), QStringLiteral("6"));
}

TEST_F(SaleScreenGridTest, TypingAFigureAndClickingRecalculates) {
    scan(QStringLiteral("6901001"));
    clickCell(1, SaleLines::Quantity);
    // The letter is refused, so the quantity reads 3. Clicking away recalculates the amount to 3 ×
    // 3.50 = 10.50.
    QTest::keyClicks(grid(), QStringLiteral("3x"));
    clickCell(1, SaleLines::Amount);
    // The 9 typed into the amount cell leaves it at 10.50 and the total unchanged.
    QTest::keyClicks(grid(), QStringLiteral("9"));
    EXPECT_EQ(line(1)[2], QStringLiteral("3"));
    EXPECT_EQ(line(1)[5], QStringLiteral("10.50"));
    EXPECT_EQ(total(), QStringLiteral("10.5"));
}

TEST_F(SaleScreenGridTest, TheRemarkTakesChineseAndTheNameNothing) {
    scan(QStringLiteral("6901002"));
    clickCell(1, SaleLines::Remark);
    // Two routes for Chinese text are tried: a key event that carries the text, and an
    // input-method commit. Both land in the remark.
    QTest::sendKeyEvent(QTest::Click, grid(), Qt::Key_unknown, QStringLiteral("赠"),
                        Qt::NoModifier);
    QInputMethodEvent committed;
    committed.setCommitString(QStringLiteral("品"));
    QCoreApplication::sendEvent(grid(), &committed);
    clickCell(1, SaleLines::Name);
    // The same key in the name column leaves 饼干 unchanged.
    QTest::sendKeyEvent(QTest::Click, grid(), Qt::Key_unknown, QStringLiteral("赠"),
                        Qt::NoModifier);
    EXPECT_EQ(line(1), (QStringList{"P002", "包", "1", "1.00", "6.80", "6.80", "饼干", "赠品"}));
}

// The function keys act wherever the cashier's focus is on the sale screen: F8 in the grid
// settles as in the code box, and F2 clears the screen from the grid, the boxes and the
// buttons alike, asking first while the sale is not stored.
TEST_F(SaleScreenGridTest, FunctionKeysWorkWhereverTheFocusIs) {
    const QString clearQuestion =
        QStringLiteral("提示: 屏幕上还有未保存的商品，清屏会清除它们。确定要清屏吗？");
    scan(QStringLiteral("6901001"));
    QTest::keyClicks(codeBox(), QStringLiteral("123"));
    // cancelWhenAsked declines the settlement that F8 opens. The sale then stays on the screen,
    // stored.
    const auto settlementAsked = cancelWhenAsked();
    grid()->setFocus();
    QTest::keyClick(grid(), Qt::Key_F8);
    EXPECT_TRUE(*settlementAsked);
    // The window system makes the screen active again once the dialog has gone.
    screen->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    EXPECT_EQ(codeBox()->text(), QString());
    EXPECT_TRUE(codeBox()->hasFocus());
    // The unsettled sale is stored: F2 lets it go without a question.
    folder.messages.clear();
    QTest::keyClick(grid(), Qt::Key_F2);
    EXPECT_EQ(folder.messages.questions, QStringList());
    EXPECT_EQ(lineCount(), 1);

    // Each pass scans one product and answers the two clear questions No and then Yes. The first
    // F2 must keep the line and the second must clear it, whichever control has the focus.
    for (const char* focused : {"grid1", "Edit7", "ComboBox1", "BitBtn14", "Txminput"}) {
        SCOPED_TRACE(focused);
        scan(QStringLiteral("6901001"));
        ASSERT_EQ(lineCount(), 2);
        folder.messages.clear();
        folder.messages.answers = {false, true};
        auto* control = screen->findChild<QWidget*>(QString::fromLatin1(focused));
        control->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        EXPECT_EQ(lineCount(), 2) << "No keeps the sale";
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        EXPECT_EQ(folder.messages.questions, (QStringList{clearQuestion, clearQuestion}));
        EXPECT_EQ(lineCount(), 1);
        EXPECT_EQ(total(), QStringLiteral("0"));
        EXPECT_TRUE(codeBox()->hasFocus());
    }
}

// Keying a line by hand, the total shows the line as soon as its quantity is typed.
TEST_F(SaleScreenGridTest, TheTotalFollowsAKeyedLineAtOnce) {
    scan(QStringLiteral("6901002"));  // 饼干 6.80
    ASSERT_EQ(total(), QStringLiteral("6.8"));
    clickCell(2, SaleLines::Code);
    QTest::keyClicks(grid(), QStringLiteral("P003"));  // 牙刷 2.00
    QTest::keyClick(grid(), Qt::Key_Return);
    ASSERT_EQ(cursor(), qMakePair(2, int(SaleLines::Quantity)));
    QTest::keyClicks(grid(), QStringLiteral("3"));
    EXPECT_EQ(line(2)[5], QStringLiteral("6.00"));
    EXPECT_EQ(total(), QStringLiteral("12.8"));
    clickCell(2, SaleLines::Price);
    // Delete empties the price cell first, so the typed 2.5 replaces it rather than adding to it.
    // 3 × 2.5 = 7.50, and 6.80 + 7.50 = 14.3.
    QTest::keyClick(grid(), Qt::Key_Delete);
    QTest::keyClicks(grid(), QStringLiteral("2.5"));
    EXPECT_EQ(total(), QStringLiteral("14.3"));
}

TEST_F(SaleScreenGridTest, TypedCommandsRunTheirOperations) {
    scan(QStringLiteral("6901001"));
    typeCommand(QStringLiteral("/-"));
    // Label46 marks return mode. It is shown by "/-" and hidden again by BitBtn16.
    EXPECT_TRUE(control<QLabel>("Label46")->isVisible());
    QTest::mouseClick(control<QPushButton>("BitBtn16"), Qt::LeftButton);
    EXPECT_FALSE(control<QLabel>("Label46")->isVisible());
    EXPECT_TRUE(codeBox()->hasFocus());

    typeCommand(QStringLiteral("]]"));
    EXPECT_TRUE(quantityBox()->hasFocus());
    QTest::keyClick(quantityBox(), Qt::Key_Return);
    EXPECT_TRUE(codeBox()->hasFocus());

    typeCommand(QStringLiteral("-"));
    // The "-" command writes exactly these five bytes to the drawer, and nothing else.
    EXPECT_EQ(drawer.take(), QByteArray("\x1B\x70\x00\x3C\xFF", 5));

    for (const char* command : {">>", "<<", "[[", "//"}) {
        // The catalogue is closed again; the checkout's settlement is cancelled: the sale
        // comes back, stored.
        const auto dialogAsked =
            qstrcmp(command, "//") == 0 ? cancelWhenAsked()
            : qstrcmp(command, ">>") == 0
                ? whenModalShows<Tfrm_spzl>([](Tfrm_spzl* catalogue) { catalogue->reject(); })
                : std::make_shared<bool>(true);
        typeCommand(QString::fromLatin1(command));
        EXPECT_TRUE(*dialogAsked) << command;
        EXPECT_EQ(codeBox()->text(), QString()) << command;
        EXPECT_EQ(lineCount(), 2) << command;
    }
    // The C++ literal is two backslashes. This command clears the screen without any question,
    // which is why the message list stays empty.
    typeCommand(QStringLiteral("\\\\"));
    EXPECT_EQ(lineCount(), 1);
    EXPECT_EQ(line(1), QStringList(8));
    EXPECT_EQ(total(), QStringLiteral("0"));
    EXPECT_TRUE(folder.messages.all().isEmpty());
}

TEST_F(SaleScreenGridTest, TheSettleButtonLeavesReturnMode) {
    // This test puts the screen into return mode with no line on it. F8 and BitBtn8 are then
    // compared.
    typeCommand(QStringLiteral("/-"));
    QTest::keyClick(codeBox(), Qt::Key_F8);  // F8 leaves return mode as it is
    EXPECT_TRUE(control<QLabel>("Label46")->isVisible());
    QTest::mouseClick(control<QPushButton>("BitBtn8"), Qt::LeftButton);
    EXPECT_FALSE(control<QLabel>("Label46")->isVisible());
}

TEST_F(SaleScreenGridTest, TheQuantityBoxTakesFiguresAndRefusesZero) {
    quantityBox()->setFocus();
    quantityBox()->selectAll();
    // Only the 0 gets into the box: the letter and the minus are refused.
    QTest::keyClicks(quantityBox(), QStringLiteral("a0-"));
    EXPECT_EQ(quantityBox()->text(), QStringLiteral("0"));
    // Zero is rejected on Enter with a message, and the box goes back to 1.
    QTest::keyClick(quantityBox(), Qt::Key_Return);
    EXPECT_EQ(folder.messages.shown, QStringList{QStringLiteral("数量不能小于零!")});
    EXPECT_EQ(quantityBox()->text(), QStringLiteral("1"));
}

}  // namespace
