#pragma once

#include <QDateTime>

#include <atomic>
#include <functional>
#include <optional>

class Database;

// Fills the local product copy (ProductCopy) from the server: the columns of 商品 that a scan,
// a line fill, saving and approval read, the cards of 会员 and the levels of 会员活动. Used on
// the refresher's thread with its own two connections.
//
// A refresh reads every row of the server and writes only what differs from the copy: each
// copied row carries a digest of its values (fd_digest), so an unchanged shop costs the reading
// and no writing (half a million products are some 120 MB, which a rewrite every few minutes
// would write to the till's disk again and again). A new copy, or one of an older layout, is
// built whole, its indexes after its rows, and then the business database's substring index
// of 商品 (textindex.h) in a transaction of its own.
class ProductCopyWriter {
public:
    // Rows read from the server at a time.
    static constexpr int kPage = 5000;

    struct Counts {
        qint64 products = 0;  // on the server
        qint64 members = 0;
        qint64 levels = 0;
        qint64 written = 0;  // rows of 商品 and 会员 written into the copy (new or changed)
        qint64 removed = 0;  // rows the server no longer has
        bool rebuilt = false;
    };

    // `copy` is an SQLite file (new and empty, or an earlier copy).
    ProductCopyWriter(Database& server, Database& copy);

    // Brings the copy to the server's rows in one transaction of the copy: a reader sees the
    // earlier copy until the commit, then the new one whole. Returns when the server's rows
    // began to be read (the copy's age counts from there), or nullopt when `stop` was set
    // between two pages (nothing changed). Throws DbError from either side; the copy then
    // stays as it was.
    // Called before each page read from the server: it may wait, to leave the server and the
    // line to the till's own look-ups for a moment.
    using Pace = std::function<void()>;

    std::optional<QDateTime> refresh(const std::atomic<bool>* stop = nullptr,
                                     const Pace& pace = {});

    // What the last refresh did.
    const Counts& counts() const { return m_counts; }

private:
    bool layoutIsCurrent();
    void makeTables();
    void makeIndexes();
    void addSearchIndex();
    void copyLevels();
    void writeState(const QDateTime& readAt);

    Database& m_server;
    Database& m_copy;
    Counts m_counts;
};
