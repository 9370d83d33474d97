/*
 * Checks that FillLookupCombo appends one table's names to a list, with the table chosen by an
 * integer kind, on each engine. Kinds 0 and 3 give warehouses and kind 1 gives salespeople, each
 * ordered by name. Kind 2 gives bank accounts in no checked order, and any other kind adds
 * nothing. The seed adds rows on top of the template's own.
 */
#include "common/lookupcombo.h"

#include "data/tdata.h"
#include "support/programfolderfixture.h"
#include "support/shoptest.h"

#include <gtest/gtest.h>

namespace {

// Readable on failure: the items as one UTF-8 text.
std::string joined(const QStringList& items) {
    return items.join(QLatin1Char('|')).toStdString();
}

// Takes a copy, so only the text being compared is sorted; it is used where the function's own
// order is not asserted.
QStringList sorted(QStringList items) {
    items.sort();
    return items;
}

// The template database brings the warehouse 门店仓库 and the account 现金.
class FillLookupComboTest : public ShopTest {
protected:
    QString seedSql() const override {
        return QStringLiteral(
            "INSERT INTO 货位 (货位名称) VALUES ('B仓');\n"
            "INSERT INTO 货位 (货位名称) VALUES ('A仓');\n"
            "INSERT INTO 业务员 (业务员姓名) VALUES ('Wang 王');\n"
            "INSERT INTO 业务员 (业务员姓名) VALUES ('Li 李');\n"
            "INSERT INTO 银行账户 (科目名称) VALUES ('工商银行');\n");
    }
};

TEST_P(FillLookupComboTest, WarehousesOrderedByName) {
    QStringList items;
    FillLookupCombo(0, items, *db);
    // B仓 was inserted before A仓, so A仓 coming first shows the list is sorted by name, not kept in
    // insertion order.
    EXPECT_EQ(joined(items), "A仓|B仓|门店仓库");
    QStringList same;
    FillLookupCombo(3, same, *db);
    EXPECT_EQ(same, items);
}

TEST_P(FillLookupComboTest, SalespeopleOrderedByName) {
    QStringList items;
    FillLookupCombo(1, items, *db);
    EXPECT_EQ(joined(items), "Li 李|Wang 王");
}

TEST_P(FillLookupComboTest, Accounts) {
    QStringList items;
    FillLookupCombo(2, items, *db);
    EXPECT_EQ(joined(sorted(items)), "工商银行|现金");
}

TEST_P(FillLookupComboTest, AppendsWithoutEmptyingSoTwoCallsListEverythingTwice) {
    QStringList items{QStringLiteral("全部仓库")};
    FillLookupCombo(3, items, *db);
    FillLookupCombo(3, items, *db);
    // The item already in the list stays in front, and nothing is dropped or merged between the
    // two calls.
    EXPECT_EQ(joined(items), "全部仓库|A仓|B仓|门店仓库|A仓|B仓|门店仓库");
}

TEST_P(FillLookupComboTest, OtherKindsAppendNothing) {
    QStringList items{QStringLiteral("x")};
    FillLookupCombo(4, items, *db);
    FillLookupCombo(-1, items, *db);
    EXPECT_EQ(joined(items), "x");
}

TEST_P(FillLookupComboTest, NullNameListsAsEmptyText) {
    fixture->seed(
        QStringLiteral("DELETE FROM 业务员;\n"
                       "INSERT INTO 业务员 (业务员姓名) VALUES (NULL);\n"));
    QStringList items;
    FillLookupCombo(1, items, *db);
    ASSERT_EQ(items.size(), 1);
    // A NULL name is not skipped: it still adds one item, as an empty text.
    EXPECT_TRUE(items.first().isEmpty());
}

TEST_P(FillLookupComboTest, EmptyTableAppendsNothing) {
    fixture->seed(QStringLiteral("DELETE FROM 业务员;\n"));
    QStringList items;
    FillLookupCombo(1, items, *db);
    EXPECT_TRUE(items.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, FillLookupComboTest, kAllEngines, engineName);

}  // namespace
