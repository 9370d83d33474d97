/*
 * Checks what F8 settlement stores, run once per database engine. Each test starts signed on at
 * the default operator 888, enters a sale through the code box and grid, and presses F8. The
 * dialog answer is armed before the key, because the modal dialog blocks the press until it
 * closes. Afterwards the rows are read back through the fixture's own connection and compared as
 * text. expectNewDocument, stock and movements are the shared checks on the screen and the stock
 * tables after the dialog.
 */
#include "sale/ui/saledocumentscreen.h"

#include "operators/operationlog.h"

#include <algorithm>

namespace {

using Rows = QList<QStringList>;

// Eight empty cells, one per column from SaleLines::Code up to ColumnCount, which is what lines()
// gives for the blank row the grid keeps after the last entry.
const QStringList kEmptyLine = QStringList(8);

class SaleScreenCheckoutTest : public SaleDocumentScreenTest {
protected:
    void SetUp() override {
        SaleDocumentScreenTest::SetUp();
        // A skipped engine or a failed setup leaves no database, so no screen is built.
        if (IsSkipped() || HasFatalFailure()) {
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
        ASSERT_EQ(total(), QStringLiteral("12.5"));
    }

    // The screen after a completed sale: the next document, empty, in entry mode. (Its line
    // may show zeros: leaving the grid recalculates, and the focus left it for the dialog.)
    void expectNewDocument() {
        // lines() reads up to lastRow, so one row means the grid was cleared back to a single
        // blank line.
        ASSERT_EQ(lines().size(), 1);
        EXPECT_EQ(lines()[0][0], QString());
        EXPECT_EQ(lines()[0][6], QString());
        EXPECT_EQ(total(), QStringLiteral("0"));
        EXPECT_TRUE(inEntryMode());
        EXPECT_EQ(screen->DocEditMode, QStringLiteral("0"));
        EXPECT_TRUE(codeBoxFocused());
    }

    // 数量, 金额 of a product in the warehouse table, 库存 and 库存2.
    Rows stock(const QString& code) {
        Rows all;
        // Each of the three stock tables holds one row per product, so the result is three pairs,
        // in this table order.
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
    // 时间 is the moment the document was started, as the screen's date and time boxes hold it.
    const QString started = control<QLineEdit>("Edit9")->text() + QLatin1Char(' ') +
                            control<QLineEdit>("Edit10")->text();
    // Truncated to the whole second because the log stores time to the second; a log stamped later
    // in the same second would otherwise compare before it.
    const QDateTime before = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());
    // Paying exactly the total leaves no change.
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
    // The log keeps date and time in two columns, so they are joined before parsing.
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
    // Quantities print with one decimal and prices with two: 2 x 3.50 gives 7.0.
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

TEST_P(SaleScreenCheckoutTest, APackUnitLineIsBookedOutInBaseUnitsAtCost) {
    // The quantity is set before the scan, so the scanned line takes 2.
    setQuantity(QStringLiteral("2"));
    scan(QStringLiteral("6900020"));
    // Typing 1 in the unit cell picks the pack unit 件 of 24. The Enters then step out of the line,
    // which prices it at 24 x 3.00 = 72.00 and 2 x 72.00 = 144.00.
    clickCell(1, SaleLines::Unit);
    QTest::keyClick(control<QTableView>("grid1"), Qt::Key_1);
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(control<QTableView>("grid1"), Qt::Key_Return);
    }
    ASSERT_EQ(lines().first(),
              (QStringList{"P20", "件", "2", "1.00", "72.00", "144.00", "可乐", ""}));
    checkout([] { return payWhenAsked(QStringLiteral("144")); });

    // The line is stored in base units: 数量 48 = 2 x 24, with 件数量 keeping the 2 packs.
    EXPECT_EQ(rows(QStringLiteral("select 编码,单位,大单位,数量,件数量 from 销售子")),
              (Rows{{"P20", "个", "件", "48", "2"}}));
    // 100 - 48 = 52 left, and 150 - 48 x 1.5 = 78 at the purchase price.
    EXPECT_EQ(stock(QStringLiteral("P20")), (Rows{{"52", "78"}, {"52", "78"}, {"52", "78"}}));
    // The movement books out at cost, -72, not at the selling price of 144.
    EXPECT_EQ(movements(QStringLiteral("P20")),
              (Rows{{"门店仓库", "-72", documentDate(), "0", "-48"}}));
    expectNewDocument();
}

TEST_P(SaleScreenCheckoutTest, ACashSettlementBooksJournalBalanceReceivableAndReceipt) {
    scan(QStringLiteral("6900025"));
    const QString saved = number();
    QString change;
    checkout([&change] {
        return whenModalShows<Tfrm_xjshouk>([&change](Tfrm_xjshouk* dialog) {
            auto* paidBox = dialog->findChild<QLineEdit*>(QStringLiteral("Edit2"));
            paidBox->selectAll();
            QTest::keyClicks(paidBox, QStringLiteral("30"));
            // The change label is read after 30 is typed and before Enter closes the dialog: 30 -
            // 25 = 5.
            change = dialog->findChild<QLabel*>(QStringLiteral("Label4"))->text();
            QTest::keyClick(paidBox, Qt::Key_Return);
        });
    });
    EXPECT_EQ(change, QStringLiteral("5"));

    const Rows journal = rows(QStringLiteral(
        "select 编码,日期,业务类型,贷方发生,借方发生,余额,票据号码,备注,审核状态 from 现金明细表"));
    ASSERT_EQ(journal.size(), 1);
    const QString receiptCode = journal[0][0];
    EXPECT_TRUE(receiptCode.startsWith(QStringLiteral("SK"))) << receiptCode.toStdString();
    // The cash balance 1000 grows by the 25 received, to 1025.
    EXPECT_EQ(journal[0].mid(1),
              (QStringList{today(), "销售收款出入", "0", "25", "1025", "", "现金", "1"}));
    EXPECT_EQ(rows(QStringLiteral("select 期未额 from 银行帐户表 where 账户名称='现金'")),
              Rows{{"1025"}});
    EXPECT_EQ(
        rows(QStringLiteral("select 订单号,处理单据,客户名称,发生日期,收款日期,应收款,去零头,"
                            "已收款,欠款,录入日期,付清状态,发票号 from 销售应收款表")),
        (Rows{{"", saved, "", today(), today(), "25", "0", "25", "0", today(), "已付清", ""}}));
    EXPECT_EQ(rows(QStringLiteral("select 客户名称,收款单编码,收款日期,收款金额,发票号,经手人,"
                                  "收款方式,收款去向,审核标志,备注,处理单号 from 销售收款表")),
              (Rows{{"", receiptCode, today(), "25", "", "系统管理员", "现金", "现金", "1",
                     "自动审核生成收款单", saved}}));
    EXPECT_EQ(rows(QStringLiteral("select 单号,审核标志 from 销售主")), (Rows{{saved, "1"}}));
    // The cash receipt goes to output1.txt, separate from the sale receipt in output.txt.
    EXPECT_TRUE(accountSetFile(QStringLiteral("output1.txt"))
                    .startsWith(QStringLiteral("收款： 30 找零：5\r\n")));
    expectNewDocument();
}

TEST_P(SaleScreenCheckoutTest, AReturnLineAddsItsStockBack) {
    scan(QStringLiteral("6900002"));
    // "/-" typed as a code switches the screen to return mode, so the next scan books -1.
    scan(QStringLiteral("/-"));
    scan(QStringLiteral("6900001"));
    ASSERT_EQ(lines()[1], (QStringList{"P01", "瓶", "-1", "1.00", "3.50", "-3.50", "矿泉水", ""}));
    // 5.50 sold minus 3.50 returned leaves 2 to pay.
    checkout([] { return payWhenAsked(QStringLiteral("2")); });

    // The returned bottle comes back at its purchase price: 100 + 1 = 101 and 120 + 1.2 = 121.2.
    EXPECT_EQ(stock(QStringLiteral("P01")),
              (Rows{{"101", "121.2"}, {"101", "121.2"}, {"101", "121.2"}}));
    EXPECT_EQ(movements(QStringLiteral("P01")),
              (Rows{{"门店仓库", "1.2", documentDate(), "0", "1"}}));
    // The sold bread still leaves stock in the same checkout: 50 - 1 = 49 and 150 - 3 = 147.
    EXPECT_EQ(stock(QStringLiteral("P02")), (Rows{{"49", "147"}, {"49", "147"}, {"49", "147"}}));
    // F8 leaves return mode on.
    EXPECT_TRUE(control<QLabel>("Label46")->isVisible());
}

TEST_P(SaleScreenCheckoutTest, AMemberCardPaysTheAmountDueAndEarnsPoints) {
    scan(QStringLiteral("6900025"));
    const QString saved = number();
    checkout([] {
        return whenModalShows<Tfrm_xjshouk>([](Tfrm_xjshouk* dialog) {
            // The box is ticked, the card number typed, and the button pressed; no amount is typed
            // into Edit2.
            QTest::mouseClick(dialog->findChild<QCheckBox*>(QStringLiteral("CheckBox1")),
                              Qt::LeftButton);
            QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("Edit3")),
                             QStringLiteral("8001"));
            QTest::mouseClick(dialog->findChild<QToolButton*>(QStringLiteral("LbSpeedButton3")),
                              Qt::LeftButton);
        });
    });

    // 25 / 积分 5 = 5 points.
    EXPECT_EQ(rows(QStringLiteral("select 购物目的,邮编 from 会员 where 卡号='8001'")),
              (Rows{{"75", "15"}}));
    EXPECT_EQ(rows(QStringLiteral("select 单号,审核标志 from 销售主")), (Rows{{saved, "1"}}));
    // The card payment is still journalled as 25 received.
    EXPECT_EQ(rows(QStringLiteral("select 借方发生 from 现金明细表")), Rows{{"25"}});
    expectNewDocument();
}

TEST_P(SaleScreenCheckoutTest,
       ACancelledSettlementReopensTheStoredSaleAndASecondCheckoutSettlesIt) {
    scanExampleSale();
    const QString saved = number();
    // Esc leaves the document stored but unapproved (审核标志 0) and reopened for editing in mode 1.
    checkout(cancelWhenAsked);

    EXPECT_EQ(documents(), (Rows{{saved, "0"}, {saved, "P01"}, {saved, "P02"}}));
    EXPECT_TRUE(inEntryMode());
    EXPECT_EQ(screen->DocEditMode, QStringLiteral("1"));
    EXPECT_EQ(number(), saved);
    EXPECT_EQ(control<QLineEdit>("Edit8")->text(), QStringLiteral("未审核"));
    EXPECT_EQ(lines(), (Rows{{"P01", "瓶", "2", "1.00", "3.50", "7.00", "矿泉水", ""},
                             {"P02", "个", "1", "1.00", "5.50", "5.50", "面包", ""},
                             kEmptyLine}));
    // The cursor waits on the blank third row, first column, ready for the next line.
    EXPECT_EQ(cursor(), qMakePair(3, 1));
    EXPECT_EQ(total(), QStringLiteral("12.5"));
    EXPECT_TRUE(codeBoxFocused());

    checkout([] { return payWhenAsked(QStringLiteral("12.5")); });
    EXPECT_EQ(documents(), (Rows{{saved, "1"}, {saved, "P01"}, {saved, "P02"}}));
    // The second checkout rewrites the lines instead of adding to them, so 序号 stays 1 and 2.
    EXPECT_EQ(rows(QStringLiteral("select 序号 from 销售子 order by 序号")), (Rows{{"1"}, {"2"}}));
    Rows logged = rows(QStringLiteral("select 操作内容 from 日志"));
    // Both log rows were written while the same document was being saved, so they are sorted
    // rather than relying on the query's row order.
    std::sort(logged.begin(), logged.end());
    EXPECT_EQ(logged,
              (Rows{{"修改销售单据,单据号为:" + saved}, {"新增销售单据,单据号为:" + saved}}));
    expectNewDocument();
}

TEST_P(SaleScreenCheckoutTest, ANumberAnotherTillTookMeanwhileIsReplacedOnTheScreen) {
    scan(QStringLiteral("6900002"));
    const QString taken = number();
    // A header with the screen's number, stored behind its back as another till would.
    stored->exec(
        QStringLiteral("insert into 销售主 (单号, 审核标志, 操作员) values (?, '1', '李四')"),
        {taken});
    // On saving, the screen finds its number taken, gives the document a fresh one and stores the
    // lines under it, leaving the other header as it was.
    checkout(cancelWhenAsked);

    const QString renumbered = number();
    EXPECT_NE(renumbered, taken);
    EXPECT_TRUE(renumbered.startsWith(QStringLiteral("POS"))) << renumbered.toStdString();
    EXPECT_EQ(rows(QStringLiteral("select 单号,操作员 from 销售主 order by 单号")),
              (Rows{{taken, "李四"}, {renumbered, "系统管理员"}}));
    EXPECT_EQ(rows(QStringLiteral("select 单号,编码 from 销售子")), (Rows{{renumbered, "P02"}}));
    EXPECT_TRUE(inEntryMode());
}

// The list's last open document may be another one: a later number from another till, or
// the document of an earlier recall (the list then holds that one alone).
TEST_P(SaleScreenCheckoutTest, ACancelledSettlementBringsBackTheSaleJustSavedWhateverTheListHolds) {
    const struct {
        const char* what;
        const char* other;
        bool recallFirst;
    } cases[] = {
        {"later number from another till", "POS20991231235959", false},
        {"earlier recall", "POS20240105080000", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString other = QString::fromLatin1(c.other);
        // The cases share one screen and one database, so each case starts from empty sale tables.
        folder->seed(QStringLiteral("DELETE FROM 销售主;\nDELETE FROM 销售子;\n"));
        seedOpenDocument(other, QStringLiteral("08:00:00"), 1);
        // F2 comes before the scan in both cases, and again after the recall, so the scan starts a
        // document of its own.
        press(Qt::Key_F2);
        if (c.recallFirst) {
            // Armed before F9 because the recall list is modal. Enter on the list picks the seeded
            // document, its only row.
            const auto answered = whenModalShows<Tfrm_get_dang>([](Tfrm_get_dang* dialog) {
                QTest::keyClick(dialog->findChild<QTableView*>(QStringLiteral("DBGridEh1")),
                                Qt::Key_Return);
            });
            press(Qt::Key_F9);
            ASSERT_TRUE(*answered);
            ASSERT_EQ(number(), other);
            press(Qt::Key_F2);
        }
        scan(QStringLiteral("6900001"));
        const QString saved = number();
        // The cancel must reopen the document just saved, not the other open one, whether that
        // number sorts after it or was recalled earlier.
        checkout(cancelWhenAsked);

        EXPECT_EQ(number(), saved);
        EXPECT_EQ(lines().first(),
                  (QStringList{"P01", "瓶", "1", "1.00", "3.50", "3.50", "矿泉水", ""}));
        EXPECT_EQ(screen->DocEditMode, QStringLiteral("1"));
        EXPECT_TRUE(inEntryMode());
        Rows headers{{other, "0"}, {saved, "0"}};
        Rows lineCodes{{other, "P02"}, {saved, "P01"}};
        // Which number sorts first depends on the case, so the expected rows are sorted to match
        // the ordered query.
        std::sort(headers.begin(), headers.end());
        std::sort(lineCodes.begin(), lineCodes.end());
        EXPECT_EQ(documents(), headers + lineCodes);
    }
}

// Each test runs once per engine in kAllEngines, named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, SaleScreenCheckoutTest, kAllEngines, engineName);

}  // namespace
