#include "ui/sale/saledocumentscreen.h"

#include "platform/profilefile.h"
#include "settings/possettings.h"

#include <QProcess>

namespace {

using Rows = QList<QStringList>;

// A return against a receipt as the cashier does it: the sale's receipt is printed with its
// number as a barcode; in return mode the cashier scans that barcode, takes off the line the
// customer keeps with Delete, types how many of another come back, and F8 and Enter pay the
// rest out.
class SaleScreenReturnTest : public SaleDocumentScreenTest {
protected:
    void SetUp() override {
        SaleDocumentScreenTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        station().printer = folder->programFolder() + QStringLiteral("receipt.pdf");
        ASSERT_TRUE(ProfileFile(folder->demoFolder() + posset::kFileName)
                        .write(posset::kSection, posset::kPrintReceipt, QStringLiteral("1")));
        openScreen();
    }

    QString printedText() {
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"),
                        {QStringLiteral("-enc"), QStringLiteral("UTF-8"), station().printer,
                         QStringLiteral("-")});
        EXPECT_TRUE(pdftotext.waitForFinished(30000));
        return QString::fromUtf8(pdftotext.readAllStandardOutput());
    }
    // The refund dialog answered with Enter; what it showed as the amount to pay out.
    std::shared_ptr<bool> refundWhenAsked(QString* shown) {
        return whenModalShows<Tfrm_xjshouk>([shown](Tfrm_xjshouk* dialog) {
            *shown = dialog->findChild<QLabel*>(QStringLiteral("Label1"))->text() +
                     dialog->findChild<QLabel*>(QStringLiteral("Edit1"))->text();
            QTest::keyClick(dialog->findChild<QLineEdit*>(QStringLiteral("Edit2")), Qt::Key_Return);
        });
    }
    void pressInGrid(int row, Qt::Key key) {
        clickCell(row, SaleLines::Code);
        QTest::keyClick(control<QTableView>("grid1"), key);
        QCoreApplication::processEvents();
    }
};

TEST_P(SaleScreenReturnTest, TheReceiptsBarcodeBringsTheSaleBackAndTheRefundIsPaidOut) {
    scan(QStringLiteral("6900001"));
    scan(QStringLiteral("6900001"));
    scan(QStringLiteral("6900002"));
    checkout([] { return payWhenAsked(QStringLiteral("20")); });
    const Rows sold = rows(QStringLiteral("select 单号 from 销售主 where 审核标志='1'"));
    ASSERT_EQ(sold.size(), 1);
    const QString original = sold[0][0];
    EXPECT_TRUE(printedText().contains(original)) << "the number beneath the receipt's barcode";

    scan(QStringLiteral("/-"));
    scan(original);
    EXPECT_EQ(folder->messages.all(), QStringList{});
    EXPECT_EQ(lines(), (Rows{{"P01", "瓶", "-2", "1.00", "3.50", "-7.00", "矿泉水", ""},
                             {"P02", "个", "-1", "1.00", "5.50", "-5.50", "面包", ""},
                             QStringList(8)}));
    EXPECT_EQ(total(), QStringLiteral("-12.5"));

    // The customer keeps the bread and one of the two waters.
    pressInGrid(2, Qt::Key_Delete);
    clickCell(1, SaleLines::Quantity);
    QTest::keyClicks(control<QTableView>("grid1"), QStringLiteral("1"));
    codeBox()->setFocus();
    QString shown;
    checkout([&] { return refundWhenAsked(&shown); });

    EXPECT_EQ(shown, QStringLiteral("应退金额：3.5"));
    EXPECT_EQ(folder->messages.all(), QStringList{});
    EXPECT_EQ(rows(QStringLiteral("select 金额合计,审核标志,备注 from 销售主 where 单号<>? "
                                  "order by 单号"),
                   {original}),
              (Rows{{"-3.5", "1", QStringLiteral("退货 原单号:") + original}}));
    EXPECT_EQ(rows(QStringLiteral("select 借方发生,余额 from 现金明细表 order by 余额 desc")),
              (Rows{{"12.5", "1012.5"}, {"-3.5", "1009"}}));
    EXPECT_EQ(rows(QStringLiteral("select 编码,数量 from 库存 order by 编码")),
              (Rows{{"P01", "99"}, {"P02", "49"}, {"P20", "100"}}));

    // One water is back; the same receipt now brings the other and the bread, and the return's
    // own number brings nothing.
    scan(original);
    EXPECT_EQ(lines(), (Rows{{"P01", "瓶", "-1", "1.00", "3.50", "-3.50", "矿泉水", ""},
                             {"P02", "个", "-1", "1.00", "5.50", "-5.50", "面包", ""},
                             QStringList(8)}));
    pressInGrid(1, Qt::Key_Delete);
    pressInGrid(2, Qt::Key_Delete);
    codeBox()->setFocus();
    press(Qt::Key_F2);
    const QString returned =
        rows(QStringLiteral("select 单号 from 销售主 where 单号<>?"), {original})[0][0];
    folder->messages.clear();
    scan(returned);
    EXPECT_EQ(folder->messages.shown,
              QStringList{QStringLiteral("单据 %1 是退货单，退货单不能再退货。").arg(returned)});
    EXPECT_EQ(lines(), Rows{QStringList(8)});
}

INSTANTIATE_TEST_SUITE_P(Engines, SaleScreenReturnTest, kAllEngines, engineName);

}  // namespace
