/*
 * Tests how CategoryTree builds its levels from the 类别 table on every engine in kAllEngines. Each
 * node is written as caption, parent code and picture: 1 marks a node that can be expanded, 2 a
 * last level. At the top level the 未级标志 flag alone decides; below it, a flagged category also
 * needs rows under it. The set of codes already opened is passed to children, and a row that
 * repeats one of them ends its branch.
 */
#include "catalogue/categorytree.h"
#include "catalogue/cataloguetestdata.h"
#include "data/dberror.h"
#include "support/shoptest.h"

#include <QStringList>

namespace {

class CategoryTreeTest : public ShopTest {
protected:
    QString seedSql() const override { return kCatalogueShop; }
};

// Caption gives name(code), as the expected strings show.
QStringList described(const QList<CategoryNode>& nodes) {
    QStringList out;
    for (const CategoryNode& node : nodes) {
        out << QStringLiteral("%1 %2 %3").arg(node.caption(), node.parentCode).arg(node.picture);
    }
    return out;
}

QSet<QString> path(std::initializer_list<const char*> codes) {
    QSet<QString> out;
    for (const char* code : codes) {
        out.insert(QString::fromLatin1(code));
    }
    return out;
}

// At the top level 02 shows picture 1 even though it has no rows below it.
TEST_P(CategoryTreeTest, LevelsFollowTheFlagAndTheRowsBelow) {
    CategoryTree tree;
    tree.load(*db);
    const QList<CategoryNode> top = tree.topLevel(QStringLiteral("0"));
    // The top level shows an expand button wherever the flag says so.
    EXPECT_EQ(described(top),
              (QStringList{QStringLiteral("饮料(01) 0 1"), QStringLiteral("乳品(02) 0 1"),
                           QStringLiteral("粮油(10) 0 2")}));
    // Deeper down a flagged category needs a row below it.
    EXPECT_EQ(
        described(tree.children(top[0], path({"0", "01"}))),
        (QStringList{QStringLiteral("橙汁类(0101) 01 2"), QStringLiteral("其他饮料(0199) 01 2")}));
    // Opened, a flagged category without rows below turns out to be a last level.
    EXPECT_TRUE(tree.children(top[1], path({"0", "02"})).isEmpty());
}

TEST_P(CategoryTreeTest, AThirdLevelIsABranchOnlyWithRowsBelowIt) {
    db->exec(
        QStringLiteral("INSERT INTO 类别 (编码, 类名, 父项编码, 未级标志) VALUES "
                       "('010101', '鲜橙汁', '0101', '否'), ('01010101', '冷榨', '010101', "
                       "'是')"));
    // Turns 0101 into a branch, now that a row lies below it.
    db->exec(QStringLiteral("UPDATE 类别 SET 未级标志='否' WHERE 编码='0101'"));
    CategoryTree tree;
    tree.load(*db);
    const CategoryNode drinks = tree.topLevel(QStringLiteral("0")).first();
    const QList<CategoryNode> second = tree.children(drinks, path({"0", "01"}));
    ASSERT_EQ(described(second), (QStringList{QStringLiteral("橙汁类(0101) 01 1"),
                                              QStringLiteral("其他饮料(0199) 01 2")}));
    // 010101 shows 1 only because 01010101 lies below it.
    const QList<CategoryNode> third = tree.children(second[0], path({"0", "01", "0101"}));
    EXPECT_EQ(described(third), QStringList{QStringLiteral("鲜橙汁(010101) 0101 1")});
}

// A back office's table without a key may hold a category twice, once under itself: opening
// the whole tree must still end.
TEST_P(CategoryTreeTest, ACategoryUnderItselfEndsItsBranch) {
    // A table without a key, holding 01 twice, the second time with itself as parent.
    db->execScript(QStringLiteral(
        "DROP TABLE 类别;\n"
        "CREATE TABLE 类别 (编码 varchar(20), 类名 varchar(20), 父项编码 varchar(20), 未级标志 "
        "varchar(4));\n"
        "INSERT INTO 类别 VALUES ('01', '饮料', '0', '否'), ('01', '饮料', '01', '否');\n"));
    CategoryTree tree;
    tree.load(*db);
    const CategoryNode drinks = tree.topLevel(QStringLiteral("0")).first();
    EXPECT_EQ(described(tree.children(drinks, path({"0", "01"}))),
              QStringList{QStringLiteral("饮料(01) 01 2")});
}

TEST_P(CategoryTreeTest, AMissingTableIsADatabaseError) {
    db->exec(QStringLiteral("DROP TABLE 类别"));
    CategoryTree tree;
    // Loading from a missing table throws DbError instead of giving an empty tree.
    EXPECT_THROW(tree.load(*db), DbError);
}

INSTANTIATE_TEST_SUITE_P(Engines, CategoryTreeTest, kAllEngines, engineName);

}  // namespace
