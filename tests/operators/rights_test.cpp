/*
 * Checks CheckRight against the 权限密码 table on every engine. A right holds only where the
 * operator's column holds exactly '1', and an unknown operator holds none. Only the program's own
 * right names are looked up, and a right column missing from the table makes the query throw
 * DbError.
 */
#include "operators/rights.h"

#include "data/dberror.h"
#include "data/tdata.h"
#include "support/programfolderfixture.h"
#include "support/shoptest.h"

#include <gtest/gtest.h>

namespace {

// The template database brings operator 888 with every right.
class CheckRightTest : public ShopTest {
protected:
    // Two operators whose right columns hold '1', '0', '', NULL, '是' and ' 1', one value for each
    // case below.
    QString seedSql() const override {
        return QStringLiteral(
            "INSERT INTO 权限密码 (工号, 姓名, 密码, POS前台销售, 业务员销售明细, 可查看商品进价)"
            " VALUES ('001', '张三', '', '1', '0', '');\n"
            "INSERT INTO 权限密码 (工号, 姓名, 密码, POS前台销售, 业务员销售明细, 可查看商品进价)"
            " VALUES ('002', 'O''Brien', '', NULL, '是', ' 1');\n");
    }
};

TEST_P(CheckRightTest, OneGrants) {
    EXPECT_TRUE(CheckRight(*db, QStringLiteral("001"), rights::kPosSale));
    EXPECT_TRUE(CheckRight(*db, QStringLiteral("888"), rights::kPosSale));
    EXPECT_TRUE(CheckRight(*db, QStringLiteral("888"), rights::kSalespersonDetail));
    EXPECT_TRUE(CheckRight(*db, QStringLiteral("888"), rights::kViewCostPrice));
}

// Only the exact text '1' grants; even a leading blank refuses.
TEST_P(CheckRightTest, ZeroEmptyNullOrAnythingElseRefuses) {
    EXPECT_FALSE(CheckRight(*db, QStringLiteral("001"), rights::kSalespersonDetail));  // '0'
    EXPECT_FALSE(CheckRight(*db, QStringLiteral("001"), rights::kViewCostPrice));      // ''
    EXPECT_FALSE(CheckRight(*db, QStringLiteral("002"), rights::kPosSale));            // NULL
    EXPECT_FALSE(CheckRight(*db, QStringLiteral("002"), rights::kSalespersonDetail));  // '是'
    EXPECT_FALSE(CheckRight(*db, QStringLiteral("002"), rights::kViewCostPrice));      // ' 1'
}

TEST_P(CheckRightTest, UnknownOperatorHasNoRight) {
    EXPECT_FALSE(CheckRight(*db, QStringLiteral("999"), rights::kPosSale));
    EXPECT_FALSE(CheckRight(*db, QString(), rights::kPosSale));
    // A number shaped like SQL matches no operator and grants nothing.
    EXPECT_FALSE(CheckRight(*db, QStringLiteral("' or '1'='1"), rights::kPosSale));
}

TEST_P(CheckRightTest, OnlyTheProgramsOwnRightsAreAskedFor) {
    // Even a real column, or a text that would be SQL, never reaches the statement.
    EXPECT_FALSE(CheckRight(*db, QStringLiteral("888"), QStringLiteral("姓名")));
    // A right name spelled in other case is refused, so right names must match exactly.
    EXPECT_FALSE(CheckRight(*db, QStringLiteral("888"), QStringLiteral("pos前台销售")));
    EXPECT_FALSE(CheckRight(*db, QStringLiteral("888"), QStringLiteral("1=1 or 工号")));
    EXPECT_FALSE(CheckRight(*db, QStringLiteral("888"), QString()));
}

TEST_P(CheckRightTest, MissingRightColumnMakesTheStatementFail) {
    fixture->seed(QStringLiteral("ALTER TABLE 权限密码 DROP COLUMN 可查看商品进价;\n"));
    // A fresh connection, so no statement prepared against the old table survives.
    auto other = fixture->openBusinessDatabase();
    ASSERT_TRUE(other);
    // Only the missing column's right throws; other rights on the same connection still answer.
    EXPECT_THROW(CheckRight(*other, QStringLiteral("888"), rights::kViewCostPrice), DbError);
    EXPECT_TRUE(CheckRight(*other, QStringLiteral("888"), rights::kPosSale));
}

INSTANTIATE_TEST_SUITE_P(Engines, CheckRightTest, kAllEngines, engineName);

}  // namespace
