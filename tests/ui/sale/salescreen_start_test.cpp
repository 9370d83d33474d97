/*
 * Tests how the sale screen starts and stops. Each test opens the screen through the fixture,
 * which answers the sign-on dialog and shows the screen. The outcome is then read from four
 * places: the screen's own state, its named controls, the messages the folder records, and how
 * many times the program was ended. Settings are written to posset.ini before the screen is built,
 * because the screen reads them when it is created. Tests that open the screen more than once call
 * TearDown themselves, so that the previous screen is destroyed before the next one is built.
 */
#include "ui/sale/salescreenfixture.h"

#include "devices/serialport.h"
#include "platform/gbk.h"
#include "sale/salescreenstart.h"

#include <QFile>
#include <QPushButton>
#include <QRegularExpression>

namespace {

class SaleScreenStartTest : public SaleScreenTest {
protected:
    // Writes posset.ini in the demo folder as GBK under the [currensys] section. Callers give
    // their lines with their own \r\n ends. A QFile opened WriteOnly is truncated, so each call
    // replaces the whole file.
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
    // The joined messages are streamed so that a failure shows every message that appeared.
    EXPECT_TRUE(folder.messages.all().isEmpty()) << folder.messages.all().join(u'\n').toStdString();
    EXPECT_EQ(screen->OperatorNo, QStringLiteral("888"));
    EXPECT_EQ(control<QLabel>("Label42")->text(), QStringLiteral("操 作 员：系统管理员"));
    const SaleDocument& document = screen->document();
    // The document number must be "POS" followed by exactly 14 digits.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^POS\\d{14}$"))
                    .match(document.header().number)
                    .hasMatch());
    EXPECT_EQ(document.posWarehouse(), QStringLiteral("门店仓库"));
    EXPECT_EQ(document.payDestination(), QStringLiteral("现金"));
    EXPECT_TRUE(codeBox()->isEnabled());
    EXPECT_TRUE(codeBox()->hasFocus());
    EXPECT_EQ(total(), QStringLiteral("0"));
    // Before anything is scanned, lastRow already reads 1.
    EXPECT_EQ(lineCount(), 1);
    EXPECT_FALSE(document.header().approved);
    EXPECT_EQ(document.header().operatorName, QStringLiteral("系统管理员"));
    EXPECT_EQ(document.entryMode(), EntryMode::Entering);
    EXPECT_EQ(document.docEditMode(), DocEditMode::New);
    EXPECT_TRUE(screen->gridController().entryMode());
    EXPECT_FALSE(control<QLineEdit>("Edit1")->isEnabled());  // member discount is off
    // Starting the screen leaves exactly one customer with code SCPOS01 in the business database.
    auto db = folder.openBusinessDatabase();
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from 客户 where 编码='SCPOS01'"))->toInt(),
              1);
}

TEST_F(SaleScreenStartTest, SalespeopleAreListedAndTheNewDocumentEmptiesOnlyTheChoice) {
    // The salespeople are seeded before the screen opens, so the combo box is filled from them.
    folder.seed(QStringLiteral("INSERT INTO 业务员 (业务员姓名) VALUES ('张三'),('李四');\n"));
    openScreen();
    auto* salesperson = control<QComboBox>("ComboBox1");
    EXPECT_EQ(salesperson->count(), 2);
    salesperson->setCurrentIndex(1);
    // F2 in the code box starts a new document. The chosen salesperson is cleared, but both
    // entries stay in the list.
    QTest::keyClick(codeBox(), Qt::Key_F2);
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
    for (const auto& c : cases) {
        // Destroys the previous case's screen. The messages and end count are cleared so that each
        // case counts only its own.
        SaleScreenStartTest::TearDown();
        folder.messages.clear();
        folder.program.endCalls = 0;
        folder.seed(QString::fromUtf8(c.setup));
        openScreen(QString::fromLatin1(c.operatorNo));
        EXPECT_FALSE(screen->started()) << c.what;
        EXPECT_EQ(folder.program.endCalls, 1) << c.what;
        EXPECT_EQ(folder.messages.shown, QStringList{c.message}) << c.what;
        EXPECT_FALSE(codeBox()->isEnabled()) << c.what;
        // Puts back the warehouse and receiving account, so that the next case is refused only by
        // its own setup.
        folder.seed(QStringLiteral("UPDATE 默认资料表 SET POS仓库='门店仓库', 收款去向='现金';\n"));
    }
}

TEST_F(SaleScreenStartTest, AbandonedSignOnEndsTheProgramWithoutAMessage) {
    // The screen is built here rather than through openScreen, so the sign-on dialog gets a
    // different answer: a click on the label Image4.
    screen = std::make_unique<Tfrm_sell_pos>(folder.context());
    whenSignOnShows([](TFrmUserLogin* login) {
        QTest::mouseClick(login->findChild<QLabel*>(QStringLiteral("Image4")), Qt::LeftButton);
    });
    screen->show();
    // Processing events runs the queued timer that finds the dialog and clicks the label.
    QCoreApplication::processEvents();
    EXPECT_FALSE(screen->started());
    EXPECT_TRUE(folder.program.ended());
    EXPECT_EQ(screen->LoginAccepted, 0);
    EXPECT_TRUE(folder.messages.all().isEmpty());
}

TEST_F(SaleScreenStartTest, AScalePositionThatIsNoWholeNumberReadsAsZeroAndTheTillOpens) {
    // 识别码1=2x is not a whole number, so prefixStart reads as 0. 识别码2=2 still gives prefixLength 2,
    // and the screen opens with no message.
    writeSettings(QStringLiteral("启用电子秤功能=1\r\n识别码1=2x\r\n识别码2=2\r\n"));
    openScreen();
    EXPECT_TRUE(screen->started());
    EXPECT_FALSE(folder.program.ended());
    EXPECT_TRUE(folder.messages.all().isEmpty());
    EXPECT_EQ(screen->scaleLabels().prefixStart, 0);
    EXPECT_EQ(screen->scaleLabels().prefixLength, 2);
}

TEST_F(SaleScreenStartTest, ScaleKeysAreReadAtCreation) {
    writeSettings(
        QStringLiteral("启用电子秤功能=1\r\n识别码1=1\r\n识别码2=2\r\n识别码字符=28\r\n"
                       "电子秤条码1=3\r\n电子秤条码2=5\r\n"));
    openScreen();
    const ScaleLabelSettings& scale = screen->scaleLabels();
    EXPECT_TRUE(scale.enabled);
    // 识别码字符=28 becomes the prefix, and 电子秤条码2=5 becomes codeTo.
    EXPECT_EQ(scale.prefix, QStringLiteral("28"));
    EXPECT_EQ(scale.prefixLength, 2);
    EXPECT_EQ(scale.codeTo, 5);
}

TEST_F(SaleScreenStartTest, TheClockShowsDateAndTime) {
    openScreen();
    auto* timer = control<QTimer>("Timer1");
    EXPECT_TRUE(timer->isActive());
    // Timer1Timer is called directly so the label updates without waiting for a tick.
    screen->Timer1Timer();
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^操作时间：\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$"))
            .match(control<QLabel>("Label33")->text())
            .hasMatch());
}

TEST_F(SaleScreenStartTest, LeavingTheScreenReleasesTheDisplayAndEndsTheProgram) {
    // Two passes: one clicks Button2, the other types "==" and Enter in the code box. Each must
    // end the program exactly once and free the display port.
    for (const bool typed : {false, true}) {
        SaleScreenStartTest::TearDown();
        folder.program.endCalls = 0;
        openScreen();
        ASSERT_TRUE(screen->started());
        EXPECT_LT(serialport::openRaw(display.path(), 2400), 0);  // the screen holds the port
        if (typed) {
            QTest::keyClicks(codeBox(), QStringLiteral("=="));
            QTest::keyClick(codeBox(), Qt::Key_Return);
        } else {
            QTest::mouseClick(control<QPushButton>("Button2"), Qt::LeftButton);
        }
        EXPECT_EQ(folder.program.endCalls, 1);
        EXPECT_FALSE(screen->isVisible());
        // Opening the pseudo-terminal now succeeds, which shows the screen released it. It is
        // closed again before the next pass.
        const int fd = serialport::openRaw(display.path(), 2400);
        EXPECT_GE(fd, 0);
        serialport::close(fd);
    }
}

}  // namespace
