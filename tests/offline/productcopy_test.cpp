/*
 * Checks that the local product copy, filled from the server by ProductCopyWriter, answers
 * ProductQueries, ProductRecord, MemberCards and the search as the server does. A refresh writes
 * only changed rows, rebuilds a copy of another layout and moves its time on. Readers keep seeing
 * the old copy until the refresh commits, and a stopped or failing refresh changes nothing. Each
 * TEST_P runs once per engine through CopyShopTest, which supplies the server, the copy file and
 * the seed helper.
 */
#include "offline/productcopy.h"

#include "documents/productrecord.h"
#include "offline/copyshop.h"
#include "offline/productcopywriter.h"
#include "sale/membercards.h"
#include "sale/productqueries.h"

#include <QSqlQuery>

#include <atomic>

namespace {

// Keeps SearchProducts' matches in their returned order, so comparing two lists also compares
// their ordering.
QStringList searchCodes(Database& db, const QString& text) {
    QStringList codes;
    for (const ProductMatch& match : SearchProducts(db, text)) {
        codes << match.code;
    }
    return codes;
}

// Presence is asserted first, since the field checks would otherwise dereference an empty
// optional; absent on both sides counts as equal.
void expectSameProduct(const std::optional<LineProduct>& copy,
                       const std::optional<LineProduct>& server, const QString& code) {
    ASSERT_EQ(copy.has_value(), server.has_value()) << code.toStdString();
    if (!server) {
        return;
    }
    EXPECT_EQ(copy->name, server->name) << code.toStdString();
    EXPECT_EQ(copy->unit, server->unit) << code.toStdString();
    EXPECT_EQ(copy->counterGroup, server->counterGroup) << code.toStdString();
    EXPECT_EQ(copy->packUnits, server->packUnits) << code.toStdString();
    EXPECT_EQ(copy->price, server->price) << code.toStdString();
    EXPECT_EQ(copy->active, server->active) << code.toStdString();
}

// Same pattern for the full record used when saving: presence first, then each field, with the
// code in every failure message.
void expectSameRecord(const std::optional<ProductRecord>& copy,
                      const std::optional<ProductRecord>& server, const QString& code) {
    ASSERT_EQ(copy.has_value(), server.has_value()) << code.toStdString();
    if (!server) {
        return;
    }
    EXPECT_EQ(copy->units.unit, server->units.unit) << code.toStdString();
    EXPECT_EQ(copy->units.bigPack, server->units.bigPack) << code.toStdString();
    EXPECT_EQ(copy->units.smallPack, server->units.smallPack) << code.toStdString();
    EXPECT_EQ(copy->costPrice, server->costPrice) << code.toStdString();
    EXPECT_EQ(copy->ratioText, server->ratioText) << code.toStdString();
    EXPECT_EQ(copy->unitNames, server->unitNames) << code.toStdString();
    EXPECT_EQ(copy->active, server->active) << code.toStdString();
}

using ProductCopyTest = CopyShopTest;

// A scan, a line fill, saving and a member card read the same from the copy as from the
// server: every value, NULLs included, and the searches' order.
TEST_P(ProductCopyTest, TheCopyAnswersAsTheServerDoes) {
    // The copy is filled once from the seeded server before anything is compared.
    refreshCopy();
    auto copy = openCopy();
    ProductQueries onServer(server());
    ProductQueries onCopy(*copy);
    // "none" exercises the not-found path on both sides.
    for (const char* code : {"A001", "A002", "A003", "A004", "A005", "B001", "none"}) {
        const QString text = QString::fromUtf8(code);
        expectSameProduct(onCopy.productByCode(text), onServer.productByCode(text), text);
        expectSameProduct(onCopy.activeProductByCode(text), onServer.activeProductByCode(text),
                          text);
        expectSameRecord(ProductRecord::find(*copy, text), ProductRecord::find(server(), text),
                         text);
    }
    // The empty barcode is included so the copy's answer to it must match the server's count too.
    for (const char* barcode : {"6901001", "6909999", "6901005", ""}) {
        EXPECT_EQ(onCopy.productsByBarcode(QString::fromUtf8(barcode)).size(),
                  onServer.productsByBarcode(QString::fromUtf8(barcode)).size())
            << barcode;
    }
    // The quick code NULL before the empty one, then by its bytes; Latin case ignored.
    // Texts of three characters and more are looked up in the copy's substring index.
    ASSERT_TRUE(copy->exists(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name='商品_检索'")));
    // The texts fall on both sides of the three-character split, and "%" and "_00_" check that
    // LIKE wildcards typed by the cashier are treated as the server treats them.
    for (const char* text :
         {"无码", "wj", "A00", "69", "%", "没有", "无码丙", "wj3", "6901", "01005", "_00_"}) {
        EXPECT_EQ(searchCodes(*copy, QString::fromUtf8(text)),
                  searchCodes(server(), QString::fromUtf8(text)))
            << text;
        EXPECT_EQ(onCopy.productForLine(QString::fromUtf8(text)).value_or(LineProduct{}).code,
                  onServer.productForLine(QString::fromUtf8(text)).value_or(LineProduct{}).code)
            << text;
    }
    // A fixed expectation besides the comparison, so both sides returning the same wrong order
    // would still fail.
    EXPECT_EQ(searchCodes(*copy, QStringLiteral("无码")),
              (QStringList{QStringLiteral("A003"), QStringLiteral("A002"), QStringLiteral("B002"),
                           QStringLiteral("B001")}));
    MemberCards cardsOnServer(server());
    MemberCards cardsOnCopy(*copy);
    // The last number is a prefix of the others and must be found on neither side or on both.
    for (const char* card : {"80000001", "80000002", "80000003", "8000000"}) {
        const auto expected = cardsOnServer.card(QString::fromUtf8(card));
        const auto got = cardsOnCopy.card(QString::fromUtf8(card));
        ASSERT_EQ(got.has_value(), expected.has_value()) << card;
        if (expected) {
            EXPECT_EQ(got->name, expected->name);
            EXPECT_EQ(got->level, expected->level);
            EXPECT_EQ(cardsOnCopy.levelDiscount(got->level),
                      cardsOnServer.levelDiscount(expected->level));
        }
    }
}

// A reader reports no time before the first refresh; afterwards the time must lie between a
// reading taken a millisecond early and now.
TEST_P(ProductCopyTest, ARefreshReplacesEveryRowAndMovesTheAgeOn) {
    ProductCopy reader(copyFile());
    EXPECT_FALSE(reader.refreshedAt());
    const QDateTime before = QDateTime::currentDateTime().addMSecs(-1);
    refreshCopy();
    const std::optional<QDateTime> first = reader.refreshedAt();
    ASSERT_TRUE(first);
    EXPECT_GE(*first, before);
    EXPECT_LE(*first, QDateTime::currentDateTime());

    // One price change, one product removed, one added and one member removed; hence 7 products, 2
    // members, 2 rows written and 2 removed below.
    fixture->seed(
        QStringLiteral("UPDATE 商品 SET 售价=4.2 WHERE 编码='A001';\n"
                       "DELETE FROM 商品 WHERE 编码='A002';\n"
                       "INSERT INTO 商品 (编码,条码,品名,单位,售价,淘汰否,备注) VALUES "
                       "('C001','NEW','新到货品','个',1.25,'否','6907777');\n"
                       "DELETE FROM 会员 WHERE 卡号='80000002';\n"));
    auto copy = openCopy();
    ProductCopyWriter writer(server(), *copy);
    ASSERT_TRUE(writer.refresh());
    EXPECT_EQ(writer.counts().products, 7);
    EXPECT_EQ(writer.counts().members, 2);
    EXPECT_EQ(writer.counts().levels, 3);
    // The layout matches, so the writer compares rows instead of starting over.
    EXPECT_FALSE(writer.counts().rebuilt);
    EXPECT_EQ(writer.counts().written, 2);  // only the changed price and the new product
    EXPECT_EQ(writer.counts().removed, 2);
    ProductQueries onCopy(*copy);
    EXPECT_EQ(onCopy.productByCode(QStringLiteral("A001"))->price, 4.2);
    EXPECT_FALSE(onCopy.productByCode(QStringLiteral("A002")));
    EXPECT_EQ(onCopy.productsByBarcode(QStringLiteral("6907777")).size(), 1);
    // The search index follows the rows: the new name is found and 无码甲 finds nothing any more.
    EXPECT_EQ(searchCodes(*copy, QStringLiteral("新到货")), QStringList{QStringLiteral("C001")});
    EXPECT_EQ(searchCodes(*copy, QStringLiteral("无码甲")), QStringList());
    EXPECT_FALSE(MemberCards(*copy).card(QStringLiteral("80000002")));
    EXPECT_GE(*reader.refreshedAt(), *first);
}

// An unchanged shop is read and nothing written; a copy of another layout is built anew.
TEST_P(ProductCopyTest, AnUnchangedShopWritesNothing) {
    // Refreshed again with no change on the server, the writer still reads 7 products but writes
    // and removes nothing.
    refreshCopy();
    auto copy = openCopy();
    ProductCopyWriter writer(server(), *copy);
    ASSERT_TRUE(writer.refresh());
    EXPECT_EQ(writer.counts().written, 0);
    EXPECT_EQ(writer.counts().removed, 0);
    EXPECT_EQ(writer.counts().products, 7);

    // A stored layout of 0 and a dropped index make the copy look like another layout; the writer
    // must rebuild, write all 7 + 3 rows and recreate the index.
    copy->exec(QStringLiteral("UPDATE copy_state SET layout=0"));
    copy->exec(QStringLiteral("DROP INDEX 商品_备注_idx"));
    ASSERT_TRUE(writer.refresh());
    EXPECT_TRUE(writer.counts().rebuilt);
    EXPECT_EQ(writer.counts().written, 7 + 3);
    EXPECT_TRUE(
        copy->exists(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name='商品_备注_idx'")));
}

// The statement hook runs the reader between the refresh's rows and its commit (the copy's
// state is written last).
std::atomic<bool> readingInHook{false};
// Set by the reader test and cleared after it; the hook calls it only while set.
std::function<void()> duringRefresh;

// Runs the reader once, when the refresh issues its DELETE FROM copy_state, which comes after the
// rows and before the commit. readingInHook keeps the reader's own statements from starting it
// again.
void readBeforeTheCommit(const QString& sql) {
    if (!readingInHook && sql.startsWith(QStringLiteral("DELETE FROM copy_state")) &&
        duringRefresh) {
        readingInHook = true;
        duringRefresh();
        readingInHook = false;
    }
}

// A reader (the sale screen) reads the old copy whole while a refresh has written its rows,
// and is not held up by it: it reads at once, on the same thread.
TEST_P(ProductCopyTest, AReaderSeesTheEarlierCopyUntilTheRefreshCommits) {
    refreshCopy();
    fixture->seed(
        QStringLiteral("UPDATE 商品 SET 售价=8 WHERE 编码='A001';\n"
                       "DELETE FROM 商品 WHERE 编码 LIKE 'B%';\n"));
    ProductCopy reader(copyFile());
    const std::optional<QDateTime> first = reader.refreshedAt();
    ASSERT_TRUE(first);
    QString error;
    auto readerDb = Database::openSqlite(copyFile(), &error);
    ASSERT_TRUE(readerDb) << error.toStdString();
    int seen = 0;
    // Inside the refresh's open transaction the reader must still see all 7 old products, A001 at
    // 3.5 and the old refresh time.
    duringRefresh = [&] {
        EXPECT_EQ(readerDb->scalar(QStringLiteral("select count(*) from 商品"))->toInt(), 7);
        EXPECT_EQ(ProductQueries(*readerDb).productByCode(QStringLiteral("A001"))->price, 3.5);
        EXPECT_EQ(reader.refreshedAt(), first);
        ++seen;
    };
    Database::setStatementHook(readBeforeTheCommit);
    refreshCopy();
    Database::setStatementHook(nullptr);
    duringRefresh = nullptr;
    // One call proves the hook fired, so the checks inside it really ran.
    EXPECT_EQ(seen, 1);
    // After the commit a fresh connection sees the server's new price.
    EXPECT_EQ(ProductQueries(*openCopy()).productByCode(QStringLiteral("A001"))->price, 8);
}

TEST_P(ProductCopyTest, AStoppedOrFailedRefreshLeavesTheCopyAsItWas) {
    refreshCopy();
    ProductCopy reader(copyFile());
    const QDateTime first = *reader.refreshedAt();
    fixture->seed(QStringLiteral("UPDATE 商品 SET 售价=8 WHERE 编码='A001';\n"));

    auto copy = openCopy();
    // A stop flag already set makes refresh return false without committing anything.
    const std::atomic<bool> stop{true};
    EXPECT_FALSE(ProductCopyWriter(server(), *copy).refresh(&stop));

    // A server without a column the copy takes refuses the read part-way.
    fixture->seed(QStringLiteral("ALTER TABLE 会员 DROP COLUMN 会员售价;\n"));
    auto changed = fixture->openBusinessDatabase();
    // The copy takes the dropped 会员售价 column, so reading this server throws DbError part-way.
    EXPECT_THROW(ProductCopyWriter(*changed, *copy).refresh(), DbError);

    // Neither attempt moved the refresh time, the copied price or the member count.
    EXPECT_EQ(*reader.refreshedAt(), first);
    EXPECT_EQ(ProductQueries(*copy).productByCode(QStringLiteral("A001"))->price, 3.5);
    EXPECT_EQ(copy->scalar(QStringLiteral("select count(*) from 会员"))->toInt(), 3);
}

// Only a server out of reach sends the queries to the copy; a refused statement is reported.
TEST_P(ProductCopyTest, ARefusedStatementIsNoReasonToReadTheCopy) {
    refreshCopy();
    ProductCopy reader(copyFile());
    // Dropping a column the query reads makes the server refuse the statement; though a copy is at
    // hand, the refusal reaches the caller as DbError of kind Refused.
    fixture->seed(QStringLiteral("ALTER TABLE 商品 DROP COLUMN 柜组;\n"));
    auto changed = fixture->openBusinessDatabase();
    ProductQueries queries(*changed, &reader);
    try {
        queries.productByCode(QStringLiteral("A001"));
        ADD_FAILURE() << "the refused statement was answered";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Refused);
    }
}

// The fixed file name is appended to the folder path, which carries its own trailing slash.
TEST(ProductCopyFile, LivesInTheAccountSetsFolder) {
    EXPECT_EQ(ProductCopy::fileIn(QStringLiteral("/data/ZT001/")),
              QStringLiteral("/data/ZT001/products.copy.db"));
}

// Runs every ProductCopyTest once for each engine in kAllEngines, named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, ProductCopyTest, kAllEngines, engineName);

}  // namespace
