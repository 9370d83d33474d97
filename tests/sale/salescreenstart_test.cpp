/*
 * Checks, on each database engine, the sale screen's start-up steps against a seeded business
 * database: adding the walk-in customer, listing salespeople and reading the POS defaults. The
 * fixture comes from SaleDataTest, which opens a program folder seeded with the sale test
 * products; db() is its connection.
 */
#include "sale/salescreenstart.h"

#include "sale/saleentryrig.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

class SaleScreenStartTest : public SaleDataTest {};

TEST_P(SaleScreenStartTest, WalkInCustomerIsInsertedOnceWithItsTwentyNineColumns) {
    salescreenstart::ensureWalkInCustomer(db());
    // A second call must find the existing row and insert nothing; the final next() shows only one
    // customer matches.
    salescreenstart::ensureWalkInCustomer(db());
    QSqlQuery query = db().exec(QStringLiteral("select * from 客户 where 公司名=?"),
                                {salescreenstart::kWalkInName});
    ASSERT_TRUE(query.next());
    const QSqlRecord record = query.record();
    ASSERT_EQ(record.count(), 29);
    EXPECT_EQ(query.value(0).toString(), QStringLiteral("SCPOS01"));
    EXPECT_EQ(query.value(2).toString(), QStringLiteral("其它地址"));
    EXPECT_EQ(query.value(3).toString(), QStringLiteral("售价"));
    // Columns 4 to 28 hold empty strings, not NULL, on every engine.
    for (int column = 4; column < 29; ++column) {
        EXPECT_TRUE(query.value(column).toString().isEmpty()) << column;
        EXPECT_FALSE(query.value(column).isNull()) << column;
    }
    EXPECT_FALSE(query.next());
}

TEST_P(SaleScreenStartTest, SalespeopleComeByName) {
    folder->seed(
        QStringLiteral("INSERT INTO 业务员 (业务员姓名) VALUES ('王五'),('Li'),('Bao');\n"));
    // The three seeded names come back ordered by name: Bao first, the Chinese name last.
    const QStringList names = salescreenstart::salespeople(db());
    ASSERT_EQ(names.size(), 3);
    EXPECT_EQ(names.front(), QStringLiteral("Bao"));
    EXPECT_EQ(names.back(), QStringLiteral("王五"));
}

TEST_P(SaleScreenStartTest, DefaultsAreCheckedInOrderAndTheFirstProblemIsReported) {
    const struct {
        const char* what;
        const char* setup;
        QString problem;
    } cases[] = {
        {"template row", "", QString()},
        {"warehouse not a 货位", "UPDATE 默认资料表 SET POS仓库='后仓';\n",
         salescreenstart::kNoWarehouse},
        {"no receiving account", "UPDATE 默认资料表 SET 收款去向='';\n",
         salescreenstart::kNoPayDestination},
        {"both missing, warehouse first", "UPDATE 默认资料表 SET POS仓库='后仓', 收款去向='';\n",
         salescreenstart::kNoWarehouse},
        {"no row", "DELETE FROM 默认资料表;\n", salescreenstart::kNoPayDestination},
    };
    for (const auto& c : cases) {
        // Each case first resets the table to one valid row, so only its own change is in force.
        folder->seed(QStringLiteral("DELETE FROM 默认资料表;\n"
                                    "INSERT INTO 默认资料表 (指针,收款去向,POS仓库,POS打印小票) "
                                    "VALUES ('商场POS','现金','门店仓库','0');\n") +
                     QString::fromUtf8(c.setup));
        salescreenstart::PosDefaults defaults;
        // An empty result means the defaults were read into the struct. With no row at all, the
        // missing pay destination is what gets reported, and with both fields bad the warehouse is
        // reported first.
        EXPECT_EQ(salescreenstart::readPosDefaults(db(), defaults), c.problem) << c.what;
        if (c.problem.isEmpty()) {
            EXPECT_EQ(defaults.warehouse, QStringLiteral("门店仓库"));
            EXPECT_EQ(defaults.payDestination, QStringLiteral("现金"));
        }
    }
}

// Runs each test once per engine in kAllEngines, named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, SaleScreenStartTest, kAllEngines, engineName);

}  // namespace
