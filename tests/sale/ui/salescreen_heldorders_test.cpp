/*
 * Tests how the sale document screen holds, recalls, walks through and voids open documents, once
 * for each database engine in kAllEngines. The tests drive the screen by keys: F10 holds, F9
 * recalls, F11 and F12 step back and forward, and F3 voids. They check the result both on the
 * screen and in the 销售主 and 销售子 tables. The recall helper answers the modal dialog and collects
 * what it lists. The two expect helpers fix the two states a document can be left in: reopened
 * under a stored number with DocEditMode "1", or new and empty with DocEditMode "0".
 */
#include "sale/ui/saledocumentscreen.h"

#include <QAbstractItemModel>
#include <QTableView>

namespace {

using Rows = QList<QStringList>;

// An input line has eight columns, all empty, and every document on the screen ends with one.
const QStringList kEmptyLine = QStringList(8);
// The line each seeded open document starts with when it is shown: P02, one 个 at 5.50, named 面包.
const QStringList kBreadLine = {"P02", "个", "1", "1.00", "5.50", "5.50", "面包", ""};
const QString kVoidQuestion = QStringLiteral("提示: 确实要作废本单据吗？");

// Three open documents of 888 as earlier sessions left them, numbered in the order of their
// times.
const QString kFirst = QStringLiteral("POS20240105080000");
const QString kSecond = QStringLiteral("POS20240105090000");
const QString kThird = QStringLiteral("POS20240105100000");

class SaleScreenHeldOrdersTest : public SaleDocumentScreenTest {
protected:
    // F9 with the recall dialog answered: what it listed is kept, then the row `row` is
    // double-clicked (no row: the dialog is left with Esc).
    Rows recall(int row) {
        Rows listed;
        // The handler is registered before F9 is pressed because the dialog is modal. It runs
        // inside the dialog's own event loop, copies every cell as text, and then closes the
        // dialog by Esc or by the double-click.
        const auto answered = whenModalShows<Tfrm_get_dang>([&listed, row](Tfrm_get_dang* dialog) {
            auto* grid = dialog->findChild<QTableView*>(QStringLiteral("DBGridEh1"));
            const QAbstractItemModel* model = grid->model();
            for (int r = 0; r < model->rowCount(); ++r) {
                QStringList texts;
                for (int column = 0; column < model->columnCount(); ++column) {
                    texts << model->index(r, column).data().toString();
                }
                listed << texts;
            }
            if (row < 0) {
                QTest::keyClick(grid, Qt::Key_Escape);
                return;
            }
            // A press and then a double-click, both at the centre of the row's first cell. They go
            // to the viewport, which is the widget that receives the view's mouse input.
            const QPoint at = grid->visualRect(model->index(row, 0)).center();
            QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
        });
        press(Qt::Key_F9);
        // answered stays false when no dialog of this type appeared while F9 was handled; listed
        // is then empty.
        EXPECT_TRUE(*answered) << "no recall dialog";
        return listed;
    }

    // The document on the screen is a stored one, back in entry mode for change.
    void expectReopened(const QString& stored) {
        EXPECT_EQ(number(), stored);
        EXPECT_TRUE(inEntryMode());
        EXPECT_EQ(screen->DocEditMode, QStringLiteral("1"));
        EXPECT_EQ(control<QLineEdit>("Edit8")->text(), QStringLiteral("未审核"));
    }
    // A new document, empty, in entry mode.
    void expectNewDocument() {
        EXPECT_EQ(lines(), Rows{kEmptyLine});
        EXPECT_TRUE(inEntryMode());
        EXPECT_EQ(screen->DocEditMode, QStringLiteral("0"));
    }
    // Formats the time through the dateTime helper, as the dialog lists it, so the comparison
    // holds for every engine. An unknown number gives an empty string.
    QString storedTime(const QString& document) {
        const Rows found = rows(
            QStringLiteral("select %1 from 销售主 where 单号=?").arg(dateTime("时间")), {document});
        return found.isEmpty() ? QString() : found[0][0];
    }
};

TEST_P(SaleScreenHeldOrdersTest, AHeldSaleComesBackWholeAndOnlyForItsOperator) {
    openScreen(QStringLiteral("001"), QStringLiteral("123"));
    scan(QStringLiteral("6900002"));
    press(Qt::Key_F10);
    // Only the first session's operator has a stored sale so far. The later recall under 888 must
    // not list it, which is why that recall holds one row.
    ASSERT_EQ(rows(QStringLiteral("select 操作员 from 销售主")), Rows{{"张敏"}});

    // Document numbers and times are kept to the second, so waiting keeps the two sessions'
    // documents from coinciding.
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
    // The held total 9 is 3.50 plus 5.50, and 审核标志 0 keeps it open.
    EXPECT_EQ(held[0].mid(1), (QStringList{"9", "0"}));
    EXPECT_EQ(rows(QStringLiteral("select 序号,编码,件数量 from 销售子 where 单号=? order by 序号"),
                   {heldNumber}),
              (Rows{{"1", "P01", "1"}, {"2", "P02", "1"}}));
    expectNewDocument();
    EXPECT_NE(number(), heldNumber);
    EXPECT_TRUE(codeBoxFocused());

    EXPECT_EQ(recall(0), (Rows{{heldNumber, "9", storedTime(heldNumber), "系统管理员"}}));
    expectReopened(heldNumber);
    EXPECT_EQ(
        lines(),
        (Rows{{"P01", "瓶", "1", "1.00", "3.50", "3.50", "矿泉水", ""}, kBreadLine, kEmptyLine}));
    // The cursor sits on the third row, the input line, in column 1.
    EXPECT_EQ(cursor(), qMakePair(3, 1));
    EXPECT_EQ(total(), QStringLiteral("9"));
    EXPECT_TRUE(codeBoxFocused());
}

TEST_P(SaleScreenHeldOrdersTest, PreviousAndNextWalkTheOpenDocumentsUntilARecallIsSettled) {
    seedOpenDocument(kFirst, QStringLiteral("08:00:00"), 1);
    seedOpenDocument(kSecond, QStringLiteral("09:00:00"), 2);
    seedOpenDocument(kThird, QStringLiteral("10:00:00"), 3);
    openScreen();
    // Each stored document brings its lines and an input line.
    const struct {
        Qt::Key key;
        QString number;
        int lines;
    } steps[] = {
        {Qt::Key_F12, kSecond, 3}, {Qt::Key_F12, kThird, 4}, {Qt::Key_F12, kThird, 4},
        {Qt::Key_F11, kSecond, 3}, {Qt::Key_F11, kFirst, 2}, {Qt::Key_F11, kFirst, 2},
    };
    // F12 on the last document and F11 on the first stay where they are. Each reopened document
    // shows its seeded lines plus the input line, so kSecond with 2 lines gives 3.
    for (const auto& step : steps) {
        press(step.key);
        SCOPED_TRACE(step.number.toStdString());
        expectReopened(step.number);
        EXPECT_EQ(lines().size(), step.lines);
        EXPECT_EQ(lines().first(), kBreadLine);
        EXPECT_TRUE(codeBoxFocused());
    }

    // All three open documents are listed, and row 1 reopens kSecond.
    EXPECT_EQ(recall(1).size(), 3);
    expectReopened(kSecond);
    // From the recall on, the list holds the recalled document alone.
    press(Qt::Key_F12);
    expectReopened(kSecond);
    // Paying 11 for kSecond settles it, so its flag becomes 1.
    checkout([] { return payWhenAsked(QStringLiteral("11")); });
    EXPECT_EQ(rows(QStringLiteral("select 审核标志 from 销售主 where 单号=?"), {kSecond}),
              Rows{{"1"}});

    // After the settlement, F11 and F12 each leave a new empty document, even though kFirst and
    // kThird are still stored open.
    for (Qt::Key key : {Qt::Key_F11, Qt::Key_F12}) {
        press(key);
        expectNewDocument();
        EXPECT_FALSE(QStringList({kFirst, kSecond, kThird}).contains(number()))
            << number().toStdString();
    }
}

TEST_P(SaleScreenHeldOrdersTest, TheRecallDialogClosedWithoutAChoiceLeavesANewDocument) {
    seedOpenDocument(kFirst, QStringLiteral("08:00:00"), 1);
    openScreen();
    scan(QStringLiteral("6900001"));
    // Esc leaves a new document and drops the scanned P01 line, which was never stored. The list
    // shows the seeded total 5.5 and the stored time.
    EXPECT_EQ(recall(-1), (Rows{{kFirst, "5.5", "2024-01-05 08:00:00", "系统管理员"}}));
    expectNewDocument();
    EXPECT_EQ(documents(), (Rows{{kFirst, "0"}, {kFirst, "P02"}}));
}

TEST_P(SaleScreenHeldOrdersTest, AVoidDeletesOnlyTheOpenDocumentOnTheScreen) {
    const struct {
        const char* what;
        bool reopen;     // a stored document reopened; else a new one, never saved
        bool approved;   // another till approved it meanwhile
        bool answerYes;  // to "确实要作废本单据吗？"
        bool deleted;
        QStringList shown;
    } cases[] = {
        // The stored document stands for one another till started in the same second.
        {"never saved", false, false, true, false, {}},
        {"open", true, false, true, true, {}},
        {"approved elsewhere", true, true, true, false, {"此单据已被其他收银台审核，不能作废!"}},
        {"answered no", true, false, false, false, {}},
    };
    openScreen();
    // Each case starts from empty tables, and F2 first clears the screen, so the case's document
    // is the one on the screen.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        folder->seed(QStringLiteral("DELETE FROM 销售主;\nDELETE FROM 销售子;\n"));
        QString target = kFirst;
        if (c.reopen) {
            seedOpenDocument(target, QStringLiteral("08:00:00"), 2);
            press(Qt::Key_F2);
            press(Qt::Key_F11);
            expectReopened(target);
        } else {
            press(Qt::Key_F2);
            scan(QStringLiteral("6900001"));
            // target takes the new document's own number, so the seeded row carries exactly the
            // number of the unsaved document on the screen.
            target = number();
            seedOpenDocument(target, QStringLiteral("08:00:00"), 2);
        }
        if (c.approved) {
            stored->exec(QStringLiteral("update 销售主 set 审核标志='1'"));
        }
        folder->messages.clear();
        // One queued answer for the single confirmation that the void asks.
        folder->messages.answers = {c.answerYes};

        press(Qt::Key_F3);
        EXPECT_EQ(folder->messages.questions, QStringList{kVoidQuestion});
        EXPECT_EQ(folder->messages.shown, c.shown);
        // seedOpenDocument with 2 stores a header and two P02 lines; the header's flag is 1 only
        // in the approved case.
        const Rows kept = {{target, c.approved ? "1" : "0"}, {target, "P02"}, {target, "P02"}};
        EXPECT_EQ(documents(), c.deleted ? Rows{} : kept);
        // A yes always ends in a new document, even when nothing was deleted; a no keeps the
        // reopened one.
        if (c.answerYes) {
            expectNewDocument();
        } else {
            expectReopened(target);
        }
        EXPECT_TRUE(codeBoxFocused());
    }
}

TEST_P(SaleScreenHeldOrdersTest, AReopenedDocumentAlwaysGetsAnEmptyInputLine) {
    seedOpenDocument(kFirst, QStringLiteral("08:00:00"), 12);
    seedOpenDocument(kSecond, QStringLiteral("09:00:00"), 3);
    seedOpenDocument(kThird, QStringLiteral("10:00:00"), 9);
    openScreen();
    const struct {
        Qt::Key key;
        QString number;
        int lines;
        int cursorRow;
    } cases[] = {
        // A long document too: a scan on its last line would write over that line.
        {Qt::Key_F11, kFirst, 13, 13},
        {Qt::Key_F12, kSecond, 4, 4},
        {Qt::Key_F12, kThird, 10, 10},
    };
    // The seeded counts 12, 3 and 9 each gain the input line, so kFirst shows 13 rows with the
    // cursor on row 13.
    for (const auto& c : cases) {
        press(c.key);
        SCOPED_TRACE(c.number.toStdString());
        expectReopened(c.number);
        const Rows shown = lines();
        ASSERT_EQ(shown.size(), c.lines);
        EXPECT_EQ(shown.last(), kEmptyLine);
        EXPECT_EQ(cursor(), qMakePair(c.cursorRow, 1));
    }
}

// Each test runs once per engine in kAllEngines, and engineName names each run.
INSTANTIATE_TEST_SUITE_P(Engines, SaleScreenHeldOrdersTest, kAllEngines, engineName);

}  // namespace
