#include "ui/documents/tfrm_reprint.h"
#include "ui/sale/saledocumentscreen.h"

#include "devices/code128.h"
#include "devices/receiptbytes.h"
#include "support/tcplistener.h"

#include <QPushButton>
#include <QStatusBar>

namespace {

using Rows = QList<QStringList>;

class SaleScreenReprintTest : public SaleDocumentScreenTest {
protected:
    // The receipt printer the reprint reaches, set only now: the sales before it printed
    // nothing there.
    QString reprintedWith(const std::function<void()>& ask,
                          const std::function<void(Tfrm_reprint*)>& choose) {
        TcpListener printer;
        station().receiptPrinter = printer.address();
        const auto answered = whenModalShows<Tfrm_reprint>(choose);
        ask();
        EXPECT_TRUE(*answered) << "no reprint dialog";
        station().receiptPrinter.clear();
        printedBytes = printer.received();
        return gbk::decode(printedBytes);
    }
    Rows completedSales() {
        return rows(QStringLiteral("select 单号 from 销售主 where 审核标志='1' order by 单号"));
    }
    QByteArray printedBytes;
    Rows reprintLog() {
        return rows(
            QStringLiteral("select 操作内容,操作员,工号 from 日志 where 操作内容 like '重印%'"
                           " order by 操作内容"));
    }
};

// F7 and Enter reprint the last completed sale; the button, Down and Enter the one before. Each
// reprint is read back from what is stored, marked "重印", printed where receipts go and logged.
TEST_P(SaleScreenReprintTest, TheLastOrAnEarlierSaleIsReprintedAndLogged) {
    openScreen(QStringLiteral("001"), QStringLiteral("123"));
    scan(QStringLiteral("6900001"));
    checkout([] { return payWhenAsked(QStringLiteral("10")); });
    scan(QStringLiteral("6900002"));
    scan(QStringLiteral("6900002"));
    checkout([] { return payWhenAsked(QStringLiteral("20")); });
    const Rows sold = completedSales();
    ASSERT_EQ(sold.size(), 2);
    const QString first = sold[0][0];
    const QString last = sold[1][0];

    const QString today = documentDate();
    const QString latest = reprintedWith(
        [this] { press(Qt::Key_F7); },
        [](Tfrm_reprint* dialog) { QTest::keyClick(dialog->focusWidget(), Qt::Key_Return); });
    EXPECT_TRUE(latest.contains(QStringLiteral("\n重印 ") + today)) << latest.toStdString();
    EXPECT_TRUE(latest.contains(QStringLiteral("\n单号:") + last.mid(5) + "\n"));
    EXPECT_TRUE(latest.contains(QStringLiteral("\n面包        个  2.0 5.50 11.0\n")));
    EXPECT_TRUE(latest.contains(QStringLiteral("\n合计金额:  11    折扣:   0\n")));
    EXPECT_TRUE(latest.contains(QStringLiteral("收银员:001")));
    EXPECT_FALSE(latest.contains(QStringLiteral("收款："))) << "what was paid is not stored";
    EXPECT_TRUE(codeBoxFocused());

    const QString earlier = reprintedWith(
        [this] { QTest::mouseClick(control<QPushButton>("BitBtn17"), Qt::LeftButton); },
        [](Tfrm_reprint* dialog) {
            QTest::keyClick(dialog->focusWidget(), Qt::Key_Down);
            QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
        });
    EXPECT_TRUE(earlier.contains(QStringLiteral("\n单号:") + first.mid(5) + "\n"));
    EXPECT_TRUE(earlier.contains(QStringLiteral("\n矿泉水      瓶  1.0 3.50  3.5\n")));

    EXPECT_EQ(reprintLog(), (Rows{{"重印小票,单据号为:" + first, "张敏", "001"},
                                  {"重印小票,单据号为:" + last, "张敏", "001"}}));
    EXPECT_EQ(completedSales(), sold) << "a reprint changes no sale";
}

// A receipt brought back for a return is scanned in return mode: the reprint carries the sale's
// number as a barcode after the totals, where the receipt printed at the sale had it.
TEST_P(SaleScreenReprintTest, TheReprintCarriesTheSalesNumberAsABarcodeAfterTheTotals) {
    openScreen(QStringLiteral("001"), QStringLiteral("123"));
    scan(QStringLiteral("6900001"));
    checkout([] { return payWhenAsked(QStringLiteral("10")); });
    const Rows sold = completedSales();
    ASSERT_EQ(sold.size(), 1);
    const QString number = sold[0][0];

    reprintedWith(
        [this] { press(Qt::Key_F7); },
        [](Tfrm_reprint* dialog) { QTest::keyClick(dialog->focusWidget(), Qt::Key_Return); });
    const QByteArray bars =
        code128::escPos(number, receiptbytes::moduleDots(number), receiptbytes::kBarcodeDots);
    const qsizetype barcodeAt = printedBytes.indexOf(bars);
    ASSERT_GE(barcodeAt, 0) << "no barcode of " << number.toStdString();
    const QByteArray totals = gbk::encode(QStringLiteral("合计金额"));
    EXPECT_GT(barcodeAt, printedBytes.indexOf(totals));
    EXPECT_EQ(printedBytes.indexOf(totals, barcodeAt), -1) << "the body goes before the barcode";
}

// Nothing completed today on this till: nothing to choose, the cashier is told.
TEST_P(SaleScreenReprintTest, WithoutACompletedSaleThereIsNothingToReprint) {
    openScreen();
    scan(QStringLiteral("6900001"));
    press(Qt::Key_F10);
    folder->messages.clear();
    press(Qt::Key_F7);
    EXPECT_EQ(folder->messages.shown,
              QStringList{QStringLiteral("本机今天还没有完成收款的销售，没有小票可以重印。")});
    EXPECT_TRUE(reprintLog().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, SaleScreenReprintTest, kAllEngines, engineName);

}  // namespace
