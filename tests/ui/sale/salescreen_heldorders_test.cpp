/*
 * Tests, on every engine in kAllEngines, how the sale screen holds a sale with F10 and brings held
 * and stored open documents back through the recall dialog, F11 and F12. It also covers voiding a
 * reopened document with F3 and the question asked before F9 or "==" drops a sale on the screen.
 * Each test builds its documents through the screen or seeds them straight into the store. It then
 * checks the screen through the fixture's lines, cursor, total and focus helpers, and the stored
 * 销售主 and 销售子 rows.
 */
#include "ui/sale/saledocumentscreen.h"

#include <QAbstractItemModel>
#include <QTableView>

namespace {

using Rows = QList<QStringList>;

// Eight empty cells: the blank line the grid keeps below the entered lines, ready for the next
// code.
const QStringList kEmptyLine = QStringList(8);
// One 面包 at 5.50 with factor 1.00; a scan of 6900002 shows this line, and a seeded open document
// shows as many as its last seeding argument asks for.
const QStringList kBreadLine = {"P02", "个", "1", "1.00", "5.50", "5.50", "面包", ""};
// The question F3 must ask before it voids the document.
const QString kVoidQuestion = QStringLiteral("提示: 确实要作废本单据吗？");

// Three open documents of 888 as earlier sessions left them, numbered in the order of their
// times.
const QString kFirst = QStringLiteral("POS20240105080000");
const QString kSecond = QStringLiteral("POS20240105090000");
const QString kThird = QStringLiteral("POS20240105100000");

// Adds expectations for a reopened stored document and for a fresh one, and reads a stored
// document's time.
class SaleScreenHeldOrdersTest : public SaleDocumentScreenTest {
protected:
    // The document on the screen is a stored one, back in entry mode for change.
    void expectReopened(const QString& stored) {
        EXPECT_EQ(number(), stored);
        EXPECT_TRUE(inEntryMode());
        EXPECT_TRUE(reopened());
        // A reopened document is unapproved, so it can be changed again.
        EXPECT_FALSE(screen->document().header().approved);
    }
    // A new document, empty, in entry mode.
    void expectNewDocument() {
        EXPECT_EQ(lines(), Rows{kEmptyLine});
        EXPECT_TRUE(inEntryMode());
        // Not reopened tells a new document apart from a stored one that also sits in entry mode.
        EXPECT_FALSE(reopened());
    }
    QString storedTime(const QString& document) {
        // dateTime() formats the 时间 column for the engine in use, so the result can be compared
        // with the recall dialog's listing; an unknown number gives an empty string.
        const Rows found = rows(
            QStringLiteral("select %1 from 销售主 where 单号=?").arg(dateTime("时间")), {document});
        return found.isEmpty() ? QString() : found[0][0];
    }
};

TEST_P(SaleScreenHeldOrdersTest, AHeldSaleComesBackWholeAndOnlyForItsOperator) {
    // Operator 001 with password 123 holds a one-line sale first, so the recall below must leave
    // it out.
    openScreen(QStringLiteral("001"), QStringLiteral("123"));
    scan(QStringLiteral("6900002"));
    press(Qt::Key_F10);
    ASSERT_EQ(rows(QStringLiteral("select 操作员 from 销售主")), Rows{{"张敏"}});

    // Waiting into the next second keeps the second hold's time apart from the first's.
    waitForNextSecond();
    openScreen();
    scan(QStringLiteral("6900001"));
    scan(QStringLiteral("6900002"));
    waitForNextSecond();
    press(Qt::Key_F10);

    const Rows held =
        rows(QStringLiteral("select 单号,金额合计,审核标志 from 销售主 where 操作员=?"),
             {QStringLiteral("系统管理员")});
    ASSERT_EQ(held.size(), 1);
    const QString heldNumber = held[0][0];
    // 金额合计 9 is 3.50 + 5.50; 审核标志 0 marks the document held, not sold.
    EXPECT_EQ(held[0].mid(1), (QStringList{"9", "0"}));
    EXPECT_EQ(rows(QStringLiteral("select 序号,编码,件数量 from 销售子 where 单号=? order by 序号"),
                   {heldNumber}),
              (Rows{{"1", "P01", "1"}, {"2", "P02", "1"}}));
    expectNewDocument();
    // Holding starts a new document under a fresh number.
    EXPECT_NE(number(), heldNumber);
    EXPECT_TRUE(codeBoxFocused());

    // The listing shows only the signed-on operator's hold as number, total, stored time and
    // operator, without 张敏's.
    EXPECT_EQ(recall(0), (Rows{{heldNumber, "9", storedTime(heldNumber), "系统管理员"}}));
    expectReopened(heldNumber);
    EXPECT_EQ(
        lines(),
        (Rows{{"P01", "瓶", "1", "1.00", "3.50", "3.50", "矿泉水", ""}, kBreadLine, kEmptyLine}));
    // Row 3 is the blank line below the two recalled lines; column 1 is the code column.
    EXPECT_EQ(cursor(), qMakePair(3, 1));
    EXPECT_EQ(total(), QStringLiteral("9"));
    EXPECT_TRUE(codeBoxFocused());
}

TEST_P(SaleScreenHeldOrdersTest, F11AndF12ReopenTheOpenDocumentsInTurn) {
    // The seeded documents differ in their line counts, one and two, so each reopened one can be
    // told apart. From a new document F12 reaches kSecond, and F11 then steps back to kFirst.
    seedOpenDocument(kFirst, QStringLiteral("08:00:00"), 1);
    seedOpenDocument(kSecond, QStringLiteral("09:00:00"), 2);
    openScreen();
    press(Qt::Key_F12);
    expectReopened(kSecond);
    EXPECT_EQ(lines(), (Rows{kBreadLine, kBreadLine, kEmptyLine}));
    press(Qt::Key_F11);
    expectReopened(kFirst);
    EXPECT_EQ(lines(), (Rows{kBreadLine, kEmptyLine}));
    // The cursor rests on the blank line after kFirst's single line.
    EXPECT_EQ(cursor(), qMakePair(2, 1));
    EXPECT_TRUE(codeBoxFocused());
}

TEST_P(SaleScreenHeldOrdersTest, F12FindsADocumentHeldElsewhereSinceTheScreenStarted) {
    // The open documents are read when the cashier moves through them, not when a new
    // document starts: one another till holds meanwhile is there.
    seedOpenDocument(kFirst, QStringLiteral("08:00:00"), 1);
    openScreen();
    seedOpenDocument(kSecond, QStringLiteral("09:00:00"), 2);
    press(Qt::Key_F12);
    expectReopened(kSecond);
    EXPECT_EQ(lines(), (Rows{kBreadLine, kBreadLine, kEmptyLine}));
}

TEST_P(SaleScreenHeldOrdersTest, F3VoidsTheOpenDocumentOnTheScreenAfterAsking) {
    seedOpenDocument(kFirst, QStringLiteral("08:00:00"), 2);
    openScreen();
    press(Qt::Key_F11);
    expectReopened(kFirst);
    // The prepared answer says Yes to the void question.
    folder->messages.answers = {true};
    press(Qt::Key_F3);

    EXPECT_EQ(folder->messages.questions, QStringList{kVoidQuestion});
    // After voiding, no document is left in the store.
    EXPECT_EQ(documents(), Rows{});
    expectNewDocument();
    EXPECT_TRUE(codeBoxFocused());
}

// F9 and "==" with a sale on the screen ask first; No keeps the sale as it was.
TEST_P(SaleScreenHeldOrdersTest, F9AndLeavingAskBeforeTheSaleOnTheScreenGoes) {
    openScreen();
    scan(QStringLiteral("6900001"));
    const QString started = number();
    for (const char* command : {"F9", "=="}) {
        SCOPED_TRACE(command);
        // Cleared on each pass, so each command is checked for exactly one question of its own.
        folder->messages.clear();
        folder->messages.answers = {false};
        if (QString::fromLatin1(command) == QStringLiteral("F9")) {
            press(Qt::Key_F9);
        } else {
            scan(QString::fromLatin1(command));
        }
        EXPECT_EQ(folder->messages.questions.size(), 1);
        EXPECT_TRUE(screen->isVisible());
        // Answered No, neither command hides the screen nor ends the program, and the started sale
        // keeps its number and line.
        EXPECT_FALSE(folder->program.ended());
        EXPECT_EQ(number(), started);
        EXPECT_EQ(lines().first(),
                  (QStringList{"P01", "瓶", "1", "1.00", "3.50", "3.50", "矿泉水", ""}));
    }
}

// Runs every test once per engine, named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, SaleScreenHeldOrdersTest, kAllEngines, engineName);

}  // namespace
