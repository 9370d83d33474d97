#pragma once

#include <QDateTime>

#include <atomic>
#include <optional>

class Database;

// Fills the local product copy (ProductCopy) from the server: the columns of 商品 that a scan,
// a line fill, saving and approval read, the cards of 会员 and the levels of 会员活动. Used on
// the refresher's thread with its own two connections.
class ProductCopyWriter {
public:
    // Rows read from the server at a time.
    static constexpr int kPage = 5000;

    struct Counts {
        qint64 products = 0;
        qint64 members = 0;
        qint64 levels = 0;
    };

    // `copy` is an SQLite file (new and empty, or an earlier copy).
    ProductCopyWriter(Database& server, Database& copy);

    // Replaces the copy's tables with the server's rows in one transaction of the copy: a
    // reader sees the earlier copy until the commit, then the new one whole. The tables are
    // made anew each time (their indexes after the rows), so an old copy of another layout
    // cannot linger. Returns when the server's rows began to be read (the copy's age counts
    // from there), or nullopt when `stop` was set between two pages (nothing changed).
    // Throws DbError from either side; the copy then stays as it was.
    std::optional<QDateTime> refresh(const std::atomic<bool>* stop = nullptr);

    // What the last refresh copied.
    const Counts& counts() const { return m_counts; }

private:
    void makeTables();
    void makeIndexes();
    bool copyProducts(const std::atomic<bool>* stop);
    bool copyMembers(const std::atomic<bool>* stop);
    void copyLevels();
    void writeState(const QDateTime& readAt);

    Database& m_server;
    Database& m_copy;
    Counts m_counts;
};
