/*
 * Checks FillLookupCombo on a shop database seeded with one extra location, A仓. Kinds 3 and 0 each
 * append A仓 and 门店仓库 after whatever items the combo already holds, and an unhandled kind such as 9
 * adds nothing.
 */
#include "ui/common/fillcombo.h"

#include "data/tdata.h"
#include "support/programfolderfixture.h"
#include "support/shoptest.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace {

class FillComboTest : public ShopTest {
protected:
    QString seedSql() const override {
        return QStringLiteral("INSERT INTO 货位 (货位名称) VALUES ('A仓');\n");
    }

    // Joins the item texts with | so that a whole list compares as one string.
    static std::string items(const QComboBox& combo) {
        QStringList texts;
        for (int i = 0; i < combo.count(); ++i) {
            texts << combo.itemText(i);
        }
        return texts.join(QLatin1Char('|')).toStdString();
    }
};

TEST_P(FillComboTest, AppendsToTheItemsWithoutEmptyingThem) {
    QComboBox combo;
    combo.addItem(QStringLiteral("全部仓库"));
    FillLookupCombo(3, &combo, *db);
    EXPECT_EQ(items(combo), "全部仓库|A仓|门店仓库");
    // A second fill does not clear the combo first, so the same two names follow again.
    FillLookupCombo(0, &combo, *db);
    EXPECT_EQ(items(combo), "全部仓库|A仓|门店仓库|A仓|门店仓库");
}

TEST_P(FillComboTest, OtherKindsLeaveTheComboAlone) {
    QComboBox combo;
    combo.addItem(QStringLiteral("x"));
    FillLookupCombo(9, &combo, *db);
    EXPECT_EQ(items(combo), "x");
}

INSTANTIATE_TEST_SUITE_P(Engines, FillComboTest, kAllEngines, engineName);

}  // namespace
