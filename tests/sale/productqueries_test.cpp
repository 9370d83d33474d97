#include "sale/productqueries.h"

#include "offline/productcopywriter.h"
#include "sale/saleentryrig.h"

#include <QTemporaryDir>

#include <tuple>

namespace {

// Where the queries read: the business database, or the till's product copy made from it
// (what they read while the server cannot be reached). Every case holds for both.
enum class Reader { Server, Copy };

class ProductQueriesTest : public ::testing::TestWithParam<std::tuple<Engine, Reader>> {
protected:
    void SetUp() override {
        if (engine() == Engine::Postgres && !engines::postgresConfigured()) {
            if (engines::postgresRequired()) {
                FAIL() << "FRONTDESK_REQUIRE_PG is set but no PostgreSQL server is configured";
            }
            GTEST_SKIP() << "no PostgreSQL server configured (FRONTDESK_PG_HOST)";
        }
        folder = std::make_unique<ProgramFolderFixture>(engine());
        folder->seed(saleTestProducts());
        data = &folder->openData();
    }

    Engine engine() const { return std::get<0>(GetParam()); }
    Database& db() { return data->ADOConnection1(); }

    // The queries over the reader, made at the first call: a copy holds what the business
    // database held then.
    ProductQueries& queries() {
        if (!m_queries) {
            m_queries = std::make_unique<ProductQueries>(source());
        }
        return *m_queries;
    }
    // The database the queries read.
    Database& source() {
        if (std::get<1>(GetParam()) == Reader::Server) {
            return db();
        }
        if (!m_copy) {
            QString error;
            m_copy =
                Database::createSqlite(m_copyFolder.filePath(QStringLiteral("copy.db")), &error);
            EXPECT_TRUE(m_copy) << error.toStdString();
            ProductCopyWriter(db(), *m_copy).refresh();
        }
        return *m_copy;
    }

    std::unique_ptr<ProgramFolderFixture> folder;
    Tdata* data = nullptr;

private:
    QTemporaryDir m_copyFolder;
    std::unique_ptr<Database> m_copy;
    std::unique_ptr<ProductQueries> m_queries;
};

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

// The codes SearchProducts finds for a text, or the exact code when a product on sale has it.
QStringList codes(Database& db, ProductQueries& queries, const QString& text) {
    if (const auto exact = queries.activeProductByCode(text)) {
        return {exact->code};
    }
    QStringList out;
    for (const ProductMatch& match : SearchProducts(db, text)) {
        out << match.code;
    }
    return out;
}

TEST_P(ProductQueriesTest, BarcodeFindsOneProductOnSale) {
    ProductQueries& queries = this->queries();
    const QList<LineProduct> found = queries.productsByBarcode(QStringLiteral("6901001"));
    ASSERT_EQ(codes(found), QStringList{QStringLiteral("P001")});
    EXPECT_EQ(found[0].unit, QStringLiteral("瓶/12"));
    EXPECT_EQ(found[0].packUnits, QStringLiteral("件箱"));
    EXPECT_EQ(found[0].counterGroup, QStringLiteral("箱4件12瓶"));
    EXPECT_DOUBLE_EQ(found[0].price, 3.5);
}

// A scan reaches the server once: its look-ups stay prepared on the connection (a statement
// prepared for one call costs a PREPARE, an EXECUTE and a DEALLOCATE, each waiting for the
// server), and a look-up after the connection was made anew prepares them again.
TEST_P(ProductQueriesTest, ScanLookUpsStayPreparedOnTheServerAcrossScansAndReconnects) {
    if (engine() != Engine::Postgres || std::get<1>(GetParam()) != Reader::Server) {
        GTEST_SKIP() << "statements prepared on a server";
    }
    const auto kept = [this] {
        return db()
            .scalar(QStringLiteral("select count(*) from pg_prepared_statements where "
                                   "statement like ?"),
                    {QStringLiteral("%from 商品 where %")})
            ->toInt();
    };
    ProductQueries& queries = this->queries();
    for (int round = 0; round < 2; ++round) {
        for (const char* barcode : {"6901001", "6901002", "nothing"}) {
            queries.productsByBarcode(QString::fromLatin1(barcode));
        }
        queries.productByCode(QStringLiteral("P001"));
        EXPECT_EQ(kept(), 2) << "round " << round;
        EXPECT_EQ(codes(queries.productsByBarcode(QStringLiteral("6901001"))),
                  QStringList{QStringLiteral("P001")});
        // The server ends the session: the next look-up connects anew.
        db().connection().close();
    }
}

TEST_P(ProductQueriesTest, BarcodesThatAreNoSingleProductOnSale) {
    ProductQueries& queries = this->queries();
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
    ProductQueries& queries = this->queries();
    EXPECT_EQ(codes(queries.lookupProductCode(QStringLiteral("P001"))),
              QStringList{QStringLiteral("P001")});
    // Q001 is also inside no other code; Q00 only through the search (by code and quick code).
    EXPECT_EQ(queries.lookupProductCode(QStringLiteral("Q00")).size(), 10);
    EXPECT_EQ(codes(queries.lookupProductCode(QStringLiteral("香皂"))),
              (QStringList{QStringLiteral("P004"), QStringLiteral("P005")}));
    EXPECT_EQ(queries.lookupProductCode(QStringLiteral("没有这种货")).size(), 0);
}

TEST_P(ProductQueriesTest, ProductForLineTriesTheCodeThenTheFirstMatchByQuickCode) {
    ProductQueries& queries = this->queries();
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

// The look-up finds the line fill's product in the same pass; the two searches differ (the
// general search takes a code containing the text and a whole barcode, the line fill a whole
// code and a barcode containing the text), and the answer must be the line fill's own.
TEST_P(ProductQueriesTest, TheLookUpFindsWhatTheLineFillWouldFind) {
    ProductQueries& queries = this->queries();
    for (const char* text : {"P006",     // the exact code
                             "P007",     // a retired product's code: by the search
                             "P00",      // codes containing it: the general search only
                             "901003",   // part of a barcode: the line fill only
                             "6909999",  // a whole barcode shared by two products
                             "香皂", "kl", "Q00", "旧糖", "无此货", "%", "_0_"}) {
        const QString typed = QString::fromUtf8(text);
        const ProductLookup lookup = queries.lookupProductCode(typed);
        ASSERT_TRUE(lookup.lineMatch.has_value()) << text;
        EXPECT_EQ(lookup.lineMatch->text, typed);
        const auto expected = queries.productForLine(typed);
        EXPECT_EQ(lookup.lineMatch->code, expected ? std::optional(expected->code) : std::nullopt)
            << text;
        EXPECT_EQ(codes(lookup), codes(source(), queries, typed)) << text;
        EXPECT_EQ(lookup.source, &source()) << text;
    }
}

// More matches than the first page: the line fill's product lies after a hundred products of
// the general search, which then reads on from where the look-up stopped, without a gap or a
// product twice.
TEST_P(ProductQueriesTest, ALongLookUpReadsOnToTheLineFillsProductAndItsListingGoesOn) {
    QString seed = QStringLiteral("INSERT INTO 商品 (编码,条码,品名,单位,售价,备注) VALUES\n");
    for (int i = 0; i < 250; ++i) {
        seed +=
            QStringLiteral("('ZZ%1','A%1','长串%1','个',1,'x'),\n").arg(i, 3, 10, QLatin1Char('0'));
    }
    // Found by the line fill alone (its barcode holds the text), and last by quick code.
    seed += QStringLiteral("('W1','ZY9','末尾','个',1,'7ZZ7');\n");
    folder->seed(seed);
    ProductQueries& queries = this->queries();
    ProductLookup lookup = queries.lookupProductCode(QStringLiteral("ZZ"));
    ASSERT_TRUE(lookup.lineMatch.has_value());
    EXPECT_EQ(lookup.lineMatch->code, std::optional(QStringLiteral("W1")));
    EXPECT_GE(lookup.size(), ProductQueries::kLookupPage);
    while (!lookup.position.atEnd) {
        lookup.rows << lookup.listing.fetch(*lookup.source, lookup.position, 7);
    }
    EXPECT_EQ(codes(lookup), codes(source(), queries, QStringLiteral("ZZ")));
    EXPECT_EQ(lookup.size(), 250);
}

TEST_P(ProductQueriesTest, ByCodeFindsRetiredProductsOnlyWithoutTheSaleTest) {
    ProductQueries& queries = this->queries();
    EXPECT_TRUE(queries.productByCode(QStringLiteral("P007")).has_value());
    EXPECT_FALSE(queries.activeProductByCode(QStringLiteral("P007")).has_value());
    EXPECT_EQ(queries.activeProductByCode(QStringLiteral("Q009"))->price, 10);
}

std::string readerName(const ::testing::TestParamInfo<std::tuple<Engine, Reader>>& info) {
    return engines::name(std::get<0>(info.param)).toStdString() +
           (std::get<1>(info.param) == Reader::Server ? "" : "Copy");
}

INSTANTIATE_TEST_SUITE_P(Engines, ProductQueriesTest,
                         ::testing::Combine(kAllEngines,
                                            ::testing::Values(Reader::Server, Reader::Copy)),
                         readerName);

}  // namespace
