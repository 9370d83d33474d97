/*
 * Runs sale completion against each database engine in kAllEngines. A test saves a document
 * through the bench, builds a cash SettlementRequest and passes both to complete. It then reads
 * the stored rows back as strings. The checks cover the cash journal, the account balance, the
 * member card's two fields, receivables, receipts, stock, the approval flag and the log lines.
 * Refusals arrive as SaleDocumentError and must leave the document open and the tables as seeded:
 * cash at 1000, card 8001 at 100 and 10, and P02 stock at 50 and 150. Expected codes and dates are
 * constants tied to the bench's time.
 */
#include "support/salebench.h"

#include "data/database.h"
#include "documents/opendocumentdeletion.h"
#include "documents/saledocumenterror.h"
#include "documents/settlementbooking.h"
#include "salemodel/salelines.h"
#include "support/recordinglog.h"

#include <memory>

namespace {

// This is the number each new sale from the bench carries. Queries filtered by document, and the
// expected rows, use it.
const QString kNumber = SaleBench::kNumber;

// Each helper returns query results as strings. QList::value(0) on an empty result gives an empty
// list or string instead of failing, so an absent row shows up as a mismatch.
class CompletedSaleTest : public SaleBenchTest {
protected:
    // Saves a new document of these lines with this total, as the checkout does.
    SaleRecord saved(double total, const QList<QStringList>& rows) {
        // The save's outcome is not checked. A sale whose lines are all refused comes back
        // unsaved, and the refusal tests rely on still reaching complete with it.
        SaleRecord sale = bench->newSale();
        sale.total = total;
        SaleBench::setLines(sale, rows);
        bench->save(sale);
        return sale;
    }

    // Columns 4 to 6 are 贷方发生, 借方发生 and 余额. Later checks pick them out by position with mid(4, 3)
    // and value(6).
    QList<QStringList> journal() {
        return bench->rows(
            QStringLiteral("select 自动编码,编码,日期,业务类型,贷方发生,借方发生,余额,"
                           "票据号码,备注,审核状态 from 现金明细表"));
    }
    QString balance() {
        return bench->rows(QStringLiteral("select 期未额 from 银行帐户表 where 账户名称='现金'"))
            .value(0)
            .value(0);
    }
    // Returns the card's stored value and then its points. A card payment of 25 earning 5 points
    // turns 100 and 10 into 75 and 15.
    QStringList card() {
        return bench->rows(QStringLiteral("select 购物目的,邮编 from 会员 where 卡号='8001'"))
            .value(0);
    }
    QList<QStringList> receivables() {
        return bench->rows(
            QStringLiteral("select 订单号,处理单据,客户名称,应收款编码,发生日期,收款日期,"
                           "应收款,去零头,已收款,欠款,录入日期,付清状态,发票号"
                           " from 销售应收款表"));
    }
    QList<QStringList> receipts() {
        return bench->rows(
            QStringLiteral("select 客户名称,收款单编码,收款日期,收款金额,发票号,经手人,"
                           "收款方式,收款去向,审核标志,备注,处理单号 from 销售收款表"));
    }
    // The flag is '0' while the document is open and '1' once completion has booked it.
    QString approvalFlag() {
        return bench->rows(QStringLiteral("select 审核标志 from 销售主 where 单号=?"), {kNumber})
            .value(0)
            .value(0);
    }
};

TEST_P(CompletedSaleTest, CashSettlementBooksTheDueAmountNotThePaidOne) {
    SaleRecord sale = saved(25, {{"P02", "个", "1", "1.00", "25.00", "25.00", "面包", ""}});
    SettlementRequest request = SaleBench::cash(sale);
    // Paying 30 against a due of 25 books 25. The journal's 借方 is 25 and the account goes from
    // 1000 to 1025; the change of 5 is recorded nowhere.
    request.paid = 30;
    request.paidText = QStringLiteral("30");
    const SettlementBooked booked = bench->complete(sale, request);

    EXPECT_EQ(booked.receiptCode, "SK20240105143100");
    EXPECT_EQ(booked.payDestination, "现金");
    EXPECT_EQ(journal(),
              (QList<QStringList>{{"ZDBM20240105143100", "SK20240105143100", "2024-01-05",
                                   "销售收款出入", "0", "25", "1025", "", "现金", "1"}}));
    EXPECT_EQ(balance(), "1025");
    EXPECT_EQ(card(), (QStringList{"100", "10"})) << "no card payment, no card change";
    EXPECT_EQ(approvalFlag(), "1");
}

// A refund is paid out whole and in cash: a member card is never credited by one, and an amount
// paid out other than the refund is refused; either way nothing is booked.
TEST_P(CompletedSaleTest, ARefundIsPaidOutWholeInCashOnly) {
    // The refund document is saved once, and every case below tries to complete that same
    // document.
    SaleRecord sale = saved(-5.5, {{"P02", "个", "-1", "1.00", "5.50", "-5.50", "面包", ""}});
    const struct {
        const char* what;
        double paid;
        bool card;
        QString refusal;  // empty: booked
    } cases[] = {
        {"onto the member card", -5.5, true, QStringLiteral("退款只付现金，不能退到会员卡。")},
        {"less than the refund", -5, false,
         QStringLiteral("应退 5.5，退款金额必须与应退金额相同。")},
        {"nothing paid out", 0, false, QStringLiteral("应退 5.5，退款金额必须与应退金额相同。")},
        {"the refund in cash", -5.5, false, QString()},
    };
    // Order matters here. The three refusals run first, while the document is still open. The cash
    // case then books it and takes the account from 1000 to 994.5.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SettlementRequest request = SaleBench::cash(sale);
        request.paid = c.paid;
        request.cardPayment = c.card;
        request.cardNo = c.card ? QStringLiteral("8001") : QString();
        QString refused;
        try {
            bench->complete(sale, request);
        } catch (const SaleDocumentError& e) {
            refused = e.message();
        }
        EXPECT_EQ(refused, c.refusal);
        EXPECT_EQ(card(), (QStringList{"100", "10"}));
        EXPECT_EQ(approvalFlag(), c.refusal.isEmpty() ? "1" : "0");
        EXPECT_EQ(balance(), c.refusal.isEmpty() ? "994.5" : "1000");
    }
    // The refund is journaled as a 借方 of -5.5 with 0 in 贷方, not as a positive credit.
    EXPECT_EQ(journal().value(0).mid(4, 3), (QStringList{"0", "-5.5", "994.5"}));
}

TEST_P(CompletedSaleTest, ReceivableAndReceiptCarryTheScreensValues) {
    SaleRecord sale = bench->newSale();
    sale.total = 25;
    sale.header.member.cardNo = QStringLiteral("8001");
    sale.header.member.name = QStringLiteral("张三");
    // The invoice number is given with blanks. The receivable stores it trimmed, while the receipt
    // keeps it as typed.
    sale.header.invoice = QStringLiteral(" INV-1 ");
    SaleBench::setLines(sale, {{"P02", "个", "1", "1.00", "25.00", "25.00", "面包", ""}});
    bench->save(sale);
    bench->complete(sale, SaleBench::cash(sale));

    // The card number becomes the receivable's 订单号. A due paid in full leaves 欠款 at 0 and the
    // state 已付清.
    EXPECT_EQ(receivables(), (QList<QStringList>{{"8001", kNumber, "张三", "YS20240105143100",
                                                  "2024-01-05", "2024-01-05", "25", "0", "25", "0",
                                                  "2024-01-05", "已付清", "INV-1"}}));
    EXPECT_EQ(receipts(), (QList<QStringList>{{"张三", "SK20240105143100", "2024-01-05", "25",
                                               " INV-1 ", "收银员甲", "现金", "现金", "1",
                                               "自动审核生成收款单", kNumber}}));
    EXPECT_EQ(bench->rows(QStringLiteral("select 审核标志,日期 from 销售主")),
              (QList<QStringList>{{"1", "2024-01-05"}}));
}

TEST_P(CompletedSaleTest, CustomerOrderIsCompletedOnlyByACardNumber) {
    // The empty card number runs first, so the existing 客户订单主 row is checked unchanged before the
    // card sale completes it. Documents are cleared each pass so the same number can be saved
    // again.
    for (const QString& cardNo : {QString(), QStringLiteral("8001")}) {
        bench->db().exec(QStringLiteral("delete from 销售主"));
        bench->db().exec(QStringLiteral("delete from 销售子"));
        SaleRecord sale = bench->newSale();
        sale.total = 5.5;
        sale.header.member.cardNo = cardNo;
        SaleBench::setLines(sale, {{"P02", "个", "1", "1.00", "5.50", "5.50", "面包", ""}});
        bench->save(sale);
        bench->complete(sale, SaleBench::cash(sale));
        const QStringList order =
            bench->rows(QStringLiteral("select 审核标志,完成标志,日期 from 客户订单主")).value(0);
        const QStringList expected =
            cardNo.isEmpty() ? QStringList{"0", "", ""} : QStringList{"1", "已完成", "2024-01-05"};
        EXPECT_EQ(order, expected);
    }
}

// documentPoints groups a document's line amounts by product and divides each group by that
// product's 积分. A group whose 积分 is 0 counts its amount as it is. The fraction of each quotient is
// dropped, and then the groups are added: P01 lines of 14 and 15 give 29 / 5 = 5.8, which counts
// as 5.
TEST_P(CompletedSaleTest, DocumentPointsDropTheFractionOnEveryEngine) {
    const struct {
        const char* what;
        QList<QStringList> rows;
        QString points;
    } cases[] = {
        {"two lines of one product, 积分 5: 25 / 5",
         {{"P01", "瓶", "1", "1.00", "12.00", "12.00", "矿泉水", ""},
          {"P01", "瓶", "1", "1.00", "13.00", "13.00", "矿泉水", ""}},
         "5"},
        {"积分 0: the amount itself",
         {{"P02", "个", "1", "1.00", "7.50", "7.50", "面包", ""}},
         "7.5"},
        {"27 / 5 = 5.4", {{"P01", "瓶", "1", "1.00", "27.00", "27.00", "矿泉水", ""}}, "5"},
        {"29 / 5 = 5.8 is not rounded up",
         {{"P01", "瓶", "1", "1.00", "14.00", "14.00", "矿泉水", ""},
          {"P01", "瓶", "1", "1.00", "15.00", "15.00", "矿泉水", ""}},
         "5"},
        {"groups add up: 5 + 7.5",
         {{"P01", "瓶", "1", "1.00", "25.00", "25.00", "矿泉水", ""},
          {"P02", "个", "1", "1.00", "7.50", "7.50", "面包", ""}},
         "12.5"},
        {"no line: 0 points", {}, "0"},
    };
    for (const auto& c : cases) {
        bench->db().exec(QStringLiteral("delete from 销售主"));
        bench->db().exec(QStringLiteral("delete from 销售子"));
        // The document total of 1 plays no part here: points come from the stored lines.
        saved(1, c.rows);
        // A SettlementBooking is built directly on the bench's connection and time, so the points
        // can be read without completing the sale.
        SettlementBooking booking(bench->db(), QStringLiteral("yyyy-MM-dd"), SaleBench::now());
        EXPECT_EQ(booking.documentPoints(kNumber), c.points) << c.what;
    }
}

TEST_P(CompletedSaleTest, MemberCardPaysTheDueAmountAndEarnsPoints) {
    SaleRecord sale = saved(25, {{"P01", "瓶", "1", "1.00", "12.00", "12.00", "矿泉水", ""},
                                 {"P01", "瓶", "1", "1.00", "13.00", "13.00", "矿泉水", ""}});
    SettlementRequest request = SaleBench::cash(sale);
    request.cardPayment = true;
    // The card number is given with blanks and still finds card 8001.
    request.cardNo = QStringLiteral(" 8001 ");
    const SettlementBooked booked = bench->complete(sale, request);

    EXPECT_EQ(booked.points, "5");
    EXPECT_EQ(card(), (QStringList{"75", "15"}));
    // The cash account is raised by 25 even though the card paid.
    EXPECT_EQ(balance(), "1025");
}

// Binary fractions never reach a stored balance: 0.1 + 0.2 is stored as 0.3 exactly as the
// number 0.3 is, so the account, the card and the journal stay in whole cents sale after sale.
TEST_P(CompletedSaleTest, BalancesStayInWholeCents) {
    // The account starts at 0.1 and the card holds 0.3 with 0.1 points. A card payment of 0.2 must
    // leave 0.3 in the account and the journal, and 0.1 on the card.
    bench->db().exec(QStringLiteral("update 银行帐户表 set 期未额=0.1 where 账户名称='现金'"));
    bench->db().exec(QStringLiteral("update 会员 set 购物目的=0.3,邮编=0.1 where 卡号='8001'"));
    SaleRecord sale = saved(0.2, {{"P02", "个", "1", "1.00", "0.20", "0.20", "面包", ""}});
    SettlementRequest request = SaleBench::cash(sale);
    request.cardPayment = true;
    request.cardNo = QStringLiteral("8001");
    request.paid = 0.2;
    request.paidText = QStringLiteral("0.2");
    bench->complete(sale, request);

    // The SQL compares with = and no tolerance, so any residue left by double arithmetic reads as
    // 'off'.
    const QString exact = QStringLiteral(
        "select case when 期未额=0.3 then 'exact' else 'off' end from 银行帐户表"
        " where 账户名称='现金' union all "
        "select case when 余额=0.3 then 'exact' else 'off' end from 现金明细表 union all "
        "select case when 购物目的=0.1 then 'exact' else 'off' end from 会员 where 卡号='8001'");
    EXPECT_EQ(bench->rows(exact), (QList<QStringList>{{"exact"}, {"exact"}, {"exact"}}));
}

TEST_P(CompletedSaleTest, PackUnitLineLeavesWarehouseAndStockTotalsInBaseUnits) {
    SaleRecord sale = saved(144, {{"P20", "件", "2", "1.00", "72.00", "144.00", "可乐", ""}});
    // The first three rows are the stock totals: 数量, 金额 and 组合库存. The last row is the 库存3
    // movement, where a sale appears as a negative amount and quantity.
    bench->complete(sale, SaleBench::cash(sale));
    // 48 可乐 at 1.5 leave; 52 are left, written as 52件 by the product's 1件24个.
    EXPECT_EQ(bench->stock("P20"),
              (QList<QStringList>{{"52", "78", "52件"},
                                  {"52", "78", "52件"},
                                  {"52", "78", "52件"},
                                  {"门店仓库", "-72", "2024-01-05", "0", "-48"}}));
}

TEST_P(CompletedSaleTest, ReturnLineAddsItsStockBack) {
    SaleRecord sale = saved(5, {{"P01", "瓶", "3", "1.00", "3.50", "10.50", "矿泉水", ""},
                                {"P02", "个", "-1", "1.00", "5.50", "-5.50", "面包", ""}});
    bench->complete(sale, SaleBench::cash(sale));
    // Returning one P02 at 3 adds it back: 50 and 150 become 51 and 153, and the movement row is
    // positive.
    EXPECT_EQ(bench->stock("P02"), (QList<QStringList>{{"51", "153", ""},
                                                       {"51", "153", ""},
                                                       {"51", "153", ""},
                                                       {"门店仓库", "3", "2024-01-05", "0", "1"}}));
    // Only P01's first row is checked. Its combined stock is written with P01's own pack name.
    EXPECT_EQ(bench->stock("P01").value(0), (QStringList{"97", "116.4", "97箱"}));
}

TEST_P(CompletedSaleTest, WarehouseSettingDecidesWhatStockIsBooked) {
    const QList<QStringList> untouched = {
        {"100", "150", ""}, {"100", "150", ""}, {"100", "150", ""}};
    const struct {
        QString warehouse;
        QList<QStringList> stock;
    } cases[] = {
        // No warehouse: the sale is approved and paid, no stock moves.
        {QStringLiteral("0"), untouched},
        // A warehouse without a stock table of its own: the totals and the movement still go.
        {QStringLiteral("无此仓库"),
         {{"100", "150", ""},
          {"52", "78", "52件"},
          {"52", "78", "52件"},
          {"无此仓库", "-72", "2024-01-05", "0", "-48"}}},
    };
    for (const auto& c : cases) {
        // Each case starts from P20 at 100 and 150, with no document, receivable or movement left
        // by the case before.
        bench->fixture.seed(
            QStringLiteral("DELETE FROM 销售主;\nDELETE FROM 销售子;\nDELETE FROM "
                           "销售应收款表;\nDELETE FROM 库存3;\n"
                           "UPDATE 库存 SET 数量=100, 金额=150, 组合库存='' WHERE 编码='P20';\n"
                           "UPDATE 库存2 SET 数量=100, 金额=150, 组合库存='' WHERE 编码='P20';\n"));
        SaleRecord sale = bench->newSale();
        sale.total = 144;
        // Only the till's warehouse setting differs between the cases.
        sale.till.posWarehouse = c.warehouse;
        SaleBench::setLines(sale, {{"P20", "件", "2", "1.00", "72.00", "144.00", "可乐", ""}});
        bench->save(sale);
        bench->complete(sale, SaleBench::cash(sale));
        EXPECT_EQ(bench->stock("P20"), c.stock) << c.warehouse.toStdString();
        EXPECT_EQ(approvalFlag(), "1") << c.warehouse.toStdString();
        // The receivable is booked whatever the warehouse, and it carries the full 144.
        EXPECT_EQ(bench->rows(QStringLiteral("select 处理单据,已收款 from 销售应收款表")),
                  (QList<QStringList>{{kNumber, "144"}}))
            << c.warehouse.toStdString();
    }
}

TEST_P(CompletedSaleTest, FailureAnywhereLeavesTheSaleOpenAndNothingBooked) {
    SaleRecord sale = saved(25, {{"P02", "个", "1", "1.00", "25.00", "25.00", "面包", ""}});
    SettlementRequest request = SaleBench::cash(sale);
    // The product's units changed since the save: the line's unit no longer converts, and the
    // sale stops at the stock booking, after the cash journal.
    bench->db().exec(QStringLiteral("update 商品 set 单位='只' where 编码='P02'"));
    EXPECT_THROW(bench->complete(sale, request), SaleDocumentError);
    // The unit is restored here, so the second failure comes only from the account.
    bench->db().exec(QStringLiteral("update 商品 set 单位='个' where 编码='P02'"));
    // The receiving account has no balance row.
    request.account = QStringLiteral("银行");
    EXPECT_THROW(bench->complete(sale, request), SaleDocumentError);

    // Both attempts failed part-way, yet none of their writes remain. The document stays open for
    // another try.
    EXPECT_EQ(approvalFlag(), "0");
    EXPECT_TRUE(journal().isEmpty());
    EXPECT_EQ(balance(), "1000");
    EXPECT_TRUE(receivables().isEmpty());
    EXPECT_EQ(bench->stock("P02"),
              (QList<QStringList>{{"50", "150", ""}, {"50", "150", ""}, {"50", "150", ""}}));
}

TEST_P(CompletedSaleTest, SaleApprovedByAnotherTillIsNotBookedTwice) {
    SaleRecord sale = saved(25, {{"P02", "个", "1", "1.00", "25.00", "25.00", "面包", ""}});
    // Another till's approval is simulated by marking the stored document directly. complete must
    // then refuse before booking anything.
    bench->db().exec(QStringLiteral("update 销售主 set 审核标志='1'"));
    EXPECT_THROW(bench->complete(sale, SaleBench::cash(sale)), SaleDocumentError);
    EXPECT_TRUE(journal().isEmpty());
    EXPECT_EQ(bench->stock("P02").value(0), (QStringList{"50", "150", ""}));
}

TEST_P(CompletedSaleTest, ASaleIsLoggedWhenStoredAndWhenCompleted) {
    RecordingLog log;
    // These three lines add up to 35 under a document total of 32. The save's log line counts 2
    // lines, so the GONE line is not among those stored. The logged total is the document's 32.
    const SaleRecord sale = saved(32, {{"P02", "个", "1", "1.00", "25.00", "25.00", "面包", ""},
                                       {"P02", "个", "1", "1.00", "7.00", "7.00", "面包", ""},
                                       {"GONE", "个", "1", "1.00", "3.00", "3.00", "已删除", ""}});
    SettlementRequest request = SaleBench::cash(sale);
    // The logged paid amount is what was handed over, 50, not the due 32.
    request.paid = 50;
    request.paidText = QStringLiteral("50");
    bench->complete(sale, request);

    EXPECT_EQ(
        log.infos().filter(QStringLiteral("sale: ")),
        (QStringList{QStringLiteral("sale: saved %1 total 32 lines 2 operator 7").arg(kNumber),
                     QStringLiteral("sale: completed %1 total 32 paid 50 account 现金 receipt "
                                    "SK20240105143100 operator 7")
                         .arg(kNumber)}));
    EXPECT_TRUE(log.errors().isEmpty()) << log.all().toStdString();
}

TEST_P(CompletedSaleTest, ACardPaymentNamesTheCardAndItsPoints) {
    RecordingLog log;
    const SaleRecord sale = saved(25, {{"P02", "个", "1", "1.00", "25.00", "25.00", "面包", ""}});
    SettlementRequest request = SaleBench::cash(sale);
    request.cardPayment = true;
    request.cardNo = QStringLiteral("8001");
    bench->complete(sale, request);
    // P02's 积分 is 0, so the 25 paid earns 25 points.
    EXPECT_TRUE(log.infos()
                    .filter(QStringLiteral("sale: "))
                    .last()
                    .endsWith(QStringLiteral(" card 8001 points 25 operator 7")))
        << log.infos().filter(QStringLiteral("sale: ")).last().toStdString();
}

TEST_P(CompletedSaleTest, AFailedCompletionIsNotLoggedAsDone) {
    RecordingLog log;
    const SaleRecord sale = saved(25, {{"P02", "个", "1", "1.00", "25.00", "25.00", "面包", ""}});
    SettlementRequest request = SaleBench::cash(sale);
    request.account = QStringLiteral("银行");  // no balance row
    EXPECT_THROW(bench->complete(sale, request), SaleDocumentError);
    // With no balance row for the account, not even the word 'completed' may appear in the log.
    EXPECT_FALSE(log.all().contains(QStringLiteral("completed")));
}

TEST_P(CompletedSaleTest, DeletingAnOpenDocumentLogsItsTotal) {
    RecordingLog log;
    saved(12.5, {{"P02", "个", "1", "1.00", "12.50", "12.50", "面包", ""}});
    // This drops the save's log line, so only the deletion lines are compared.
    log.entries.clear();
    OpenDocumentDeletion::deleteOpenDocument(bench->db(), kNumber);
    // A number with nothing stored under it deletes nothing and logs nothing.
    OpenDocumentDeletion::deleteOpenDocument(bench->db(), QStringLiteral("POS20240105000000"));
    EXPECT_EQ(
        log.infos().filter(QStringLiteral("sale: ")),
        QStringList{QStringLiteral("sale: deleted open document %1 total 12.5").arg(kNumber)});
}

// The refused statement's text goes to the log before the caller sees the error.
TEST_P(CompletedSaleTest, ARefusedStatementIsLoggedWithItsText) {
    RecordingLog log;
    // exec throws on the unknown column. Exactly one error line is expected, with the database
    // prefix and the statement itself.
    EXPECT_ANY_THROW(bench->db().exec(QStringLiteral("select 不存在的列 from 商品")));
    ASSERT_EQ(log.errors().size(), 1);
    EXPECT_TRUE(log.errors().first().startsWith(QStringLiteral("database: ")));
    EXPECT_TRUE(log.errors().first().contains(QStringLiteral("select 不存在的列 from 商品")));
}

INSTANTIATE_TEST_SUITE_P(Engines, CompletedSaleTest, kAllEngines, engineName);

}  // namespace

namespace {

// What a refused completion must have left: the document as it was, no money moved, no stock.
class CompletionRefusedTest : public CompletedSaleTest {
protected:
    // A transactionDepth of 0 shows that the refusal rolled back and left no transaction open for
    // the next statement.
    void expectNothingBooked() {
        EXPECT_TRUE(journal().isEmpty());
        EXPECT_EQ(balance(), "1000");
        EXPECT_EQ(card(), (QStringList{"100", "10"}));
        EXPECT_TRUE(receivables().isEmpty());
        EXPECT_TRUE(receipts().isEmpty());
        EXPECT_EQ(bench->stock("P02"),
                  (QList<QStringList>{{"50", "150", ""}, {"50", "150", ""}, {"50", "150", ""}}));
        EXPECT_EQ(bench->db().transactionDepth(), 0);
    }
};

TEST_P(CompletionRefusedTest, NoBookingWithoutItsStoredOpenDocument) {
    const struct {
        const char* what;
        QString meanwhile;  // what another till did to the stored document
        QList<QStringList> rows;
        QString message;
    } cases[] = {
        {"voided at another till",
         QStringLiteral("delete from 销售主 where 单号='%1'"),
         {{"P02", "个", "1", "1.00", "25.00", "25.00", "面包", ""}},
         QStringLiteral("没有保存")},
        {"approved at another till",
         QStringLiteral("update 销售主 set 审核标志='1' where 单号='%1'"),
         {{"P02", "个", "1", "1.00", "25.00", "25.00", "面包", ""}},
         QStringLiteral("已由其他收银台审核")},
        {"every line retired, so no sale was stored",
         QString(),
         {{"P40", "个", "1", "1.00", "25.00", "25.00", "旧货", ""}},
         QStringLiteral("没有保存")},
    };
    // Documents are cleared each case so the same number can be saved again.
    for (const auto& c : cases) {
        bench->db().exec(QStringLiteral("delete from 销售主"));
        bench->db().exec(QStringLiteral("delete from 销售子"));
        SaleRecord sale = saved(25, c.rows);
        if (!c.meanwhile.isEmpty()) {
            // A second connection stands for the other till, so the change comes from outside the
            // bench's own session before complete runs.
            auto otherTill = bench->fixture.openBusinessDatabase();
            otherTill->exec(c.meanwhile.arg(kNumber));
        }
        try {
            bench->complete(sale, SaleBench::cash(sale));
            // This is reached only if complete returns, and a booking here is a failure.
            ADD_FAILURE() << c.what << ": booked";
        } catch (const SaleDocumentError& e) {
            EXPECT_TRUE(e.message().contains(c.message))
                << c.what << ": " << e.message().toStdString();
        }
        expectNothingBooked();
    }
}

// The card's stored value is checked by the charge itself: a card that does not hold the amount
// paid refuses the whole sale with the settlement's own message.
TEST_P(CompletionRefusedTest, CardThatDoesNotCoverTheAmountRefusesTheSale) {
    // The due of 150 is set against a card holding 100.
    SaleRecord sale = saved(150, {{"P02", "个", "1", "1.00", "150.00", "150.00", "面包", ""}});
    SettlementRequest request = SaleBench::cash(sale);
    request.cardPayment = true;
    request.cardNo = QStringLiteral("8001");
    try {
        bench->complete(sale, request);
        ADD_FAILURE() << "a card holding 100 paid 150";
    } catch (const SaleDocumentError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("会员卡账号余额不足!请充值"));
    }
    expectNothingBooked();
    // The document stays open after the card's refusal.
    EXPECT_EQ(approvalFlag(), "0");
}

// A card holding exactly the amount pays it, whatever the amount's binary form: 12.3 is no
// more than the 12.3 the card holds.
TEST_P(CompletedSaleTest, ACardHoldingExactlyTheAmountPaysIt) {
    // The card is set to exactly the due of 12.3. After paying, it must read 0.
    bench->db().write(QStringLiteral("update 会员 set 购物目的=12.3 where 卡号='8001'"));
    SaleRecord sale = saved(12.3, {{"P02", "个", "1", "1.00", "12.30", "12.30", "面包", ""}});
    SettlementRequest request = SaleBench::cash(sale);
    request.cardPayment = true;
    request.cardNo = QStringLiteral("8001");
    bench->complete(sale, request);
    EXPECT_EQ(card().value(0), "0");
}

INSTANTIATE_TEST_SUITE_P(Engines, CompletionRefusedTest, kAllEngines, engineName);

// Two sales completed in the same second each get codes of their own, in the codes' form.
TEST_P(CompletedSaleTest, CodesOfOneSecondStayUniqueAndKeepTheirForm) {
    // Both sales complete in the same bench second. The first gets the plain codes; the second
    // gets the same codes with 001 appended. The balances 1005.5 and 1011 follow from 1000 + 5.5 +
    // 5.5.
    for (const QString& number : {kNumber, QStringLiteral("POS20240105143026")}) {
        SaleRecord sale = bench->newSale();
        sale.header.number = number;
        sale.total = 5.5;
        SaleBench::setLines(sale, {{"P02", "个", "1", "1.00", "5.50", "5.50", "面包", ""}});
        bench->save(sale);
        bench->complete(sale, SaleBench::cash(sale));
    }
    EXPECT_EQ(
        bench->rows(QStringLiteral("select 自动编码,编码,余额 from 现金明细表 order by 余额")),
        (QList<QStringList>{{"ZDBM20240105143100", "SK20240105143100", "1005.5"},
                            {"ZDBM20240105143100001", "SK20240105143100001", "1011"}}));
    EXPECT_EQ(bench->rows(QStringLiteral("select 收款单编码 from 销售收款表 order by 收款单编码")),
              (QList<QStringList>{{"SK20240105143100"}, {"SK20240105143100001"}}));
    EXPECT_EQ(
        bench->rows(QStringLiteral("select 应收款编码 from 销售应收款表 order by 应收款编码")),
        (QList<QStringList>{{"YS20240105143100"}, {"YS20240105143100001"}}));
}

// Another till books cash into the same account while this sale completes: the journal row
// carries the balance after this sale's own raise, not one read before the rival's.
namespace rivalcash {
// setStatementHook takes a plain function, so the rival connection and its one-shot switch live in
// these globals.
Database* connection = nullptr;
bool armed = false;

// Just before this connection's first statement updating 银行帐户表, the rival adds 10 to every
// balance. armed is cleared first, because the hook is set for Database as a whole and the rival's
// own exec could pass through it again.
void raiseBalanceFirst(const QString& sql) {
    if (armed && sql.startsWith(QStringLiteral("update 银行帐户表"))) {
        armed = false;
        connection->exec(QStringLiteral("update 银行帐户表 set 期未额=期未额+10"));
    }
}
}  // namespace rivalcash

TEST_P(CompletedSaleTest, JournalBalanceIsTheAccountsBalanceAfterThisSale) {
    if (engine() == Engine::Sqlite) {
        GTEST_SKIP() << "SQLite's write lock keeps a rival out for the whole sale";
    }
    SaleRecord sale = saved(25, {{"P02", "个", "1", "1.00", "25.00", "25.00", "面包", ""}});
    auto other = bench->fixture.openBusinessDatabase();
    rivalcash::connection = other.get();
    rivalcash::armed = true;
    Database::setStatementHook(rivalcash::raiseBalanceFirst);
    // Clears the hook when the test leaves, even after a failed assertion, so later tests run
    // without it.
    struct HookReset {
        ~HookReset() { Database::setStatementHook(nullptr); }
    } reset;
    bench->complete(sale, SaleBench::cash(sale));
    // A cleared switch shows that the rival's update did run.
    EXPECT_FALSE(rivalcash::armed);
    // The expected 1035 is 1000, plus 10 from the rival, plus 25 from the sale. The journal's
    // balance column must agree with it.
    EXPECT_EQ(balance(), "1035");
    EXPECT_EQ(journal().value(0).value(6), "1035");
}

// A product kept in several warehouses has one 库存 row each: the sale books the front desk's.
TEST_P(CompletedSaleTest, SeveralStockRowsBookOnlyTheFrontDesksWarehouse) {
    // The front desk's warehouse is 门店仓库. A single row of another warehouse is still booked. Among
    // several rows only 门店仓库's is booked, and with none of it nothing moves, 库存2 included.
    const struct {
        const char* what;
        QString rows;
        QList<QStringList> after;  // 货位, 数量 of P02's 库存 rows, then 库存2's 数量
    } cases[] = {
        {"front desk's and back store's rows",
         QStringLiteral("INSERT INTO 库存 (编码, 货位, 数量, 金额, 组合库存) "
                        "VALUES ('P02', '后仓', 30, 90, '');\n"),
         {{"后仓", "30"}, {"门店仓库", "49"}, {"49"}}},
        {"one row, of another warehouse: booked as before",
         QStringLiteral("UPDATE 库存 SET 货位='后仓' WHERE 编码='P02';\n"),
         {{"后仓", "49"}, {"49"}}},
        {"several rows, none of the front desk's: none booked",
         QStringLiteral("UPDATE 库存 SET 货位='后仓' WHERE 编码='P02';\n"
                        "INSERT INTO 库存 (编码, 货位, 数量, 金额, 组合库存) "
                        "VALUES ('P02', '二号仓', 30, 90, '');\n"),
         {{"二号仓", "30"}, {"后仓", "50"}, {"50"}}},
    };
    for (const auto& c : cases) {
        // P02 is reset to one 门店仓库 row of 50 before each case's own rows are applied.
        bench->fixture.seed(
            QStringLiteral("DELETE FROM 销售主;\nDELETE FROM 销售子;\nDELETE FROM 库存 WHERE "
                           "编码='P02';\nINSERT INTO 库存 (编码, 货位, 数量, 金额, 组合库存) "
                           "VALUES ('P02', '门店仓库', 50, 150, '');\n"
                           "UPDATE 库存2 SET 数量=50 WHERE 编码='P02';\n") +
            c.rows);
        SaleRecord sale = saved(5.5, {{"P02", "个", "1", "1.00", "5.50", "5.50", "面包", ""}});
        bench->complete(sale, SaleBench::cash(sale));
        EXPECT_EQ(bench->rows(
                      QStringLiteral("select 货位,数量 from 库存 where 编码='P02' order by 货位")) +
                      bench->rows(QStringLiteral("select 数量 from 库存2 where 编码='P02'")),
                  c.after)
            << c.what;
    }
}

}  // namespace
