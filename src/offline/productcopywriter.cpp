#include "offline/productcopywriter.h"

#include "data/database.h"
#include "data/keysetquery.h"
#include "data/rowbatches.h"
#include "data/schemainstaller.h"
#include "data/tablerow.h"
#include "data/transactionguard.h"
#include "platform/eventlog.h"

#include <QCryptographicHash>
#include <QHash>
#include <QSqlQuery>

namespace {

// The copy's tables as the refresh writes them; a copy of another layout is built anew.
constexpr int kLayout = 1;

const QString kDigest = QStringLiteral("fd_digest");

// A table of the server copied row by row by its key (the first column). The columns' types
// are those of the SQLite business database, so that values compare and read back as there.
struct KeyedTable {
    QString name;
    QStringList columns;
    QString create;
};

const KeyedTable kProducts{
    QStringLiteral("商品"),
    {QStringLiteral("编码"), QStringLiteral("条码"), QStringLiteral("品名"), QStringLiteral("单位"),
     QStringLiteral("进价"), QStringLiteral("批价"), QStringLiteral("售价"),
     QStringLiteral("淘汰否"), QStringLiteral("大包装"), QStringLiteral("换算数"),
     QStringLiteral("柜组"), QStringLiteral("备注"), QStringLiteral("小包装"),
     QStringLiteral("积分")},
    QStringLiteral("CREATE TABLE 商品 (编码 TEXT NOT NULL PRIMARY KEY, 条码 TEXT, 品名 TEXT, "
                   "单位 TEXT, 进价 NUMERIC, 批价 NUMERIC, 售价 NUMERIC, 淘汰否 TEXT, "
                   "大包装 TEXT, 换算数 TEXT, 柜组 TEXT, 备注 TEXT, 小包装 NUMERIC, "
                   "积分 NUMERIC, 公司名 TEXT, fd_digest INTEGER NOT NULL)")};

const KeyedTable kMembers{
    QStringLiteral("会员"),
    {QStringLiteral("卡号"), QStringLiteral("持卡人姓名"), QStringLiteral("会员售价")},
    QStringLiteral("CREATE TABLE 会员 (卡号 TEXT NOT NULL PRIMARY KEY, 持卡人姓名 TEXT, "
                   "会员售价 TEXT, fd_digest INTEGER NOT NULL)")};

const QStringList kOtherTables = {
    QStringLiteral("CREATE TABLE 会员活动 (会员类型 TEXT, 折扣 NUMERIC)"),
    QStringLiteral("CREATE TABLE copy_state (refreshed_at INTEGER NOT NULL, "
                   "layout INTEGER NOT NULL, products INTEGER NOT NULL, "
                   "members INTEGER NOT NULL)")};

// Those the scans and searches use on the business database.
const QStringList kIndexes = {
    QStringLiteral("CREATE INDEX 商品_备注_idx ON 商品 (备注)"),
    QStringLiteral("CREATE INDEX 商品_条码_idx ON 商品 (条码, 编码, 品名, 备注, 淘汰否)"),
    QStringLiteral("CREATE INDEX 会员活动_会员类型_idx ON 会员活动 (会员类型)")};

// The same values give the same digest in every run: each value's kind (NULL or not) and
// text, the length before the text, so that no two rows run together alike.
qint64 digestOf(const QVariantList& values) {
    QCryptographicHash hash(QCryptographicHash::Md5);
    for (const QVariant& value : values) {
        if (value.isNull()) {
            hash.addData(QByteArrayView("N"));
            continue;
        }
        const QByteArray text = value.toString().toUtf8();
        hash.addData(QByteArray::number(text.size()) + ':');
        hash.addData(text);
    }
    const QByteArray sum = hash.result();
    qint64 digest = 0;
    for (int i = 0; i < 8; ++i) {
        digest = (digest << 8) | quint8(sum.at(i));
    }
    return digest;
}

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

// Every key of the copy's table with the digest of its row.
QHash<QString, qint64> keptDigests(Database& copy, const KeyedTable& table) {
    QHash<QString, qint64> digests;
    QSqlQuery query = copy.exec(
        QStringLiteral("select %1, %2 from %3").arg(table.columns.first(), kDigest, table.name));
    while (query.next()) {
        digests.insert(query.value(0).toString(), query.value(1).toLongLong());
    }
    return digests;
}

void removeKeys(Database& copy, const KeyedTable& table, const QStringList& keys) {
    qsizetype next = 0;
    for (const int size : rowbatches::sizes(int(keys.size()))) {
        const QVariantList batch(keys.begin() + next, keys.begin() + next + size);
        next += size;
        copy.write(QStringLiteral("delete from %1 where %2 in (%3)")
                       .arg(table.name, table.columns.first(), rowbatches::placeholders(size)),
                   batch);
    }
}

// Brings one table of the copy to the server's rows, a page at a time in key order; the rows
// of `kept` not met on the server are removed. False when stopped.
bool syncTable(Database& server, Database& copy, const KeyedTable& table,
               QHash<QString, qint64> kept, ProductCopyWriter::Counts& counts, qint64& onServer,
               const std::atomic<bool>* stop, const ProductCopyWriter::Pace& pace) {
    KeysetQuery listing;
    listing.select = table.columns.join(u',');
    listing.from = table.name;
    listing.order = SortKey{table.columns.first(), false, false};
    KeysetQuery::Position position;
    onServer = 0;
    while (!position.atEnd) {
        if (pace) {
            pace();
        }
        if (stop && stop->load()) {
            return false;
        }
        QStringList changed;
        QList<TableRow> rows;
        for (const QVariantList& values :
             listing.fetch(server, position, ProductCopyWriter::kPage)) {
            ++onServer;
            const QString key = values.first().toString();
            const qint64 digest = digestOf(values);
            const auto found = kept.constFind(key);
            if (found != kept.constEnd()) {
                const bool same = *found == digest;
                kept.erase(found);
                if (same) {
                    continue;
                }
                changed << key;
            }
            rows << rowOf(table.name, table.columns, values).set(kDigest, digest);
        }
        removeKeys(copy, table, changed);
        copy.insertRows(rows);
        counts.written += rows.size();
    }
    const QStringList gone = kept.keys();
    removeKeys(copy, table, gone);
    counts.removed += gone.size();
    return true;
}

}  // namespace

ProductCopyWriter::ProductCopyWriter(Database& server, Database& copy)
    : m_server(server), m_copy(copy) {}

std::optional<QDateTime> ProductCopyWriter::refresh(const std::atomic<bool>* stop,
                                                    const Pace& pace) {
    m_counts = {};
    const QDateTime readAt = QDateTime::currentDateTime();
    TransactionGuard guard(m_copy);
    m_counts.rebuilt = !layoutIsCurrent();
    if (m_counts.rebuilt) {
        makeTables();
    }
    if (!syncTable(m_server, m_copy, kProducts, keptDigests(m_copy, kProducts), m_counts,
                   m_counts.products, stop, pace) ||
        !syncTable(m_server, m_copy, kMembers, keptDigests(m_copy, kMembers), m_counts,
                   m_counts.members, stop, pace)) {
        return std::nullopt;
    }
    copyLevels();
    if (m_counts.rebuilt) {
        makeIndexes();
    }
    writeState(readAt);
    guard.commit();
    if (m_counts.rebuilt) {
        addSearchIndex();
    }
    // What the transaction wrote leaves the write-ahead log for the file, and the log its space.
    m_copy.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    return readAt;
}

// The business database's substring index, so that a search by part of a name reads the
// products that hold it rather than every product (half a second on half a million). Made in a
// transaction of its own, as it must be (SchemaInstaller::installSearchIndex); until it is
// there, and if it cannot be made, the copy is searched row by row with the same result. Its
// triggers keep it from then on.
void ProductCopyWriter::addSearchIndex() {
    const QString failure = SchemaInstaller::installSearchIndex(m_copy);
    if (!failure.isEmpty()) {
        eventlog::error(QStringLiteral("offline"),
                        QStringLiteral("product copy searched without its index: ") + failure);
    }
}

bool ProductCopyWriter::layoutIsCurrent() {
    if (!m_copy.exists(QStringLiteral(
            "SELECT 1 FROM sqlite_master WHERE type='table' AND name='copy_state'"))) {
        return false;
    }
    return m_copy.exists(QStringLiteral("SELECT 1 FROM copy_state WHERE layout=?"), {kLayout});
}

// The tables of an older layout, or of a copy left half made, go first.
void ProductCopyWriter::makeTables() {
    for (const QString& table : {QStringLiteral("商品"), QStringLiteral("会员"),
                                 QStringLiteral("会员活动"), QStringLiteral("copy_state")}) {
        m_copy.exec(QStringLiteral("DROP TABLE IF EXISTS ") + table);
    }
    for (const QString& statement : QStringList{kProducts.create, kMembers.create} + kOtherTables) {
        m_copy.exec(statement);
    }
}

void ProductCopyWriter::makeIndexes() {
    for (const QString& statement : kIndexes) {
        m_copy.exec(statement);
    }
}

// 会员活动 has no key to compare by; a shop has a handful of levels.
void ProductCopyWriter::copyLevels() {
    QList<TableRow> rows;
    for (const QVariantList& values :
         m_server.rows(QStringLiteral("select 会员类型,折扣 from 会员活动"))) {
        rows << rowOf(QStringLiteral("会员活动"),
                      {QStringLiteral("会员类型"), QStringLiteral("折扣")}, values);
    }
    m_copy.exec(QStringLiteral("DELETE FROM 会员活动"));
    m_copy.insertRows(rows);
    m_counts.levels = rows.size();
}

void ProductCopyWriter::writeState(const QDateTime& readAt) {
    m_copy.exec(QStringLiteral("DELETE FROM copy_state"));
    m_copy.insert(TableRow(QStringLiteral("copy_state"))
                      .set(QStringLiteral("refreshed_at"), readAt.toMSecsSinceEpoch())
                      .set(QStringLiteral("layout"), kLayout)
                      .set(QStringLiteral("products"), m_counts.products)
                      .set(QStringLiteral("members"), m_counts.members));
}
