#pragma once

#include "catalogue/categorytree.h"
#include "common/pagedlistmodel.h"
#include "data/keysetquery.h"

#include <QString>

#include <optional>

class Database;

// The five boxes of the catalogue's search bar and its (hidden) warehouse list. The boxes'
// texts are cleaned as a search box cleans them (searchtext::cleaned) before they are used.
struct CatalogueSearch {
    QString code;       // 编 码
    QString quickCode;  // 速记码
    QString name;       // 品名
    QString supplier;   // 供应商 (searched in 公司名)
    QString barcode;    // 条形码 (searched in 备注)
    QString warehouse;  // the warehouse list's text; empty or "全部仓库": every warehouse
};

// What the catalogue's product grid lists: every product, a category, or a search, each read a
// page at a time into the model, and the number of rows shown after "记录数：". The 38 product
// columns are read in the back office's order; the grid shows them all but 价格11 to 价格20, and
// 进价 only to an operator with the right to see it.
//
// Listings are ordered by the statement, never in memory: every product by 编码, a category
// (and the whole catalogue from the tree's root) by 品名, a search by 条码 (the order of the
// index it scans). A click on a column title sorts by that column, ascending first, reversed by
// each further click on the same column; products with the same value follow by 编码.
class CatalogueListing {
public:
    // Fields of a row, in the order they are read.
    enum Field : int {
        Code = 0,
        QuickCode = 1,
        Name = 2,
        Unit = 3,
        CostPrice = 4,
        Price = 6,
        FieldCount = 38
    };

    CatalogueListing(Database& db, PagedListModel& model);

    // The grid's columns, with or without 进价.
    void setCostPriceShown(bool shown);

    // Each lists its rows: their first page, and more as the grid is scrolled. DbError
    // propagates; the grid then keeps what it showed. The number of rows is known at once
    // when the first page holds them all; otherwise count() reads it, a second pass over the
    // listing's rows that the screen runs once the rows are shown.
    void listEveryProduct();
    // The products of a category: those whose code begins with the category's code, or with
    // the letter B followed by it. The root (and a category named 商品类别) lists every product.
    void listCategory(const CategoryNode& node);
    void search(const CatalogueSearch& boxes);
    // Sorts the listing by a column; false when the column is no sort button. DbError
    // propagates; the grid and the sort then stay as they were.
    bool sortBy(int column);
    // The sorted column and its direction; none until a title is clicked on this listing.
    std::optional<std::pair<int, Qt::SortOrder>> sortColumn() const { return m_sort; }
    // The number of rows of the listing, counted now when it is not known yet. DbError
    // propagates.
    qint64 count();
    // The number of rows where it is known without counting.
    std::optional<qint64> knownCount() const { return m_count; }

private:
    void show(const KeysetQuery& listing);
    KeysetQuery base() const;

    Database& m_db;
    PagedListModel& m_model;
    KeysetQuery m_listing;
    // Keys that identify a row besides 商品.编码 (a search lists a product once per stock row).
    QList<SortKey> m_extraTies;
    std::optional<std::pair<int, Qt::SortOrder>> m_sort;
    std::optional<qint64> m_count;
};
