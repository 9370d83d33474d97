#include "sale/productqueries.h"

#include "sale/saleentryrig.h"

namespace {

class ProductQueriesTest : public SaleDataTest {};

QStringList codes(const QList<LineProduct>& products) {
    QStringList out;
    for (const LineProduct& p : products) {
        out << p.code;
    }
    return out;
}

QStringList codes(const ProductLookup& lookup) {
    QStringList out;
    for (const QVariantList& row : lookup.rows) {
        out << row.at(productfield::Code).toString();
    }
    return out;
}

TEST_P(ProductQueriesTest, BarcodeFindsOneProductOnSale) {
    ProductQueries queries(db());
    const QList<LineProduct> found = queries.productsByBarcode(QStringLiteral("6901001"));
    ASSERT_EQ(codes(found), QStringList{QStringLiteral("P001")});
    EXPECT_EQ(found[0].unit, QStringLiteral("瓶/12"));
    EXPECT_EQ(found[0].packUnits, QStringLiteral("件箱"));
    EXPECT_EQ(found[0].counterGroup, QStringLiteral("箱4件12瓶"));
    EXPECT_DOUBLE_EQ(found[0].price, 3.5);
}

TEST_P(ProductQueriesTest, BarcodesThatAreNoSingleProductOnSale) {
    ProductQueries queries(db());
    const struct {
        QString barcode;
        int count;
    } cases[] = {
        {QStringLiteral("6909999"), 2},  // shared by two products
        {QStringLiteral("6901007"), 0},  // retired
        {QStringLiteral("69010'01"), 0},
        {QStringLiteral("' or '1'='1"), 0},
        {QStringLiteral("6901001'; delete from 商品; --"), 0},
        {QString(4096, QLatin1Char('6')), 0},
        {QStringLiteral("69😀01001"), 0},
        {QStringLiteral("P001"), 0},  // a code is no barcode
    };
    for (const auto& c : cases) {
        EXPECT_EQ(queries.productsByBarcode(c.barcode).size(), c.count)
            << c.barcode.left(30).toStdString();
    }
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from 商品"))->toInt(), 17);
}

TEST_P(ProductQueriesTest, LookupProductCodeTakesTheExactCodeBeforeTheSearch) {
    ProductQueries queries(db());
    EXPECT_EQ(codes(queries.lookupProductCode(QStringLiteral("P001"))),
              QStringList{QStringLiteral("P001")});
    // Q001 is also inside no other code; Q00 only through the search (by code and quick code).
    EXPECT_EQ(queries.lookupProductCode(QStringLiteral("Q00")).size(), 10);
    EXPECT_EQ(codes(queries.lookupProductCode(QStringLiteral("香皂"))),
              (QStringList{QStringLiteral("P004"), QStringLiteral("P005")}));
    EXPECT_EQ(queries.lookupProductCode(QStringLiteral("没有这种货")).size(), 0);
}

TEST_P(ProductQueriesTest, ProductForLineTriesTheCodeThenTheFirstMatchByQuickCode) {
    ProductQueries queries(db());
    const struct {
        const char* text;
        const char* code;  // "" when none
        bool active;
    } cases[] = {
        {"P006", "P006", true},   {"kl", "P001", true},  // part of the quick code, any case
        {"饼", "P002", true},                            // part of the name
        {"901003", "P003", true},                        // part of the barcode
        {"香皂", "P004", true},                          // the first by quick code: XA before XB
        {"旧糖", "P007", false},                         // found by name although retired
        {"P007", "P007", false},                         // the code itself, retired
        {"无此货", "", false},
    };
    for (const auto& c : cases) {
        const auto product = queries.productForLine(QString::fromUtf8(c.text));
        if (*c.code == 0) {
            EXPECT_FALSE(product.has_value()) << c.text;
            continue;
        }
        ASSERT_TRUE(product.has_value()) << c.text;
        EXPECT_EQ(product->code, QString::fromUtf8(c.code)) << c.text;
        EXPECT_EQ(product->active, c.active) << c.text;
    }
}

TEST_P(ProductQueriesTest, ByCodeFindsRetiredProductsOnlyWithoutTheSaleTest) {
    ProductQueries queries(db());
    EXPECT_TRUE(queries.productByCode(QStringLiteral("P007")).has_value());
    EXPECT_FALSE(queries.activeProductByCode(QStringLiteral("P007")).has_value());
    EXPECT_EQ(queries.activeProductByCode(QStringLiteral("Q009"))->price, 10);
}

INSTANTIATE_TEST_SUITE_P(Engines, ProductQueriesTest, kAllEngines, engineName);

}  // namespace
