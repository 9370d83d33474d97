/*
 * Tests the sale screen from sign-on to exit: the first document in entry mode, captions and
 * layout, tool button states and tab order, refused and abandoned starts, scale settings, the
 * clock, and releasing the display port on leaving. Settings are written GBK-encoded into
 * posset.ini in the demo folder before openScreen, because the screen reads them when it is
 * created. Refusals and exits are checked through the fixture's message lists and the program's
 * end counter.
 */
#include "sale/ui/salescreenfixture.h"

#include "devices/serialport.h"
#include "platform/gbk.h"
#include "sale/salescreenstart.h"

#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QToolButton>

namespace {

class SaleScreenStartTest : public SaleScreenTest {
protected:
    // Replaces posset.ini with the [currensys] section followed by lines, which must bring their
    // own CRLF endings.
    void writeSettings(const QString& lines) {
        QFile file(folder.demoFolder() + QStringLiteral("posset.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(gbk::encode(QStringLiteral("[currensys]\r\n") + lines));
    }
};

TEST_F(SaleScreenStartTest, SignOnLeadsToTheFirstDocumentInEntryMode) {
    openScreen();
    ASSERT_TRUE(screen->started());
    EXPECT_FALSE(folder.program.ended());
    EXPECT_TRUE(folder.messages.all().isEmpty()) << folder.messages.all().join(u'\n').toStdString();
    EXPECT_EQ(screen->OperatorNo, QStringLiteral("888"));
    EXPECT_EQ(control<QLabel>("Label42")->text(), QStringLiteral("操 作 员：系统管理员"));
    // The document number is POS followed by 14 digits.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^POS\\d{14}$"))
                    .match(control<QLabel>("Label20")->text())
                    .hasMatch());
    EXPECT_EQ(screen->PosWarehouse, QStringLiteral("门店仓库"));
    EXPECT_EQ(screen->PayDestination, QStringLiteral("现金"));
    EXPECT_TRUE(codeBox()->isEnabled());
    EXPECT_TRUE(codeBox()->hasFocus());
    EXPECT_EQ(total(), QStringLiteral("0"));
    EXPECT_EQ(lineCount(), 1);
    EXPECT_EQ(control<QLineEdit>("Edit8")->text(), QStringLiteral("未审核"));
    EXPECT_EQ(control<QLineEdit>("Edit11")->text(), QStringLiteral("系统管理员"));
    EXPECT_TRUE(control<QToolButton>("SBO1BC")->isEnabled());
    EXPECT_FALSE(control<QToolButton>("TBO5B")->isEnabled());
    EXPECT_TRUE(screen->entry().entryMode());
    EXPECT_FALSE(control<QLineEdit>("Edit1")->isEnabled());  // member discount is off
    // Starting also leaves exactly one customer with code SCPOS01 in the business database.
    auto db = folder.openBusinessDatabase();
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from 客户 where 编码='SCPOS01'"))->toInt(),
              1);
}

TEST_F(SaleScreenStartTest, TheScreenIsBorderlessMaximisedAndCaptioned) {
    openScreen();
    EXPECT_TRUE(screen->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(screen->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(screen->windowTitle(), QStringLiteral("前台收银"));
    const std::pair<const char*, const char*> captions[] = {
        {"BitBtn11", "清 屏[F2]"}, {"BitBtn6", "废 单[F3]"},  {"BitBtn9", "商 品[F4]"},
        {"BitBtn10", "设 置[F5]"}, {"BitBtn13", "交班[F6]"},  {"BitBtn8", "收 银[F8]"},
        {"BitBtn12", "取 单[F9]"}, {"BitBtn7", "挂 单[F10]"}, {"BitBtn4", "上 单[F11]"},
        {"BitBtn5", "下 单[F12]"}, {"BitBtn14", "开钱箱[-]"}, {"BitBtn16", "切换退货状态[/-]"},
        {"Button2", "退出收银"},
    };
    for (const auto& [name, caption] : captions) {
        EXPECT_EQ(control<QPushButton>(name)->text(), QString::fromUtf8(caption)) << name;
    }
    const std::pair<const char*, const char*> labels[] = {
        {"Label1", "总金额"},   {"Label23", "条码扫描处:"}, {"Label13", "销售数量:"},
        {"Label41", "业务员:"}, {"Label46", "退货"},        {"Label43", "Orvane.前台收银系统"},
    };
    for (const auto& [name, caption] : labels) {
        EXPECT_EQ(control<QLabel>(name)->text(), QString::fromUtf8(caption)) << name;
    }
    EXPECT_EQ(control<QCheckBox>("CheckBox4")->text(), QStringLiteral("会员打折销售"));
    EXPECT_EQ(codeBox()->toolTip(), QStringLiteral("输入条形码"));
    EXPECT_EQ(control<QLineEdit>("Edit1")->toolTip(), QStringLiteral("输入卡号后请回车确认"));
    EXPECT_EQ(control<QLineEdit>("Edit3")->toolTip(), QStringLiteral("输入会员速记码/姓名"));
    EXPECT_EQ(control<QPushButton>("BitBtn2")->toolTip(), QStringLiteral("右击鼠标查找产品"));
    EXPECT_TRUE(control<QLineEdit>("Edit3")->isReadOnly());
    EXPECT_EQ(quantityBox()->text(), QStringLiteral("1"));
    EXPECT_FALSE(control<QLabel>("Label46")->isVisible());
    EXPECT_FALSE(control<QLabel>("Panel6")->isVisible());
    EXPECT_TRUE(control<QCheckBox>("CheckBox5")->isChecked());
    // The middle literal is two backslash characters, so the text shows '\\' as the clear-screen
    // shortcut.
    EXPECT_EQ(control<QStatusBar>("StatusBar1")->findChild<QLabel*>()->text(),
              QStringLiteral("快捷功能说明： '// ' --> 收银操作,  '") + QStringLiteral("\\\\") +
                  QStringLiteral("' --> 清屏操作 , ']]' --> 修改数量,  '==' --> 退出收银系统"));
    EXPECT_EQ(grid()->horizontalHeader()->sectionSize(7), 393);
    EXPECT_EQ(grid()->rowHeight(1), 20);
}

TEST_F(SaleScreenStartTest, SpeedButtonStatesRecordEntryMode) {
    openScreen();
    const char* buttons[] = {"TBO5B",  "TBO18C", "SBO1BC", "SBO2BC",
                             "TBO19C", "TBO2B",  "TBO3B",  "TBO4B"};
    // Builds one character per button, in the order of buttons, so a state reads as a string such
    // as 00110000.
    const auto enabled = [&] {
        QString states;
        for (const char* name : buttons) {
            states += control<QToolButton>(name)->isEnabled() ? u'1' : u'0';
        }
        return states;
    };
    EXPECT_EQ(enabled(), QStringLiteral("00110000"));  // a new document: only save and cancel
    // After the C call only the first button and the last three are on, and entry mode ends. The S
    // call then turns on the second and fifth as well.
    screen->SetToolButtonsEnabled(u'C', 2, false);
    EXPECT_EQ(enabled(), QStringLiteral("10000111"));
    EXPECT_FALSE(screen->entry().entryMode());
    screen->SetToolButtonsEnabled(u'S', 1, false);
    EXPECT_EQ(enabled(), QStringLiteral("11001111"));
    screen->SetInputsEnabled(false);
    EXPECT_FALSE(codeBox()->isEnabled());
    EXPECT_FALSE(control<QComboBox>("ComboBox1")->isEnabled());
    EXPECT_FALSE(control<QCheckBox>("CheckBox4")->isEnabled());
    // Outside entry mode the grid takes no typing.
    clickCell(1, SaleLines::Code);
    // The row's code cell is still empty after typing, because the inputs and entry mode are off.
    QTest::keyClicks(grid(), QStringLiteral("P001"));
    EXPECT_EQ(line(1)[0], QString());
}

TEST_F(SaleScreenStartTest, TabOrderRunsFromTheGridThroughTheBottomPanel) {
    openScreen();
    const char* names[] = {"grid1",   "Txminput", "Edit7",    "ComboBox1", "BitBtn10",
                           "BitBtn8", "BitBtn11", "BitBtn7",  "BitBtn9",   "BitBtn4",
                           "BitBtn6", "Button2",  "BitBtn12", "CheckBox4", "Edit1",
                           "Edit3",   "BitBtn13", "BitBtn14", "BitBtn16",  "BitBtn5"};
    QStringList expected;
    for (const char* name : names) {
        expected << QString::fromLatin1(name);
    }
    // Walks the focus chain from the grid and keeps only the listed names, so other widgets may
    // sit between them. The walk stops on coming back to the grid or once as many names as listed
    // are found.
    QStringList chain;
    QWidget* widget = grid();
    do {
        if (expected.contains(widget->objectName())) {
            chain << widget->objectName();
        }
        widget = widget->nextInFocusChain();
    } while (widget != grid() && chain.size() < expected.size());
    EXPECT_EQ(chain, expected);
}

TEST_F(SaleScreenStartTest, SalespeopleAreListedAndTheNewDocumentEmptiesOnlyTheChoice) {
    folder.seed(QStringLiteral("INSERT INTO 业务员 (业务员姓名) VALUES ('张三'),('李四');\n"));
    openScreen();
    auto* salesperson = control<QComboBox>("ComboBox1");
    // The two seeded salespeople are loaded at start.
    EXPECT_EQ(salesperson->count(), 2);
    salesperson->setCurrentIndex(1);
    QTest::keyClick(codeBox(), Qt::Key_F2);
    // F2 empties the chosen salesperson but keeps both entries in the list.
    EXPECT_EQ(salesperson->currentText(), QString());
    EXPECT_EQ(salesperson->count(), 2);
}

TEST_F(SaleScreenStartTest, RefusedStartsShowTheirMessageAndEndTheProgram) {
    const struct {
        const char* what;
        const char* setup;
        const char* operatorNo;
        QString message;
    } cases[] = {
        {"no front-desk right",
         "INSERT INTO 权限密码 (工号,姓名,密码,POS前台销售) VALUES ('777','临时工','','0');\n",
         "777", QStringLiteral("此工号没有权限进入前台收银操作!")},
        {"warehouse unknown", "UPDATE 默认资料表 SET POS仓库='后仓';\n", "888",
         salescreenstart::kNoWarehouse},
        {"no receiving account", "UPDATE 默认资料表 SET 收款去向='';\n", "888",
         salescreenstart::kNoPayDestination},
    };
    // Each case tears down the previous screen and resets the counters, so endCalls counts only
    // this start. The seed at the end puts back the warehouse and receiving account that the later
    // cases need.
    for (const auto& c : cases) {
        SaleScreenStartTest::TearDown();
        folder.messages.clear();
        folder.program.endCalls = 0;
        folder.seed(QString::fromUtf8(c.setup));
        openScreen(QString::fromLatin1(c.operatorNo));
        EXPECT_FALSE(screen->started()) << c.what;
        // A refused start ends the program exactly once, shows only its own message, and leaves
        // the code box disabled.
        EXPECT_EQ(folder.program.endCalls, 1) << c.what;
        EXPECT_EQ(folder.messages.shown, QStringList{c.message}) << c.what;
        EXPECT_FALSE(codeBox()->isEnabled()) << c.what;
        folder.seed(QStringLiteral("UPDATE 默认资料表 SET POS仓库='门店仓库', 收款去向='现金';\n"));
    }
}

TEST_F(SaleScreenStartTest, AbandonedSignOnEndsTheProgramWithoutAMessage) {
    screen = std::make_unique<Tfrm_sell_pos>(folder.context());
    // Clicking Image4 abandons the sign-on, so no sign-on is accepted and LoginAccepted stays 0.
    whenSignOnShows([](TFrmUserLogin* login) {
        QTest::mouseClick(login->findChild<QLabel*>(QStringLiteral("Image4")), Qt::LeftButton);
    });
    screen->show();
    // The screen is shown directly here, not through openScreen, so pending events are processed
    // once before the checks.
    QCoreApplication::processEvents();
    EXPECT_FALSE(screen->started());
    EXPECT_TRUE(folder.program.ended());
    EXPECT_EQ(screen->LoginAccepted, 0);
    EXPECT_TRUE(folder.messages.all().isEmpty());
}

TEST_F(SaleScreenStartTest, AScalePositionThatIsNoWholeNumberReadsAsZeroAndTheTillOpens) {
    // 识别码1 is 2x, which is no whole number, so prefixStart reads as 0. 识别码2 still gives length 2,
    // and the till opens without any message.
    writeSettings(QStringLiteral("启用电子秤功能=1\r\n识别码1=2x\r\n识别码2=2\r\n"));
    openScreen();
    EXPECT_TRUE(screen->started());
    EXPECT_FALSE(folder.program.ended());
    EXPECT_TRUE(folder.messages.all().isEmpty());
    EXPECT_EQ(screen->scaleLabels().prefixStart, 0);
    EXPECT_EQ(screen->scaleLabels().prefixLength, 2);
}

TEST_F(SaleScreenStartTest, ScaleKeysAreReadAtCreation) {
    // 识别码2=2 gives a prefix of length 2 whose characters are 28, and 电子秤条码2=5 becomes codeTo.
    writeSettings(
        QStringLiteral("启用电子秤功能=1\r\n识别码1=1\r\n识别码2=2\r\n识别码字符=28\r\n"
                       "电子秤条码1=3\r\n电子秤条码2=5\r\n"));
    openScreen();
    const ScaleLabelSettings& scale = screen->scaleLabels();
    EXPECT_TRUE(scale.enabled);
    EXPECT_EQ(scale.prefix, QStringLiteral("28"));
    EXPECT_EQ(scale.prefixLength, 2);
    EXPECT_EQ(scale.codeTo, 5);
}

TEST_F(SaleScreenStartTest, TheClockShowsDateAndTime) {
    openScreen();
    auto* timer = control<QTimer>("Timer1");
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 1000);
    // Calling the timer slot directly updates Label33 without waiting for the one-second tick.
    screen->Timer1Timer();
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^操作时间：\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$"))
            .match(control<QLabel>("Label33")->text())
            .hasMatch());
}

TEST_F(SaleScreenStartTest, LeavingTheScreenReleasesTheDisplayAndEndsTheProgram) {
    // Both ways out are tried: clicking Button2, and typing == then Return in the code box. Each
    // starts from a fresh screen with endCalls reset.
    for (const bool typed : {false, true}) {
        SaleScreenStartTest::TearDown();
        folder.program.endCalls = 0;
        openScreen();
        ASSERT_TRUE(screen->started());
        // While the screen runs it holds the display port, so opening the port at 2400 fails.
        // After the screen is left, the port opens again, which shows the screen released it.
        EXPECT_LT(serialport::openRaw(display.path(), 2400), 0);  // the screen holds the port
        if (typed) {
            QTest::keyClicks(codeBox(), QStringLiteral("=="));
            QTest::keyClick(codeBox(), Qt::Key_Return);
        } else {
            QTest::mouseClick(control<QPushButton>("Button2"), Qt::LeftButton);
        }
        EXPECT_EQ(folder.program.endCalls, 1);
        EXPECT_FALSE(screen->isVisible());
        const int fd = serialport::openRaw(display.path(), 2400);
        EXPECT_GE(fd, 0);
        serialport::close(fd);
    }
}

}  // namespace
