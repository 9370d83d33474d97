#include "offline/copyshop.h"
#include "offline/productcopy.h"
#include "sale/membercards.h"
#include "sale/productqueries.h"
#include "support/recordinglog.h"
#include "support/serverline.h"

#include <chrono>

namespace {

using namespace std::chrono_literals;

// A till on the server through a line the test cuts (its port closed), with a copy made while
// the server answered.
class ProductFallbackTest : public CopyShopTest {
protected:
    void SetUp() override {
        CopyShopTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        refreshCopy();
        QString error;
        till = line.open(&error);
        ASSERT_TRUE(till) << error.toStdString();
    }

    double scannedPrice(ProductQueries& queries) {
        const QList<LineProduct> found = queries.productsByBarcode(QStringLiteral("6901001"));
        return found.size() == 1 ? found.first().price : -1;
    }

    ServerLine line;
    std::unique_ptr<Database> till;
};

// A price changed in the back office reaches the next scan while the server answers; the copy
// answers only once it cannot be reached.
TEST_P(ProductFallbackTest, ScansReadTheServerAndTheCopyOnlyWhenItIsOutOfReach) {
    ProductCopy copy(copyFile(), 1h);
    ProductQueries queries(*till, &copy);
    fixture->seed(QStringLiteral("UPDATE 商品 SET 售价=4.2 WHERE 编码='A001';\n"));
    EXPECT_EQ(scannedPrice(queries), 4.2);

    line.cut();
    EXPECT_EQ(scannedPrice(queries), 3.5);
    EXPECT_EQ(queries.productByCode(QStringLiteral("A004"))->price, 0);
    EXPECT_EQ(queries.productForLine(QStringLiteral("无码"))->code, QStringLiteral("A003"));
    const ProductLookup lookup = queries.lookupProductCode(QStringLiteral("无码"));
    EXPECT_EQ(lookup.size(), 4);
    ASSERT_NE(lookup.source, nullptr);
    EXPECT_NE(lookup.source, till.get());  // the chooser reads on from the copy
    EXPECT_EQ(lookup.listing.count(*lookup.source), 4);

    MemberCards cards(*till, &copy);
    const std::optional<MemberCard> gold = cards.card(QStringLiteral("80000001"));
    ASSERT_TRUE(gold);
    EXPECT_EQ(gold->name, QStringLiteral("金卡"));
    EXPECT_EQ(cards.levelDiscount(gold->level), 0.95);
    EXPECT_FALSE(cards.levelDiscount(QStringLiteral("普通会员")));
}

TEST_P(ProductFallbackTest, WithoutACopyTheLostConnectionIsReported) {
    line.cut();
    ProductCopy never(copyFile() + QStringLiteral(".never"));
    for (ProductCopy* copy : std::initializer_list<ProductCopy*>{nullptr, &never}) {
        ProductQueries queries(*till, copy);
        try {
            queries.productsByBarcode(QStringLiteral("6901001"));
            ADD_FAILURE() << "answered without a server or a copy";
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind(), DbError::Kind::ConnectionLost);
        }
    }
}

// After a failed attempt the server is left alone for a while, so that each scan does not wait
// for it again; then it is asked, and its answer announced once.
TEST_P(ProductFallbackTest, TheServerIsAskedAgainAfterItsRest) {
    fixture->seed(QStringLiteral("UPDATE 商品 SET 售价=4.2 WHERE 编码='A001';\n"));
    ProductCopy resting(copyFile(), 1h);
    ProductCopy eager(copyFile(), 0ms);
    int announced = 0;
    eager.setServerBackHandler([&] { ++announced; });
    ProductQueries restingQueries(*till, &resting);
    QString error;
    auto other = line.open(&error);
    ASSERT_TRUE(other) << error.toStdString();
    ProductQueries eagerQueries(*other, &eager);

    line.cut();
    EXPECT_EQ(scannedPrice(restingQueries), 3.5);
    EXPECT_EQ(scannedPrice(eagerQueries), 3.5);
    ASSERT_TRUE(line.restore());
    RecordingLog log;
    EXPECT_EQ(scannedPrice(restingQueries), 3.5);
    EXPECT_EQ(scannedPrice(eagerQueries), 4.2);
    EXPECT_EQ(scannedPrice(eagerQueries), 4.2);
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(log.infos(), QStringList{QStringLiteral("offline: server reached again")});
}

INSTANTIATE_TEST_SUITE_P(Engines, ProductFallbackTest, ::testing::Values(Engine::Postgres),
                         engineName);

}  // namespace
