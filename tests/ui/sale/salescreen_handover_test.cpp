/*
 * Tests the shift handover reached from the sale screen, run once for each engine in kAllEngines.
 * Each test sets up a callback for the modal handover dialog, opens the dialog with F6 or
 * BitBtn13, and lets the callback drive the dialog by keys or clicks. Afterwards the rows of
 * jiaoban_tab read by handovers(), the recorded messages and questions, and whether the program
 * ended show what the handover did.
 */
#include "operators/signon.h"
#include "ui/operators/tchange_option_frm.h"
#include "ui/sale/saledocumentscreen.h"

#include "support/recordinglog.h"

#include <QPushButton>

namespace {

using Rows = QList<QStringList>;

const QString kZhangMin = QStringLiteral("张敏");

// typeInto and pressIn send keys to whatever the dialog has focused. The scripts therefore follow
// the dialog's own focus moves after each Enter.
class SaleScreenHandoverTest : public SaleDocumentScreenTest {
protected:
    // Keys go to the control that has the focus in the dialog.
    static void typeInto(QWidget* dialog, const QString& text) {
        QTest::keyClicks(dialog->focusWidget(), text);
    }
    static void pressIn(QWidget* dialog, Qt::Key key) {
        QTest::keyClick(dialog->focusWidget(), key);
    }

    // Eight columns in the order selected; the Rows literals below compare cell by cell in that
    // order.
    Rows handovers() {
        return rows(
            QStringLiteral("select jab_option,jeb_option,jb_shoukuan,jb_xianjin,jb_memo,"
                           "jb_byje,byje,jb_hbyje from jiaoban_tab"));
    }
};

// 张敏 sells, hands the till to the administrator with F6 and the keyboard alone, and the
// program ends; at the next start 张敏 is refused and the administrator signs on.
TEST_P(SaleScreenHandoverTest, AHandoverEndsTheRunAndBindsTheNextSignOn) {
    openScreen(QStringLiteral("001"), QStringLiteral("123"));
    scan(QStringLiteral("6900001"));
    scan(QStringLiteral("6900002"));
    // Paying 10 for the two lines stores the sale, so F6 raises no unsaved-sale question. The
    // dialog then shows takings of 9.
    checkout([] { return payWhenAsked(QStringLiteral("10")); });

    QStringList shown;
    const auto answered = whenModalShows<Tchange_option_frm>([&shown](Tchange_option_frm* dialog) {
        for (const char* name : {"LabelOperator", "LabelTakings", "LabelFloat"}) {
            shown << dialog->findChild<QLabel*>(QString::fromLatin1(name))->text();
        }
        // 20 goes into the first focused field, then 5 after the successor is chosen. Both
        // reappear in the stored row next to the takings of 9.
        typeInto(dialog, QStringLiteral("20"));
        pressIn(dialog, Qt::Key_Return);
        auto* successors = dialog->findChild<QComboBox*>(QStringLiteral("ComboBox1"));
        // The walk also stops at the last entry, so a list without the administrator cannot loop
        // forever. The row check then fails instead.
        while (successors->currentText() != QStringLiteral("系统管理员") &&
               successors->currentIndex() + 1 < successors->count()) {
            pressIn(dialog, Qt::Key_Down);
        }
        pressIn(dialog, Qt::Key_Return);
        typeInto(dialog, QStringLiteral("5"));
        pressIn(dialog, Qt::Key_Return);
        pressIn(dialog, Qt::Key_Return);
        pressIn(dialog, Qt::Key_Return);
    });
    press(Qt::Key_F6);
    ASSERT_TRUE(*answered) << "no handover screen";
    EXPECT_EQ(shown, (QStringList{kZhangMin, "9", "0"}));
    EXPECT_EQ(folder->messages.shown,
              QStringList{QStringLiteral("交班成功!请重启后台软件进行销售操作!")});
    EXPECT_TRUE(folder->program.ended());
    EXPECT_EQ(handovers(), (Rows{{kZhangMin, kAdmin, "9", "20", "", "5", "11", "0"}}));

    // The next run.
    folder->program.endCalls = 0;
    folder->messages.clear();
    screen.reset();
    // A new screen on the same context stands for the next start of the program. Its sign-on
    // dialog appears when the screen is shown.
    screen = std::make_unique<Tfrm_sell_pos>(folder->context());
    whenSignOnShows([](TFrmUserLogin* login) {
        QLineEdit* number = login->findChild<QComboBox*>(QStringLiteral("ComboBox1"))->lineEdit();
        auto* password = login->findChild<QLineEdit*>(QStringLiteral("Edit3"));
        // Operator 001 with its password is refused, because the handover named the administrator.
        // The dialog stays open, and 888 with an empty password then signs on.
        QTest::keyClicks(number, QStringLiteral("001"));
        QTest::keyClick(number, Qt::Key_Return);
        QTest::keyClicks(password, QStringLiteral("123"));
        QTest::keyClick(password, Qt::Key_Return);
        // Refused: the sign-on stays for another operator.
        number->selectAll();
        QTest::keyClicks(number, QStringLiteral("888"));
        QTest::keyClick(number, Qt::Key_Return);
        password->clear();
        QTest::keyClick(password, Qt::Key_Return);
    });
    screen->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(screen->started());
    EXPECT_EQ(screen->OperatorName, kAdmin);
    // The only message is the refusal, and it names the administrator the shift was handed to.
    EXPECT_EQ(folder->messages.shown, QStringList{SignOn::shiftRefusedText(kAdmin)});
}

TEST_P(SaleScreenHandoverTest, TheButtonOpensTheHandoverAndClosingItChangesNothing) {
    openScreen();
    scan(QStringLiteral("6900001"));
    const auto answered = whenModalShows<Tchange_option_frm>([](Tchange_option_frm* dialog) {
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("RzBitBtn2")),
                          Qt::LeftButton);
    });
    // The log must exist before the click so it records whatever the click writes.
    RecordingLog log;
    QTest::mouseClick(control<QPushButton>("BitBtn13"), Qt::LeftButton);
    ASSERT_TRUE(*answered) << "no handover screen";
    EXPECT_EQ(folder->messages.questions.size(), 1);  // the unsaved line was asked about
    EXPECT_FALSE(log.all().contains(QStringLiteral("discarded"))) << "the sale is still there";
    EXPECT_TRUE(handovers().isEmpty());
    EXPECT_FALSE(folder->program.ended());
    EXPECT_EQ(lines().size(), 2);  // the sale goes on
    EXPECT_TRUE(codeBoxFocused());
}

// The handover ends the program: a sale not yet stored is asked about first, and No keeps it
// on the screen without opening the handover.
TEST_P(SaleScreenHandoverTest, AnUnsavedSaleIsAskedAboutBeforeTheHandoverOpens) {
    openScreen();
    scan(QStringLiteral("6900001"));
    // No to the unsaved-sale question; the handover callback never runs, which leaves the flag
    // false.
    folder->messages.answers = {false};
    const auto answered =
        whenModalShows<Tchange_option_frm>([](Tchange_option_frm* dialog) { dialog->reject(); });
    press(Qt::Key_F6);
    EXPECT_FALSE(*answered) << "the handover opened over an unsaved sale";
    EXPECT_EQ(folder->messages.questions.size(), 1);
    EXPECT_EQ(lines().size(), 2);
    EXPECT_FALSE(folder->program.ended());
}

INSTANTIATE_TEST_SUITE_P(Engines, SaleScreenHandoverTest, kAllEngines, engineName);

}  // namespace
