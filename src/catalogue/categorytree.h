#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

class Database;

// A node of the catalogue's category tree: a category, or the root above them all.
struct CategoryNode {
    // The pictures of the tree: the root, a category with sub-categories, a last level.
    enum Picture { Root = 0, Branch = 1, Leaf = 2 };

    QString code;        // 类别.编码; "0" for the root
    QString name;        // 类名; empty for the root
    QString parentCode;  // the code of the node above
    Picture picture = Leaf;

    // name(code), as the tree shows a category.
    QString caption() const;
};

// The category tree (类别), read whole in one statement and then handed out a level at a time,
// as the tree view opens its nodes. A category has sub-categories when its 未级标志 is '否'.
// The top level is marked by that flag alone; deeper levels also need a row below them, so a
// node flagged '否' that turns out to have no row below shows as a last level once opened.
class CategoryTree {
public:
    // Reads every category. DbError propagates.
    void load(Database& db);

    // The categories directly under `parentCode`, by code; top level: pictures by the flag.
    QList<CategoryNode> topLevel(const QString& rootCode) const;
    // The categories under an opened node, by code, each a branch only when its flag says so
    // and a row lies below it. Empty when nothing lies below: the node is a last level.
    // `path` holds the codes of the node and of every node above it: a category that names
    // one of them as its sub-category (a loop in the back office's data) is a last level, so
    // opening the whole tree always ends.
    QList<CategoryNode> children(const CategoryNode& node, const QSet<QString>& path) const;

private:
    struct Row {
        QString code;
        QString name;
        QString parentCode;
        bool flaggedBranch = false;
    };
    CategoryNode node(const Row& row, CategoryNode::Picture picture) const;

    QHash<QString, QList<Row>> m_byParent;
};
