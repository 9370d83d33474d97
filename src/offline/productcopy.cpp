/*
 * Reading side of the local product copy: it opens the SQLite file on first need and keeps that
 * connection, treats the copy as usable only once its copy_state table holds a refresh time, and
 * tracks whether the server was last found unreachable. afterFailure starts a rest period during
 * which the template read answers from the copy without trying the server; serverAnswered ends it.
 * Each of these two changes of state calls its handler once, on the change itself.
 */
#include "offline/productcopy.h"

#include "platform/eventlog.h"

#include <QFileInfo>

ProductCopy::ProductCopy(QString file, std::chrono::milliseconds serverRest)
    : m_file(std::move(file)), m_serverRest(serverRest) {}

ProductCopy::~ProductCopy() = default;

QString ProductCopy::fileIn(const QString& accountSetFolder) {
    return accountSetFolder + QStringLiteral("products.copy.db");
}

std::optional<QDateTime> ProductCopy::refreshedAt(Database& copy) {
    // A copy whose first refresh has not committed yet has no such table.
    if (!copy.exists(QStringLiteral(
            "SELECT 1 FROM sqlite_master WHERE type='table' AND name='copy_state'"))) {
        return std::nullopt;
    }
    const std::optional<QVariant> at =
        copy.scalar(QStringLiteral("SELECT refreshed_at FROM copy_state"));
    if (!at || at->isNull()) {
        return std::nullopt;
    }
    return QDateTime::fromMSecsSinceEpoch(at->toLongLong());
}

std::optional<QDateTime> ProductCopy::refreshedAt() {
    if (!QFileInfo(m_file).isFile()) {
        return std::nullopt;
    }
    // The connection is opened once and kept; a failed open leaves m_copy null, so the next call
    // tries again.
    if (!m_copy) {
        QString error;
        m_copy = Database::openSqlite(m_file, &error);
        if (!m_copy) {
            return std::nullopt;
        }
    }
    try {
        return refreshedAt(*m_copy);
    } catch (const DbError& e) {
        eventlog::error(
            QStringLiteral("offline"),
            QStringLiteral("product copy %1 unreadable: %2").arg(m_file, e.engineText()));
        return std::nullopt;
    }
}

Database* ProductCopy::available() {
    return refreshedAt() ? m_copy.get() : nullptr;
}

bool ProductCopy::resting() const {
    return m_serverLost && !m_restUntil.hasExpired();
}

Database* ProductCopy::afterFailure() {
    // justLost holds only on the first failure after the server answered, so the log line and
    // m_serverGone fire once per loss, while every failure restarts the rest period.
    const bool justLost = !m_serverLost;
    if (justLost) {
        eventlog::info(QStringLiteral("offline"),
                       QStringLiteral("server not reached: products from the copy"));
    }
    m_serverLost = true;
    m_restUntil.setRemainingTime(m_serverRest);
    if (justLost && m_serverGone) {
        m_serverGone();
    }
    return available();
}

void ProductCopy::serverAnswered() {
    if (!m_serverLost) {
        return;
    }
    m_serverLost = false;
    eventlog::info(QStringLiteral("offline"), QStringLiteral("server reached again"));
    if (m_serverBack) {
        m_serverBack();
    }
}
