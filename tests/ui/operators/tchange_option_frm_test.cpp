/*
 * Drives the shift-handover dialog by keyboard and mouse and checks what it shows, what it stores
 * and what it prints, once for every database engine the suite is instantiated with. SetUp seeds a
 * program folder with the shift described below, and open() then builds a fresh dialog for one
 * operator and waits until it is the active window, so keys sent by type() and press() reach
 * whatever holds focus. Helpers find the dialog's children by object name, read stored handover
 * rows through a separate connection, and read the slip file the dialog writes. Expected figures
 * all follow from the seed: takings 80 and a prior float of 10.
 */
#include "ui/operators/tchange_option_frm.h"
#include "support/ui/namedchild.h"

#include "data/database.h"
#include "data/tdata.h"
#include "devices/receiptbytes.h"
#include "operators/operationlog.h"
#include "operators/shiftslip.h"
#include "platform/gbk.h"
#include "platform/numbers.h"
#include "platform/profilefile.h"
#include "settings/possettings.h"
#include "support/programfolderfixture.h"
#include "support/tcplistener.h"
#include "support/ui/keywalk.h"
#include "support/ui/layoutchecks.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// 张三's shift began with the handover of 2024-01-01, which left him a float of 10. Since then
// he has sold POS20240102090000 (lines 30 + 50). Not counted: his open document, his approved
// document that is not a front-desk sale, his sale before the shift, and 李四's sale.
const QString kShift = QStringLiteral(R"(
INSERT INTO 权限密码 (工号, 姓名, 密码, POS前台销售) VALUES ('1001', '张三', '', '1');
INSERT INTO 权限密码 (工号, 姓名, 密码, POS前台销售) VALUES ('1002', '李四', '', '1');
INSERT INTO jiaoban_tab (jb_datetime, jab_option, jeb_option, jb_byje)
VALUES ('2024-01-01 08:00:00', '李四', '张三', 10);
INSERT INTO 销售主 (单号, 金额合计, 审核标志, 时间, 操作员) VALUES
 ('POS20240102090000', 80, '1', '2024-01-02 09:00:00', '张三'),
 ('POS20240102100000', 7, '0', '2024-01-02 10:00:00', '张三'),
 ('XS20240102110000', 8, '1', '2024-01-02 11:00:00', '张三'),
 ('POS20231231090000', 5, '1', '2023-12-31 09:00:00', '张三'),
 ('POS20240102120000', 99, '1', '2024-01-02 12:00:00', '李四');
INSERT INTO 销售子 (序号, 单号, 编码, 金额) VALUES
 ('1', 'POS20240102090000', 'P01', 30), ('2', 'POS20240102090000', 'P02', 50),
 ('1', 'POS20240102100000', 'P01', 7), ('1', 'XS20240102110000', 'P01', 8),
 ('1', 'POS20231231090000', 'P01', 5), ('1', 'POS20240102120000', 'P01', 99);
)");

// Fixture shared by every test below; the engine parameter comes from EngineTest.
class TchangeOptionFrmTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A skipped engine or a failed base setup leaves no fixture, and every test would then
        // fail on it instead of reporting the skip.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        // The seed must go in before openData(), so the form reads the shift as soon as it is
        // built.
        fixture = std::make_unique<ProgramFolderFixture>(engine());
        fixture->seed(kShift);
        fixture->openData();
    }

    // Each call replaces any earlier dialog, so loops over cases start each case from a newly
    // loaded screen.
    void open(const QString& operatorName = QStringLiteral("张三")) {
        form = std::make_unique<Tchange_option_frm>(fixture->context(), operatorName);
        form->show();
        form->activateWindow();
        // Keys are sent to QApplication::focusWidget(), which is only the dialog's control once
        // the window is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    template <typename T>
    T* child(const char* name) const {
        return namedChild<T>(form.get(), name);
    }
    QString label(const char* name) const { return child<QLabel>(name)->text(); }
    QLineEdit* cashBox() const { return child<QLineEdit>("Edit1"); }
    QLineEdit* floatBox() const { return child<QLineEdit>("Edit2"); }
    QComboBox* successorList() const { return child<QComboBox>("ComboBox1"); }
    QPlainTextEdit* remarkBox() const { return child<QPlainTextEdit>("Memo1"); }
    QWidget* focused() const { return QApplication::focusWidget(); }

    // Keys go wherever the focus is, as the cashier's keyboard sends them.
    void type(const QString& text) {
        QTest::keyClicks(focused(), text);
        // Processing events here lets slots run before the test asserts, such as those updating
        // the difference label.
        QApplication::processEvents();
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(focused(), key, modifiers);
        QApplication::processEvents();
    }
    // Alt and a button's letter: the button clicks a moment later, as it shows itself pressed.
    void pressAccelerator(Qt::Key key) { press(key, Qt::AltModifier); }
    // Presses Down rather than setting the index, so the combo box emits what a cashier's choice
    // would emit.
    void chooseSuccessor(const QString& name) {
        successorList()->setFocus();
        // The loop stops at the last entry, so a name that is not listed ends in the failed
        // assertion below instead of looping forever.
        while (successorList()->currentText() != name &&
               successorList()->currentIndex() < successorList()->count() - 1) {
            press(Qt::Key_Down);
        }
        ASSERT_EQ(successorList()->currentText(), name);
    }

    // Every handover row, as the back office reads it.
    QList<QStringList> handovers() {
        // A separate connection reads what the dialog committed, not what its own connection may
        // still hold.
        auto check = fixture->openBusinessDatabase();
        QSqlQuery query = check->exec(
            QStringLiteral("select jab_option,jeb_option,jb_shoukuan,jb_xianjin,jb_memo,jb_byje,"
                           "byje,jb_hbyje from jiaoban_tab order by jb_datetime"));
        QList<QStringList> rows;
        while (query.next()) {
            QStringList row;
            for (int i = 0; i < query.record().count(); ++i) {
                const QString text = query.value(i).toString();
                // Columns from index 2 on are amounts, except column 4, the remark, which stays
                // text. Amounts are reformatted with num::general, so a stored 10.00 compares as
                // "10", and a value that does not parse shows as "-1".
                const bool figure = i >= 2 && i != 4;
                row << (figure ? num::general(num::parse(text).value_or(-1)) : text);
            }
            rows << row;
        }
        return rows;
    }
    QStringList latestHandover() {
        const QList<QStringList> rows = handovers();
        return rows.isEmpty() ? QStringList() : rows.last();
    }

    // The shift slip as the account set's folder keeps it.
    QStringList slipFile() const {
        QFile file(fixture->demoFolder() + ShiftSlip::kFileName);
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        // The file is GBK-encoded with CRLF line ends. Splitting leaves an empty last element
        // after the final CRLF, and removeLast drops it.
        QStringList lines = gbk::decode(file.readAll()).split(QStringLiteral("\r\n"));
        lines.removeLast();
        return lines;
    }
    void receiptsOn(bool on) {
        // Writes "1" or "0" as the print-receipt setting in the POS settings file of the demo
        // folder.
        ProfileFile(fixture->demoFolder() + posset::kFileName)
            .write(posset::kSection, posset::kPrintReceipt, on ? "1" : "0");
    }
    // The slip's lines but its last, the moment it was printed.
    QStringList slipFigures(bool handedOver, const QString& successor, const QString& cash,
                            const QString& newFloat, const QString& difference) const {
        // The heading tells a handover slip from a summary of a shift not yet handed over. The
        // "到:" line takes the screen's time label, so expected slips match the time the screen
        // showed.
        return {handedOver ? QStringLiteral("            交 班 单")
                           : QStringLiteral("        当班小结(未交班)"),
                "-------------------------------",
                "收银台:" + computerName(),
                "交班人:张三",
                "接班人:" + successor,
                "从:2024-01-01 08:00:00",
                "到:" + label("LabelTime"),
                "-------------------------------",
                "销售单数:                      1",
                "退货单数:                      0",
                "收款金额:                  80.00",
                "交班金额(点钞):" + QString(17 - cash.size(), u' ') + cash,
                "备用金额(上班留):          10.00",
                "接班备用金:" + QString(21 - newFloat.size(), u' ') + newFloat,
                "交接班差额:" + QString(21 - difference.size(), u' ') + difference,
                "-------------------------------"};
    }

    // Owns the seeded program folder and the captured messages, and stands in for the program so
    // tests can see whether it ended.
    std::unique_ptr<ProgramFolderFixture> fixture;
    // Replaced on every open(), which destroys the previous dialog.
    std::unique_ptr<Tchange_option_frm> form;
};

// Only the approved front-desk sale made by this operator after the seeded handover is listed and
// counted. The difference starts at 0 - 80 - 10 = -90.
TEST_P(TchangeOptionFrmTest, ShowsTheShiftAndItsDocuments) {
    open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("交班管理"));
    EXPECT_EQ(label("LabelOperator"), QStringLiteral("张三"));
    EXPECT_TRUE(label("LabelTime").startsWith(QDate::currentDate().toString("yyyy-MM-dd ")));
    EXPECT_EQ(label("LabelTakings"), QStringLiteral("80"));
    EXPECT_EQ(label("LabelFloat"), QStringLiteral("10"));
    EXPECT_EQ(label("LabelDifference"), QStringLiteral("-90"));
    EXPECT_EQ(cashBox()->text(), QStringLiteral("0"));
    EXPECT_EQ(floatBox()->text(), QStringLiteral("0"));
    EXPECT_EQ(focused(), cashBox());
    EXPECT_EQ(successorList()->currentText(), QString());
    QStringList names;
    for (int i = 0; i < successorList()->count(); ++i) {
        names << successorList()->itemText(i);
    }
    // The successor list includes the current operator and an administrator account, so refusing a
    // handover to oneself is left to the OK button.
    EXPECT_EQ(names, (QStringList{"张三", "李四", "系统管理员"}));

    auto* documents = child<QTableWidget>("DBGridEh1");
    ASSERT_EQ(documents->rowCount(), 1);
    EXPECT_EQ(documents->item(0, 0)->text(), QStringLiteral("2024-01-02 09:00:00"));
    EXPECT_EQ(documents->item(0, 1)->text(), QStringLiteral("POS20240102090000"));
    EXPECT_EQ(documents->item(0, 2)->text(), QStringLiteral("80"));
    EXPECT_TRUE(fixture->messages.all().isEmpty());
}

// The difference is cash minus takings minus the prior float: 100 - 80 - 10 = 10, and 50 - 80 - 10
// = -40.
TEST_P(TchangeOptionFrmTest, TheDifferenceFollowsTheCashTyped) {
    open();
    type(QStringLiteral("100"));
    EXPECT_EQ(label("LabelDifference"), QStringLiteral("10"));

    // With the text selected, typing replaces it instead of appending to "100".
    cashBox()->selectAll();
    type(QStringLiteral("50"));
    EXPECT_EQ(label("LabelDifference"), QStringLiteral("-40"));

    // Emptied, the box holds "0" again at once, ready to be typed over.
    press(Qt::Key_Backspace);
    press(Qt::Key_Backspace);
    EXPECT_EQ(cashBox()->text(), QStringLiteral("0"));
    EXPECT_EQ(label("LabelDifference"), QStringLiteral("-90"));
    type(QStringLiteral("90.5"));
    EXPECT_EQ(cashBox()->text(), QStringLiteral("90.5"));
    // 90.5 - 80 - 10 = 0.5, and the box shows "90.5" rather than "090.5".
    EXPECT_EQ(label("LabelDifference"), QStringLiteral("0.5"));
}

// Both boxes are checked in turn. The final difference uses only the cash box, so the float box
// does not enter it.
TEST_P(TchangeOptionFrmTest, AmountBoxesRefuseEverythingButDigitsAndOnePoint) {
    open();
    QApplication::clipboard()->setText(QStringLiteral("123abc"));
    for (QLineEdit* box : {cashBox(), floatBox()}) {
        box->setFocus();
        box->selectAll();
        // The second point, the letters, the signs, the comma and the space are all refused, which
        // leaves "1.57".
        type(QStringLiteral("1.5.7a-+, "));
        EXPECT_EQ(box->text(), QStringLiteral("1.57")) << box->objectName().toStdString();
        // Ctrl+V, Shift+Insert and a middle click are three ways to paste. Each is refused, even
        // though the clipboard text starts with digits.
        press(Qt::Key_V, Qt::ControlModifier);
        press(Qt::Key_Insert, Qt::ShiftModifier);
        QTest::mouseClick(box, Qt::MiddleButton);
        EXPECT_EQ(box->text(), QStringLiteral("1.57"));
        EXPECT_EQ(box->contextMenuPolicy(), Qt::NoContextMenu);
        // Moving within the box still works.
        press(Qt::Key_Home);
        type(QStringLiteral("2"));
        EXPECT_EQ(box->text(), QStringLiteral("21.57"));
    }
    // The cash box ends as 21.57, and 21.57 - 80 - 10 = -68.43. The float box holds 21.57 too and
    // changes nothing here.
    EXPECT_EQ(label("LabelDifference"), QStringLiteral("-68.43"));
}

// Return moves focus along cash, successor, new float, remark and the OK button, and Return on the
// button commits.
TEST_P(TchangeOptionFrmTest, TheCashierHandsOverWithTheKeyboard) {
    open();
    type(QStringLiteral("100"));
    press(Qt::Key_Return);
    ASSERT_EQ(focused(), successorList());
    // Two Downs reach the second name in the list.
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    EXPECT_EQ(successorList()->currentText(), QStringLiteral("李四"));
    press(Qt::Key_Return);
    ASSERT_EQ(focused(), floatBox());
    type(QStringLiteral("20"));
    press(Qt::Key_Return);
    ASSERT_EQ(focused(), remarkBox());
    // Quotes and a line break are inserted directly into the remark, to check that they are stored
    // unchanged. Return pressed afterwards moves focus to the OK button rather than adding a line.
    remarkBox()->insertPlainText(QStringLiteral("找零'少'1元\n\"券\"另交"));
    press(Qt::Key_Return);
    ASSERT_EQ(focused(), child<QPushButton>("RzBitBtn1"));
    press(Qt::Key_Return);

    EXPECT_EQ(fixture->messages.shown,
              QStringList{QStringLiteral("交班成功!请重启后台软件进行销售操作!")});
    EXPECT_TRUE(fixture->program.ended());
    EXPECT_FALSE(form->isVisible());
    // The row holds both operators, takings 80, cash 100, the remark, new float 20, the prior
    // float 10 and a difference of 100 - 80 - 10 = 10.
    EXPECT_EQ(latestHandover(), (QStringList{"张三", "李四", "80", "100", "找零'少'1元\n\"券\"另交",
                                             "20", "10", "10"}));
}

// Tab reaches every control of both pages (Ctrl+Tab turns them), each button has its letter,
// and Alt+C closes the screen without a handover.
TEST_P(TchangeOptionFrmTest, TheScreenIsWalkedByKeysAlone) {
    open();
    // An empty joined list means no control was left out; any names printed are the controls that
    // failed.
    EXPECT_EQ(keywalk::unreachedByTab(form.get()).join(u' ').toStdString(), "");
    EXPECT_EQ(keywalk::withoutAccelerator(form.get()).join(u' ').toStdString(), "");
    cashBox()->setFocus();
    // Ctrl+Tab turns to the second page, whose controls are then walked the same way.
    press(Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_EQ(child<QTabWidget>("RzPageControl1")->currentIndex(), 1);
    EXPECT_EQ(keywalk::unreachedByTab(form.get()).join(u' ').toStdString(), "");
    press(Qt::Key_C, Qt::AltModifier);
    // The wait is needed because an accelerator's button clicks a moment after the key.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !form->isVisible(); }, 1000));
    EXPECT_EQ(form->result(), QDialog::Rejected);
    // Only the seeded row remains.
    EXPECT_EQ(handovers().size(), 1);
}

// The screen as the till's display shows it: every text whole, drawn as large as the display
// asks.
TEST_P(TchangeOptionFrmTest, TheLayoutShowsEveryTextWholeAndLargeEnough) {
    open();
    // The screenshot is saved for inspection; the assertions below do not depend on it.
    layoutchecks::saveScreenshot(form.get(), QStringLiteral("handover"));
    EXPECT_EQ(layoutchecks::clippedTexts(form.get()).join(u'\n').toStdString(), "");
    EXPECT_EQ(layoutchecks::overlaps(form.get()).join(u'\n').toStdString(), "");
    EXPECT_EQ(layoutchecks::smallText(form.get()).join(u'\n').toStdString(), "");
    // The whole window, frame included, must fit in the screen's available area.
    EXPECT_TRUE(form->screen()->availableGeometry().contains(form->frameGeometry()));
}

// In each case the OK button is clicked, and the screen must stay open while the program keeps
// running.
TEST_P(TchangeOptionFrmTest, RefusedHandoverKeepsTheScreenOpen) {
    const struct {
        const char* label;
        const char* successor;
        const char* cash;
        QStringList shown;
    } cases[] = {
        {"same operator", "张三", "100", {QStringLiteral("交接班不能为同一人!")}},
        {"no successor", "", "100", {}},
        {"cash set by a program",
         "李四",
         "12,5",
         {QStringLiteral("交班金额“12,5”不是有效的数字，交班没有保存!")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        fixture->messages.clear();
        open();
        if (*c.successor) {
            chooseSuccessor(QString::fromUtf8(c.successor));
        }
        cashBox()->setText(QString::fromUtf8(c.cash));
        QTest::mouseClick(child<QPushButton>("RzBitBtn1"), Qt::LeftButton);
        // Messages are cleared first, so each case sees only its own.
        EXPECT_EQ(fixture->messages.all(), c.shown);
        EXPECT_TRUE(form->isVisible());
        EXPECT_FALSE(fixture->program.ended());
    }
    // The last case's cash, "12,5", does not parse, and the difference label then shows 0 rather
    // than a figure.
    EXPECT_EQ(label("LabelDifference"), QStringLiteral("0"));
    EXPECT_EQ(handovers().size(), 1);  // the seeded one
}

// Escape closes the dialog from each editable control, even after a key was typed into it; the
// last case uses the close button instead.
TEST_P(TchangeOptionFrmTest, EscapeOrCloseLeavesWithoutAHandover) {
    const struct {
        const char* focus;
        bool closeButton;
    } cases[] = {{"Edit1", false},
                 {"ComboBox1", false},
                 {"Memo1", false},
                 {"Edit2", false},
                 {"RzBitBtn2", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.focus);
        open();
        form->findChild<QWidget*>(QString::fromLatin1(c.focus))->setFocus();
        type(QStringLiteral("7"));
        if (c.closeButton) {
            QTest::mouseClick(child<QPushButton>("RzBitBtn2"), Qt::LeftButton);
        } else {
            press(Qt::Key_Escape);
        }
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(form->result(), QDialog::Rejected);
    }
    // Checked once after all cases: no case stored a row or ended the program.
    EXPECT_EQ(handovers().size(), 1);
    EXPECT_FALSE(fixture->program.ended());
}

// The cash is left at 0. Only the missing table stops the handover.
TEST_P(TchangeOptionFrmTest, AHandoverThatCannotBeStoredDoesNotEndTheProgram) {
    open();
    chooseSuccessor(QStringLiteral("李四"));
    // Renaming the table makes the dialog's insert fail while the rest of the database stays
    // readable.
    fixture->openBusinessDatabase()->exec(
        QStringLiteral("ALTER TABLE jiaoban_tab RENAME TO jiaoban_old"));
    QTest::mouseClick(child<QPushButton>("RzBitBtn1"), Qt::LeftButton);
    ASSERT_EQ(fixture->messages.errors.size(), 1);
    // The failure is reported as an error rather than the success message, and the cashier stays
    // on the screen.
    EXPECT_TRUE(fixture->messages.errors[0].startsWith(QStringLiteral("交班记录没有保存")));
    EXPECT_TRUE(fixture->messages.shown.isEmpty());
    EXPECT_FALSE(fixture->program.ended());
    EXPECT_TRUE(form->isVisible());
}

// The X slip: the shift so far on the receipt printer and in the slip file, the screen stays
// and nothing is stored.
TEST_P(TchangeOptionFrmTest, AnXSlipPrintsTheShiftSoFarWithoutHandingOver) {
    // The listener takes the receipt printer's place, so the bytes sent to it can be compared with
    // the slip file.
    TcpListener printer;
    fixture->context().station.receiptPrinter = printer.address();
    open();
    type(QStringLiteral("100"));
    pressAccelerator(Qt::Key_X);
    // The file's existence signals that the slip was written; the Alt key clicks the button a
    // moment later.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !slipFile().isEmpty(); }, 1000));

    // No successor and a new float of 0.00. The difference is 100 - 80 - 10 = 10.00.
    const QStringList expected = slipFigures(false, QString(), QStringLiteral("100.00"),
                                             QStringLiteral("0.00"), QStringLiteral("10.00"));
    const QStringList written = slipFile();
    // The extra line is the print time, which cannot be known in advance.
    ASSERT_EQ(written.size(), expected.size() + 1);
    EXPECT_EQ(written.mid(0, expected.size()), expected);
    EXPECT_TRUE(written.last().startsWith(QStringLiteral("打印时间:")));
    // The printer receives exactly the file's lines, including the print-time line.
    EXPECT_EQ(printer.received(), receiptbytes::encode(written));
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(fixture->program.ended());
    EXPECT_EQ(handovers().size(), 1);
}

// The handover's slip goes out once its row is stored, with the row's figures.
TEST_P(TchangeOptionFrmTest, AHandoverPrintsItsSlipAfterItsRowIsStored) {
    TcpListener printer;
    fixture->context().station.receiptPrinter = printer.address();
    open();
    type(QStringLiteral("100"));
    chooseSuccessor(QStringLiteral("李四"));
    // Focus given for the Tab reason makes QLineEdit select its text, so "20" replaces the "0".
    floatBox()->setFocus(Qt::TabFocusReason);
    type(QStringLiteral("20"));
    pressAccelerator(Qt::Key_J);
    // The program ending marks the handover as done, and the slip is expected to exist by then.
    ASSERT_TRUE(QTest::qWaitFor([this] { return fixture->program.ended(); }, 1000));

    // The remark was left empty, and the difference is 100 - 80 - 10 = 10.
    EXPECT_EQ(latestHandover(), (QStringList{"张三", "李四", "80", "100", "", "20", "10", "10"}));
    const QStringList expected = slipFigures(true, QStringLiteral("李四"), QStringLiteral("100.00"),
                                             QStringLiteral("20.00"), QStringLiteral("10.00"));
    const QStringList written = slipFile();
    ASSERT_EQ(written.size(), expected.size() + 1);
    EXPECT_EQ(written.mid(0, expected.size()), expected);
    EXPECT_EQ(printer.received(), receiptbytes::encode(written));
    EXPECT_TRUE(fixture->program.ended());
}

// Receipts on or off, the slip file is written; it is printed when receipts are on or the
// station names a printer of its own. An X slip not printed says where its file is.
TEST_P(TchangeOptionFrmTest, TheSlipIsPrintedWhereReceiptsGoAndAlwaysKeptAsAFile) {
    // receipts sets the POS setting, printerNamed gives the station a printer of its own, and
    // printed is the outcome expected.
    const struct {
        bool receipts;
        bool printerNamed;
        bool printed;
    } cases[] = {{false, false, false}, {false, true, true}, {true, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.receipts << c.printerNamed);
        receiptsOn(c.receipts);
        // The station printer is pointed at a PDF file, so printing shows up as that file
        // existing.
        const QString pdf = fixture->programFolder() + QStringLiteral("slip.pdf");
        QFile::remove(pdf);
        // Both files are removed first, so the wait and the existence check see only this case's
        // output.
        QFile::remove(fixture->demoFolder() + ShiftSlip::kFileName);
        fixture->context().station.printer = c.printerNamed ? pdf : QString();
        fixture->messages.clear();
        open();
        pressAccelerator(Qt::Key_X);
        EXPECT_TRUE(QTest::qWaitFor([this] { return !slipFile().isEmpty(); }, 1000));
        EXPECT_EQ(QFile::exists(pdf), c.printed);
        EXPECT_TRUE(fixture->messages.errors.isEmpty())
            << fixture->messages.errors.join(u'\n').toStdString();
        // The one message in the unprinted case tells where the slip file is; printed cases show
        // nothing.
        EXPECT_EQ(fixture->messages.shown.size(), c.printed ? 0 : 1);
    }
}

// Every test runs once per engine in kAllEngines, and engineName names each run.
INSTANTIATE_TEST_SUITE_P(Engines, TchangeOptionFrmTest, kAllEngines, engineName);

}  // namespace
