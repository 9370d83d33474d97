/*
 * Tests parseCodeCommand and CodeEntry, which takes text from the code box and either runs the
 * command it names or looks the text up as a barcode and fills a sale line. SaleEntryRig joins
 * CodeEntry to a grid and sale lines and records each action it asks for in actions.calls, so
 * tests compare calls, lines and totals. The barcode tests run once per database engine through
 * SaleDataTest.
 */
#include "sale/codeentry.h"

#include "sale/codecommand.h"
#include "sale/saleentryrig.h"

namespace {

// Only the whole text is a command, so "///" and "--" are not. "[[" followed by more text is a
// member card, with the rest passed on as typed, spaces included.
TEST(CodeCommand, CommandsAreWholeTrimmedTexts) {
    const struct {
        const char* text;
        CodeCommand command;
        const char* argument;
    } cases[] = {
        {"//", CodeCommand::Settle, ""},
        {"\\\\", CodeCommand::NewDocument, ""},
        {"-", CodeCommand::OpenDrawer, ""},
        {">>", CodeCommand::Catalogue, ""},
        {"<<", CodeCommand::MemberOn, ""},
        {"/-", CodeCommand::ToggleReturn, ""},
        {"[[", CodeCommand::MemberOff, ""},
        {"[[8001", CodeCommand::MemberCard, "8001"},
        {"[[ 8 ", CodeCommand::MemberCard, " 8 "},
        {"==", CodeCommand::CloseScreen, ""},
        {"]]", CodeCommand::QuantityBox, ""},
        {"///", CodeCommand::None, ""},
        {"\\", CodeCommand::None, ""},
        {"--", CodeCommand::None, ""},
        {"6901001", CodeCommand::None, ""},
        {"", CodeCommand::None, ""},
    };
    for (const auto& c : cases) {
        const ParsedCodeCommand parsed = parseCodeCommand(QString::fromUtf8(c.text));
        EXPECT_EQ(parsed.command, c.command) << c.text;
        EXPECT_EQ(parsed.argument, QString::fromUtf8(c.argument)) << c.text;
    }
}

class CodeEntryCommandsTest : public ::testing::Test {
protected:
    // Data is opened before each test, so every rig below finds it ready.
    void SetUp() override { folder.openData(); }
    ProgramFolderFixture folder;
};

TEST_F(CodeEntryCommandsTest, EachCommandRunsItsOperationAndLeavesTheLinesAlone) {
    const struct {
        const char* typed;
        QStringList calls;
    } cases[] = {
        {" // ", {"settle", "clearCodeBox", "focusCodeBox"}},
        {"\\\\", {"newDocument", "clearCodeBox", "focusCodeBox"}},
        {"-", {"openDrawer", "clearCodeBox", "focusCodeBox"}},
        {">>", {"showCatalogue", "clearCodeBox", "focusCodeBox"}},
        {"<<", {"memberDiscountOn", "clearCodeBox"}},
        {"/-", {"returnMode:on", "clearCodeBox", "focusCodeBox"}},
        {"[[", {"memberDiscountOff", "clearCodeBox"}},
        {"[[8001", {"memberCard:8001", "clearCodeBox"}},
        {"==", {"clearCodeBox", "closeScreen"}},
        {"]]", {"clearCodeBox", "focusQuantityBox"}},
    };
    for (const auto& c : cases) {
        SaleEntryRig rig(folder);
        rig.setLine(1, {"P001"});
        rig.codeEntry.enter(QString::fromUtf8(c.typed));
        EXPECT_EQ(rig.actions.calls, c.calls) << c.typed;
        EXPECT_EQ(rig.line(1).join(u'|'), QStringLiteral("P001|||||||")) << c.typed;
        EXPECT_TRUE(folder.messages.all().isEmpty()) << c.typed;
    }
}

// A second "/-" switches return mode off again.
TEST_F(CodeEntryCommandsTest, ReturnModeToggles) {
    SaleEntryRig rig(folder);
    rig.codeEntry.enter(QStringLiteral("/-"));
    EXPECT_TRUE(rig.grid.returnMode());
    rig.codeEntry.enter(QStringLiteral("/-"));
    EXPECT_FALSE(rig.grid.returnMode());
}

class CodeEntryTest : public SaleDataTest {};

TEST_P(CodeEntryTest, AScanFillsALineAndOpensTheNext) {
    SaleEntryRig rig(*folder);
    rig.actions.quantity = QStringLiteral("2");
    rig.scan(QStringLiteral("6901001"));
    EXPECT_EQ(rig.line(1), (QStringList{"P001", "瓶", "2", "1.00", "3.50", "7.00", "可乐", ""}));
    EXPECT_EQ(rig.actions.total, QStringLiteral("7"));
    EXPECT_EQ(rig.lines.lastRow(), 2);
    EXPECT_EQ(rig.line(2), QStringList(8));
    EXPECT_EQ(rig.grid.CurRow(), 2);
    EXPECT_EQ(rig.grid.CurCol(), 1);
    EXPECT_EQ(rig.actions.displayed, (QList<QPair<QString, QString>>{{"3.50", "1"}}));
    EXPECT_TRUE(folder->messages.all().isEmpty());
}

TEST_P(CodeEntryTest, ARepeatedScanAddsToItsLineUnlessInReturnMode) {
    SaleEntryRig rig(*folder);
    rig.scan(QStringLiteral("6901001"));
    rig.scan(QStringLiteral("6901002"));
    rig.actions.quantity = QStringLiteral("3");
    rig.scan(QStringLiteral(" 6901001 "));
    EXPECT_EQ(rig.cell(1, SaleLines::Quantity), QStringLiteral("4"));
    EXPECT_EQ(rig.cell(1, SaleLines::Amount), QStringLiteral("14.00"));
    EXPECT_EQ(rig.lines.lastRow(), 3);
    EXPECT_EQ(rig.actions.total, QStringLiteral("20.8"));
    EXPECT_EQ(rig.actions.displayed.last(), (QPair<QString, QString>{"3.50", "1"}));

    rig.grid.setReturnMode(true);
    rig.actions.quantity = QStringLiteral("1");
    rig.scan(QStringLiteral("6901001"));
    rig.scan(QStringLiteral("6901001"));
    EXPECT_EQ(rig.line(3), (QStringList{"P001", "瓶", "-1", "1.00", "3.50", "-3.50", "可乐", ""}));
    EXPECT_EQ(rig.line(4), rig.line(3));
    EXPECT_EQ(rig.actions.total, QStringLiteral("13.8"));
}

TEST_P(CodeEntryTest, UnknownSharedAndRetiredBarcodesAreRefusedAndChangeNothing) {
    SaleEntryRig rig(*folder);
    rig.scan(QStringLiteral("6901002"));
    // An unknown code, one that must not be sold, a quote, text shaped like a statement, 4096
    // digits, non-ASCII characters and empty text. Each must get the same message and no lookup
    // result.
    const QString bad[] = {
        QStringLiteral("6909999"),
        QStringLiteral("6901007"),
        QStringLiteral("690'1001"),
        QStringLiteral("'); delete from 商品; --"),
        QString(4096, QLatin1Char('9')),
        QStringLiteral("6901001\u00e9\U0001F600"),
        QStringLiteral(""),
    };
    for (const QString& text : bad) {
        folder->messages.clear();
        rig.actions.calls.clear();
        rig.scan(text);
        EXPECT_EQ(folder->messages.shown, QStringList{QStringLiteral("此商品条形码还未登记!")});
        EXPECT_EQ(rig.actions.calls, (QStringList{"clearCodeBox", "focusCodeBox"}));
        EXPECT_EQ(rig.lines.lastRow(), 2);
        EXPECT_EQ(rig.line(1),
                  (QStringList{"P002", "包", "1", "1.00", "6.80", "6.80", "饼干", ""}));
    }
    // The product table still has its 17 rows, so no text above changed the data.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from 商品"))->toInt(), 17);
}

// Runs every CodeEntryTest once for each engine in kAllEngines, named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, CodeEntryTest, kAllEngines, engineName);

}  // namespace
