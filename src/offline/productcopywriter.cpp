#include "offline/productcopywriter.h"

#include "data/database.h"
#include "data/keysetquery.h"
#include "data/tablerow.h"
#include "data/transactionguard.h"

namespace {

// The columns of 商品 copied, in this order; their types are those of the SQLite business
// database, so that values compare and read back as they do there.
const QStringList kProductColumns = {
    QStringLiteral("编码"),   QStringLiteral("条码"),   QStringLiteral("品名"),
    QStringLiteral("单位"),   QStringLiteral("进价"),   QStringLiteral("批价"),
    QStringLiteral("售价"),   QStringLiteral("淘汰否"), QStringLiteral("大包装"),
    QStringLiteral("换算数"), QStringLiteral("柜组"),   QStringLiteral("备注"),
    QStringLiteral("小包装"), QStringLiteral("积分")};

const QStringList kMemberColumns = {QStringLiteral("卡号"), QStringLiteral("持卡人姓名"),
                                    QStringLiteral("会员售价")};

const QStringList kLevelColumns = {QStringLiteral("会员类型"), QStringLiteral("折扣")};

const QStringList kTables = {
    QStringLiteral("CREATE TABLE 商品 (编码 TEXT NOT NULL PRIMARY KEY, 条码 TEXT, 品名 TEXT, "
                   "单位 TEXT, 进价 NUMERIC, 批价 NUMERIC, 售价 NUMERIC, 淘汰否 TEXT, "
                   "大包装 TEXT, 换算数 TEXT, 柜组 TEXT, 备注 TEXT, 小包装 NUMERIC, "
                   "积分 NUMERIC)"),
    QStringLiteral("CREATE TABLE 会员 (卡号 TEXT NOT NULL PRIMARY KEY, 持卡人姓名 TEXT, "
                   "会员售价 TEXT)"),
    QStringLiteral("CREATE TABLE 会员活动 (会员类型 TEXT, 折扣 NUMERIC)"),
    QStringLiteral("CREATE TABLE copy_state (refreshed_at INTEGER NOT NULL, "
                   "products INTEGER NOT NULL, members INTEGER NOT NULL)")};

// Those the scans and searches use on the business database.
const QStringList kIndexes = {
    QStringLiteral("CREATE INDEX 商品_备注_idx ON 商品 (备注)"),
    QStringLiteral("CREATE INDEX 商品_条码_idx ON 商品 (条码, 编码, 品名, 备注, 淘汰否)"),
    QStringLiteral("CREATE INDEX 会员活动_会员类型_idx ON 会员活动 (会员类型)")};

// A NULL stays NULL: a null text would otherwise be bound as '' (Database::exec), and a
// product without a quick code orders apart from one with an empty quick code.
TableRow rowOf(const QString& table, const QStringList& columns, const QVariantList& values) {
    TableRow row(table);
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const QVariant& value = values.at(i);
        row.set(columns.at(i), value.isNull() ? QVariant() : value);
    }
    return row;
}

// Copies a keyed table a page at a time in key order; false when stopped.
bool copyKeyed(Database& server, Database& copy, const QString& table, const QStringList& columns,
               qint64& copied, const std::atomic<bool>* stop) {
    KeysetQuery listing;
    listing.select = columns.join(u',');
    listing.from = table;
    listing.order = SortKey{columns.first(), false, false};
    KeysetQuery::Position position;
    copied = 0;
    while (!position.atEnd) {
        if (stop && stop->load()) {
            return false;
        }
        QList<TableRow> rows;
        for (const QVariantList& values :
             listing.fetch(server, position, ProductCopyWriter::kPage)) {
            rows << rowOf(table, columns, values);
        }
        copy.insertRows(rows);
        copied += rows.size();
    }
    return true;
}

}  // namespace

ProductCopyWriter::ProductCopyWriter(Database& server, Database& copy)
    : m_server(server), m_copy(copy) {}

std::optional<QDateTime> ProductCopyWriter::refresh(const std::atomic<bool>* stop) {
    m_counts = {};
    const QDateTime readAt = QDateTime::currentDateTime();
    TransactionGuard guard(m_copy);
    makeTables();
    if (!copyProducts(stop) || !copyMembers(stop)) {
        return std::nullopt;
    }
    copyLevels();
    makeIndexes();
    writeState(readAt);
    guard.commit();
    // The transaction's pages leave the write-ahead log for the file, and the log its space.
    m_copy.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    return readAt;
}

void ProductCopyWriter::makeTables() {
    for (const QString& table : {QStringLiteral("商品"), QStringLiteral("会员"),
                                 QStringLiteral("会员活动"), QStringLiteral("copy_state")}) {
        m_copy.exec(QStringLiteral("DROP TABLE IF EXISTS ") + table);
    }
    for (const QString& statement : kTables) {
        m_copy.exec(statement);
    }
}

void ProductCopyWriter::makeIndexes() {
    for (const QString& statement : kIndexes) {
        m_copy.exec(statement);
    }
}

bool ProductCopyWriter::copyProducts(const std::atomic<bool>* stop) {
    return copyKeyed(m_server, m_copy, QStringLiteral("商品"), kProductColumns, m_counts.products,
                     stop);
}

bool ProductCopyWriter::copyMembers(const std::atomic<bool>* stop) {
    return copyKeyed(m_server, m_copy, QStringLiteral("会员"), kMemberColumns, m_counts.members,
                     stop);
}

// 会员活动 has no key to page by; a shop has a handful of levels.
void ProductCopyWriter::copyLevels() {
    QList<TableRow> rows;
    for (const QVariantList& values :
         m_server.rows(QStringLiteral("select 会员类型,折扣 from 会员活动"))) {
        rows << rowOf(QStringLiteral("会员活动"), kLevelColumns, values);
    }
    m_copy.insertRows(rows);
    m_counts.levels = rows.size();
}

void ProductCopyWriter::writeState(const QDateTime& readAt) {
    m_copy.insert(TableRow(QStringLiteral("copy_state"))
                      .set(QStringLiteral("refreshed_at"), readAt.toMSecsSinceEpoch())
                      .set(QStringLiteral("products"), m_counts.products)
                      .set(QStringLiteral("members"), m_counts.members));
}
