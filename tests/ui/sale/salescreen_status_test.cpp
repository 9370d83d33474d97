#include "ui/sale/saledocumentscreen.h"

#include "platform/profilefile.h"
#include "settings/possettings.h"
#include "support/tcplistener.h"

#include <QPushButton>
#include <QStatusBar>

namespace {

const QString kReceiptsOff =
    QStringLiteral("本单未打印小票：小票打印未开启，需要时请在 设 置[F5] 中勾选“结账完打印小票”");
const QByteArray kPulse("\x1B\x70\x00\x3C\xFF", 5);

// What the sale screen's status line tells the cashier: where a sale went, a drawer that
// stayed shut, and receipts that are off. Each sentence stays until the next scan.
class SaleScreenStatusTest : public SaleDocumentScreenTest {
protected:
    QString status() const { return control<QStatusBar>("StatusBar1")->currentMessage(); }
    void setPosKey(const QString& key, const QString& value) {
        ASSERT_TRUE(ProfileFile(folder->demoFolder() + posset::kFileName)
                        .write(posset::kSection, key, value));
    }
    // The sale screen active again once the settlement dialog has gone.
    void backOnTheScreen() {
        screen->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    }
};

TEST_P(SaleScreenStatusTest, AHeldOrUnsettledSaleIsToldWhereItWent) {
    openScreen();
    scan(QStringLiteral("6900001"));
    const QString held = number();
    press(Qt::Key_F10);
    EXPECT_EQ(status(), QStringLiteral("已挂单 %1，按 F9 调出").arg(held));
    scan(QStringLiteral("6900002"));
    EXPECT_EQ(status(), QString()) << "the next scan clears it";

    checkout(cancelWhenAsked);
    backOnTheScreen();
    EXPECT_EQ(status(),
              QStringLiteral("未收款：%1 已保存为挂单，仍在屏幕上，可继续录入或按 F8 收银")
                  .arg(number()));
}

// Receipts are off in a new account set: the first completed sale says so, the next do not.
TEST_P(SaleScreenStatusTest, ReceiptsOffAreToldAfterTheFirstCompletedSaleOnly) {
    openScreen();
    for (const bool first : {true, false}) {
        SCOPED_TRACE(first ? "first sale" : "second sale");
        scan(QStringLiteral("6900001"));
        checkout([] { return payWhenAsked(QStringLiteral("10")); });
        backOnTheScreen();
        EXPECT_EQ(status(), first ? kReceiptsOff : QString());
    }
}

// The drawer button, the "-" command and the settlement say when the drawer stays shut.
TEST_P(SaleScreenStatusTest, ADrawerThatDoesNotOpenIsToldInTheStatusLine) {
    station().lpt[0] = folder->programFolder() + QStringLiteral("no-such-port");
    setPosKey(posset::kOpenDrawer, QStringLiteral("1"));
    setPosKey(posset::kPrintReceipt, QStringLiteral("1"));
    station().printer = folder->programFolder() + QStringLiteral("receipt.pdf");
    openScreen();
    const QString shut =
        QStringLiteral("钱箱未能打开：%1: No such file or directory").arg(station().lpt[0]);
    scan(QStringLiteral("-"));
    EXPECT_EQ(status(), shut);

    scan(QStringLiteral("6900001"));
    QTest::mouseClick(control<QPushButton>("BitBtn14"), Qt::LeftButton);
    EXPECT_EQ(status(), shut);

    checkout([] { return payWhenAsked(QStringLiteral("10")); });
    backOnTheScreen();
    EXPECT_EQ(status(), shut);
}

// With the receipt printer fed directly, the drawer wired to it opens through it: the pulse
// reaches the printer on the network, and a printer that does not answer is told.
TEST_P(SaleScreenStatusTest, TheDrawerOpensThroughTheReceiptPrinter) {
    setPosKey(posset::kOpenDrawer, QStringLiteral("1"));
    {
        TcpListener printer;
        station().receiptPrinter = printer.address();
        openScreen();
        scan(QStringLiteral("6900001"));
        checkout([] { return payWhenAsked(QStringLiteral("10")); });
        backOnTheScreen();
        EXPECT_EQ(printer.received().toHex(' '), kPulse.toHex(' '));
        EXPECT_EQ(status(), kReceiptsOff);
    }
    TcpListener silent(false);
    station().receiptPrinter = silent.address();
    openScreen();
    scan(QStringLiteral("6900001"));
    checkout([] { return payWhenAsked(QStringLiteral("10")); });
    backOnTheScreen();
    EXPECT_TRUE(status().startsWith(QStringLiteral("钱箱未能打开：%1: ").arg(silent.address())))
        << status().toStdString();
    EXPECT_EQ(drawer->take(), QByteArray()) << "the printer port is not tried instead";
}

INSTANTIATE_TEST_SUITE_P(Engines, SaleScreenStatusTest, kAllEngines, engineName);

}  // namespace
