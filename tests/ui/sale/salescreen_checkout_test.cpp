/*
 * Drives the sale screen through checkout on every database engine, signed on as 888 in SetUp.
 * Products are scanned into the code box. Checkout then arms a handler for the settlement dialog
 * before pressing F8, because the dialog runs modally. What was stored is read through the test's
 * own connection after rows() or documents() has waited for background bookings; the receipt and
 * the drawer's bytes are read from files. Each test ends with the screen moved on to an empty new
 * document.
 */
#include "ui/sale/saledocumentscreen.h"

#include "operators/operationlog.h"
#include "platform/profilefile.h"
#include "settings/possettings.h"

namespace {

using Rows = QList<QStringList>;

// One row of eight empty cells: the trailing blank line of the grid as lines() returns it.
const QStringList kEmptyLine = QStringList(8);

class SaleScreenCheckoutTest : public SaleDocumentScreenTest {
protected:
    void SetUp() override {
        SaleDocumentScreenTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            // openScreen is skipped when the base set-up was skipped or failed fatally.
            return;
        }
        openScreen();
    }

    // The example sale: 2 x 矿泉水 at 3.50 (the second scan adds to the first line) and 1 x
    // 面包 at 5.50.
    void scanExampleSale() {
        scan(QStringLiteral("6900001"));
        scan(QStringLiteral("6900001"));
        scan(QStringLiteral("6900002"));
        // 2 × 3.50 + 1 × 5.50 = 12.50, shown without trailing zeros.
        ASSERT_EQ(total(), QStringLiteral("12.5"));
    }

    // The screen after a completed sale: the next document, empty, in entry mode. (Its line
    // may show zeros: leaving the grid recalculates, and the focus left it for the dialog.)
    void expectNewDocument() {
        ASSERT_EQ(lines().size(), 1);
        EXPECT_EQ(lines()[0][0], QString());
        EXPECT_EQ(lines()[0][6], QString());
        EXPECT_EQ(total(), QStringLiteral("0"));
        EXPECT_TRUE(inEntryMode());
        EXPECT_FALSE(reopened());
        EXPECT_TRUE(codeBoxFocused());
    }

    // 数量, 金额 of a product in the warehouse table, 库存 and 库存2.
    Rows stock(const QString& code) {
        Rows all;
        for (const char* table : {"\"门店仓库\"", "库存", "库存2"}) {
            all << rows(QStringLiteral("select 数量,金额 from %1 where 编码=?")
                            .arg(QString::fromUtf8(table)),
                        {code});
        }
        return all;
    }
    Rows movements(const QString& code) {
        return rows(QStringLiteral("select 货位,金额,日期,标记,数量 from 库存3 where 编码=?"),
                    {code});
    }
};

TEST_P(SaleScreenCheckoutTest, TheExampleSaleIsStoredApprovedWithItsLogAndReceipt) {
    scanExampleSale();
    const QString saved = number();
    // 时间 is the moment the document was started, as the document holds it.
    const QString started =
        screen->document().header().started.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // Truncated to whole seconds because the log stores time only to the second, so a log written
    // in the same second as `before` still does not compare earlier.
    const QDateTime before = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());
    checkout([] { return payWhenAsked(QStringLiteral("12.5")); });
    const QDateTime after = QDateTime::currentDateTime();

    EXPECT_EQ(rows(QStringLiteral("select 单号,发票号,货位,客户编码,客户名称,数量合计,金额合计,"
                                  "审核标志,日期,操作员,业务员,帐户,本次收款,摘要,备注,预发生款,"
                                  "发票号码,结算标志 from 销售主")),
              (Rows{{saved, "", "", "SCPOS01", "商场POS直接客户", "0", "12.5", "1", today(),
                     "系统管理员", "", "", "0", "销售", "", "0", "", "未付清"}}));
    EXPECT_EQ(rows(QStringLiteral("select %1 from 销售主").arg(dateTime("时间"))),
              (Rows{{started}}));

    EXPECT_EQ(rows(QStringLiteral("select 序号,单号,编码,品名,单位,售价,数量,金额,大单位,件数量,"
                                  "进率,件售价,原售价,出货仓库,备注,成本价,客户编码 from 销售子"
                                  " order by 序号")),
              (Rows{{"1", saved, "P01", "矿泉水", "瓶", "0", "2", "7", "瓶", "2", "1", "3.5", "0",
                     "门店仓库", "", "1.2", ""},
                    {"2", saved, "P02", "面包", "个", "0", "1", "5.5", "个", "1", "1", "5.5", "0",
                     "门店仓库", "", "3", ""}}));
    // The log carries the moment of saving.
    const Rows log =
        rows(QStringLiteral("select 日期,时间,操作电脑名,操作员,操作内容,性质,工号 from 日志"));
    ASSERT_EQ(log.size(), 1);
    const QDateTime logged = QDateTime::fromString(log[0][0] + QLatin1Char(' ') + log[0][1],
                                                   QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    EXPECT_GE(logged, before) << log[0][1].toStdString();
    EXPECT_LE(logged, after) << log[0][1].toStdString();
    EXPECT_EQ(log[0].mid(2), (QStringList{computerName(), "系统管理员",
                                          "新增销售单据,单据号为:" + saved, "重要", "888"}));

    const QString receipt = accountSetFile(QStringLiteral("output.txt"));
    // The receipt prints the document number without its first five characters.
    EXPECT_TRUE(receipt.contains(QStringLiteral("单号:") + saved.mid(5) + "\r\n"))
        << receipt.toStdString();
    EXPECT_TRUE(
        receipt.contains(QStringLiteral("\r\n矿泉水      瓶  2.0 3.50  7.0\r\n"
                                        "面包        个  1.0 5.50  5.5\r\n"
                                        "-------------------------------\r\n"
                                        "合计金额:12.5    折扣:   0\r\n")))
        << receipt.toStdString();
    expectNewDocument();
    EXPECT_TRUE(folder->messages.all().isEmpty())
        << folder->messages.all().join(u'\n').toStdString();
}

TEST_P(SaleScreenCheckoutTest,
       ACancelledSettlementReopensTheStoredSaleAndASecondCheckoutSettlesIt) {
    scanExampleSale();
    const QString saved = number();
    checkout(cancelWhenAsked);

    // documents() lists the header row with its approval flag (0 here, not approved), then one row
    // per product code.
    EXPECT_EQ(documents(), (Rows{{saved, "0"}, {saved, "P01"}, {saved, "P02"}}));
    EXPECT_TRUE(inEntryMode());
    EXPECT_TRUE(reopened());
    EXPECT_EQ(number(), saved);
    EXPECT_FALSE(screen->document().header().approved);
    EXPECT_EQ(lines(), (Rows{{"P01", "瓶", "2", "1.00", "3.50", "7.00", "矿泉水", ""},
                             {"P02", "个", "1", "1.00", "5.50", "5.50", "面包", ""},
                             kEmptyLine}));
    // Row 3, column 1 is the blank line after the two restored lines.
    EXPECT_EQ(cursor(), qMakePair(3, 1));
    EXPECT_EQ(total(), QStringLiteral("12.5"));
    EXPECT_TRUE(codeBoxFocused());

    checkout([] { return payWhenAsked(QStringLiteral("12.5")); });
    EXPECT_EQ(documents(), (Rows{{saved, "1"}, {saved, "P01"}, {saved, "P02"}}));
    // There are still just two lines, numbered 1 and 2, so the second save replaced the lines
    // rather than adding to them.
    EXPECT_EQ(rows(QStringLiteral("select 序号 from 销售子 order by 序号")), (Rows{{"1"}, {"2"}}));
    Rows logged = rows(QStringLiteral("select 操作内容 from 日志"));
    // Sorted so the order in which the two log entries were written does not matter.
    std::sort(logged.begin(), logged.end());
    EXPECT_EQ(logged,
              (Rows{{"修改销售单据,单据号为:" + saved}, {"新增销售单据,单据号为:" + saved}}));
    expectNewDocument();
}

// F8 on a return alone is a refund: the settlement dialog shows what to pay out, Enter pays it
// out and the drawer opens; the sale is stored with its amounts negative. F8 leaves return mode
// on.
TEST_P(SaleScreenCheckoutTest, AReturnAloneIsARefundPaidOutWithEnter) {
    // The open-drawer setting is written before checkout; take() then empties the port, so only
    // bytes from this checkout are compared.
    ASSERT_TRUE(ProfileFile(folder->demoFolder() + posset::kFileName)
                    .write(posset::kSection, posset::kOpenDrawer, QStringLiteral("1")));
    drawer->take();
    // The "/-" scan comes first, so the product scanned after it goes in as a return and the
    // stored total is −3.5.
    scan(QStringLiteral("/-"));
    scan(QStringLiteral("6900001"));
    const QString started = number();
    QString shown;
    checkout([&shown] {
        return whenModalShows<Tfrm_xjshouk>([&shown](Tfrm_xjshouk* dialog) {
            shown = dialog->findChild<QLabel*>(QStringLiteral("Label1"))->text() +
                    dialog->findChild<QLabel*>(QStringLiteral("Edit1"))->text();
            // Enter without typing an amount accepts the refund shown.
            QTest::keyClick(dialog->findChild<QLineEdit*>(QStringLiteral("Edit2")), Qt::Key_Return);
        });
    });

    EXPECT_EQ(shown, QStringLiteral("应退金额：3.5"));
    EXPECT_EQ(folder->messages.all(), QStringList{});
    EXPECT_EQ(rows(QStringLiteral("select 单号,金额合计,审核标志 from 销售主")),
              (Rows{{started, "-3.5", "1"}}));
    EXPECT_EQ(rows(QStringLiteral("select 借方发生,余额 from 现金明细表")),
              (Rows{{"-3.5", "996.5"}}));
    EXPECT_EQ(rows(QStringLiteral("select 数量 from 库存 where 编码='P01'")), (Rows{{"101"}}));
    EXPECT_EQ(drawer->take().toHex(' '), QByteArray("\x1B\x70\x00\x3C\xFF", 5).toHex(' '));
    expectNewDocument();
    EXPECT_EQ(control<QLabel>("PaymentLabel")->text(), QStringLiteral("退款：3.5"));
    EXPECT_TRUE(control<QLabel>("Label46")->isVisible());
}

// What the customer paid and the change stay on the sale screen until the next scan.
TEST_P(SaleScreenCheckoutTest, ThePaymentStaysInSightUntilTheNextScan) {
    scanExampleSale();
    // Paying 20 against 12.5 leaves change of 20 − 12.5 = 7.5.
    checkout([] { return payWhenAsked(QStringLiteral("20")); });
    auto* payment = control<QLabel>("PaymentLabel");
    EXPECT_TRUE(payment->isVisible());
    EXPECT_EQ(payment->text(), QStringLiteral("收款：20\n找零：7.5"));

    scan(QStringLiteral("6900002"));
    EXPECT_EQ(payment->text(), QString());
}

// Runs every test once for each engine in kAllEngines, naming each run with engineName.
INSTANTIATE_TEST_SUITE_P(Engines, SaleScreenCheckoutTest, kAllEngines, engineName);

}  // namespace
