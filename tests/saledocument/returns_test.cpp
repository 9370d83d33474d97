#include "saledocument/saledocumentrig.h"

#include "data/sqldialect.h"
#include "documents/salebooking.h"
#include "offline/offlinetill.h"

#include <QTemporaryDir>

#include <future>
#include <thread>

namespace {

const QString kOriginal = QStringLiteral("POS20240105143025");
const QString kRemark = QStringLiteral("退货 原单号:POS20240105143025");

// A sale completed at this shop earlier, at its own prices and discounts (the water sold at a
// tenth off, the cola by the pack of 24), whatever the products cost today.
const QString kSoldEarlier = QStringLiteral(R"(
INSERT INTO 销售主 (单号, 客户编码, 客户名称, 金额合计, 审核标志, 日期, 时间, 操作员, 摘要, 备注)
VALUES ('POS20240105143025', 'SCPOS01', '商场POS直接客户', 71.8, '1', '2024-01-05',
 '2024-01-05 14:30:25', '系统管理员', '销售', '');
INSERT INTO 销售子 (序号, 单号, 编码, 品名, 单位, 数量, 金额, 大单位, 件数量, 进率, 件售价, 出货仓库)
VALUES ('1', 'POS20240105143025', 'P01', '矿泉水', '瓶', 2, 6.3, '瓶', 2, 0.9, 3.5, '门店仓库'),
 ('2', 'POS20240105143025', 'P02', '面包', '个', 1, 5.5, '个', 1, 1, 5.5, '门店仓库'),
 ('3', 'POS20240105143025', 'P20', '可乐', '个', 24, 60, '件', 1, 1, 60, '门店仓库');
UPDATE 商品 SET 售价 = 9 WHERE 编码 = 'P01';
)");

// Code, unit, quantity, discount, price, amount of a line, as the grid shows them.
QStringList shownLine(const SaleLines& lines, int row) {
    QStringList cells;
    for (const int column : {SaleLines::Code, SaleLines::Unit, SaleLines::Quantity,
                             SaleLines::Discount, SaleLines::Price, SaleLines::Amount}) {
        cells << lines.cell(row, column);
    }
    return cells;
}

class ReturnTest : public SaleDocumentTest {
protected:
    void SetUp() override {
        SaleDocumentTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        folder->seed(kSoldEarlier);
        actions.receiptReturned = [this](const QString& number) {
            document->returnAgainstReceipt(number);
        };
    }

public:
    // Open to the cases' steps.
    using SaleDocumentTest::scan;

    // Return mode on, and the receipt's barcode scanned.
    void scanReceipt(const QString& number) {
        if (!document->grid().returnMode()) {
            scan(QStringLiteral("/-"));
        }
        scan(number);
    }
    QList<QStringList> shown() const {
        QList<QStringList> all;
        for (int row = 1; row <= document->lines().lastRow(); ++row) {
            all << shownLine(document->lines(), row);
        }
        return all;
    }
    // The cashier takes a line off: Delete in its code column.
    void takeOff(int row) {
        document->grid().placeCursor(SaleLines::Code, row);
        document->grid().keyDown(Qt::Key_Delete, Qt::NoModifier);
    }
    void setQuantity(int row, double quantity) {
        document->lines().change(row, [quantity](SaleLine& line) { line.quantity = quantity; });
        document->grid().RecalcLines();
    }
    // F8 and the refund paid out; the number of the return stored, or empty.
    QString refund() {
        const Rows before = rows(QStringLiteral("select 单号 from 销售主"));
        view.paid = QStringLiteral("0");
        document->checkout();
        for (const QStringList& row : rows(QStringLiteral("select 单号 from 销售主"))) {
            if (!before.contains(row)) {
                return row[0];
            }
        }
        return QString();
    }
    // Everything a refused return must leave as it was.
    Rows everything() {
        return rows(
                   QStringLiteral("select 单号,金额合计,审核标志,备注 from 销售主 order by 单号")) +
               rows(QStringLiteral("select 单号,编码,数量 from 销售子 order by 单号,序号")) +
               rows(QStringLiteral("select count(*) from 现金明细表")) +
               rows(QStringLiteral("select 期未额 from 银行帐户表")) +
               rows(QStringLiteral("select 编码,数量 from 库存 order by 编码"));
    }
};

// The receipt brings the sale's lines back as return lines at the sale's own unit, price and
// discount; what the cashier takes off is not returned; F8 pays the rest out as a refund, booked
// as a sale with its amounts negative: the goods back in stock, the cash account and the
// journal's running balance lowered, the receivable and the cash receipt negative, and the
// return naming its original in 备注.
TEST_P(ReturnTest, AReceiptsLinesComeBackAtItsOwnPricesAndTheRefundIsBookedNegative) {
    scanReceipt(kOriginal);

    EXPECT_EQ(messages().shown, QStringList{});
    EXPECT_EQ(shown(), (QList<QStringList>{{"P01", "瓶", "-2", "0.90", "3.50", "-6.30"},
                                           {"P02", "个", "-1", "1.00", "5.50", "-5.50"},
                                           {"P20", "件", "-1", "1.00", "60.00", "-60.00"},
                                           {"", "", "", "", "", ""}}));
    EXPECT_DOUBLE_EQ(document->grid().grandTotal(), -71.8);
    EXPECT_EQ(document->header().remark, kRemark);

    takeOff(2);
    const QString number = refund();

    EXPECT_EQ(view.dueAsked, QStringList{"-66.3"});
    EXPECT_EQ(view.refusals, QStringList{});
    ASSERT_FALSE(number.isEmpty());
    EXPECT_EQ(
        rows(QStringLiteral("select 金额合计,审核标志,备注 from 销售主 where 单号=?"), {number}),
        (Rows{{"-66.3", "1", kRemark}}));
    EXPECT_EQ(
        rows(QStringLiteral("select 编码,单位,数量,金额,大单位,件数量,进率,件售价 from 销售子 "
                            "where 单号=? order by 序号"),
             {number}),
        (Rows{{"P01", "瓶", "-2", "-6.3", "瓶", "-2", "0.9", "3.5"},
              {"P20", "个", "-24", "-60", "件", "-1", "1", "60"}}));
    EXPECT_EQ(rows(QStringLiteral("select 借方发生,余额 from 现金明细表")),
              (Rows{{"-66.3", "933.7"}}));
    EXPECT_EQ(rows(QStringLiteral("select 期未额 from 银行帐户表 where 账户名称='现金'")),
              (Rows{{"933.7"}}));
    EXPECT_EQ(rows(QStringLiteral("select 编码,数量 from 库存 order by 编码")),
              (Rows{{"P01", "102"}, {"P02", "50"}, {"P20", "124"}}));
    EXPECT_EQ(rows(QStringLiteral("select 应收款,已收款 from 销售应收款表")),
              (Rows{{"-66.3", "-66.3"}}));
    EXPECT_EQ(rows(QStringLiteral("select 收款金额 from 销售收款表")), (Rows{{"-66.3"}}));
    // The next sale is an ordinary one again.
    EXPECT_EQ(document->header().remark, QString());
}

// Each return takes what the ones before it left: the bread and the cola after the water.
TEST_P(ReturnTest, ASecondReturnGetsWhatTheFirstLeft) {
    scanReceipt(kOriginal);
    setQuantity(1, -1);
    takeOff(2);
    takeOff(3);
    ASSERT_FALSE(refund().isEmpty());

    scanReceipt(kOriginal);
    EXPECT_EQ(shown(), (QList<QStringList>{{"P01", "瓶", "-1", "0.90", "3.50", "-3.15"},
                                           {"P02", "个", "-1", "1.00", "5.50", "-5.50"},
                                           {"P20", "件", "-1", "1.00", "60.00", "-60.00"},
                                           {"", "", "", "", "", ""}}));
}

// Every way of taking back more than the receipt sold is refused with the reason, and nothing
// is stored: the lines stay on the screen for the cashier to put right.
TEST_P(ReturnTest, MoreThanTheReceiptSoldIsRefusedAndNothingIsStored) {
    const struct {
        const char* what;
        std::function<void(ReturnTest&)> before;  // on the receipt's return lines
        QString said;
    } cases[] = {
        {"more of a line than was sold", [](ReturnTest& t) { t.setQuantity(1, -3); },
         QStringLiteral("第1行 P01 矿泉水 退货数量超过原单 POS20240105143025 可退的数量 2。")},
        {"a line sold otherwise (at another price)",
         [](ReturnTest& t) {
             t.document->lines().change(2, [](SaleLine& line) { line.price = 6.0; });
         },
         QStringLiteral("第2行 P02 面包 不是原单 POS20240105143025 按此单位、单价和折扣卖出的商品，"
                        "不能按原单退货。")},
        {"a product the receipt does not hold",
         [](ReturnTest& t) { t.scan(QStringLiteral("6900025")); },
         QStringLiteral("第4行 P25 礼盒 不是原单 POS20240105143025 按此单位、单价和折扣卖出的商品，"
                        "不能按原单退货。")},
        {"the same goods on two lines", [](ReturnTest& t) { t.scan(QStringLiteral("6900002")); },
         QStringLiteral("第4行 P02 面包 退货数量超过原单 POS20240105143025 可退的数量 1。")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        document->newDocument();
        scanReceipt(kOriginal);
        c.before(*this);
        messages().clear();
        view.dueAsked.clear();
        const Rows before = everything();
        EXPECT_EQ(refund(), QString());
        EXPECT_EQ(messages().shown, QStringList{c.said});
        EXPECT_EQ(view.dueAsked, QStringList{}) << "no settlement opened";
        EXPECT_EQ(everything(), before);
        EXPECT_TRUE(entering());
        EXPECT_EQ(codes().first(), QStringLiteral("P01"));
    }
}

// A receipt that cannot be returned against brings nothing: the reason is shown and the screen
// stays as it was.
TEST_P(ReturnTest, AReceiptThatCannotBeReturnedAgainstBringsNothing) {
    // A return of the whole sale, booked: its own number is that of a return.
    scanReceipt(kOriginal);
    const QString returned = refund();
    ASSERT_FALSE(returned.isEmpty());
    seedOpenDocument(QStringLiteral("POS20240105150000"), QStringLiteral("15:00:00"), 1);
    const struct {
        QString scanned;
        QString said;
    } cases[] = {
        {kOriginal, QStringLiteral("单据 POS20240105143025 的商品已全部退货，不能再退。")},
        {returned, QStringLiteral("单据 %1 是退货单，退货单不能再退货。").arg(returned)},
        {QStringLiteral("POS20240105150000"),
         QStringLiteral("单据 POS20240105150000 还没有结账，不能按小票退货。")},
        {QStringLiteral("POS20991231235959"),
         QStringLiteral("没有找到单据 POS20991231235959，不能按小票退货。")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scanned.toStdString());
        document->newDocument();
        messages().clear();
        scanReceipt(c.scanned);
        EXPECT_EQ(messages().shown, QStringList{c.said});
        EXPECT_EQ(codes(), QStringList{""});
        EXPECT_EQ(document->header().remark, QString());
    }
}

// Two tills return the same receipt at once: the second one's booking waits for the first one's
// to commit (the original is locked), then finds nothing left to return and books nothing. (The
// cashier then cancels the settlement, and the sale stays on the screen as a held document, as
// every cancelled settlement does; it is never booked.)
TEST_P(ReturnTest, TwoTillsReturningOneReceiptAtOnceBookItOnce) {
    scanReceipt(kOriginal);  // this till has the lines on its screen

    // The other till books the same return on a connection of its own and holds its
    // transaction open for a while once it has written the cash journal.
    static std::thread::id rival;
    static std::promise<void> booking;
    booking = std::promise<void>();
    std::future<void> inside = booking.get_future();
    Database::setStatementHook([](const QString& sql) {
        if (std::this_thread::get_id() == rival && sql.contains(QStringLiteral("现金明细表")) &&
            sql.startsWith(QStringLiteral("insert"), Qt::CaseInsensitive)) {
            booking.set_value();
            std::this_thread::sleep_for(std::chrono::milliseconds(800));
        }
    });
    SaleRecord other = document->saleRecord();
    other.header.number = QStringLiteral("POS20240105160000");
    const DocumentStation station{folder->context().data->accountSetFolder(),
                                  folder->context().station.shortDateFormat, computerName(), false};
    std::thread till([&] {
        rival = std::this_thread::get_id();
        auto db = folder->openBusinessDatabase();
        SettlementRequest request;
        request.due = other.total;
        request.paid = other.total;
        request.account = QStringLiteral("现金");
        SaleBooking(*db, station).book(other, request, QDateTime::currentDateTime());
    });
    inside.wait();
    view.paid = QStringLiteral("0");
    document->checkout();
    till.join();
    Database::setStatementHook(nullptr);

    ASSERT_EQ(view.refusals.size(), 1);
    EXPECT_TRUE(view.refusals.first().contains(QStringLiteral("可退的数量 0")))
        << view.refusals.first().toStdString();
    EXPECT_EQ(
        rows(QStringLiteral("select 单号 from 销售主 where 备注=? and 审核标志='1'"), {kRemark}),
        (Rows{{"POS20240105160000"}}));
    EXPECT_EQ(rows(QStringLiteral("select count(*),sum(借方发生) from 现金明细表")),
              (Rows{{"1", "-71.8"}}));
}

// The original sale is on the server: a till that cannot reach it refuses a return against a
// receipt, as it refuses a card payment, while a refund without a receipt goes into its journal.
TEST_P(ReturnTest, WithoutTheServerAReturnAgainstAReceiptIsRefused) {
    QTemporaryDir journalFolder;
    DocumentStation station{journalFolder.path() + u'/', QStringLiteral("yyyy-MM-dd"),
                            computerName()};
    OfflineTill till(7, station, {});
    QString error;
    ASSERT_TRUE(till.open(&error)) << error.toStdString();
    till.serverAnswered(false, QStringLiteral("connection refused"));
    document->sellThrough(&till);
    document->newDocument();
    const QString refused = QStringLiteral(
        "服务器现在无法连接，不能按小票退货（原单在服务器上）。请等服务器恢复后再退。");

    scanReceipt(kOriginal);
    EXPECT_EQ(messages().shown, QStringList{refused});
    EXPECT_EQ(codes(), QStringList{""});

    messages().clear();
    scan(QStringLiteral("6900002"));
    EXPECT_EQ(refund(), QString()) << "a refund without a receipt goes into the journal";
    EXPECT_EQ(messages().shown, QStringList{});
    EXPECT_EQ(view.refusals, QStringList{});
    EXPECT_EQ(view.dueAsked, QStringList{"-5.5"});
    EXPECT_EQ(till.waiting(), 1);
    document->sellThrough(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Engines, ReturnTest, kAllEngines, engineName);

}  // namespace
