#include "sale/pickimport.h"

#include "common/pickrecord.h"
#include "sale/saleentryrig.h"

#include <QScopeGuard>

namespace {

class PickImportTest : public SaleDataTest {
protected:
    // The record the catalogue writes for a product of the sale test data.
    static QString picked(const char* code, const char* unit, double price, const char* name) {
        return *pickrecord::build(QString::fromLatin1(code), QString::fromUtf8(unit), price,
                                  QString::fromUtf8(name), QStringLiteral("门店仓库"));
    }
    static QStringList threeProducts() {
        return {picked("P001", "瓶/12", 3.5, "可乐"), picked("P002", "包", 6.8, "饼干"),
                picked("P003", "支", 2, "牙刷")};
    }
};

QStringList cells(const char* line) {
    return QString::fromUtf8(line).split(u'|');
}

TEST_P(PickImportTest, ThreeProductsOnTheTrailingLineBecomeThreeLinesAndOneEmptyLine) {
    SaleEntryRig rig(*folder);
    EXPECT_EQ(ImportPickList(rig.grid, rig.queries, threeProducts()), 3);
    EXPECT_EQ(rig.line(1), cells("P001|瓶|1|1.00|3.50|3.50|可乐|"));
    EXPECT_EQ(rig.line(2), cells("P002|包|1|1.00|6.80|6.80|饼干|"));
    EXPECT_EQ(rig.line(3), cells("P003|支|1|1.00|2.00|2.00|牙刷|"));
    EXPECT_EQ(rig.line(4), cells("||0|0.00|0.00|0.00||"));
    EXPECT_EQ(rig.lines.lastRow(), 4);
    EXPECT_EQ(rig.grid.CurRow(), 4);
    EXPECT_EQ(rig.grid.CurCol(), SaleLines::Code);
    EXPECT_EQ(rig.actions.total, QStringLiteral("12.3"));
    // Each filled line shows its price on the customer display.
    ASSERT_EQ(rig.actions.displayed.size(), 3);
    EXPECT_EQ(rig.actions.displayed[1], qMakePair(QStringLiteral("6.80"), QStringLiteral("1")));
}

TEST_P(PickImportTest, OverAnExistingLineTheProductsTakeThatLineAndTheOnesBelow) {
    SaleEntryRig rig(*folder);
    rig.scan(QStringLiteral("6901006"));
    rig.scan(QStringLiteral("6901003"));
    rig.scan(QStringLiteral("6901001"));
    ASSERT_EQ(rig.lines.lastRow(), 4);
    rig.grid.moveTo(SaleLines::Code, 1);
    const QStringList two = threeProducts().mid(1);
    EXPECT_EQ(ImportPickList(rig.grid, rig.queries, two), 2);
    EXPECT_EQ(rig.cell(1, SaleLines::Code), QStringLiteral("P002"));
    EXPECT_EQ(rig.cell(2, SaleLines::Code), QStringLiteral("P003"));
    EXPECT_EQ(rig.cell(2, SaleLines::Quantity), QStringLiteral("1"));
    EXPECT_EQ(rig.cell(3, SaleLines::Code), QStringLiteral("P001"));  // untouched
    EXPECT_EQ(rig.lines.lastRow(), 6);  // one empty line appended per product
    EXPECT_EQ(rig.grid.CurRow(), 3);
    EXPECT_EQ(rig.actions.total, QStringLiteral("12.3"));
}

TEST_P(PickImportTest, UnreadableRecordsAndProductsNotOnSaleArePassedOver) {
    SaleEntryRig rig(*folder);
    const QString whole = picked("P002", "包", 6.8, "饼干");
    const QStringList list = {
        QStringLiteral("$11#P003$22#支"),  // half a record
        picked("P007", "袋", 9, "旧糖"),   // retired since it was listed
        picked("ZZZ", "个", 1, "没有"),
        whole,
    };
    EXPECT_EQ(ImportPickList(rig.grid, rig.queries, list), 1);
    EXPECT_EQ(rig.line(1), cells("P002|包|1|1.00|6.80|6.80|饼干|"));
    EXPECT_EQ(rig.lines.lastRow(), 2);
}

TEST_P(PickImportTest, TheMembersDiscountAppliesToImportedLines) {
    SaleEntryRig rig(*folder);
    rig.actions.memberFactor = 0.95;
    ImportPickList(rig.grid, rig.queries, threeProducts().mid(1, 1));
    EXPECT_EQ(rig.line(1), cells("P002|包|1|0.95|6.80|6.46|饼干|"));
}

// Types a text into the code column of line 1 and presses Enter: "香皂" matches P004 and P005
// by name, so the chooser is asked for and the line filled from the first match.
void typeSeveralMatches(SaleEntryRig& rig) {
    rig.grid.moveTo(SaleLines::Code, 1);
    for (const QChar ch : QStringLiteral("香皂")) {
        rig.grid.keyPress(ch);
    }
    rig.grid.keyPress(SaleGridController::kEnter);
}

namespace searches {
int seen = 0;
// Counts the statements that search by part of a text (SQLite's LIKE, PostgreSQL's ILIKE).
void count(const QString& sql) {
    if (sql.contains(QLatin1String("LIKE"), Qt::CaseInsensitive)) {
        ++searches::seen;
    }
}
}  // namespace searches

// The Enter that opens the chooser looks the text up and fills the line from the line fill's
// first match (P004 by quick code) with the look-up's search alone, not a second one.
TEST_P(PickImportTest, EnterOnATextMatchingSeveralSearchesTheCatalogueOnce) {
    SaleEntryRig rig(*folder);
    Database::setStatementHook(searches::count);
    const auto reset = qScopeGuard([] { Database::setStatementHook(nullptr); });
    searches::seen = 0;
    rig.queries.lookupProductCode(QStringLiteral("香皂"));
    const int lookUp = searches::seen;
    searches::seen = 0;
    typeSeveralMatches(rig);
    EXPECT_EQ(searches::seen, lookUp);
    EXPECT_EQ(rig.line(1).mid(0, 7), cells("P004|块||1.00|4.00||香皂甲"));
    EXPECT_EQ(rig.grid.productMatches().size(), 2);
}

TEST_P(PickImportTest, APickedProductTakesTheLineAndItsEnterStopsInTheUnitColumn) {
    SaleEntryRig rig(*folder);
    typeSeveralMatches(rig);
    ASSERT_TRUE(rig.actions.calls.contains(QStringLiteral("openProductChooser:香皂")));
    ASSERT_EQ(rig.cell(1, SaleLines::Code), QStringLiteral("P004"));
    rig.actions.calls.clear();

    rig.grid.PickProductToLine(QStringLiteral("P005"));
    EXPECT_EQ(rig.line(1).mid(0, 7), cells("P005|块||1.00|5.00||香皂乙"));
    EXPECT_EQ(rig.grid.CurCol(), SaleLines::Code);
    EXPECT_EQ(rig.actions.calls, QStringList{QStringLiteral("focusGrid")});
    // The chooser's Enter fills the line again and stops in the unit column.
    rig.grid.PickProductToLine(QStringLiteral("P005"), true);
    EXPECT_EQ(rig.cell(1, SaleLines::Code), QStringLiteral("P005"));
    EXPECT_EQ(rig.grid.CurCol(), SaleLines::Unit);
    EXPECT_EQ(rig.grid.CurRow(), 1);
}

TEST_P(PickImportTest, APickTheDatabaseFailsLeavesTheCursorInTheCodeColumnOfTheLine) {
    SaleEntryRig rig(*folder);
    typeSeveralMatches(rig);
    ASSERT_EQ(rig.grid.CurCol(), SaleLines::Unit);
    folder->seed(QStringLiteral("DROP TABLE 商品;\n"));
    rig.actions.calls.clear();

    rig.grid.PickProductToLine(QStringLiteral("P005"));
    EXPECT_EQ(rig.grid.CurCol(), SaleLines::Code);
    EXPECT_EQ(rig.grid.CurRow(), 1);
    EXPECT_EQ(rig.actions.calls, QStringList{QStringLiteral("focusGrid")});
    EXPECT_TRUE(folder->messages.all().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, PickImportTest, kAllEngines, engineName);

}  // namespace
