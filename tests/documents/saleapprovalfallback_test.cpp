#include "support/salebench.h"

#include "data/database.h"
#include "salemodel/salelines.h"

#include <memory>

namespace {

// The stock bookings that may fail on their own are tried together and, when one fails,
// booked again one by one: the failing one is skipped, every other one lands once.
class SaleApprovalFallbackTest : public SaleBenchTest {
protected:
    QList<QStringList> table(const QString& name) {
        return bench->rows(QStringLiteral("select 编码,数量,金额 from %1 order by 编码").arg(name));
    }
};

TEST_P(SaleApprovalFallbackTest, AFailingStockTotalIsSkippedAndTheRestIsBookedOnce) {
    // 库存2 cannot take the booking; the warehouse table, 库存 and 库存3 can.
    bench->fixture.seed(
        QStringLiteral("DROP TABLE 库存2;\nCREATE TABLE 库存2 (编码 varchar(40));\n"
                       "INSERT INTO 库存2 (编码) VALUES ('P02');\n"));
    SaleRecord sale = bench->newSale();
    sale.total = 16.5;
    SaleBench::setLines(sale, {{"P02", "个", "2", "1.00", "5.50", "11.00", "面包", ""},
                               {"P02", "个", "1", "1.00", "5.50", "5.50", "面包", ""}});
    bench->save(sale);
    bench->complete(sale, SaleBench::cash(sale));

    const QList<QStringList> bookedOnce = {
        {"P01", "100", "120"}, {"P02", "47", "141"}, {"P20", "100", "150"}};
    EXPECT_EQ(table(QStringLiteral("\"门店仓库\"")), bookedOnce);
    EXPECT_EQ(table(QStringLiteral("库存")), bookedOnce);
    EXPECT_EQ(bench->rows(QStringLiteral("select 编码,数量 from 库存3 order by 数量")),
              (QList<QStringList>{{"P02", "-2"}, {"P02", "-1"}}));
    EXPECT_EQ(bench->rows(QStringLiteral("select 审核标志 from 销售主 where 单号=?"),
                          {SaleBench::kNumber}),
              (QList<QStringList>{{"1"}}));
}

INSTANTIATE_TEST_SUITE_P(Engines, SaleApprovalFallbackTest, kAllEngines, engineName);

}  // namespace
