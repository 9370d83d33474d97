#include "support/salebench.h"

#include "platform/numbers.h"
#include "salemodel/salelines.h"

#include <memory>

namespace {

// A sale of many lines is saved and booked in batches of rows. What it stores must be what the
// same lines store when each is a sale of its own: the same 销售子 rows and the same stock,
// across batch boundaries and for every kind of stock a product may have.
class BatchedSaleTest : public SaleBenchTest {
protected:
    static constexpr int kProducts = 70;  // more than the largest batch

    static QString code(int i) { return QStringLiteral("Q%1").arg(i, 3, 10, QLatin1Char('0')); }

    // Seven kinds of product in turn: the warehouse table's row and 库存 rows differ by kind.
    static QString stockSql() {
        QString sql = QStringLiteral(
            "DELETE FROM 销售主;\nDELETE FROM 销售子;\nDELETE FROM 库存3;\n"
            "DELETE FROM 销售应收款表;\nDELETE FROM 销售收款表;\nDELETE FROM 现金明细表;\n"
            "DELETE FROM \"门店仓库\" WHERE 编码 LIKE 'Q%';\nDELETE FROM 库存 WHERE 编码 LIKE "
            "'Q%';\nDELETE FROM 库存2 WHERE 编码 LIKE 'Q%';\n");
        for (int i = 1; i <= kProducts; ++i) {
            const QString c = code(i);
            const int kind = i % 7;
            auto stockRow = [&](const QString& table, const QString& warehouse, int quantity) {
                sql += warehouse.isEmpty()
                           ? QStringLiteral(
                                 "INSERT INTO %1 (编码, 数量, 金额, 组合库存) "
                                 "VALUES ('%2', %3, %4, '');\n")
                                 .arg(table, c)
                                 .arg(quantity)
                                 .arg(quantity * 2)
                           : QStringLiteral(
                                 "INSERT INTO 库存 (编码, 货位, 数量, 金额, 组合库存) "
                                 "VALUES ('%1', '%2', %3, %4, '');\n")
                                 .arg(c, warehouse)
                                 .arg(quantity)
                                 .arg(quantity * 2);
            };
            if (kind != 5) {
                stockRow(QStringLiteral("\"门店仓库\""), QString(), 100 + i);
            }
            if (kind == 0 || kind == 2 || kind == 5 || kind == 6) {
                stockRow(QString(), SaleBench::kWarehouse, 200 + i);
            }
            if (kind == 1 || kind == 2 || kind == 3) {
                stockRow(QString(), QStringLiteral("后仓"), 300 + i);
            }
            if (kind == 3) {
                stockRow(QString(), QStringLiteral("二号仓"), 400 + i);
            }
            if (kind != 5 && kind != 4) {
                stockRow(QStringLiteral("库存2"), QString(), 500 + i);
            }
        }
        return sql;
    }

    static QString productSql() {
        QString sql;
        for (int i = 1; i <= kProducts; ++i) {
            sql += QStringLiteral(
                       "INSERT INTO 商品 (编码, 品名, 单位, 进价, 售价, 淘汰否, 大包装, "
                       "小包装, 柜组, 换算数, 积分) VALUES ('%1', '货%2', '个', %3, 3, "
                       "'否', '件', 24, '1件24个', '件个', 0);\n")
                       .arg(code(i))
                       .arg(i)
                       .arg(i % 2 == 0 ? QStringLiteral("0.35") : QStringLiteral("1.2"));
        }
        return sql;
    }

    // Every product once, a few several times, one in packs of 24, one not in the catalogue.
    static QList<QStringList> saleLines() {
        QList<QStringList> lines;
        auto line = [&](const QString& c, const QString& unit, const QString& quantity) {
            const double amount = num::parse(quantity).value_or(0) * 3;
            lines << QStringList{c,
                                 unit,
                                 quantity,
                                 QStringLiteral("1.00"),
                                 QStringLiteral("3.00"),
                                 num::fixed(amount, 2),
                                 QStringLiteral("货"),
                                 QString()};
        };
        for (int i = 1; i <= kProducts; ++i) {
            line(code(i), QStringLiteral("个"),
                 i % 3 == 0 ? QStringLiteral("1.5") : QStringLiteral("2"));
        }
        line(code(2), QStringLiteral("个"), QStringLiteral("3"));
        line(code(9), QStringLiteral("件"), QStringLiteral("2"));
        line(QStringLiteral("NOPE"), QStringLiteral("个"), QStringLiteral("1"));
        line(code(66), QStringLiteral("个"), QStringLiteral("4"));
        return lines;
    }

    void sell(const QList<QStringList>& rows) {
        SaleRecord sale = bench->newSale();
        SaleBench::setLines(sale, rows);
        double total = 0;
        for (const QStringList& row : rows) {
            total = num::add(total, num::parse(row.value(5)).value_or(0));
        }
        sale.total = total;
        if (bench->save(sale).outcome == SaveOutcome::Saved) {
            bench->complete(sale, SaleBench::cash(sale));
        }
    }

    // What the sales stored: the lines without their document and row number, then the stock.
    QList<QStringList> stored() {
        QList<QStringList> result = bench->rows(QStringLiteral(
            "select 编码,品名,单位,售价,数量,金额,大单位,件数量,进率,件售价,原售价,出货仓库,备注,"
            "成本价,客户编码 from 销售子 order by 编码,数量"));
        result << QStringList{QStringLiteral("--")};
        result += bench->rows(QStringLiteral(
            "select 编码,数量,金额,组合库存 from \"门店仓库\" where 编码 like 'Q%' order by 编码"));
        result +=
            bench->rows(QStringLiteral("select 编码,货位,数量,金额,组合库存 from 库存 where "
                                       "编码 like 'Q%' order by 编码,货位"));
        result += bench->rows(QStringLiteral(
            "select 编码,数量,金额,组合库存 from 库存2 where 编码 like 'Q%' order by 编码"));
        result += bench->rows(QStringLiteral(
            "select 编码,货位,金额,日期,标记,数量 from 库存3 order by 编码,数量,金额"));
        return result;
    }
};

TEST_P(BatchedSaleTest, ManyLinesStoreWhatTheSameLinesStoreSaleBySale) {
    bench->fixture.seed(productSql() + stockSql());
    const QList<QStringList> lines = saleLines();
    sell(lines);
    const QList<QStringList> together = stored();

    bench->fixture.seed(stockSql());
    for (const QStringList& line : lines) {
        sell({line});
    }
    const QList<QStringList> oneByOne = stored();

    EXPECT_EQ(together, oneByOne);
    // Every product of the catalogue was booked out of 库存3 at least once.
    EXPECT_EQ(bench->rows(QStringLiteral("select count(distinct 编码) from 库存3")),
              (QList<QStringList>{{QString::number(kProducts)}}));
}

INSTANTIATE_TEST_SUITE_P(Engines, BatchedSaleTest, kAllEngines, engineName);

}  // namespace
