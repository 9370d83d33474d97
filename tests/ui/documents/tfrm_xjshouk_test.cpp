/*
 * Tests the settlement dialog Tfrm_xjshouk. It shows the amount due and takes either a typed
 * amount paid or a member card, showing the change and echoing amounts to the customer display. On
 * confirmation it writes the payment note, hands a SettlementRequest to its Book callback, and
 * only then prints the receipt and opens the drawer. SettlementRig wires a seeded account set, a
 * pseudo-terminal as the display's port, a FIFO as the drawer port and a PDF path as the printer.
 * By default it records each booking request as a line of text. Tests drive keys through the focus
 * widget and check widgets, bytes on the ports, files written and messages raised. Most run on
 * SQLite; Tfrm_xjshoukEngineTest repeats database-touching cases on every engine.
 */
#include "ui/documents/tfrm_xjshouk.h"
#include "support/ui/namedchild.h"

#include "data/database.h"
#include "data/dberror.h"
#include "data/storedvalues.h"
#include "data/tdata.h"
#include "devices/customerdisplay.h"
#include "documents/completedsale.h"
#include "documents/documentstation.h"
#include "documents/paymentnote.h"
#include "documents/productrecord.h"
#include "documents/receiptfile.h"
#include "documents/saledocumenterror.h"
#include "documents/saledocumentwriter.h"
#include "platform/gbk.h"
#include "platform/numbers.h"
#include "platform/profilefile.h"
#include "salemodel/salelines.h"
#include "salemodel/salerecord.h"
#include "settings/possettings.h"
#include "support/fifoport.h"
#include "support/programfolderfixture.h"
#include "support/pseudoterminal.h"
#include "support/salelinecells.h"
#include "support/ui/keywalk.h"
#include "support/ui/layoutchecks.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace {

// The document number passed in every SettlementInputs and returned by record() as the booked
// number.
const QString kNumber = QStringLiteral("POS20240105143025");
// The message texts are compared literally against the fixture's message log.
const QString kPaidTooLittle = QStringLiteral("所收款不能小于应收金额!");
const QString kCardTooLow = QStringLiteral("会员卡账号余额不足!请充值");
const QString kNoAccount = QStringLiteral("收款去向不能为空!请先设置->商场POS资料!");
const QString kBookingRefused =
    QStringLiteral("本单收款未能入账，小票未打印，钱箱未打开。\n原因：%1\n请重试或取消。");
const QString kReceiptNotPrinted = QStringLiteral("本单已收款入账，但小票未能打印!");
// The exact bytes the drawer port must receive when the drawer is opened; compared as hex so a
// mismatch prints readably.
const QByteArray kPulse("\x1B\x70\x00\x3C\xFF", 5);

// Two cards with a stored value, one with a balance that is not a number (only SQLite keeps
// such a text in a numeric column), and a product to sell.
const QString kShop = QStringLiteral(R"(
INSERT INTO 会员 (卡号, 持卡人姓名, 电话, 会员售价, 购物目的, 邮编)
VALUES ('8001', '张三', '13800000000', '金卡', 100, 10);
INSERT INTO 会员 (卡号, 持卡人姓名, 电话, 会员售价, 购物目的, 邮编)
VALUES ('8002', '李四', '13900000000', '银卡', 10, 0);
INSERT INTO 商品 (编码, 品名, 单位, 进价, 售价, 淘汰否, 大包装, 小包装, 柜组, 换算数, 积分)
VALUES ('P02', '面包', '个', 3, 5, '否', '', 1, '', '', 0);
UPDATE 银行帐户表 SET 期未额 = 1000 WHERE 账户名称 = '现金';
)");

// In these tests mode '2' goes with the amount due sent on opening, '3' with each paid text typed
// and '4' with the change sent on confirmation.
QByteArray frames(const QByteArray& value, char mode) {
    return displayFrames(value, mode);
}

// One line per booking request, e.g. due 25, paid 30, account 现金 and no card give "due 25 paid 30
// into 现金 card no " with a trailing blank where the empty card number goes.
QString describe(const SettlementRequest& r) {
    return QStringLiteral("due %1 paid %2 into %3 card %4 %5")
        .arg(num::general(r.due), r.paidText, r.account, r.cardPayment ? "yes" : "no", r.cardNo);
}

// A file that cannot be opened reads as "<missing>", so startsWith checks fail on it instead of
// comparing against nothing.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The account set with its data module, the pole display on a pseudo-terminal (COM1), the
// drawer port on a named pipe (LPT1), and a checkout that records what it is asked to book.
class SettlementRig {
public:
    // Seeds before openData. COM1's path is set in the station settings before the display is
    // built and opened with com_init(1, 2400), so its frames reach the pseudo-terminal. LPT1
    // points at a FIFO whose bytes take() returns. The printer is a PDF file in the program
    // folder.
    explicit SettlementRig(Engine engine) : folder(engine) {
        folder.seed(kShop);
        folder.openData();
        station().com[0] = line.path();
        display = std::make_unique<CustomerDisplay>(station());
        display->com_init(1, 2400);
        drawer = std::make_unique<FifoPort>(folder.programFolder() + QStringLiteral("lpt1"));
        station().lpt[0] = drawer->path();
        station().printer = folder.programFolder() + QStringLiteral("receipt.pdf");
    }

    StationSettings& station() { return folder.context().station; }
    // Payment note, receipt body and settings file all live in the demo folder, the account set
    // the dialog works in.
    QString accountSetFile(const QString& name) const { return folder.demoFolder() + name; }

    // Writes one key of the POS settings file; each test that changes a setting does so before it
    // opens the dialog.
    void setting(const QString& key, const QString& value) {
        ProfileFile(accountSetFile(posset::kFileName)).write(posset::kSection, key, value);
    }

    // num::parse(...).value() throws on a due text that is no number, so only numeric texts may be
    // passed; the default is 25 into 现金 with the display on.
    SettlementInputs inputs(const QString& due = QStringLiteral("25")) {
        SettlementInputs in;
        in.due = num::parse(due).value();
        in.SettlementDocNo = kNumber;
        in.account = QStringLiteral("现金");
        in.displayEnabled = true;
        in.display = display.get();
        return in;
    }

    // An empty Book is replaced by record(), so tests see each request in requests. A new dialog
    // replaces and destroys the previous one, which lets a loop reopen per case.
    Tfrm_xjshouk& open(const SettlementInputs& in, Tfrm_xjshouk::Book book = {}) {
        if (!book) {
            book = [this](const SettlementRequest& request) { return record(request); };
        }
        dialog = std::make_unique<Tfrm_xjshouk>(folder.context(), in, std::move(book));
        dialog->show();
        dialog->activateWindow();
        // On a real display the window is active only once the server says so.
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return *dialog;
    }

    // The request is noted before refusal() runs, so a booking that throws still counts. Two
    // refused attempts and one that goes through leave three entries. The reply carries a fixed
    // receipt code, the requested account and kNumber.
    SettlementBooked record(const SettlementRequest& request) {
        requests << describe(request);
        if (refusal) {
            refusal();
        }
        return {QStringLiteral("SK20240105143100"), request.account, QString(), kNumber};
    }

    template <typename T>
    T* child(const char* name) {
        // Found by object name among the dialog's children.
        return namedChild<T>(dialog.get(), name);
    }
    QLineEdit* paidBox() { return child<QLineEdit>("Edit2"); }
    QLabel* changeLabel() { return child<QLabel>("Label4"); }
    QCheckBox* cardPayment() { return child<QCheckBox>("CheckBox1"); }
    QLineEdit* box(const char* name) { return child<QLineEdit>(name); }
    QToolButton* confirmButton() { return child<QToolButton>("LbSpeedButton3"); }

    // Keys go wherever the focus is, as the cashier's keyboard sends them.
    void type(const QString& text) {
        QTest::keyClicks(QApplication::focusWidget(), text);
        QApplication::processEvents();
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        QApplication::processEvents();
    }
    void clickConfirm() {
        QTest::mouseClick(confirmButton(), Qt::LeftButton);
        QApplication::processEvents();
    }

    // Settled means SettledFlag 1, an accepted result and a hidden window; stillOpen means flag 0
    // and still shown, as after a refused confirmation.
    bool settled() const {
        return dialog->SettledFlag == 1 && dialog->result() == QDialog::Accepted &&
               !dialog->isVisible();
    }
    bool stillOpen() const { return dialog->SettledFlag == 0 && dialog->isVisible(); }

    // Members are destroyed in reverse order: the dialog first, then the display and drawer, then
    // the pseudo-terminal, and the account set last.
    ProgramFolderFixture folder;
    PseudoTerminal line;
    std::unique_ptr<FifoPort> drawer;
    std::unique_ptr<CustomerDisplay> display;
    QStringList requests;
    // When set, record() calls it after noting the request; the tests give it a function that
    // throws, to stand for a refused booking.
    std::function<void()> refusal;
    std::unique_ptr<Tfrm_xjshouk> dialog;
};

// A fresh rig, on SQLite, for every test.
class Tfrm_xjshoukTest : public ::testing::Test {
protected:
    SettlementRig rig{Engine::Sqlite};
};

// Database-touching behaviour runs on every engine.
class Tfrm_xjshoukEngineTest : public EngineTest {
protected:
    // The rig is built only when the engine runs and setup has not failed; otherwise it stays
    // null.
    void SetUp() override {
        EngineTest::SetUp();
        if (!IsSkipped() && !HasFatalFailure()) {
            rig = std::make_unique<SettlementRig>(engine());
        }
    }
    std::unique_ptr<SettlementRig> rig;
};

// Opening sends the due 25 to the display. Typing 30 sends one frame per keystroke ("3", then
// "30") and shows change 30 - 25 = 5. Enter sends the change. The note starts with the GBK text of
// the paid and change line and CRLF. One request is booked, and the receipt code and destination
// come from record().
TEST_F(Tfrm_xjshoukTest, CashierTypesWhatIsPaidAndEnterSettles) {
    rig.open(rig.inputs());
    EXPECT_EQ(rig.child<QLabel>("Edit1")->text(), QStringLiteral("25"));
    // readThrough returns every byte up to and including the given frames, so any extra frame sent
    // before them makes the comparison fail.
    EXPECT_EQ(rig.line.readThrough(frames("25", '2')).toHex(' '), frames("25", '2').toHex(' '));
    ASSERT_EQ(QApplication::focusWidget(), rig.paidBox());

    rig.type(QStringLiteral("30"));
    EXPECT_EQ(rig.paidBox()->text(), QStringLiteral("30"));
    EXPECT_EQ(rig.changeLabel()->text(), QStringLiteral("5"));
    const QByteArray typed = frames("3", '3') + frames("30", '3');
    EXPECT_EQ(rig.line.readThrough(frames("30", '3')).toHex(' '), typed.toHex(' '));

    rig.press(Qt::Key_Return);
    EXPECT_EQ(rig.line.readThrough(frames("5", '4')).toHex(' '), frames("5", '4').toHex(' '));
    EXPECT_TRUE(fileBytes(rig.accountSetFile(PaymentNote::kFileName))
                    .startsWith(gbk::encode(QStringLiteral("收款： 30 找零：5")) + "\r\n"));
    EXPECT_EQ(rig.requests, QStringList{QStringLiteral("due 25 paid 30 into 现金 card no ")});
    EXPECT_TRUE(rig.settled());
    EXPECT_EQ(rig.dialog->ReceiptCode, QStringLiteral("SK20240105143100"));
    EXPECT_EQ(rig.dialog->PayDestination, QStringLiteral("现金"));
    EXPECT_EQ(rig.folder.messages.all(), QStringList());
}

TEST_F(Tfrm_xjshoukTest, LargeAmountsShowWholeWithoutOverlaps) {
    // A due of 123456.78, a paid 200000.5 and the card box checked give the widest texts the
    // layout must hold.
    rig.open(rig.inputs(QStringLiteral("123456.78")));
    rig.type(QStringLiteral("200000.5"));
    rig.cardPayment()->setChecked(true);
    QApplication::processEvents();
    layoutchecks::saveScreenshot(rig.dialog.get(), QStringLiteral("settlement"));
    EXPECT_EQ(layoutchecks::clippedTexts(rig.dialog.get()), QStringList());
    EXPECT_EQ(layoutchecks::overlaps(rig.dialog.get()), QStringList());
    EXPECT_EQ(layoutchecks::smallText(rig.dialog.get()).join(u'\n').toStdString(), "");
    EXPECT_TRUE(rig.dialog->screen()->availableGeometry().contains(rig.dialog->frameGeometry()));
}

// By keys alone: Tab goes from the paid box to "使用会员卡支付" (the paid box once swallowed it)
// and on to every control, each button has its letter, and a card pays with Tab, Space, the
// card number and Alt+O, which checks the card as the mouse press does.
TEST_F(Tfrm_xjshoukTest, TheDialogIsWalkedByKeysAlone) {
    // The first opening only serves the key walk; each card case below opens a fresh dialog.
    rig.open(rig.inputs());
    EXPECT_EQ(keywalk::unreachedByTab(rig.dialog.get()).join(u' ').toStdString(), "");
    EXPECT_EQ(keywalk::withoutAccelerator(rig.dialog.get()).join(u' ').toStdString(), "");
    const struct {
        const char* card;
        QStringList said;
        QStringList booked;
    } cases[] = {
        {"8002", {kCardTooLow}, {}},
        {"8001", {}, {QStringLiteral("due 25 paid 25 into 现金 card yes 8001")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.card);
        rig.folder.messages.clear();
        rig.open(rig.inputs());
        // Tab from the paid box reaches the card check box; Space checks it and moves focus to the
        // card number box Edit3.
        rig.press(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), rig.cardPayment());
        rig.press(Qt::Key_Space);
        ASSERT_TRUE(rig.cardPayment()->isChecked());
        ASSERT_EQ(QApplication::focusWidget(), rig.box("Edit3"));
        rig.type(QString::fromLatin1(c.card));
        // Alt+O confirms. Card 8002 holds 10, below the due 25, so kCardTooLow is shown and
        // nothing is booked. Card 8001 holds 100 and books the due amount as paid. The wait is up
        // to 500 ms for a request.
        rig.press(Qt::Key_O, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !rig.requests.isEmpty(); }, 500) ==
                    !c.booked.isEmpty());
        EXPECT_EQ(rig.folder.messages.all(), c.said);
        EXPECT_EQ(rig.requests, c.booked);
        EXPECT_EQ(rig.settled(), !c.booked.isEmpty());
    }
}

TEST_F(Tfrm_xjshoukTest, PaidBoxTakesDigitsAndOnePointOnly) {
    // A stroke with no key types its text; one with a key presses that key with its modifiers.
    struct Stroke {
        QString text;
        Qt::Key key = Qt::Key_unknown;
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    };
    struct Case {
        const char* what;
        QString due;
        QList<Stroke> strokes;
        QString paid;
        QString change;
    };
    // Traces: "12.5.0" keeps "12.50", change 12.5 - 25 = -12.5. "319" then Backspace gives "31";
    // Left puts the cursor before "1"; Delete removes it; "0" gives "30". "10.1" with due 10 shows
    // change 0.1. Ctrl+V with "12" on the clipboard leaves "3" and change 3 - 25 = -22.
    const Case cases[] = {
        {"digits replace the 0 shown", "25", {{"30"}}, "30", "5"},
        {"letters, signs and blanks are dropped", "25", {{"a-3+b 0,"}}, "30", "5"},
        {"a second point is dropped", "25", {{"12.5.0"}}, "12.50", "-12.5"},
        {"Backspace and Delete erase",
         "25",
         {{"319"}, {{}, Qt::Key_Backspace}, {{}, Qt::Key_Left}, {{}, Qt::Key_Delete}, {"0"}},
         "30",
         "5"},
        {"a decimal change keeps its digits", "10", {{"10.1"}}, "10.1", "0.1"},
        {"paste is refused", "25", {{"3"}, {{}, Qt::Key_V, Qt::ControlModifier}}, "3", "-22"},
    };
    // Set once before the loop so Ctrl+V has digits to offer; the unchanged "3" shows the paste is
    // refused, not filtered.
    QApplication::clipboard()->setText(QStringLiteral("12"));
    for (const Case& c : cases) {
        SettlementInputs in = rig.inputs(c.due);
        // The display is turned off; these cases check only the box and the change label.
        in.displayEnabled = false;
        rig.open(in);
        for (const Stroke& stroke : c.strokes) {
            if (stroke.key == Qt::Key_unknown) {
                rig.type(stroke.text);
            } else {
                rig.press(stroke.key, stroke.modifiers);
            }
        }
        EXPECT_EQ(rig.paidBox()->text(), c.paid) << c.what;
        EXPECT_EQ(rig.changeLabel()->text(), c.change) << c.what;
    }
}

// A paid text that is no number shows no change and sends nothing: the next frames on the line
// are those of the next number typed.
TEST_F(Tfrm_xjshoukTest, NoNumberNoChangeAndNothingSent) {
    rig.open(rig.inputs());
    // Drains the due frames sent on opening, so the next readThrough sees only what follows.
    rig.line.readThrough(frames("25", '2'));
    // Backspace erases the single character the box starts with and leaves it empty.
    rig.press(Qt::Key_Backspace);
    EXPECT_EQ(rig.paidBox()->text(), QString());
    EXPECT_EQ(rig.changeLabel()->text(), QStringLiteral("0"));
    rig.type(QStringLiteral("."));
    EXPECT_EQ(rig.changeLabel()->text(), QStringLiteral("0"));
    rig.press(Qt::Key_Backspace);
    rig.type(QStringLiteral("4"));
    // "4" against the due 25 gives change 4 - 25 = -21, and "4" is the first text sent since the
    // due.
    EXPECT_EQ(rig.changeLabel()->text(), QStringLiteral("-21"));
    EXPECT_EQ(rig.line.readThrough(frames("4", '3')).toHex(' '), frames("4", '3').toHex(' '));
}

TEST_F(Tfrm_xjshoukTest, EnterSettlesOnlyWhatCoversTheDueAmount) {
    struct Case {
        const char* what;
        QString paid;
        QStringList shown;
        bool settled;
    };
    // Backspace first empties the box so that the typed text is all it holds. 20 is refused with
    // kPaidTooLittle; 25 exactly settles; an empty box and a lone point do nothing and say
    // nothing.
    const Case cases[] = {
        {"too little", "20", {kPaidTooLittle}, false},
        {"exactly the amount due", "25", {}, true},
        {"an empty box", "", {}, false},
        {"a point alone", ".", {}, false},
    };
    for (const Case& c : cases) {
        rig.requests.clear();
        rig.folder.messages.clear();
        rig.open(rig.inputs());
        rig.press(Qt::Key_Backspace);
        rig.type(c.paid);
        rig.press(Qt::Key_Return);
        EXPECT_EQ(rig.folder.messages.all(), c.shown) << c.what;
        EXPECT_EQ(rig.requests.size() == 1, c.settled) << c.what;
        EXPECT_EQ(rig.settled(), c.settled) << c.what;
        if (!c.settled) {
            EXPECT_TRUE(rig.stillOpen()) << c.what;
            // A refused confirmation hands focus back to the paid box for another try.
            EXPECT_EQ(QApplication::focusWidget(), rig.paidBox()) << c.what;
        }
    }
}

// The checkout runs the dialog modally and reads SettledFlag after exec().
TEST_F(Tfrm_xjshoukTest, EscapeAndCancelCloseWithoutSettling) {
    // The first way presses Escape in the paid box, the second clicks LbSpeedButton1.
    const std::function<void(Tfrm_xjshouk*)> leave[] = {
        [](Tfrm_xjshouk* dialog) {
            QTest::keyClick(dialog->findChild<QLineEdit*>(QStringLiteral("Edit2")), Qt::Key_Escape);
        },
        [](Tfrm_xjshouk* dialog) {
            QTest::mouseClick(dialog->findChild<QToolButton*>(QStringLiteral("LbSpeedButton1")),
                              Qt::LeftButton);
        },
    };
    for (const auto& way : leave) {
        // Built on the stack and run with exec(), as the checkout does, instead of through
        // rig.open().
        Tfrm_xjshouk dialog(rig.folder.context(), rig.inputs(),
                            [&](const SettlementRequest& r) { return rig.record(r); });
        // The zero timer fires inside exec()'s own event loop. It finds the modal dialog, types 30
        // and leaves it by this way; an ASSERT failing here only returns from the lambda.
        QTimer::singleShot(0, qApp, [way] {
            auto* modal = qobject_cast<Tfrm_xjshouk*>(QApplication::activeModalWidget());
            ASSERT_NE(modal, nullptr);
            QTest::keyClicks(modal->findChild<QLineEdit*>(QStringLiteral("Edit2")), "30");
            way(modal);
        });
        EXPECT_EQ(dialog.exec(), QDialog::Rejected);
        EXPECT_EQ(dialog.SettledFlag, 0);
    }
    EXPECT_EQ(rig.requests, QStringList());
    // Nothing is booked and no payment note file exists, so leaving writes nothing even after an
    // amount was typed.
    EXPECT_FALSE(QFile::exists(rig.accountSetFile(PaymentNote::kFileName)));
}

TEST_P(Tfrm_xjshoukEngineTest, CardBoxShowsTheMemberOfTheCardNumber) {
    SettlementInputs in = rig->inputs();
    // The given card number carries blanks; the member is still found, and Edit3 later shows
    // "8001" without them.
    in.cardNo = QStringLiteral(" 8001 ");
    rig->open(in);
    const auto member = [this] {
        return QStringList{rig->box("Edit5")->text(), rig->box("Edit4")->text(),
                           rig->box("Edit6")->text()};
    };
    // Member fields are filled on opening while Edit3 stays disabled: Edit5, Edit4 (the stored
    // value, 100) and Edit6.
    EXPECT_EQ(member(), (QStringList{"张三", "100", "13800000000"}));
    EXPECT_FALSE(rig->cardPayment()->isChecked());
    EXPECT_FALSE(rig->box("Edit3")->isEnabled());

    rig->cardPayment()->click();
    EXPECT_TRUE(rig->box("Edit3")->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), rig->box("Edit3"));
    EXPECT_EQ(rig->box("Edit3")->text(), QStringLiteral("8001"));

    // Ctrl+A selects the card number so the typing replaces it. Each keystroke looks the card up
    // again: "8002" finds the other member, and "80029" finds none, which shows empty, "0", empty.
    rig->press(Qt::Key_A, Qt::ControlModifier);
    rig->type(QStringLiteral("8002"));
    EXPECT_EQ(member(), (QStringList{"李四", "10", "13900000000"}));
    rig->type(QStringLiteral("9"));
    EXPECT_EQ(member(), (QStringList{"", "0", ""}));

    rig->press(Qt::Key_A, Qt::ControlModifier);
    rig->type(QStringLiteral("8001"));
    // Unchecking disables and empties Edit3 and clears the member fields, though "8001" was typed
    // just before.
    rig->cardPayment()->click();
    EXPECT_FALSE(rig->box("Edit3")->isEnabled());
    EXPECT_EQ(rig->box("Edit3")->text(), QString());
    EXPECT_EQ(member(), (QStringList{"", "0", ""}));
    EXPECT_EQ(rig->folder.messages.all(), QStringList());
}

// The card pays the amount due when it holds it; a card short of it stops the confirmation,
// whether the cashier clicks 确 认 or presses Enter on a typed amount.
TEST_P(Tfrm_xjshoukEngineTest, CardPaysTheDueAmountWhenItHoldsIt) {
    struct Case {
        const char* what;
        QString card;
        bool byMouse;
        QStringList shown;
        QStringList booked;
    };
    // Card 8002 holds 10 and 8001 holds 100, against a due of 25; the card pays the due, so "paid
    // 25" is booked though 30 was typed.
    const Case cases[] = {
        {"balance 10, mouse", "8002", true, {kCardTooLow}, {}},
        {"balance 100, mouse", "8001", true, {}, {"due 25 paid 25 into 现金 card yes 8001"}},
        {"balance 10, Enter", "8002", false, {kCardTooLow}, {}},
        {"balance 100, Enter", "8001", false, {}, {"due 25 paid 25 into 现金 card yes 8001"}},
    };
    for (const Case& c : cases) {
        rig->requests.clear();
        rig->folder.messages.clear();
        SettlementInputs in = rig->inputs();
        in.cardNo = c.card;
        rig->open(in);
        rig->type(QStringLiteral("30"));
        rig->cardPayment()->click();
        if (c.byMouse) {
            rig->clickConfirm();
        } else {
            // Focus goes back to the paid box, since checking the card moved it to Edit3, and
            // Enter confirms from there.
            rig->paidBox()->setFocus();
            rig->press(Qt::Key_Return);
        }
        EXPECT_EQ(rig->folder.messages.all(), c.shown) << c.what;
        EXPECT_EQ(rig->requests, c.booked) << c.what;
        if (c.booked.isEmpty()) {
            EXPECT_TRUE(rig->stillOpen()) << c.what;
            // A refused card leaves the typed 30 in place, while a settled card payment shows
            // change 0.
            EXPECT_EQ(rig->paidBox()->text(), QStringLiteral("30")) << c.what;
        } else {
            EXPECT_TRUE(rig->settled()) << c.what;
            EXPECT_EQ(rig->changeLabel()->text(), QStringLiteral("0")) << c.what;
        }
    }
}

TEST_F(Tfrm_xjshoukTest, CardBalanceThatIsNoNumberIsReported) {
    // A member whose stored value is the text 'abc', which only SQLite keeps in that column.
    rig.folder.seed(QStringLiteral(
        "INSERT INTO 会员 (卡号, 持卡人姓名, 购物目的) VALUES ('8003', '王五', 'abc');\n"));
    SettlementInputs in = rig.inputs();
    in.cardNo = QStringLiteral("8003");
    rig.open(in);
    rig.cardPayment()->click();
    rig.clickConfirm();
    // The conversion failure is reported as an error, nothing is booked and the dialog stays open.
    EXPECT_EQ(rig.folder.messages.errors,
              QStringList{QStringLiteral("'abc' is not a valid floating point value")});
    EXPECT_EQ(rig.requests, QStringList());
    EXPECT_TRUE(rig.stillOpen());
}

TEST_F(Tfrm_xjshoukTest, PrintedReceiptHoldsTheBodyAndThePaymentNote) {
    // The printed PDF is read back as text with pdftotext, so the test stops when the tool is not
    // installed.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    ASSERT_FALSE(tool.isEmpty()) << "pdftotext (poppler-utils) is needed to read receipts back";
    // The receipt body is written in the account set before the dialog opens: a heading, one item
    // and an end with total 25.
    ReceiptFile body(rig.accountSetFile(ReceiptFile::kFileName));
    ReceiptHeading heading;
    heading.companyName = QStringLiteral("演示商店");
    heading.operatorNo = QStringLiteral("7");
    heading.number = kNumber;
    ASSERT_TRUE(body.begin(heading));
    body.item(QStringLiteral("面包"), QStringLiteral("个"), 5, 5, 25);
    body.end(25, std::nullopt);
    // Receipt printing is switched on and a footer text given, so the print holds heading, item,
    // payment line and footer.
    rig.setting(posset::kPrintReceipt, QStringLiteral("1"));
    rig.setting(posset::kFooter1, QStringLiteral("谢谢惠顾"));

    rig.open(rig.inputs());
    rig.type(QStringLiteral("30"));
    rig.press(Qt::Key_Return);
    ASSERT_TRUE(rig.settled());

    QProcess pdftotext;
    pdftotext.start(tool, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), rig.station().printer,
                           QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished());
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    for (const QString& expected :
         {QStringLiteral("演示商店"), QStringLiteral("面包"), QStringLiteral("收款： 30 找零：5"),
          QStringLiteral("谢谢惠顾")}) {
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " in\n"
                                             << text.toStdString();
    }
    // The item line precedes the payment line, and the number precedes the payment line too.
    EXPECT_LT(text.indexOf(QStringLiteral("面包")), text.indexOf(QStringLiteral("收款：")));
    // The number the sale was booked under, whole, beneath its barcode.
    EXPECT_LT(text.indexOf(QStringLiteral("面包")), text.indexOf(kNumber));
    EXPECT_LT(text.indexOf(kNumber), text.indexOf(QStringLiteral("收款：")));
}

// A refund: the dialog shows the amount to pay out as such, the cashier cannot type another
// amount nor choose the member card, and Enter pays it out in cash: the booking is asked for
// the amount due below zero, the note says what was paid out, and the drawer opens.
TEST_F(Tfrm_xjshoukTest, ARefundShowsWhatToPayOutAndEnterPaysItOutInCash) {
    // Drawer opening is switched on, and take() empties the port so only this settlement's bytes
    // are compared.
    rig.setting(posset::kOpenDrawer, QStringLiteral("1"));
    rig.drawer->take();
    // A due of -12.5 with card 8001 given: the labels switch to the refund texts, the paid box
    // shows 12.5 and the card check box is disabled.
    SettlementInputs in = rig.inputs(QStringLiteral("-12.5"));
    in.cardNo = QStringLiteral("8001");
    rig.open(in);
    EXPECT_EQ(rig.child<QLabel>("Label1")->text(), QStringLiteral("应退金额："));
    EXPECT_EQ(rig.child<QLabel>("Edit1")->text(), QStringLiteral("12.5"));
    EXPECT_EQ(rig.child<QLabel>("Label2")->text(), QStringLiteral("退    款："));
    EXPECT_EQ(rig.paidBox()->text(), QStringLiteral("12.5"));
    EXPECT_FALSE(rig.cardPayment()->isEnabled());
    EXPECT_EQ(rig.box("Edit5")->text(), QString()) << "the card is not even looked up";

    // Typing 99 changes neither the paid box nor the change of 0.
    rig.type(QStringLiteral("99"));
    EXPECT_EQ(rig.paidBox()->text(), QStringLiteral("12.5"));
    EXPECT_EQ(rig.changeLabel()->text(), QStringLiteral("0"));
    rig.press(Qt::Key_Return);

    // The request carries the due and paid below zero, while the note shows the amount paid out
    // without its sign.
    EXPECT_EQ(rig.requests, QStringList{QStringLiteral("due -12.5 paid -12.5 into 现金 card no ")});
    EXPECT_TRUE(rig.settled());
    EXPECT_TRUE(fileBytes(rig.accountSetFile(PaymentNote::kFileName))
                    .startsWith(gbk::encode(QStringLiteral("退款： 12.5")) + "\r\n"));
    EXPECT_EQ(rig.drawer->take().toHex(' '), kPulse.toHex(' '));
    EXPECT_EQ(rig.dialog->outcome().paid, -12.5);
    EXPECT_EQ(rig.folder.messages.all(), QStringList());
}

TEST_F(Tfrm_xjshoukTest, DrawerOpensOnlyWhenTheSettingsAskForIt) {
    struct Case {
        std::optional<QString> openDrawer;
        QByteArray port;
    };
    // Cases: "1" expects kPulse, "0" no bytes, and a case that writes no setting, also expecting
    // no bytes.
    const Case cases[] = {{QStringLiteral("1"), kPulse}, {QStringLiteral("0"), {}}, {{}, {}}};
    for (const Case& c : cases) {
        // take() empties the port before each case.
        rig.drawer->take();
        if (c.openDrawer) {
            rig.setting(posset::kOpenDrawer, *c.openDrawer);
        }
        rig.open(rig.inputs());
        rig.type(QStringLiteral("30"));
        rig.press(Qt::Key_Return);
        EXPECT_TRUE(rig.settled());
        EXPECT_EQ(rig.drawer->take().toHex(' '), c.port.toHex(' '))
            << c.openDrawer.value_or("missing").toStdString();
    }
}

// The sale is booked before anything leaves the till. A receipt that cannot be printed then
// does not undo it: the cashier is told, the drawer opens and the sale is settled.
TEST_F(Tfrm_xjshoukTest, AReceiptThatCannotBePrintedStillSettlesTheBookedSale) {
    struct Case {
        const char* what;
        bool body;
        QString printer;
    };
    // One case has no receipt body file; the other has an empty body and a printer path inside a
    // folder that does not exist.
    const Case cases[] = {
        {"no receipt body", false, rig.station().printer},
        {"a printer that cannot take the job", true,
         rig.folder.programFolder() + QStringLiteral("gone/receipt.pdf")},
    };
    rig.setting(posset::kPrintReceipt, QStringLiteral("1"));
    rig.setting(posset::kOpenDrawer, QStringLiteral("1"));
    const QString bodyFile = rig.accountSetFile(ReceiptFile::kFileName);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rig.requests.clear();
        rig.folder.messages.clear();
        rig.drawer->take();
        // The body is removed every case and recreated empty only where the case asks for one.
        QFile::remove(bodyFile);
        if (c.body) {
            QFile(bodyFile).open(QIODevice::WriteOnly);
        }
        rig.station().printer = c.printer;
        rig.open(rig.inputs());
        rig.type(QStringLiteral("30"));
        rig.press(Qt::Key_Return);
        EXPECT_TRUE(rig.settled());
        // The sale is booked once, the drawer still opens and the only error is
        // kReceiptNotPrinted.
        EXPECT_EQ(rig.requests.size(), 1);
        EXPECT_EQ(rig.drawer->take().toHex(' '), kPulse.toHex(' '));
        EXPECT_EQ(rig.folder.messages.errors, QStringList{kReceiptNotPrinted});
    }
}

// A refused booking says why, prints nothing and opens nothing, and leaves the dialog for
// another try: the next confirmation books, prints and opens the drawer once.
TEST_F(Tfrm_xjshoukTest, ARefusedBookingSaysWhyAndPrintsAndOpensNothing) {
    // One refusal comes from the database, the other from the sale document; each is expected in
    // kBookingRefused with its reason filled in.
    const struct {
        QString reason;
        std::function<void()> refuse;
    } cases[] = {
        {QStringLiteral("数据库正忙"), [] { throw DbError(QStringLiteral("数据库正忙")); }},
        {QStringLiteral("此单据已不存在"),
         [] { throw SaleDocumentError(QStringLiteral("此单据已不存在")); }},
    };
    rig.setting(posset::kPrintReceipt, QStringLiteral("1"));
    rig.setting(posset::kOpenDrawer, QStringLiteral("1"));
    // A body file exists, so a print would produce the printer file; its absence after the
    // refusals shows nothing was printed.
    ReceiptFile body(rig.accountSetFile(ReceiptFile::kFileName));
    ASSERT_TRUE(body.begin(ReceiptHeading{}));
    body.end(25, std::nullopt);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason.toStdString());
        rig.requests.clear();
        rig.folder.messages.clear();
        // Removes any print left from the earlier case and empties the drawer port.
        QFile::remove(rig.station().printer);
        rig.drawer->take();
        rig.refusal = c.refuse;
        rig.open(rig.inputs());
        rig.type(QStringLiteral("30"));
        // Two confirmations are both refused, each with its own error, and the dialog stays open
        // with no receipt code.
        for (int attempt = 0; attempt < 2; ++attempt) {
            rig.press(Qt::Key_Return);
        }
        EXPECT_TRUE(rig.stillOpen());
        EXPECT_EQ(rig.dialog->ReceiptCode, QString());
        EXPECT_EQ(rig.folder.messages.errors, QStringList(2, kBookingRefused.arg(c.reason)));
        EXPECT_FALSE(QFile::exists(rig.station().printer));
        EXPECT_EQ(rig.drawer->take(), QByteArray());

        rig.refusal = nullptr;
        // With refusal cleared the third confirmation books, prints and opens the drawer once;
        // requests counts all three attempts.
        rig.press(Qt::Key_Return);
        EXPECT_EQ(rig.requests.size(), 3);
        EXPECT_TRUE(rig.settled());
        EXPECT_TRUE(QFile::exists(rig.station().printer));
        EXPECT_EQ(rig.drawer->take().toHex(' '), kPulse.toHex(' '));
    }
}

TEST_F(Tfrm_xjshoukTest, AccountIsNeededBeforeAnythingIsBooked) {
    // An empty and a blank account both count as none.
    for (const QString& account : {QString(), QStringLiteral("  ")}) {
        rig.folder.messages.clear();
        QFile::remove(rig.accountSetFile(PaymentNote::kFileName));
        SettlementInputs in = rig.inputs();
        in.account = account;
        rig.open(in);
        rig.type(QStringLiteral("30"));
        rig.press(Qt::Key_Return);
        // The missing account comes as a warning with the prefix "收银: ", not as an error, and
        // nothing is booked.
        EXPECT_EQ(rig.folder.messages.warnings, QStringList{QStringLiteral("收银: ") + kNoAccount});
        EXPECT_EQ(rig.folder.messages.errors, QStringList());
        EXPECT_EQ(rig.requests, QStringList());
        EXPECT_TRUE(rig.stillOpen());
        EXPECT_TRUE(QFile::exists(rig.accountSetFile(PaymentNote::kFileName)))
            << "the note is written before the account is checked";
    }
}

TEST_F(Tfrm_xjshoukTest, PaymentNoteThatCannotBeWrittenIsReported) {
    // A directory where the note file should be means the note cannot be written.
    ASSERT_TRUE(QDir(rig.folder.demoFolder()).mkdir(PaymentNote::kFileName));
    rig.open(rig.inputs());
    rig.type(QStringLiteral("30"));
    rig.press(Qt::Key_Return);
    // One error, no booking and the dialog left open: a note that cannot be written stops the
    // settlement before the booking.
    EXPECT_EQ(rig.folder.messages.errors.size(), 1);
    EXPECT_EQ(rig.requests, QStringList());
    EXPECT_TRUE(rig.stillOpen());
}

// The checkout's own booking behind the dialog: a booking the database refuses leaves the card,
// the document and the cash as they were, and the next confirmation of the same sale into a
// proper account charges the card, approves the document and takes in the cash.
TEST_P(Tfrm_xjshoukEngineTest, CheckoutCompletesTheSavedSale) {
    struct Case {
        const char* what;
        QString account;
        bool settled;
        QStringList stored;  // card balance, approval flag, cash account balance
    };
    // 银行 has no row in 银行帐户表, so the booking fails and the card keeps 100, the document flag 0 and
    // 现金 1000. Into 现金 the card goes from 100 to 100 - 25 = 75, the flag to 1 and the cash from
    // 1000 to 1000 + 25 = 1025.
    const Case cases[] = {
        {"into an account without a balance row",
         QStringLiteral("银行"),
         false,
         {"100", "0", "1000"}},
        {"into 现金", QStringLiteral("现金"), true, {"75", "1", "1025"}},
    };
    Database& db = rig->folder.context().data->ADOConnection1();
    for (const Case& c : cases) {
        // Both tables are emptied each case, so the flag read below is that of this sale's one
        // document.
        db.exec(QStringLiteral("delete from 销售主"));
        db.exec(QStringLiteral("delete from 销售子"));
        SaleRecord sale;
        sale.header.number = kNumber;
        sale.total = 25;
        sale.header.started = QDateTime(QDate(2024, 1, 5), QTime(14, 30, 25));
        sale.till.posWarehouse = QStringLiteral("门店仓库");
        sale.lines = {lineFromCells({"P02", "个", "5", "1", "5.00", "25.00", "面包", ""})};
        DocumentStation documents;
        documents.accountSetFolder = rig->folder.demoFolder();
        const QDateTime now(QDate(2024, 1, 5), QTime(14, 31, 0));
        // Saves the sale as a document before the dialog opens; the booking then completes that
        // saved document.
        SaleDocumentWriter(db, documents).SaveSaleDocument(sale, now);

        SettlementInputs in = rig->inputs();
        in.account = c.account;
        in.cardNo = QStringLiteral("8001");
        // The booking here is CompletedSale::complete on the same connection instead of record(),
        // so requests stays empty in this test.
        rig->open(in, [&](const SettlementRequest& request) {
            return CompletedSale(db, QStringLiteral("yyyy-MM-dd")).complete(sale, request, now);
        });
        // Checks the card so that card 8001 pays the due of 25, then clicks the confirm button.
        rig->cardPayment()->click();
        rig->clickConfirm();
        EXPECT_EQ(rig->settled(), c.settled) << c.what;
        EXPECT_EQ(rig->dialog->ReceiptCode,
                  c.settled ? QStringLiteral("SK20240105143100") : QString())
            << c.what;

        // A value that reads as a number is written through num::general, whatever type the engine
        // returns it in; anything else gives its text, and no row gives an empty string.
        const auto stored = [&db](const QString& sql) {
            const auto value = db.scalar(sql);
            const auto number = value ? stored::readNumber(*value) : std::nullopt;
            return number ? num::general(*number) : value.value_or(QVariant()).toString();
        };
        EXPECT_EQ(
            (QStringList{
                stored(QStringLiteral("select 购物目的 from 会员 where 卡号='8001'")),
                stored(QStringLiteral("select 审核标志 from 销售主")),
                stored(QStringLiteral("select 期未额 from 银行帐户表 where 账户名称='现金'"))}),
            c.stored)
            << c.what;
    }
}

// Runs the database-touching settlement tests once per engine, each named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, Tfrm_xjshoukEngineTest, kAllEngines, engineName);

}  // namespace
