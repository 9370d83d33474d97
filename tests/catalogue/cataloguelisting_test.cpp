#include "catalogue/cataloguelisting.h"
#include "catalogue/cataloguetestdata.h"
#include "catalogue/categorytree.h"
#include "common/pagedlistmodel.h"
#include "data/dberror.h"
#include "support/shoptest.h"

#include <QStringList>

namespace {

QStringList split(const char* codes) {
    return QString::fromLatin1(codes).split(u' ', Qt::SkipEmptyParts);
}

class CatalogueListingTest : public ShopTest {
protected:
    QString seedSql() const override { return kCatalogueShop; }

    void SetUp() override {
        ShopTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        model = std::make_unique<PagedListModel>(*db);
        listing = std::make_unique<CatalogueListing>(*db, *model);
        listing->setCostPriceShown(true);
    }

    // The codes of every row, the model read to its end as a view scrolling down would.
    QStringList codes() {
        while (model->canFetchMore(QModelIndex())) {
            model->fetchMore(QModelIndex());
        }
        QStringList result;
        for (int row = 0; row < model->rowCount(); ++row) {
            result << model->field(row, CatalogueListing::Code).toString();
        }
        return result;
    }

    int columnTitled(const QString& title) const {
        for (int column = 0; column < model->columnCount(); ++column) {
            if (model->headerData(column, Qt::Horizontal) == title) {
                return column;
            }
        }
        return -1;
    }

    static CategoryNode category(const char* code, const char* name) {
        return {QString::fromLatin1(code), QString::fromUtf8(name), QString(),
                CategoryNode::Branch};
    }

    std::unique_ptr<PagedListModel> model;
    std::unique_ptr<CatalogueListing> listing;
};

// Names compare by code point on both engines here (SQLite, and the test server's C.UTF-8):
// 小 < 橙 < 牛 < 礼 < 苹 < 葡 < 面; a missing name comes first.
TEST_P(CatalogueListingTest, ACategoryListsTheCodesBeginningWithItsCodeOrWithBAndItsCode) {
    listing->listCategory(category("01", "饮料"));
    EXPECT_EQ(listing->count(), 4);
    EXPECT_EQ(codes(), split("0101 B01X 01 0199"));
    listing->listCategory(category("0101", "橙汁类"));
    EXPECT_EQ(listing->count(), 1);
    EXPECT_EQ(codes(), split("0101"));
    listing->listCategory(category("10", "粮油"));
    EXPECT_EQ(listing->count(), 1);
    EXPECT_EQ(codes(), split("1001"));
}

TEST_P(CatalogueListingTest, TheRootListsEveryProductByName) {
    const CategoryNode root{QStringLiteral("0"), QString(), QString(), CategoryNode::Root};
    const CategoryNode namedLikeTheRoot = category("99", "商品类别");
    for (const CategoryNode& node : {root, namedLikeTheRoot}) {
        listing->listCategory(node);
        EXPECT_EQ(listing->count(), 8);
        EXPECT_EQ(codes(), split("0202 b01y 0101 0201 B01X 01 0199 1001"));
    }
}

TEST_P(CatalogueListingTest, SearchListsAProductOncePerStockRowAndEveryBoxMustMatch) {
    // Quick codes order the search: CZ < LH < MF < NN < XLH < YGZ.
    listing->search({});
    EXPECT_EQ(listing->count(), 7);
    EXPECT_EQ(codes(), split("0101 B01X 1001 0201 b01y 01 01"));
    CatalogueSearch boxes;
    boxes.name = QStringLiteral(" 果 ");
    boxes.supplier = QStringLiteral("鲜果");
    listing->search(boxes);
    EXPECT_EQ(listing->count(), 2);
    EXPECT_EQ(codes(), split("01 01"));
    boxes.warehouse = QStringLiteral("二号库");
    listing->search(boxes);
    EXPECT_EQ(listing->count(), 1);
    boxes = {};
    boxes.quickCode = QStringLiteral("lh");
    boxes.barcode = QStringLiteral("69009");
    listing->search(boxes);
    EXPECT_EQ(listing->count(), 2);
    EXPECT_EQ(codes(), split("B01X b01y"));
}

TEST_P(CatalogueListingTest, SearchBoxesTakeAnyTextWithoutAnSqlError) {
    const struct {
        QString name;
        int count;
    } cases[] = {
        {QStringLiteral("O'Brien"), 0},
        {QStringLiteral("'; delete from 商品; --"), 0},
        {QStringLiteral("%"), 7},  // wildcards stay wildcards
        {QStringLiteral("_"), 7},
        {QStringLiteral("橙_"), 1},
        {QStringLiteral("汁\\"), 0},
        {QString(4096, QLatin1Char('x')), 0},
        {QString(2048, QChar(0x6C41)), 0},  // 汁 two thousand times
        // Cleaned and cut as a search box does: a NUL is no character either engine takes,
        // and fifty thousand "%" made SQLite refuse the pattern.
        {QString(50000, QLatin1Char('%')), 7},
        {QStringLiteral("橙") + QChar(0), 1},
        {QString(1, QChar(0)), 7},
    };
    for (const auto& c : cases) {
        CatalogueSearch boxes;
        boxes.name = c.name;
        listing->search(boxes);
        EXPECT_EQ(listing->count(), c.count) << c.name.left(20).toStdString();
        boxes = {};
        boxes.code = c.name;
        EXPECT_NO_THROW(listing->search(boxes));
    }
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from 商品"))->toInt(), 8);
}

TEST_P(CatalogueListingTest, ATitleSortsAscendingThenEachClickReverses) {
    listing->listCategory(category("01", "饮料"));
    const int price = columnTitled(QStringLiteral("售价"));
    ASSERT_TRUE(listing->sortBy(price));
    EXPECT_EQ(codes(), split("01 0101 0199 B01X"));
    EXPECT_EQ(listing->sortColumn(), std::make_pair(price, Qt::AscendingOrder));
    ASSERT_TRUE(listing->sortBy(price));
    EXPECT_EQ(codes(), split("B01X 0199 0101 01"));
    ASSERT_TRUE(listing->sortBy(price));
    EXPECT_EQ(codes(), split("01 0101 0199 B01X"));
    // Another column starts ascending; the count stays that of the listing.
    ASSERT_TRUE(listing->sortBy(columnTitled(QStringLiteral("速记码"))));
    EXPECT_EQ(codes(), split("0101 B01X 0199 01"));
    EXPECT_EQ(listing->count(), 4);
    EXPECT_FALSE(listing->sortBy(columnTitled(QStringLiteral("保质期"))));
    // A new listing starts unsorted.
    listing->search({});
    EXPECT_FALSE(listing->sortColumn());
}

TEST_P(CatalogueListingTest, SortingASearchKeepsEveryStockRow) {
    listing->search({});
    ASSERT_TRUE(listing->sortBy(columnTitled(QStringLiteral("编码"))));
    ASSERT_TRUE(listing->sortBy(columnTitled(QStringLiteral("编码"))));
    EXPECT_EQ(codes(), split("b01y B01X 1001 0201 0101 01 01"));
}

TEST_P(CatalogueListingTest, TheCostPriceColumnIsThereOnlyWhenShown) {
    EXPECT_GE(columnTitled(QStringLiteral("进价")), 0);
    listing->setCostPriceShown(false);
    EXPECT_EQ(columnTitled(QStringLiteral("进价")), -1);
    EXPECT_EQ(model->columnCount(), 27);
    listing->listCategory(category("01", "饮料"));
    listing->sortBy(columnTitled(QStringLiteral("售价")));
    EXPECT_EQ(columnTitled(QStringLiteral("进价")), -1);
}

// More products than a page: the grid holds the first page, the count (read afterwards) is the
// whole listing, and scrolling reads the rest in the same order.
TEST_P(CatalogueListingTest, AListingLargerThanAPageIsReadAsItIsScrolled) {
    QStringList values;
    for (int i = 0; i < 250; ++i) {
        values << QStringLiteral("('05%1', '货%2', '个')")
                      .arg(i, 3, 10, QLatin1Char('0'))
                      .arg(249 - i, 3, 10, QLatin1Char('0'));
    }
    db->exec(QStringLiteral("INSERT INTO 商品 (编码, 品名, 单位) VALUES ") + values.join(u','));
    listing->listCategory(category("05", "杂货"));
    // Counted only when asked, after the first page is shown.
    EXPECT_FALSE(listing->knownCount().has_value());
    EXPECT_EQ(model->rowCount(), PagedListModel::kPageSize);
    EXPECT_EQ(listing->count(), 250);
    const QStringList all = codes();
    ASSERT_EQ(all.size(), 250);
    EXPECT_EQ(all.first(), QStringLiteral("05249"));
    EXPECT_EQ(all.last(), QStringLiteral("05000"));
}

TEST_P(CatalogueListingTest, AFailedListingKeepsWhatTheGridShowed) {
    listing->listCategory(category("01", "饮料"));
    db->exec(QStringLiteral("DROP TABLE 库存"));
    EXPECT_THROW(listing->search({}), DbError);
    EXPECT_EQ(codes(), split("0101 B01X 01 0199"));
    EXPECT_EQ(listing->count(), 4);
}

INSTANTIATE_TEST_SUITE_P(Engines, CatalogueListingTest, kAllEngines, engineName);

}  // namespace
