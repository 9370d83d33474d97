/*
 * Tests KeysetQuery, which reads a sorted listing page by page from a Position, and the dialect's
 * prefix and case-blind LIKE helpers, once per engine in kAllEngines. prepare fills table 品 with
 * eight rows; listing builds a query over 编码 ordered by a given SortKey; readAll calls fetch with
 * one Position until it reports atEnd. The tests check that every page size and both filterFirst
 * settings give one order, that where and params agree with count, and that a failed fetch leaves
 * the Position where it was.
 */
#include "data/keysetquery.h"
#include "data/database.h"
#include "data/dberror.h"
#include "data/sqldialect.h"
#include "support/emptydatabasetest.h"
#include "support/engines.h"

#include <QStringList>
#include <QTemporaryDir>

namespace {

// Eight rows with repeated names, names that are NULL, and amounts whose order as numbers is
// not their order as texts (2 < 10, but "10" < "2").
class KeysetQueryTest : public EmptyDatabaseTest {
protected:
    // The rows hold NULL names (a2, a5) and one NULL amount (a3), and three rows share 乙, so ties,
    // NULL placement and numeric order all show up in the listing.
    void prepare(Database& empty) override {
        empty.execScript(QStringLiteral(
            "CREATE TABLE 品 (编码 varchar(20) NOT NULL PRIMARY KEY, 品名 varchar(20), 金额 "
            "numeric(18,4));\n"
            "INSERT INTO 品 VALUES ('a1', '乙', 10), ('a2', NULL, 2), ('a3', '甲', NULL),\n"
            " ('a4', '乙', 2.5), ('a5', NULL, 10), ('a6', '甲', 2), ('a7', '乙', 10),\n"
            " ('a8', '丙', 0.5);\n"));
    }

    // 编码 is the primary key, so adding it as the tie key gives every order a single answer; when
    // 编码 is itself the order it already does, and no tie is added.
    KeysetQuery listing(const SortKey& order, bool descending) const {
        KeysetQuery query;
        query.select = QStringLiteral("编码");
        query.from = QStringLiteral("品");
        query.order = order;
        if (order.expression != QStringLiteral("编码")) {
            query.ties = {SortKey{QStringLiteral("编码"), false, false}};
        }
        query.descending = descending;
        return query;
    }

    // The whole listing read in pages of `pageSize`.
    QStringList readAll(const KeysetQuery& query, int pageSize) {
        KeysetQuery::Position position;
        QStringList codes;
        // The 100-page cap ends the loop even if fetch never sets atEnd; eight rows never need
        // that many pages, so the cap does not cut a correct listing short.
        for (int pages = 0; !position.atEnd && pages < 100; ++pages) {
            // fetch moves position forward itself, so the next round continues after the last row
            // read.
            for (const QVariantList& row : query.fetch(*db, position, pageSize)) {
                codes << row.at(0).toString();
            }
        }
        return codes;
    }
};

const SortKey kName{QStringLiteral("品名"), true, false};
const SortKey kAmount{QStringLiteral("金额"), true, true};

QStringList split(const char* codes) {
    return QString::fromLatin1(codes).split(u' ');
}

// A worked case, ascending by 金额: NULL a3, then 0.5 a8, 2 a2 and a6, 2.5 a4, and 10 a1, a5, a7,
// which is the expected list and shows the amounts compare as numbers.
TEST_P(KeysetQueryTest, EveryPageSizeReadsTheSameOrderOnEveryEngine) {
    // The names compare by code point on SQLite and by the test server's C.UTF-8 collation:
    // 丙 (U+4E19) < 乙 (U+4E59) < 甲 (U+7532). NULL names come first ascending, last
    // descending; equal keys follow by 编码 in the listing's direction.
    const struct {
        SortKey order;
        bool descending;
        QStringList expected;
    } cases[] = {
        {kName, false, split("a2 a5 a8 a1 a4 a7 a3 a6")},
        {kName, true, split("a6 a3 a7 a4 a1 a8 a5 a2")},
        {kAmount, false, split("a3 a8 a2 a6 a4 a1 a5 a7")},
        {kAmount, true, split("a7 a5 a1 a4 a6 a2 a8 a3")},
        {SortKey{QStringLiteral("编码"), false, false}, true, split("a8 a7 a6 a5 a4 a3 a2 a1")},
    };
    for (const auto& c : cases) {
        for (const bool filterFirst : {false, true}) {
            KeysetQuery query = listing(c.order, c.descending);
            query.filterFirst = filterFirst;
            // The page sizes run from one row per page up to 100, more than the table holds, so
            // one case reads all eight rows on a single page.
            for (const int pageSize : {1, 2, 3, 8, 100}) {
                EXPECT_EQ(readAll(query, pageSize), c.expected)
                    << c.order.expression.toStdString() << (c.descending ? " desc" : " asc")
                    << ", pages of " << pageSize << (filterFirst ? ", rows first" : "");
            }
        }
    }
}

TEST_P(KeysetQueryTest, ConditionAndCountCoverTheWholeListing) {
    KeysetQuery query = listing(kName, false);
    // Only a8 (0.5, 丙) fails both tests; a3 passes by its name although its amount is NULL, which
    // leaves seven rows.
    query.where = QStringLiteral("金额>=? or 品名=?");
    query.params = {2, QStringLiteral("甲")};
    EXPECT_EQ(readAll(query, 2), split("a2 a5 a1 a4 a7 a3 a6"));
    // count must use the same condition and parameters as fetch, or it would not match the
    // listing.
    EXPECT_EQ(query.count(*db), 7);
    query.filterFirst = true;
    EXPECT_EQ(readAll(query, 2), split("a2 a5 a1 a4 a7 a3 a6"));
}

// The first fetch of three reads a2 a5 a8, so after the failure reading must resume at a1.
TEST_P(KeysetQueryTest, ARefusedPageLeavesThePositionWhereItWas) {
    KeysetQuery query = listing(kName, false);
    KeysetQuery::Position position;
    query.fetch(*db, position, 3);
    const KeysetQuery::Position before = position;
    KeysetQuery broken = query;
    broken.from = QStringLiteral("没有这张表");
    // The broken copy reads a table that does not exist, so fetch throws, and position must still
    // hold what the first page set.
    EXPECT_THROW(broken.fetch(*db, position, 3), DbError);
    EXPECT_EQ(position.part, before.part);
    EXPECT_EQ(position.after, before.after);
    QStringList rest;
    for (const QVariantList& row : query.fetch(*db, position, 10)) {
        rest << row.at(0).toString();
    }
    EXPECT_EQ(rest, split("a1 a4 a7 a3 a6"));
}

// A prefix is matched as a range compared byte by byte: no wildcards, no case, and no
// collation that would put "0-15" between "01" and "02".
TEST_P(KeysetQueryTest, StartsWithIsAByteWisePrefix) {
    db->execScript(QStringLiteral(
        "CREATE TABLE 码 (编码 varchar(20) NOT NULL PRIMARY KEY);\n"
        "INSERT INTO 码 VALUES ('01'), ('0101'), ('0199'), ('01饮'), ('1001'), ('02'),\n"
        " ('0-15'), ('0'), ('0_1'), ('0a1'), ('0A1'), ('0A'), ('0B');\n"));
    const SqlDialect& dialect = db->dialect();
    const auto matching = [&](const QString& prefix) {
        QStringList codes;
        QSqlQuery query = db->exec(QStringLiteral("select 编码 from 码 where %1 order by 编码")
                                       .arg(dialect.startsWith(QStringLiteral("编码"))),
                                   SqlDialect::prefixRange(prefix));
        while (query.next()) {
            codes << query.value(0).toString();
        }
        // The codes are sorted on the client, so the comparison does not depend on the server's
        // collation.
        codes.sort();
        return codes;
    };
    EXPECT_EQ(matching(QStringLiteral("01")),
              (QStringList{QStringLiteral("01"), QStringLiteral("0101"), QStringLiteral("0199"),
                           QStringLiteral("01饮")}));
    // The underscore matches only itself: 01 and 0101 are not returned.
    EXPECT_EQ(matching(QStringLiteral("0_")), QStringList{QStringLiteral("0_1")});
    // Case is kept: 0a1 does not match 0A.
    EXPECT_EQ(matching(QStringLiteral("0A")),
              (QStringList{QStringLiteral("0A"), QStringLiteral("0A1")}));
    // A prefix ending in a multi-byte character still bounds its range correctly.
    EXPECT_EQ(matching(QStringLiteral("01饮")), QStringList{QStringLiteral("01饮")});
}

// Row a\b holds a real backslash; the patterns show it is compared as a plain character and never
// as an escape.
TEST_P(KeysetQueryTest, LikeIgnoringCaseTakesBackslashesAndQuotesAsCharacters) {
    db->execScript(QStringLiteral(
        "CREATE TABLE 名 (品名 varchar(40));\n"
        "INSERT INTO 名 VALUES ('Cola 330ml'), ('a\\b'), ('O''Brien'), ('100%纯'), ('x_y'), "
        "('Émile');\n"));
    const auto count = [&](const QString& pattern) {
        return db
            ->scalar(QStringLiteral("select count(*) from 名 where ") +
                         db->dialect().likeIgnoringCase(QStringLiteral("品名")),
                     {pattern})
            ->toInt();
    };
    EXPECT_EQ(count(QStringLiteral("%cola%")), 1);
    // Were the backslash an escape, \% would match a literal percent and no row would end in a%;
    // one match shows it matched a\b.
    EXPECT_EQ(count(QStringLiteral("%a\\%")), 1);
    EXPECT_EQ(count(QStringLiteral("%\\")), 0);  // a trailing backslash is no escape
    EXPECT_EQ(count(QStringLiteral("%\\b%")), 1);
    // The quote is bound as a character; case-blindness lets 'b match O'Brien.
    EXPECT_EQ(count(QStringLiteral("%'b%")), 1);
    // The percent inside 100%纯 is matched by the wildcard, since the pattern has no literal
    // percent.
    EXPECT_EQ(count(QStringLiteral("%0%纯%")), 1);
    EXPECT_EQ(count(QStringLiteral("%_%")), 6);  // the wildcards stay wildcards
    // Only Latin letters lose their case, on both engines alike.
    EXPECT_EQ(count(QStringLiteral("émile")), 0);
    EXPECT_EQ(count(QStringLiteral("ÉMILE")), 1);
}

// Every TEST_P above runs once per engine in kAllEngines, named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, KeysetQueryTest, kAllEngines, engineName);

}  // namespace
