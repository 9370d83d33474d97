#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

class Database;

// One column of a listing's order.
struct SortKey {
    QString expression;     // as written in the statement, e.g. 商品.品名
    bool nullable = false;  // the column may hold NULL
    bool numeric = false;   // a numeric column: the bound key is read as a number on every engine
};

// A listing read a page at a time in a fixed order, each page continuing after the last row of
// the page before (keyset paging): where an index matches the order, every page is a range scan
// of that index, however far down the listing it lies, and never an OFFSET over the rows
// already read. The order is `order` followed by `ties`, all ascending or all descending; the
// ties must never be NULL and, with `order`, identify a row.
//
// Rows whose leading key is NULL come first ascending and last descending, on every engine
// (SQLite and PostgreSQL sort NULL at opposite ends). They are read as a part of their own,
// ordered by the ties, so no comparison ever meets a NULL.
class KeysetQuery {
public:
    QString select;  // the columns read, comma-separated
    // Values bound in `select` (a column computed from a bound value), before those of `where`.
    QVariantList selectParams;
    QString from;   // tables and joins
    QString where;  // a condition with "?" placeholders; empty for every row
    QVariantList params;
    SortKey order;
    QList<SortKey> ties;
    bool descending = false;
    // The condition picks out a small part of the table (a category): its rows are read first
    // and then ordered, rather than an index being walked in the listing's order testing every
    // row on the way, a plan a server may choose without knowing where in that order the rows
    // lie (PostgreSQL walked half a million names for a category of five thousand).
    bool filterFirst = false;

    // Where a reading stands: the part of the listing (leading key NULL or not) and the keys of
    // the last row read.
    struct Position {
        int part = 0;
        QVariantList after;
        bool atEnd = false;
    };

    // Up to `limit` rows after `position`, each holding the values of `select` in order, and
    // moves `position` past them. DbError propagates; `position` is then unchanged.
    QList<QVariantList> fetch(Database& db, Position& position, int limit) const;
    // The number of rows of the whole listing.
    qint64 count(Database& db) const;

private:
    struct Part {
        QString condition;
        QList<SortKey> keys;
    };
    QList<Part> parts() const;
    QString pageStatement(Database& db, const Part& part, const QVariantList& after, int limit,
                          QVariantList& params) const;
    // The page statement over the condition's rows read first, the sort keys named fd_k0...
    QString filteredPageStatement(Database& db, const Part& part, const QVariantList& after,
                                  int limit, QVariantList& params) const;
    QList<SortKey> allKeys() const;
};
