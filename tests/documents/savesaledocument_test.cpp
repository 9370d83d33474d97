#include "support/salebench.h"

#include "data/database.h"
#include "data/dberror.h"
#include "documents/saledocumenterror.h"
#include "platform/numbers.h"
#include "salemodel/salelines.h"

#include <memory>

namespace {

const QString kNumber = SaleBench::kNumber;

class SaveSaleDocumentTest : public SaleBenchTest {
protected:
    // The example sale: two lines in the base unit, 2 x 3.50 and 1 x 5.50.
    SaleRecord exampleSale() {
        SaleRecord sale = bench->newSale();
        sale.total = 12.5;
        SaleBench::setLines(sale, {{"P01", "瓶", "2", "1.00", "3.50", "7.00", "矿泉水", ""},
                                   {"P02", "个", "1", "1.00", "5.50", "5.50", "面包", ""}});
        return sale;
    }

    QList<QStringList> log() {
        return bench->rows(
            QStringLiteral("select 日期,时间,操作电脑名,操作员,操作内容,性质,工号 from 日志"
                           " order by 操作内容"));
    }

    // The product codes of a document's lines, by row number.
    QStringList codes(const QString& number) {
        QStringList codes;
        for (const QStringList& line : bench->lines(number)) {
            codes << line.value(2);
        }
        return codes;
    }

    // What the log says, in text order.
    QStringList logged() {
        QStringList contents;
        for (const QStringList& row : log()) {
            contents << row.value(4);
        }
        contents.sort();
        return contents;
    }
};

TEST_P(SaveSaleDocumentTest, ExampleSaleStoresHeaderLinesAndLogAsTheBackOfficeReadsThem) {
    SaleRecord sale = exampleSale();
    const SaveResult result = bench->save(sale);

    EXPECT_EQ(result.outcome, SaveOutcome::Saved);
    EXPECT_EQ(result.number, kNumber);
    EXPECT_FALSE(result.renumbered);
    EXPECT_EQ(bench->header(kNumber),
              (QList<QStringList>{{kNumber, "", "", "SCPOS01", "商场POS直接客户", "0", "12.5", "0",
                                   "2024-01-05", "2024-01-05 14:30:25", "收银员甲", "", "", "0",
                                   "销售", "", "0", "", "未付清"}}));
    EXPECT_EQ(bench->lines(kNumber),
              (QList<QStringList>{{"1", kNumber, "P01", "矿泉水", "瓶", "0", "2", "7", "瓶", "2",
                                   "1", "3.5", "0", "门店仓库", "", "1.2", ""},
                                  {"2", kNumber, "P02", "面包", "个", "0", "1", "5.5", "个", "1",
                                   "1", "5.5", "0", "门店仓库", "", "3", ""}}));
    EXPECT_EQ(log(), (QList<QStringList>{{"2024-01-05", "14:31:00", "till-1", "收银员甲",
                                          "新增销售单据,单据号为:" + kNumber, "重要", "7"}}));
    // The empty input line is dropped like a retired product.
    EXPECT_EQ(result.leftOutRows, QVector<int>{3});
    EXPECT_EQ(SaleBench::shown(sale, 3), QStringList(8, QStringLiteral("0")));
}

TEST_P(SaveSaleDocumentTest, PackUnitsAreStoredInBaseUnits) {
    SaleRecord sale = bench->newSale();
    sale.total = 1;
    sale.header.member.level = QStringLiteral("金卡");
    // 件 is P20's 大包装 of 24; 箱 is P01's of 24; 打 is the 12 written in P30's 单位 "瓶*12",
    // whose first two bytes 瓶 are the base unit itself.
    SaleBench::setLines(sale, {{"P20", "件", "2", "1.00", "72.00", "144.00", "可乐", ""},
                               {"P01", "箱", "1.5", "1.00", "84.00", "126.00", "矿泉水", ""},
                               {"P30", "打", "2", "1.00", "48.00", "96.00", "啤酒", ""},
                               {"P30", "瓶", "3", "1.00", "4.00", "12.00", "啤酒", ""},
                               {"P02", "个", "-1", "1.00", "5.50", "-5.50", "面包", "退货"}});
    bench->save(sale);
    EXPECT_EQ(bench->rows(QStringLiteral("select 编码,单位,大单位,数量,件数量,金额,备注,客户编码"
                                         " from 销售子 where 单号=? order by 序号"),
                          {kNumber}),
              (QList<QStringList>{{"P20", "个", "件", "48", "2", "144", "", "金卡"},
                                  {"P01", "箱", "箱", "36", "1.5", "126", "", "金卡"},
                                  {"P30", "打", "打", "24", "2", "96", "", "金卡"},
                                  {"P30", "瓶", "瓶", "3", "3", "12", "", "金卡"},
                                  {"P02", "个", "个", "-1", "-1", "-5.5", "退货", "金卡"}}));
}

TEST_P(SaveSaleDocumentTest, AUnitWithoutAFactorStoresNothingAtAll) {
    const struct {
        const char* what;
        QStringList badLine;
    } cases[] = {
        // P01's 单位 "瓶" carries no factor for a unit that is neither 瓶 nor its 大包装 箱.
        {"unit without factor", {"P01", "盒", "1", "1.00", "3.50", "3.50", "矿泉水", ""}},
        // P31's 单位 writes its factor, but not as a number.
        {"unreadable factor", {"P31", "打", "1", "1.00", "3.50", "3.50", "啤酒", ""}},
    };
    bench->fixture.seed(
        QStringLiteral("INSERT INTO 商品 (编码, 品名, 单位, 售价, 淘汰否, 大包装) VALUES "
                       "('P31', '啤酒', '瓶*十二', 4, '否', '箱');"));
    for (const auto& c : cases) {
        SaleRecord sale = bench->newSale();
        SaleBench::setLines(sale,
                            {{"P02", "个", "1", "1.00", "5.50", "5.50", "面包", ""}, c.badLine});
        EXPECT_THROW(bench->save(sale), SaleDocumentError) << c.what;
        EXPECT_TRUE(bench->header(kNumber).isEmpty()) << c.what;
        EXPECT_TRUE(bench->lines(kNumber).isEmpty()) << c.what;
        EXPECT_TRUE(log().isEmpty()) << c.what;
        EXPECT_EQ(SaleBench::shown(sale, 3)[SaleLines::Code - 1], "")
            << "the screen keeps its lines: " << c.what;
        EXPECT_EQ(bench->db().transactionDepth(), 0);
    }
}

// The save says which lines it dropped and stores (and hands back) the total of the lines it
// kept: that is what the sale is to be charged.
TEST_P(SaveSaleDocumentTest, RetiredProductsAreDroppedAndAnEmptyDocumentLeavesNoHeader) {
    const struct {
        QList<QStringList> rows;
        SaveOutcome outcome;
        QStringList storedRowNumbers;
        QVector<int> droppedRows;
        QString storedTotal;
    } cases[] = {
        {{{"P40", "个", "1", "1.00", "2.00", "2.00", "旧货", ""}},
         SaveOutcome::Emptied,
         {},
         {1},
         "0"},
        {{{"P01", "瓶", "1", "1.00", "3.50", "3.50", "矿泉水", ""},
          {"P40", "个", "1", "1.00", "2.00", "2.00", "旧货", ""},
          {"P02", "个", "1", "1.00", "5.50", "5.50", "面包", ""}},
         SaveOutcome::Saved,
         {"1", "3"},
         {2},
         "9"},
    };
    for (const auto& c : cases) {
        bench->db().exec(QStringLiteral("delete from 销售主"));
        bench->db().exec(QStringLiteral("delete from 销售子"));
        SaleRecord sale = bench->newSale();
        sale.total = 11;
        SaleBench::setLines(sale, c.rows);
        const SaveResult result = bench->save(sale);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.droppedRows, c.droppedRows) << "the empty input line is not reported";
        EXPECT_EQ(num::general(result.storedTotal), c.storedTotal);
        const QList<QStringList> storedHeader = {{kNumber, c.storedTotal}};
        EXPECT_EQ(bench->rows(QStringLiteral("select 单号,金额合计 from 销售主")),
                  c.outcome == SaveOutcome::Saved ? storedHeader : QList<QStringList>());
        QStringList stored;
        for (const QStringList& line : bench->lines(kNumber)) {
            stored << line.value(0);
        }
        EXPECT_EQ(stored, c.storedRowNumbers);
        const int retiredRow = c.rows.size() == 1 ? 1 : 2;
        EXPECT_EQ(SaleBench::shown(sale, retiredRow), QStringList(8, QStringLiteral("0")));
    }
}

TEST_P(SaveSaleDocumentTest, ReopenedDocumentIsRewrittenUnderItsNumber) {
    SaleRecord sale = exampleSale();
    bench->save(sale);

    sale.reopened = true;
    sale.total = 16.5;
    SaleBench::setLines(sale, {{"P02", "个", "3", "1.00", "5.50", "16.50", "面包", ""}});
    const SaveResult result = bench->save(sale);

    EXPECT_EQ(result.outcome, SaveOutcome::Saved);
    EXPECT_EQ(result.number, kNumber);
    EXPECT_EQ(bench->rows(QStringLiteral("select 单号,金额合计 from 销售主")),
              (QList<QStringList>{{kNumber, "16.5"}}));
    EXPECT_EQ(bench->rows(QStringLiteral("select 序号,编码,数量,金额 from 销售子")),
              (QList<QStringList>{{"1", "P02", "3", "16.5"}}));
    EXPECT_EQ(logged(), (QStringList{"修改销售单据,单据号为:" + kNumber,
                                     "新增销售单据,单据号为:" + kNumber}));
}

TEST_P(SaveSaleDocumentTest, NewDocumentWithATakenNumberGetsTheNextFreeStamp) {
    SaleRecord first = exampleSale();
    bench->save(first);
    // Other tills started documents in the same second too: the next number follows the
    // highest of the stamp.
    bench->fixture.seed(QStringLiteral(
        "INSERT INTO 销售主 (单号, 审核标志) VALUES ('POS20240105143025002', '1');"));

    SaleRecord second = bench->newSale();
    second.total = 5.5;
    SaleBench::setLines(second, {{"P02", "个", "1", "1.00", "5.50", "5.50", "面包", ""}});
    const SaveResult result = bench->save(second);

    EXPECT_EQ(result.number, kNumber + "003");
    EXPECT_TRUE(result.renumbered);
    EXPECT_EQ(second.header.number, result.number);
    EXPECT_EQ(codes(result.number), (QStringList{"P02"}));
    EXPECT_EQ(codes(kNumber), (QStringList{"P01", "P02"})) << "the first document is untouched";
    EXPECT_EQ(bench->header(kNumber).value(0).value(6), "12.5");
    EXPECT_EQ(logged(), (QStringList{"新增销售单据,单据号为:" + kNumber,
                                     "新增销售单据,单据号为:" + kNumber + "003"}));
}

// A till that checked its number free just before a rival committed the same one loses the
// insert; the save starts again under a fresh number instead of failing.
namespace rival {
Database* connection = nullptr;
bool armed = false;

void claimNumberFirst(const QString& sql) {
    if (armed && sql.startsWith(QStringLiteral("insert into 销售主"))) {
        armed = false;
        connection->exec(QStringLiteral("insert into 销售主(单号,审核标志) values(?,?)"),
                         {kNumber, QStringLiteral("0")});
    }
}
}  // namespace rival

TEST_P(SaveSaleDocumentTest, RivalCommittingTheSameNumberMidSaveLeadsToAFreshNumber) {
    if (engine() == Engine::Sqlite) {
        GTEST_SKIP() << "SQLite's write lock keeps a rival out for the whole save";
    }
    auto other = bench->fixture.openBusinessDatabase();
    ASSERT_TRUE(other);
    rival::connection = other.get();
    rival::armed = true;
    Database::setStatementHook(rival::claimNumberFirst);
    struct HookReset {
        ~HookReset() { Database::setStatementHook(nullptr); }
    } reset;
    SaleRecord sale = exampleSale();
    SaveResult result;
    EXPECT_NO_THROW(result = bench->save(sale));

    EXPECT_FALSE(rival::armed);
    EXPECT_EQ(result.number, kNumber + "001");
    EXPECT_EQ(codes(result.number), (QStringList{"P01", "P02"}));
    EXPECT_TRUE(bench->lines(kNumber).isEmpty()) << "nothing added to the rival's document";
}

// 时间 is the moment the document was started or reopened (the screen's date and time boxes),
// not the moment of saving.
TEST_P(SaveSaleDocumentTest, ReopenedDocumentStoresTheMomentOfItsReopening) {
    SaleRecord sale = exampleSale();
    bench->save(sale);
    sale.reopened = true;
    sale.header.started = QDateTime(QDate(2024, 1, 6), QTime(9, 15));
    SaleBench::setLines(sale, {{"P02", "个", "1", "1.00", "5.50", "5.50", "面包", ""}});
    bench->save(sale);
    EXPECT_EQ(bench->header(kNumber).value(0).mid(8, 2),
              (QStringList{"2024-01-06", "2024-01-06 09:15:00"}));
}

namespace counting {
int statements = 0;
void count(const QString&) {
    ++statements;
}
}  // namespace counting

// However many documents other tills started in the same second, a number is claimed in a few
// statements: the refused claim of the screen's number, one read, the claim of the next.
TEST_P(SaveSaleDocumentTest, BusySecondCostsAFewStatementsAndKeepsTheClock) {
    QString seed;
    for (int i = 0; i <= 60; ++i) {
        const QString number =
            i == 0 ? kNumber : kNumber + QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
        seed +=
            QStringLiteral("INSERT INTO 销售主 (单号, 审核标志) VALUES ('%1', '0');\n").arg(number);
    }
    bench->fixture.seed(seed);
    SaleRecord sale = exampleSale();
    counting::statements = 0;
    Database::setStatementHook(counting::count);
    const SaveResult result = bench->save(sale);
    Database::setStatementHook(nullptr);
    EXPECT_EQ(result.number, kNumber + "061");
    // Three product reads, three claim steps, the log, two lines, BEGIN and COMMIT: 11.
    EXPECT_LE(counting::statements, 12);
}

// SQLite's write lock held by another program past the busy timeout: the save stores nothing,
// says so in Chinese, and leaves the sale's lines as they were for another try.
TEST_P(SaveSaleDocumentTest, BusyDatabaseStoresNothingAndKeepsTheSale) {
    if (engine() != Engine::Sqlite) {
        GTEST_SKIP() << "PostgreSQL queues the save behind the other writer";
    }
    auto holder = bench->fixture.openBusinessDatabase();
    holder->begin();
    holder->exec(QStringLiteral("update 银行帐户表 set 期未额=期未额+1"));
    SaleRecord sale = exampleSale();
    try {
        bench->save(sale);
        ADD_FAILURE() << "saved while another program held the write lock";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Busy);
        EXPECT_TRUE(e.message().contains(QStringLiteral("数据库正忙")));
    }
    EXPECT_EQ(SaleBench::shown(sale, 3)[SaleLines::Code - 1], "")
        << "the input line is left as it was";
    EXPECT_EQ(sale.header.number, kNumber);
    holder->rollback();
    EXPECT_EQ(bench->save(sale).outcome, SaveOutcome::Saved);
    EXPECT_EQ(codes(kNumber), (QStringList{"P01", "P02"}));
}

INSTANTIATE_TEST_SUITE_P(Engines, SaveSaleDocumentTest, kAllEngines, engineName);

}  // namespace
