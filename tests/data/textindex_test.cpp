#include "data/textindex.h"

#include "data/database.h"
#include "data/dberror.h"
#include "data/schemainstaller.h"
#include "support/shoptest.h"

#include <QStringList>

namespace {

TEST(TextIndexRunTest, TheLongestRunBetweenWildcardsOfThreeCharactersOrMore) {
    const struct {
        QString pattern;
        QString run;
    } cases[] = {
        {QStringLiteral("%abc%"), QStringLiteral("abc")},
        {QStringLiteral("%ab%"), QString()},
        {QStringLiteral("%饼干%"), QString()},  // two characters: six bytes, still two
        {QStringLiteral("%矿泉水%"), QStringLiteral("矿泉水")},
        {QStringLiteral("%a_bcd%ef%"), QStringLiteral("bcd")},
        {QStringLiteral("%ab_cd%"), QString()},
        {QStringLiteral("%%"), QString()},
        {QStringLiteral("%😀😀😀%"), QStringLiteral("😀😀😀")},
        {QStringLiteral("%") + QString(4096, u'7') + QStringLiteral("%"), QString(24, u'7')},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(textindex::lookupRun(c.pattern), c.run) << c.pattern.left(20).toStdString();
    }
}

// Products whose texts hold cases, Chinese, quotes, the index's own query syntax and NULLs.
const QString kProducts = QStringLiteral(
    "INSERT INTO 商品 (编码,条码,品名,单位,备注,公司名) VALUES\n"
    "('A001','KLA330','可口可乐瓶装','瓶','6901001000011','饮料公司'),\n"
    "('A002','kla500','可乐瓶 大','瓶','6901001000028','饮料公司'),\n"
    "('A003','XBG','矿泉水 \"纯净\"','瓶','6901001000035','O''Brien水厂'),\n"
    "('A004',NULL,NULL,'个','1234567890123','AND NEAR('),\n"
    "('A005','EMO','笑😀😀😀脸','个','0000','{品名} : x'),\n"
    "('B01X','B01','饼干 矿泉水味','包','999','');\n");

// The searches by part of a text, on a database with the substring index and without it.
class TextIndexTest : public ShopTest {
protected:
    QString seedSql() const override { return kProducts; }

    // The codes whose quick code, name, code, barcode or supplier holds `text`, by code; with
    // `narrowed` through the index where it serves the text.
    QStringList found(const QString& text, bool narrowed) {
        const QString pattern = QLatin1Char('%') + text + QLatin1Char('%');
        const QStringList columns = {QStringLiteral("条码"), QStringLiteral("品名"),
                                     QStringLiteral("编码"), QStringLiteral("备注"),
                                     QStringLiteral("公司名")};
        KeysetQuery listing;
        listing.select = QStringLiteral("编码");
        listing.from = QStringLiteral("商品");
        QStringList likes;
        for (const QString& column : columns) {
            likes << db->dialect().likeIgnoringCase(column);
            listing.params << pattern;
        }
        listing.where = likes.join(QStringLiteral(" OR "));
        listing.order = SortKey{QStringLiteral("编码"), false, false};
        if (narrowed) {
            textindex::narrow(*db, listing, {{columns, pattern}});
        }
        KeysetQuery::Position position;
        QStringList codes;
        for (const QVariantList& row : listing.fetch(*db, position, 1000)) {
            codes << row.first().toString();
        }
        return codes;
    }

    bool serves(const char* text) {
        const QString pattern = QLatin1Char('%') + QString::fromUtf8(text) + QLatin1Char('%');
        return textindex::serves(*db, {{{QStringLiteral("品名")}, pattern}});
    }

    // Every search gives, through the index, what reading every product gives.
    void expectSameAsWithout() {
        const char* texts[] = {"kla",      "KLA5",        "可乐瓶",    "可乐",       "矿泉水",
                               "\"纯净\"", "O'Brien",     "AND NEAR(", "{品名} : x", "😀😀😀",
                               "6901%28",  "690100_0003", "4567890",   "没有的东西", "B01"};
        for (const char* text : texts) {
            const QString typed = QString::fromUtf8(text);
            EXPECT_EQ(found(typed, true), found(typed, false)) << text;
        }
        EXPECT_EQ(found(QString(4096, u'7'), true), QStringList());
    }
};

TEST_P(TextIndexTest, ASearchFindsTheSameProductsThroughTheIndex) {
    expectSameAsWithout();
    EXPECT_EQ(found(QStringLiteral("可乐瓶"), true),
              (QStringList{QStringLiteral("A001"), QStringLiteral("A002")}));
    EXPECT_EQ(found(QStringLiteral("kla"), true),
              (QStringList{QStringLiteral("A001"), QStringLiteral("A002")}));
    // The index serves a run of three characters or more.
    EXPECT_TRUE(serves("可乐瓶"));
    EXPECT_FALSE(serves("可乐"));
}

// The back office's writes keep the index in step: new products, a changed name or barcode,
// a changed price, texts written again as they were, a deleted product, a product written over
// under its code.
TEST_P(TextIndexTest, TheIndexFollowsEveryWriteOfTheProducts) {
    const QString replace =
        engine() == Engine::Sqlite
            ? QStringLiteral(
                  "INSERT OR REPLACE INTO 商品 (编码,条码,品名,单位,备注) VALUES "
                  "('A003','XBG2','矿泉水 新装','瓶','6901001000035')")
            : QStringLiteral(
                  "INSERT INTO 商品 (编码,条码,品名,单位,备注) VALUES "
                  "('A003','XBG2','矿泉水 新装','瓶','6901001000035') ON CONFLICT "
                  "(编码) DO UPDATE SET 条码=excluded.条码, 品名=excluded.品名");
    db->execScript(QStringLiteral(
        "INSERT INTO 商品 (编码,条码,品名,单位,备注) VALUES ('C001','KLA900','可乐瓶 新品','瓶',"
        "'5550001');\n"
        "UPDATE 商品 SET 品名='雪碧瓶装', 备注='6901009999999' WHERE 编码='A001';\n"
        "UPDATE 商品 SET 售价=9.9 WHERE 编码='A002';\n"
        "UPDATE 商品 SET 条码=条码, 品名=品名, 售价=8 WHERE 编码='A002';\n"
        "DELETE FROM 商品 WHERE 编码='A005';\n"));
    if (engine() == Engine::Sqlite) {
        // FTS5's own check of the index against the rows of 商品.
        db->exec(QStringLiteral(
            "INSERT INTO 商品_检索 (商品_检索, rank) VALUES ('integrity-check', 1)"));
    }
    // REPLACE deletes the old row without SQLite's delete trigger: its texts stay in the index
    // under a row id no product has, and the searches, which join the index to 商品, pass over
    // them.
    db->exec(replace);
    expectSameAsWithout();
    EXPECT_EQ(found(QStringLiteral("可乐瓶"), true),
              (QStringList{QStringLiteral("A002"), QStringLiteral("C001")}));
    EXPECT_EQ(found(QStringLiteral("雪碧瓶"), true), QStringList{QStringLiteral("A001")});
    EXPECT_EQ(found(QStringLiteral("笑😀😀"), true), QStringList());
    EXPECT_EQ(found(QStringLiteral("新装"), true), QStringList{QStringLiteral("A003")});
    EXPECT_EQ(found(QStringLiteral("纯净"), true), QStringList());
}

// A database made before the index: adding it reads the stored products in, adding it again
// changes nothing, and without it the searches still answer.
TEST_P(TextIndexTest, AddedToAFilledDatabaseItFindsTheStoredProductsAndDroppedTheSearchesGoOn) {
    SchemaInstaller::dropSearchIndex(*db);
    EXPECT_FALSE(serves("可乐瓶"));
    expectSameAsWithout();
    ASSERT_EQ(SchemaInstaller::installSearchIndex(*db), QString());
    ASSERT_EQ(SchemaInstaller::installSearchIndex(*db), QString());
    EXPECT_TRUE(serves("可乐瓶"));
    expectSameAsWithout();
    EXPECT_EQ(found(QStringLiteral("矿泉水"), true),
              (QStringList{QStringLiteral("A003"), QStringLiteral("B01X")}));
}

// An index the engine cannot build (here: over a product table without two of its columns)
// says why and leaves the database as it was, taking writes.
TEST_P(TextIndexTest, AnIndexThatCannotBeBuiltChangesNothingAndSaysWhy) {
    SchemaInstaller::dropSearchIndex(*db);
    db->execScript(
        QStringLiteral("DROP TABLE 商品;\n"
                       "CREATE TABLE 商品 (编码 varchar(20), 条码 varchar(20));\n"));
    EXPECT_NE(SchemaInstaller::installSearchIndex(*db), QString());
    EXPECT_FALSE(serves("ZZZ"));
    db->exec(QStringLiteral("INSERT INTO 商品 (编码, 条码) VALUES ('Z1', 'ZZZ')"));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM 商品"))->toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, TextIndexTest, kAllEngines, engineName);

}  // namespace
