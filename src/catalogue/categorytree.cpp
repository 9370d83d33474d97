/*
 * Reads the 类别 table once into rows grouped by parent code, then builds tree nodes from those
 * groups as they are asked for. load must run before topLevel or children can return anything, and
 * a later load replaces every group.
 */
#include "catalogue/categorytree.h"

#include "data/database.h"

#include <QSqlQuery>

QString CategoryNode::caption() const {
    return name + QLatin1Char('(') + code + QLatin1Char(')');
}

void CategoryTree::load(Database& db) {
    // One statement for the whole tree: the tree is opened whole when it is shown, and a
    // statement per node would cost a round trip each on a server.
    QSqlQuery query =
        db.exec(QStringLiteral("Select 编码,类名,父项编码,未级标志 From 类别 order by 编码"));
    QHash<QString, QList<Row>> byParent;
    while (query.next()) {
        // Each row goes under its parent's code and keeps the statement's 编码 order within that
        // group.
        const QString parent = query.value(2).toString();
        byParent[parent].append({query.value(0).toString(), query.value(1).toString(), parent,
                                 query.value(3).toString() == QStringLiteral("否")});
    }
    // The hash is filled locally and assigned only after every row has been read.
    m_byParent = byParent;
}

CategoryNode CategoryTree::node(const Row& row, CategoryNode::Picture picture) const {
    return {row.code, row.name, row.parentCode, picture};
}

QList<CategoryNode> CategoryTree::topLevel(const QString& rootCode) const {
    QList<CategoryNode> nodes;
    for (const Row& row : m_byParent.value(rootCode)) {
        nodes << node(row, row.flaggedBranch ? CategoryNode::Branch : CategoryNode::Leaf);
    }
    return nodes;
}

QList<CategoryNode> CategoryTree::children(const CategoryNode& parent,
                                           const QSet<QString>& path) const {
    QList<CategoryNode> nodes;
    for (const Row& row : m_byParent.value(parent.code)) {
        // A row whose code is already on the path would reopen a node above it; showing it as a
        // leaf ends the loop.
        const bool branch =
            row.flaggedBranch && m_byParent.contains(row.code) && !path.contains(row.code);
        nodes << node(row, branch ? CategoryNode::Branch : CategoryNode::Leaf);
    }
    return nodes;
}
