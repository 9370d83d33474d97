/*
 * Tests the dialog that recalls held orders. For one operator it lists the unapproved orders with
 * a POS number, ordered by their time, and lets the cashier recall one by double-click or Enter,
 * delete one with TBO19C or Alt+D, or leave with Escape or TBO6B. Each test seeds the same rows
 * through ProgramFolderFixture and opens the dialog with open(). It then drives the grid with real
 * mouse and key events and compares what the grid's model shows, what the two tables hold and what
 * messages were raised. The suite runs once per engine in kAllEngines.
 */
#include "ui/documents/tfrm_get_dang.h"

#include "data/database.h"
#include "data/tdata.h"
#include "support/programfolderfixture.h"
#include "support/ui/keywalk.h"
#include "support/ui/layoutchecks.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// kMorning's number sorts after kLater's, but its time (09:30) is earlier than kLater's (10:00),
// so only a list ordered by time shows kMorning first.
const QString kMorning = QStringLiteral("POS20240105090000");
// kLater owns two lines (P01, P02) and kMorning one (P02), so a delete of kLater must take both of
// its lines and leave kMorning's P02 line in place.
const QString kLater = QStringLiteral("POS20240105080000");

// Two held orders of 甲 whose numbers run against their times, one of 乙, and three rows of
// 甲 that are no held orders: approved, not a front-desk number.
const QString kHeldOrders = QStringLiteral(
    "INSERT INTO 销售主 (单号, 金额合计, 审核标志, 日期, 时间, 操作员) VALUES\n"
    " ('POS20240105080000', 12.5, '0', '2024-01-05', '2024-01-05 10:00:00', '甲'),\n"
    " ('POS20240105090000', 11, '0', '2024-01-05', '2024-01-05 09:30:00', '甲'),\n"
    " ('POS20240105070000', 3, '0', '2024-01-05', '2024-01-05 08:00:00', '乙'),\n"
    " ('POS20240105060000', 4, '1', '2024-01-05', '2024-01-05 07:00:00', '甲'),\n"
    " ('XS20240105050000', 5, '0', '2024-01-05', '2024-01-05 06:00:00', '甲');\n"
    "INSERT INTO 销售子 (序号, 单号, 编码) VALUES\n"
    " ('1', 'POS20240105080000', 'P01'),\n"
    " ('2', 'POS20240105080000', 'P02'),\n"
    " ('1', 'POS20240105090000', 'P02');\n");

// Owns the seeded program folder and the dialog under test; every helper reads the dialog through
// grid(), so helpers may be used only after open().
class TfrmGetDangTest : public EngineTest {
protected:
    // When the engine is skipped or the base setup failed, fixture stays null and no seeding is
    // tried; otherwise the rows are seeded before openData so the data module starts on them.
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        fixture = std::make_unique<ProgramFolderFixture>(engine());
        fixture->seed(kHeldOrders);
        fixture->openData();
    }

    // Used by looping tests: the old dialog is destroyed before the tables are emptied and
    // refilled, so each case starts from the same six headers and three lines, and the message log
    // holds only what that case raises.
    void reseed() {
        dialog.reset();
        fixture->seed(QStringLiteral("DELETE FROM 销售主;\nDELETE FROM 销售子;\n") + kHeldOrders);
        fixture->messages.clear();
    }

    // Replacing the unique_ptr destroys any dialog left from an earlier case; waiting for exposure
    // lays out the grid so visualRect and clicks land on real rows. The default operator 甲 has two
    // held orders.
    Tfrm_get_dang& open(const QString& operatorName = QStringLiteral("甲")) {
        dialog = std::make_unique<Tfrm_get_dang>(fixture->context(), operatorName);
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return *dialog;
    }

    // Looked up by object name; the helpers dereference the result unchecked, so a renamed grid
    // makes them crash rather than fail.
    QTableView* grid() { return dialog->findChild<QTableView*>(QStringLiteral("DBGridEh1")); }
    QToolButton* button(const char* name) {
        return dialog->findChild<QToolButton*>(QString::fromLatin1(name));
    }

    // Reads the display text of every cell as the model gives it, so numbers compare as shown,
    // e.g. 11 and 12.5 rather than stored decimals.
    QList<QStringList> listed() {
        QList<QStringList> rows;
        const QAbstractItemModel* model = grid()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            QStringList texts;
            for (int column = 0; column < model->columnCount(); ++column) {
                texts << model->index(row, column).data().toString();
            }
            rows << texts;
        }
        return rows;
    }

    QStringList headers() {
        QStringList texts;
        const QAbstractItemModel* model = grid()->model();
        for (int column = 0; column < model->columnCount(); ++column) {
            texts << model->headerData(column, Qt::Horizontal).toString();
        }
        return texts;
    }

    // What is stored, one row per record, every value as text.
    QList<QStringList> stored(const QString& sql) {
        // Runs on the dialog's own connection; a statement that fails yields no rows rather than
        // an error.
        QSqlQuery query = fixture->context().data->ADOConnection1().exec(sql);
        QList<QStringList> rows;
        while (query.next()) {
            QStringList row;
            for (int i = 0; i < query.record().count(); ++i) {
                row << query.value(i).toString();
            }
            rows << row;
        }
        return rows;
    }
    // Headers (number, approval flag) come first and lines (number, product code) after, each
    // sorted, so one list covers both tables; the expected lists in the tests follow this order.
    QList<QStringList> storedDocuments() {
        return stored(QStringLiteral("select 单号,审核标志 from 销售主 order by 单号")) +
               stored(QStringLiteral("select 单号,编码 from 销售子 order by 单号,编码"));
    }

    // Aims at the middle of the row's first cell, which lies inside the viewport once the dialog
    // is exposed.
    QPoint rowCentre(int row) {
        return grid()->visualRect(grid()->model()->index(row, 0)).center();
    }
    void clickAt(const QPoint& at) {
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, at);
    }
    // The press makes the row current; item views act on a double-click only after it.
    void doubleClickAt(const QPoint& at) {
        QTest::mousePress(grid()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(grid()->viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
    }
    // Keys go to the grid itself, not to whatever has focus, so arrow and Enter tests do not
    // depend on focus.
    void press(Qt::Key key) {
        QTest::keyClick(grid(), key);
        QApplication::processEvents();
    }

    // Declared before dialog, so the dialog, which was built from the fixture's context, is
    // destroyed first.
    std::unique_ptr<ProgramFolderFixture> fixture;
    std::unique_ptr<Tfrm_get_dang> dialog;
};

// 甲 sees kMorning then kLater (by time), without the approved order or the XS number; 乙 sees only
// its one order; 丙 sees nothing, so the current row is -1 instead of 0. No message may be raised
// on any opening.
TEST_P(TfrmGetDangTest, ListsTheOperatorsHeldOrdersByTime) {
    const struct {
        const char* operatorName;
        QList<QStringList> rows;
    } cases[] = {
        {"甲",
         {{kMorning, "11", "2024-01-05 09:30:00", "甲"},
          {kLater, "12.5", "2024-01-05 10:00:00", "甲"}}},
        {"乙", {{"POS20240105070000", "3", "2024-01-05 08:00:00", "乙"}}},
        {"丙", {}},
    };
    for (const auto& c : cases) {
        open(QString::fromUtf8(c.operatorName));
        EXPECT_EQ(dialog->windowTitle(), "取单");
        EXPECT_EQ(headers(), (QStringList{"单号", "金额合计", "时间", "操作员"}));
        EXPECT_EQ(listed(), c.rows) << c.operatorName;
        EXPECT_EQ(grid()->currentIndex().row(), c.rows.isEmpty() ? -1 : 0) << c.operatorName;
    }
    EXPECT_EQ(fixture->messages.all(), QStringList());
}

TEST_P(TfrmGetDangTest, TheListShowsWholeNumbersWithoutSidewaysScrolling) {
    open();
    QCoreApplication::processEvents();
    layoutchecks::saveScreenshot(dialog.get(), QStringLiteral("recall-list"));
    // The item delegate keeps the focus frame's margin and a pixel on either side of a text.
    const int margin = 2 * (grid()->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
    EXPECT_EQ(layoutchecks::clippedCells(grid(), margin), QStringList());
    EXPECT_EQ(layoutchecks::clippedTexts(dialog.get()), QStringList());
    EXPECT_EQ(layoutchecks::overlaps(dialog.get()), QStringList());
    EXPECT_FALSE(grid()->horizontalScrollBar()->isVisible());
    // The whole frame, title bar included, must fit the screen's available area.
    EXPECT_TRUE(dialog->screen()->availableGeometry().contains(dialog->frameGeometry()));
}

// Row 1 is kLater. Without interference it goes at once with both of its lines and no question; if
// another till approves it first, the delete is refused with an error and the header and lines
// stay. Either way the list is read again and only kMorning is left as the current row, and the
// dialog stays open without a choice.
TEST_P(TfrmGetDangTest, DeleteRemovesTheChosenHeldOrderAtOnceUnlessApprovedMeanwhile) {
    const struct {
        bool approvedMeanwhile;
        QStringList errors;
        QList<QStringList> stored;
    } cases[] = {
        {false,
         {},
         {{"POS20240105060000", "1"},
          {"POS20240105070000", "0"},
          {kMorning, "0"},
          {"XS20240105050000", "0"},
          {kMorning, "P02"}}},
        {true,
         {"此单据已被其他收银台审核，不能删除!"},
         {{"POS20240105060000", "1"},
          {"POS20240105070000", "0"},
          {kLater, "1"},
          {kMorning, "0"},
          {"XS20240105050000", "0"},
          {kLater, "P01"},
          {kLater, "P02"},
          {kMorning, "P02"}}},
    };
    for (const auto& c : cases) {
        reseed();
        open();
        clickAt(rowCentre(1));
        // Stops the case if the click missed row 1, since the delete acts on the current row.
        ASSERT_EQ(grid()->currentIndex().row(), 1);
        if (c.approvedMeanwhile) {
            // Another till settles the order while this list shows it.
            fixture->seed(QStringLiteral("UPDATE 销售主 SET 审核标志='1' WHERE 单号='") + kLater +
                          QStringLiteral("';\n"));
        }
        QTest::mouseClick(button("TBO19C"), Qt::LeftButton);

        EXPECT_EQ(fixture->messages.questions, QStringList()) << c.approvedMeanwhile;
        EXPECT_EQ(fixture->messages.errors, c.errors) << c.approvedMeanwhile;
        EXPECT_EQ(storedDocuments(), c.stored) << c.approvedMeanwhile;
        EXPECT_EQ(listed(), (QList<QStringList>{{kMorning, "11", "2024-01-05 09:30:00", "甲"}}));
        EXPECT_EQ(grid()->currentIndex().row(), 0);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_FALSE(dialog->documentChosen());
    }
}

// The header delete runs before the lines' statement fails, yet the header rows and the list come
// back unchanged, so the two deletes stand or fall together. No row is clicked, so the current row
// 0 (kMorning) is the one tried.
TEST_P(TfrmGetDangTest, DatabaseErrorOfTheDeleteIsReportedAndNothingIsDeleted) {
    const QString headerSql = QStringLiteral("select 单号,审核标志 from 销售主 order by 单号");
    const QList<QStringList> headersBefore = stored(headerSql);
    open();
    const QList<QStringList> listedBefore = listed();
    // The lines go second: the header's delete has already run when the statement fails.
    fixture->seed(QStringLiteral("DROP TABLE 销售子;\n"));
    QTest::mouseClick(button("TBO19C"), Qt::LeftButton);

    EXPECT_NE(fixture->messages.errors, QStringList());
    EXPECT_EQ(stored(headerSql), headersBefore);
    EXPECT_EQ(listed(), listedBefore);
    EXPECT_TRUE(dialog->isVisible());
}

// Each way reaches row 1 (kLater): the double-click directly, the keys by Down from row 0. Return
// and keypad Enter are both tried. Each accepts and hides the dialog and leaves kLater as
// RecalledDocNo, with no message.
TEST_P(TfrmGetDangTest, DoubleClickOrEnterRecallsTheCurrentHeldOrder) {
    const char* const ways[] = {"double-click", "Return", "Enter"};
    for (const char* way : ways) {
        open();
        const QString how = QString::fromLatin1(way);
        if (how == QStringLiteral("double-click")) {
            doubleClickAt(rowCentre(1));
        } else {
            press(Qt::Key_Down);
            press(how == QStringLiteral("Return") ? Qt::Key_Return : Qt::Key_Enter);
        }
        EXPECT_EQ(dialog->result(), QDialog::Accepted) << way;
        EXPECT_FALSE(dialog->isVisible()) << way;
        EXPECT_TRUE(dialog->documentChosen()) << way;
        EXPECT_EQ(dialog->RecalledDocNo(), kLater) << way;
    }
    EXPECT_EQ(fixture->messages.all(), QStringList());
}

// Down first makes kLater current, so an empty RecalledDocNo shows that leaving does not take the
// current row; the tables must be as before.
TEST_P(TfrmGetDangTest, EscapeAndExitCloseWithoutAChoice) {
    const char* const ways[] = {"Escape", "TBO6B"};
    const QList<QStringList> before = storedDocuments();
    for (const char* way : ways) {
        open();
        press(Qt::Key_Down);
        if (QString::fromLatin1(way) == QStringLiteral("Escape")) {
            press(Qt::Key_Escape);
        } else {
            QTest::mouseClick(button("TBO6B"), Qt::LeftButton);
        }
        EXPECT_EQ(dialog->result(), QDialog::Rejected) << way;
        EXPECT_FALSE(dialog->isVisible()) << way;
        EXPECT_FALSE(dialog->documentChosen()) << way;
        EXPECT_EQ(dialog->RecalledDocNo(), QString()) << way;
    }
    EXPECT_EQ(storedDocuments(), before);
}

// 丙 has no held orders, so there is no current row to recall or delete: all three ways leave the
// dialog open with no choice, no message and both tables unchanged.
TEST_P(TfrmGetDangTest, EmptyListIgnoresEnterDoubleClickAndDelete) {
    const char* const ways[] = {"Return", "double-click", "TBO19C"};
    const QList<QStringList> before = storedDocuments();
    for (const char* way : ways) {
        open(QStringLiteral("丙"));
        const QString how = QString::fromLatin1(way);
        if (how == QStringLiteral("Return")) {
            press(Qt::Key_Return);
        } else if (how == QStringLiteral("double-click")) {
            // A point near the top left of the empty viewport, where no row lies.
            doubleClickAt(QPoint(20, 10));
        } else {
            QTest::mouseClick(button("TBO19C"), Qt::LeftButton);
        }
        EXPECT_TRUE(dialog->isVisible()) << way;
        EXPECT_FALSE(dialog->documentChosen()) << way;
    }
    EXPECT_EQ(storedDocuments(), before);
    EXPECT_EQ(fixture->messages.all(), QStringList());
}

// By keys alone: Tab reaches the list and both buttons, each button has its letter; Alt+D
// deletes the current held order, the arrows and Enter recall another.
TEST_P(TfrmGetDangTest, TheListIsWalkedByKeysAlone) {
    open();
    // Activation is awaited so that focusWidget() reports what the cashier's keys would reach; the
    // grid must hold focus from the start.
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    ASSERT_EQ(QApplication::focusWidget(), grid());
    EXPECT_EQ(keywalk::unreachedByTab(dialog.get()).join(u' ').toStdString(), "");
    EXPECT_EQ(keywalk::withoutAccelerator(dialog.get()).join(u' ').toStdString(), "");
    // Focus is put back on the grid, wherever the key checks left it, so Alt+D acts on the list.
    grid()->setFocus();

    // The current row is 0 (kMorning) and no question is asked; the list is polled for up to 1000
    // ms until one row remains.
    QTest::keyClick(grid(), Qt::Key_D, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([this] { return listed().size() == 1; }, 1000));
    EXPECT_EQ(storedDocuments().count({kMorning, "0"}), 0);
    // Only kLater is left, so Down keeps it current and Return recalls it.
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    EXPECT_EQ(dialog->RecalledDocNo(), kLater);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

// Runs every test once per engine, each named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, TfrmGetDangTest, kAllEngines, engineName);

}  // namespace
