/*
 * Sells weighed goods from scale labels. Each test writes a scale layout into posset.ini, opens
 * the screen and scans a label whose digit ranges give the product's barcode and the amount. The
 * fixture seeds 散装苹果 with barcode 123, so the example label resolves to it. The tests check the
 * line a label makes, the saved sale, a price range, return mode and a label whose amount digits
 * are not all numbers.
 */
#include "ui/sale/saledocumentscreen.h"

namespace {

using Rows = QList<QStringList>;

// The layout of the worked example: identifier 28 at 1..2, barcode 3..5, amount 6..8, and a
// check digit; 散装苹果 carries the barcode 123.
const QString kExampleLayout = QStringLiteral(
    "启用电子秤功能=1\r\n识别码1=1\r\n识别码2=2\r\n识别码字符=28\r\n"
    "电子秤条码1=3\r\n电子秤条码2=5\r\n电子总金额1=6\r\n电子总金额2=8\r\n");

class SaleScreenScaleTest : public SaleDocumentScreenTest {
protected:
    void SetUp() override {
        SaleDocumentScreenTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        seedProduct(QStringLiteral("S123"), QStringLiteral("散装苹果"), QStringLiteral("斤"),
                    QStringLiteral("12"), QStringLiteral("123"));
    }
    void openWithLayout(const QString& layout) {
        QFile file(folder->demoFolder() + QStringLiteral("posset.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The whole file is replaced, GBK-encoded under [currensys] with CRLF line ends. It is
        // written before openScreen so the screen opens with this layout.
        file.write(gbk::encode(QStringLiteral("[currensys]\r\n") + layout));
        file.close();
        openScreen();
    }
};

TEST_P(SaleScreenScaleTest, TheWorkedExampleIsSoldAtTheLabelsAmount) {
    openWithLayout(kExampleLayout);
    scan(QStringLiteral("6900002"));  // 面包 5.50
    // Positions 3..5 give 123, so 散装苹果; positions 6..8 give 950, sold as 9.50. The price shows
    // 0.00 because no price range is set. The total is 5.50 + 9.50 = 15.
    scan(QStringLiteral("281239505"));
    EXPECT_EQ(lines(), (Rows{{"P02", "个", "1", "1.00", "5.50", "5.50", "面包", ""},
                             {"S123", "斤", "1", "1.00", "0.00", "9.50", "散装苹果", "散装"},
                             QStringList(8)}));
    EXPECT_EQ(total(), QStringLiteral("15"));
    EXPECT_EQ(codeBox()->text(), QString());
    EXPECT_TRUE(codeBoxFocused());

    const QString saved = number();
    checkout([] { return payWhenAsked(QStringLiteral("15")); });
    EXPECT_EQ(rows(QStringLiteral("select 编码,数量,金额,件数量,件售价,备注 from 销售子 "
                                  "where 单号=? order by 序号"),
                   {saved}),
              (Rows{{"P02", "1", "5.5", "1", "5.5", ""}, {"S123", "1", "9.5", "1", "0", "散装"}}));
    EXPECT_EQ(rows(QStringLiteral("select 金额合计,审核标志 from 销售主")), (Rows{{"15", "1"}}));
    EXPECT_TRUE(folder->messages.all().isEmpty())
        << folder->messages.all().join(u'\n').toStdString();
}

TEST_P(SaleScreenScaleTest, WithThePriceRangeSetThePriceComesFromTheLabelToo) {
    // The price range covers the same digits as the amount, so both read 950 and the line shows
    // 9.50 for each.
    openWithLayout(kExampleLayout + QStringLiteral("电子单价1=6\r\n电子单价2=8\r\n"));
    scan(QStringLiteral("281239505"));
    EXPECT_EQ(lines()[0],
              (QStringList{"S123", "斤", "1", "1.00", "9.50", "9.50", "散装苹果", "散装"}));
    EXPECT_EQ(total(), QStringLiteral("9.5"));
}

TEST_P(SaleScreenScaleTest, AReturnedLabelAndABadLabel) {
    openWithLayout(kExampleLayout);
    scan(QStringLiteral("6900025"));  // 礼盒 25.00
    QTest::keyClicks(codeBox(), QStringLiteral("/-"));
    QTest::keyClick(codeBox(), Qt::Key_Return);
    // In return mode the label's line turns negative, so 25.00 − 9.50 leaves 15.5.
    scan(QStringLiteral("281239505"));
    EXPECT_EQ(lines()[1],
              (QStringList{"S123", "斤", "-1", "1.00", "0.00", "-9.50", "散装苹果", "散装"}));
    EXPECT_EQ(total(), QStringLiteral("15.5"));

    // Positions 6..8 now read 95x. The label is refused with a message, no line is added (two
    // lines plus the empty one remain) and the total stays 15.5.
    scan(QStringLiteral("2812395x5"));
    EXPECT_EQ(folder->messages.shown,
              QStringList{QStringLiteral("电子秤条码的金额或单价无法识别!")});
    EXPECT_EQ(lines().size(), 3);
    EXPECT_EQ(total(), QStringLiteral("15.5"));
    EXPECT_EQ(codeBox()->text(), QString());
}

INSTANTIATE_TEST_SUITE_P(Engines, SaleScreenScaleTest, kAllEngines, engineName);

}  // namespace
