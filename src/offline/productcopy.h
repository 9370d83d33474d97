#pragma once

#include "data/database.h"
#include "data/dberror.h"
#include "data/serverunreachable.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// The till's local copy of what a scan, a line fill and a member card read from the server:
// 商品 (the columns ProductQueries and ProductRecord read), 会员 and 会员活动 (as MemberCards
// reads them), in an SQLite file beside the account set (fileIn). ProductCopyRefresher keeps
// it fresh on a thread of its own; this is the reading side, on the thread that uses it (the
// sale screen's), which never waits for a refresh: the copy is replaced in one transaction
// and a reader sees the old rows or the new ones whole.
//
// The tables have the business database's names and columns, so the till's own queries run
// on the copy unchanged, with the same results and order as on an SQLite business database.
class ProductCopy {
public:
    // After an attempt found the server unreachable, reads go to the copy this long without
    // asking the server (each attempt may cost the cashier up to about a second).
    static constexpr std::chrono::milliseconds kServerRest{10000};

    explicit ProductCopy(QString file, std::chrono::milliseconds serverRest = kServerRest);
    ~ProductCopy();
    ProductCopy(const ProductCopy&) = delete;
    ProductCopy& operator=(const ProductCopy&) = delete;

    // "<folder>products.copy.db"; `accountSetFolder` ends with "/".
    static QString fileIn(const QString& accountSetFolder);
    const QString& file() const { return m_file; }

    // When the copy's rows were read from the server: its age is counted from there. nullopt
    // while there is no copy (never refreshed, or the file unreadable).
    std::optional<QDateTime> refreshedAt();
    // The same, of an open copy (the refresher's own connection).
    static std::optional<QDateTime> refreshedAt(Database& copy);

    // `read(server)`, or `read(copy)` when the server cannot be reached (serverUnreachable)
    // and there is a copy. Any other failure, or no copy, throws as the server's read threw.
    // `read` may run twice (the server failed part-way): it must read only.
    template <typename Read>
    auto read(Database& server, Read read) -> decltype(read(server));

    // Called (on this thread) when the server answers again after it could not be reached:
    // the moment to refresh the copy (ProductCopyRefresher::refreshNow).
    void setServerBackHandler(std::function<void()> handler) { m_serverBack = std::move(handler); }
    // Called (on this thread) when a read finds the server unreachable after it answered: the
    // till shows that it is offline before its booking worker finds out.
    void setServerLostHandler(std::function<void()> handler) { m_serverGone = std::move(handler); }

private:
    // The open copy when it holds a refresh; null otherwise.
    Database* available();
    bool resting() const;
    // Marks the server unreachable; the copy to answer from, or null.
    Database* afterFailure();
    void serverAnswered();

    QString m_file;
    std::chrono::milliseconds m_serverRest;
    std::unique_ptr<Database> m_copy;
    QDeadlineTimer m_restUntil;
    bool m_serverLost = false;
    std::function<void()> m_serverBack;
    std::function<void()> m_serverGone;
};

// `copy->read(server, read)`, or `read(server)` without a copy.
template <typename Read>
auto readServerOrCopy(Database& server, ProductCopy* copy, Read read) -> decltype(read(server)) {
    return copy != nullptr ? copy->read(server, read) : read(server);
}

template <typename Read>
auto ProductCopy::read(Database& server, Read read) -> decltype(read(server)) {
    if (Database* copy = resting() ? available() : nullptr) {
        return read(*copy);
    }
    try {
        auto answer = read(server);
        serverAnswered();
        return answer;
    } catch (const DbError& e) {
        Database* copy = serverUnreachable(e) ? afterFailure() : nullptr;
        if (copy == nullptr) {
            throw;
        }
        return read(*copy);
    }
}
