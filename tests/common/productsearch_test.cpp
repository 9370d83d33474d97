/*
 * Checks SearchProducts on each engine against four seeded products, one of them retired. A text
 * matches by any part of the quick code (条码), name or code, or by equalling the whole 备注, and
 * results come back ordered by quick code. The codes helper reduces each result list to its
 * product codes, so every expectation reads as one joined text.
 */
#include "common/productsearch.h"

#include "data/tdata.h"
#include "support/programfolderfixture.h"
#include "support/shoptest.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Readable on failure: the items as one UTF-8 text.
std::string joined(const QStringList& items) {
    return items.join(QLatin1Char('|')).toStdString();
}

class SearchProductsTest : public ShopTest {
protected:
    QString seedSql() const override {
        return QStringLiteral(
            "INSERT INTO 商品 (编码, 条码, 品名, 单位, 进价, 批价, 售价, 淘汰否, 备注) VALUES "
            "('0101001', 'KKL', '可口可乐 330ml', '瓶', 1.8, 2.2, 2.5, '否', '6901234567890');\n"
            "INSERT INTO 商品 (编码, 条码, 品名, 单位, 进价, 批价, 售价, 淘汰否, 备注) VALUES "
            "('0101002', 'BSKL', '百事可乐 330ml', '瓶', 1.7, 2.1, 2.4, '否', '6909876543210');\n"
            "INSERT INTO 商品 (编码, 条码, 品名, 单位, 进价, 批价, 售价, 淘汰否, 备注) VALUES "
            "('0102001', 'XB', '雪碧 500ml', '瓶', 2, 2.6, 3, '是', '6901111111111');\n"
            "INSERT INTO 商品 (编码, 条码, 品名, 单位, 进价, 批价, 售价, 淘汰否, 备注) VALUES "
            "('0201001', 'MB', '面包', '个', 3, 3.5, 4.5, '否', ' 777 ');\n");
    }

    QStringList codes(const QString& text) {
        QStringList result;
        for (const ProductMatch& match : SearchProducts(*db, text)) {
            result << match.code;
        }
        return result;
    }
};

TEST_P(SearchProductsTest, ReturnsEveryColumnOfAMatch) {
    const QList<ProductMatch> matches = SearchProducts(*db, QStringLiteral("KKL"));
    ASSERT_EQ(matches.size(), 1);
    const ProductMatch& m = matches.first();
    EXPECT_EQ(m.code, QStringLiteral("0101001"));
    EXPECT_EQ(m.quickCode, QStringLiteral("KKL"));
    EXPECT_EQ(m.name, QStringLiteral("可口可乐 330ml"));
    EXPECT_DOUBLE_EQ(m.wholesalePrice, 2.2);
    EXPECT_DOUBLE_EQ(m.price, 2.5);
    EXPECT_DOUBLE_EQ(m.costPrice, 1.8);
    EXPECT_EQ(m.unit, QStringLiteral("瓶"));
}

TEST_P(SearchProductsTest, FindsByPartOfQuickCodeNameOrCodeOrderedByQuickCode) {
    // KL is in both KKL and BSKL; BSKL sorts first by quick code, which puts 0101002 ahead of
    // 0101001.
    EXPECT_EQ(joined(codes(QStringLiteral("KL"))), "0101002|0101001");
    EXPECT_EQ(joined(codes(QStringLiteral("可乐"))), "0101002|0101001");
    EXPECT_EQ(joined(codes(QStringLiteral("0101"))), "0101002|0101001");
    EXPECT_EQ(joined(codes(QStringLiteral("面"))), "0201001");
}

TEST_P(SearchProductsTest, BarcodeMatchesWholeRemarkOnly) {
    EXPECT_EQ(joined(codes(QStringLiteral("6901234567890"))), "0101001");
    // A barcode prefix finds nothing, so 备注 is compared as a whole, not by pattern.
    EXPECT_EQ(joined(codes(QStringLiteral("690123"))), "");
}

TEST_P(SearchProductsTest, RetiredProductIsMissedByQuickCodeButFoundOtherwise) {
    // XB is the retired product's quick code; its name, code and 备注 still find it.
    EXPECT_EQ(joined(codes(QStringLiteral("XB"))), "");
    EXPECT_EQ(joined(codes(QStringLiteral("雪碧"))), "0102001");
    EXPECT_EQ(joined(codes(QStringLiteral("0102"))), "0102001");
    EXPECT_EQ(joined(codes(QStringLiteral("6901111111111"))), "0102001");
}

TEST_P(SearchProductsTest, LikePatternsUseTheTrimmedTextRemarkTheTextAsGiven) {
    EXPECT_EQ(joined(codes(QStringLiteral("  KKL  "))), "0101001");
    // 备注 ' 777 ' is found by exactly that text, spaces included, and not by 777.
    EXPECT_EQ(joined(codes(QStringLiteral(" 777 "))), "0201001");
    EXPECT_EQ(joined(codes(QStringLiteral("777"))), "");
}

TEST_P(SearchProductsTest, TypedPercentActsAsAWildcard) {
    // A typed percent sign is not escaped, so it matches any text and lists all four products, the
    // retired one through its name or code.
    EXPECT_EQ(joined(codes(QStringLiteral("%"))), "0101002|0101001|0201001|0102001");
    EXPECT_EQ(joined(codes(QStringLiteral("K%L"))), "0101002|0101001");
}

TEST_P(SearchProductsTest, QuickCodeIgnoresLatinCase) {
    EXPECT_EQ(joined(codes(QStringLiteral("kkl"))), "0101001");
    // The upper-case 330ML still finds both colas, whose names hold 330ml.
    EXPECT_EQ(joined(codes(QStringLiteral("330ML"))), "0101002|0101001");
}

TEST_P(SearchProductsTest, QuoteAndBackslashInTheTextAreJustCharacters) {
    // No product holds an apostrophe, so the expected result is empty, not an error.
    EXPECT_EQ(joined(codes(QStringLiteral("O'Brien"))), "");
    // PostgreSQL would take a trailing backslash for an unfinished escape.
    EXPECT_EQ(joined(codes(QStringLiteral("KKL\\"))), "");
    // A long run of wildcards still runs and matches everything.
    EXPECT_EQ(joined(codes(QString(4096, QLatin1Char('%')))), "0101002|0101001|0201001|0102001");
}

// Whatever reaches the search (a pasted page, a NUL, a control key's character), it runs: no
// engine's refusal reaches the cashier. Control characters go, and only the first
// searchtext::kMaxLength characters count.
TEST_P(SearchProductsTest, AnyTextIsCleanedAndCutBeforeItIsSearched) {
    const QString nul(1, QChar(0));
    const struct {
        QString text;
        const char* found;
    } cases[] = {
        {QString(50000, QLatin1Char('%')), "0101002|0101001|0201001|0102001"},
        {QStringLiteral("KKL") + nul, "0101001"},
        {nul + QStringLiteral("可乐"), "0101002|0101001"},
        {QStringLiteral("K\tK\x1BL\x7F"), "0101001"},
        {nul, "0101002|0101001|0201001|0102001"},
        {QString(63, QLatin1Char('%')) + QStringLiteral("KKL"), "0101002|0101001"},
        {QStringLiteral("6901234567890") + QString(60000, QLatin1Char('_')), ""},
    };
    for (const auto& c : cases) {
        QStringList found;
        // The call sits inside EXPECT_NO_THROW, so a thrown error fails only this case, labelled
        // with the start of its text, and the later cases still run.
        EXPECT_NO_THROW(found = codes(c.text)) << c.text.left(20).toStdString();
        EXPECT_EQ(joined(found), c.found) << c.text.left(20).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, SearchProductsTest, kAllEngines, engineName);

}  // namespace
