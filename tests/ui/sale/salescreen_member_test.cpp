/*
 * Tests member sales on the sale screen. Member discount is turned on by the check box or by the
 * "[[" and "<<" commands typed into the code box, and a card is looked up. Lines are priced at the
 * member level's factor, and the card and level are stored with the sale. A held member sale is
 * also brought back. SetUp seeds a 0.9 factor for 金卡 and a 毛巾 at 10 before opening the screen. The
 * fixture reads the five member fields as one list and types into the code box and card box. Shown
 * messages and questions are checked through folder->messages.
 */
#include "ui/sale/saledocumentscreen.h"

namespace {

using Rows = QList<QStringList>;

// Shown when the typed card is not found.
const QString kNotFound = QStringLiteral("没有找到此会员!");
// Shown when focus goes to the code box or the grid while member discount is on without a found
// card, and after a refused checkout.
const QString kCardWanted = QStringLiteral("请输入会员的卡号!");

// The member card 8001 of the document shop is a 金卡, and a 金卡 buys at 0.90; 毛巾 costs 10.00.
class SaleScreenMemberTest : public SaleDocumentScreenTest {
protected:
    void SetUp() override {
        SaleDocumentScreenTest::SetUp();
        // Nothing is seeded or opened when the base SetUp skipped or failed.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        // The 金卡 factor comes from this row: with 0.9, one 毛巾 at 10.00 sells for 9.00.
        folder->seed(
            QStringLiteral("INSERT INTO 会员活动 (会员类型, 折扣) VALUES ('金卡折扣', 0.9);"));
        // Arguments are code, name, unit, price and barcode; the tests scan the barcode 6900010.
        seedProduct(QStringLiteral("P10"), QStringLiteral("毛巾"), QStringLiteral("条"),
                    QStringLiteral("10"), QStringLiteral("6900010"));
        openScreen();
    }

    QCheckBox* memberBox() const { return control<QCheckBox>("CheckBox4"); }
    QLineEdit* cardBox() const { return control<QLineEdit>("Edit1"); }
    // Member discount on, name, level and factor as the screen shows them.
    QStringList member() const {
        // Order: discount state, card, name, level, factor; a card not found leaves the last three
        // empty.
        return {memberBox()->isChecked() ? "on" : "off", cardBox()->text(),
                control<QLineEdit>("Edit3")->text(), control<QLineEdit>("Edit4")->text(),
                control<QLineEdit>("Edit14")->text()};
    }
    bool cardBoxFocused() const { return screen->focusWidget() == cardBox(); }
    void typeCommand(const QString& command) {
        QTest::keyClicks(codeBox(), command);
        QTest::keyClick(codeBox(), Qt::Key_Return);
        // Lets the screen's queued handling of the command finish before the checks.
        QCoreApplication::processEvents();
    }
    void typeCard(const QString& card) {
        QTest::keyClicks(cardBox(), card);
        QTest::keyClick(cardBox(), Qt::Key_Return);
    }
};

TEST_P(SaleScreenMemberTest, AMemberSaleIsSoldAtTheLevelsFactorAndStoredWithCardAndLevel) {
    // Ticking the box empties the member fields and moves the focus to the enabled card box.
    QTest::mouseClick(memberBox(), Qt::LeftButton);
    EXPECT_EQ(member(), (QStringList{"on", "", "", "", ""}));
    EXPECT_TRUE(cardBoxFocused());
    EXPECT_TRUE(cardBox()->isEnabled());

    // Return in the card box looks the card up and sends the focus back to the code box.
    typeCard(QStringLiteral("8001"));
    EXPECT_EQ(member(), (QStringList{"on", "8001", "张三", "金卡", "0.90"}));
    EXPECT_TRUE(codeBoxFocused());

    // Quantity 2 at factor 0.90 gives 2 × 10.00 × 0.90 = 18.00, which is also the total.
    setQuantity(QStringLiteral("2"));
    scan(QStringLiteral("6900010"));
    EXPECT_EQ(lines()[0], (QStringList{"P10", "条", "2", "0.90", "10.00", "18.00", "毛巾", ""}));
    EXPECT_EQ(total(), QStringLiteral("18"));

    const QString saved = number();
    QString cardInDialog;
    // The cash dialog shows the card; exactly 18 is paid, so the sale completes.
    checkout([&cardInDialog] {
        return whenModalShows<Tfrm_xjshouk>([&cardInDialog](Tfrm_xjshouk* dialog) {
            cardInDialog = dialog->findChild<QLineEdit*>(QStringLiteral("Edit3"))->text();
            auto* paid = dialog->findChild<QLineEdit*>(QStringLiteral("Edit2"));
            paid->selectAll();
            QTest::keyClicks(paid, QStringLiteral("18"));
            QTest::keyClick(paid, Qt::Key_Return);
        });
    });
    EXPECT_EQ(cardInDialog, QStringLiteral("8001"));
    // 发票号 holds the card number; 审核标志 1 marks the sale as done.
    EXPECT_EQ(
        rows(QStringLiteral("select 发票号,金额合计,审核标志 from 销售主 where 单号=?"), {saved}),
        (Rows{{"8001", "18", "1"}}));
    // Each line keeps the factor in 进率 and the level in 客户编码.
    EXPECT_EQ(rows(QStringLiteral("select 编码,件数量,进率,件售价,金额,客户编码 from 销售子 "
                                  "where 单号=?"),
                   {saved}),
              (Rows{{"P10", "2", "0.9", "10", "18", "金卡"}}));
    // The receivable record keeps the card in 订单号 and the member's name in 客户名称.
    EXPECT_EQ(
        rows(QStringLiteral("select 订单号,客户名称 from 销售应收款表 where 处理单据=?"), {saved}),
        (Rows{{"8001", "张三"}}));

    // The next sale starts with the same member and factor.
    EXPECT_EQ(lines(), Rows{QStringList(8)});
    EXPECT_EQ(member(), (QStringList{"on", "8001", "张三", "金卡", "0.90"}));
    EXPECT_TRUE(cardBox()->isEnabled());
    setQuantity(QStringLiteral("1"));
    scan(QStringLiteral("6900010"));
    EXPECT_EQ(lines()[0], (QStringList{"P10", "条", "1", "0.90", "10.00", "9.00", "毛巾", ""}));
    // The whole member sale runs without a single message or question.
    EXPECT_TRUE(folder->messages.all().isEmpty())
        << folder->messages.all().join(u'\n').toStdString();
}

TEST_P(SaleScreenMemberTest, AnUnknownCardKeepsMemberDiscountOnAndTheCardBoxAsking) {
    scan(QStringLiteral("6900010"));
    // "[[9999" turns member discount on with an unknown card, and the code box is emptied of the
    // command.
    typeCommand(QStringLiteral("[[9999"));
    EXPECT_EQ(folder->messages.shown, QStringList{kNotFound});
    EXPECT_EQ(member(), (QStringList{"on", "9999", "", "", ""}));
    EXPECT_TRUE(cardBoxFocused());
    EXPECT_EQ(codeBox()->text(), QString());

    // Back to the code box or the grid, the card is asked for again; the function keys work
    // in the card box too (F2 asks before the sale goes, and No keeps it).
    folder->messages.clear();
    codeBox()->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(folder->messages.shown, QStringList{kCardWanted});
    EXPECT_TRUE(cardBoxFocused());
    clickCell(1, SaleLines::Quantity);
    QCoreApplication::processEvents();
    EXPECT_EQ(folder->messages.shown, (QStringList{kCardWanted, kCardWanted}));
    EXPECT_TRUE(cardBoxFocused());
    // No to F2's question keeps the scanned line and the blank line below it.
    folder->messages.answers = {false};
    QTest::keyClick(cardBox(), Qt::Key_F2);
    QCoreApplication::processEvents();
    EXPECT_EQ(folder->messages.questions.size(), 1);
    EXPECT_EQ(lines().size(), 2);

    // Checkout without a member stores nothing; the code box focused after it asks again.
    folder->messages.clear();
    // F8 refuses the sale for the missing member; the card message follows when the code box is
    // focused again.
    press(Qt::Key_F8);
    EXPECT_EQ(folder->messages.shown,
              (QStringList{QStringLiteral("请输入会员姓名!"), kCardWanted}));
    EXPECT_EQ(rows(QStringLiteral("select count(*) from 销售主")), Rows{{"0"}});
    EXPECT_TRUE(cardBoxFocused());

    // The line entered before the member keeps its full price.
    folder->messages.clear();
    cardBox()->selectAll();
    typeCard(QStringLiteral("8001"));
    EXPECT_EQ(member(), (QStringList{"on", "8001", "张三", "金卡", "0.90"}));
    // Finding the card later does not reprice the line entered before it; the line stays at factor
    // 1.00.
    EXPECT_EQ(lines()[0][3], QStringLiteral("1.00"));
    EXPECT_TRUE(folder->messages.all().isEmpty());
}

TEST_P(SaleScreenMemberTest, CommandsSwitchTheMemberAndTypingForgetsIt) {
    typeCommand(QStringLiteral("[[8001"));
    EXPECT_EQ(member(), (QStringList{"on", "8001", "张三", "金卡", "0.90"}));
    EXPECT_TRUE(codeBoxFocused());

    // Ticking again by "<<" empties the boxes and asks for a card.
    typeCommand(QStringLiteral("<<"));
    EXPECT_EQ(member(), (QStringList{"on", "", "", "", ""}));
    EXPECT_TRUE(cardBoxFocused());

    // The spaces around the card are dropped before the lookup.
    typeCard(QStringLiteral(" 8001 "));
    EXPECT_EQ(member(), (QStringList{"on", "8001", "张三", "金卡", "0.90"}));
    // Any edit of the card forgets the looked-up member until Return looks it up again.
    QTest::keyClick(cardBox(), Qt::Key_Backspace);
    EXPECT_EQ(member(), (QStringList{"on", "800", "", "", ""}));
    QTest::keyClicks(cardBox(), QStringLiteral("1"));
    QTest::keyClick(cardBox(), Qt::Key_Return);
    EXPECT_EQ(member(), (QStringList{"on", "8001", "张三", "金卡", "0.90"}));

    // "[[" with no card turns member discount off, empties the fields and disables the card box.
    typeCommand(QStringLiteral("[["));
    EXPECT_EQ(member(), (QStringList{"off", "", "", "", ""}));
    EXPECT_FALSE(cardBox()->isEnabled());
    EXPECT_TRUE(codeBoxFocused());
    scan(QStringLiteral("6900010"));
    // With member discount off, the factor is back to 1.00.
    EXPECT_EQ(lines()[0][3], QStringLiteral("1.00"));
    EXPECT_TRUE(folder->messages.all().isEmpty())
        << folder->messages.all().join(u'\n').toStdString();
}

TEST_P(SaleScreenMemberTest, AHeldMemberSaleComesBackWithItsCardToBeLookedUpAgain) {
    typeCommand(QStringLiteral("[[8001"));
    scan(QStringLiteral("6900010"));
    // The held document keeps the card in 发票号.
    press(Qt::Key_F10);
    const Rows held = rows(QStringLiteral("select 单号,发票号 from 销售主"));
    ASSERT_EQ(held.size(), 1);
    EXPECT_EQ(held[0][1], QStringLiteral("8001"));

    typeCommand(QStringLiteral("[["));
    // Return in the recall grid picks the first listed document; the flag records that the dialog
    // appeared.
    const auto recalled = whenModalShows<Tfrm_get_dang>([](Tfrm_get_dang* dialog) {
        QTest::keyClick(dialog->findChild<QWidget*>(QStringLiteral("DBGridEh1")), Qt::Key_Return);
    });
    press(Qt::Key_F9);
    EXPECT_TRUE(*recalled);
    EXPECT_EQ(number(), held[0][0]);
    // The recalled card returns to the card box without a lookup: discount stays off, with no
    // name, level or factor.
    EXPECT_EQ(member(), (QStringList{"off", "8001", "", "", ""}));
}

// Runs every test once per engine, named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, SaleScreenMemberTest, kAllEngines, engineName);

}  // namespace
