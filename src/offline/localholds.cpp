/*
 * Keeps held sales in a held_sales table of the journal's SQLite file, creating the file and the
 * table when they are missing. hold() writes a sale under its trimmed number, with the sale itself
 * stored as journal-entry JSON. of(), holds(), find() and remove() look sales up by that number,
 * and sold() checks the journal's entries table for the same number.
 */
#include "offline/localholds.h"

#include "data/database.h"
#include "data/dberror.h"
#include "offline/journalentry.h"
#include "platform/numbers.h"

#include <QFile>
#include <QSqlQuery>

namespace {

// Fixed-width, zero-padded fields make these strings sort the way the moments do, which the
// ordering in of() depends on.
const QString kTimeForm = QStringLiteral("yyyy-MM-dd hh:mm:ss");
const QString kNoCodeYet = QStringLiteral("held");

}  // namespace

LocalHolds::LocalHolds(std::unique_ptr<Database> db) : m_db(std::move(db)) {}

LocalHolds::~LocalHolds() = default;

std::unique_ptr<LocalHolds> LocalHolds::open(const QString& journalFile, QString* error) {
    std::unique_ptr<Database> db = QFile::exists(journalFile)
                                       ? Database::openSqlite(journalFile, error)
                                       : Database::createSqlite(journalFile, error);
    if (!db) {
        return nullptr;
    }
    try {
        db->execScript(
            QStringLiteral("CREATE TABLE IF NOT EXISTS held_sales (\n"
                           " number TEXT PRIMARY KEY,\n"
                           " operator_name TEXT NOT NULL,\n"
                           " total TEXT NOT NULL,\n"
                           " held_at TEXT NOT NULL,\n"
                           " sale TEXT NOT NULL);\n"));
    } catch (const DbError& e) {
        *error = e.engineText();
        return nullptr;
    }
    // The constructor is private, so make_unique cannot reach it.
    return std::unique_ptr<LocalHolds>(new LocalHolds(std::move(db)));
}

// The sale is kept as the journal keeps one, without a payment.
void LocalHolds::hold(const SaleRecord& sale, const QDateTime& heldAt) {
    JournalEntry entry;
    entry.sale = sale;
    // A held sale has no codes yet; the journal's form asks for a receipt code.
    entry.sale.codes = {kNoCodeYet, QString(), QString()};
    // heldAt stands where the journal keeps the moment of sale, so fromJson() accepts the entry
    // when find() reads it back.
    entry.soldAt = heldAt;
    // insert or replace means holding the same number twice keeps only the latest; the total is
    // kept as text, formatted by num::general.
    m_db->write(QStringLiteral("insert or replace into held_sales"
                               "(number,operator_name,total,held_at,sale) values(?,?,?,?,?)"),
                {sale.header.number.trimmed(), sale.till.operatorName, num::general(sale.total),
                 heldAt.toString(kTimeForm), QString::fromUtf8(entry.toJson())});
}

QList<HeldOrder> LocalHolds::of(const QString& operatorName) {
    QList<HeldOrder> orders;
    for (const QVariantList& row :
         m_db->rows(QStringLiteral("select number,total,held_at,operator_name from held_sales"
                                   " where operator_name=? order by held_at,number"),
                    {operatorName})) {
        orders.append({row.at(0).toString(), row.at(1).toString(), row.at(2).toString(),
                       row.at(3).toString()});
    }
    return orders;
}

bool LocalHolds::holds(const QString& number) {
    return m_db->exists(QStringLiteral("select 1 from held_sales where number=?"),
                        {number.trimmed()});
}

std::optional<SaleRecord> LocalHolds::find(const QString& number) {
    const std::optional<QVariant> json = m_db->scalar(
        QStringLiteral("select sale from held_sales where number=?"), {number.trimmed()});
    if (!json) {
        return std::nullopt;
    }
    const std::optional<JournalEntry> entry = JournalEntry::fromJson(json->toString().toUtf8());
    if (!entry) {
        // A row whose text no longer parses as an entry is reported as a DbError rather than as
        // nothing held.
        throw DbError(QStringLiteral("本机挂单 %1 无法读出").arg(number.trimmed()));
    }
    SaleRecord sale = entry->sale;
    // The placeholder receipt code is dropped, so the recalled sale carries no codes until it is
    // sold.
    sale.codes = {};
    return sale;
}

bool LocalHolds::sold(const QString& number) {
    return m_db->exists(QStringLiteral("select 1 from entries where number=?"), {number.trimmed()});
}

void LocalHolds::remove(const QString& number) {
    m_db->write(QStringLiteral("delete from held_sales where number=?"), {number.trimmed()});
}
