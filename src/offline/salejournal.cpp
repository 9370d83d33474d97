/*
 * Keeps the till's sales journal in a SQLite file through a Database it owns. open() opens the
 * file or creates it, then ensures the tables, so every journal it returns has them. record()
 * inserts a sale as waiting and stores the clock's last stamp in the same transaction. The booking
 * side then takes the oldest waiting entry with nextWaiting() and moves it on with markBooked(),
 * noteFailedTry() or setAside(), while retry() and retryAll() put set-aside entries back to
 * waiting. Each state is stored as its name text, and a name this program does not know is read as
 * SetAside.
 */
#include "offline/salejournal.h"

#include "data/database.h"
#include "data/dberror.h"
#include "data/transactionguard.h"

#include <QFile>

namespace {

// The order here fixes the indexes select() reads: 0 seq, 1 state, 2 reason, 3 attempts, 4 the
// sale's JSON.
const QString kColumns = QStringLiteral("seq,state,reason,attempts,sale");

QString stateText(JournalEntry::State state) {
    return JournalEntry::stateName(state);
}

}  // namespace

SaleJournal::SaleJournal(std::unique_ptr<Database> db) : m_db(std::move(db)) {}

SaleJournal::~SaleJournal() = default;

std::unique_ptr<SaleJournal> SaleJournal::open(const QString& file, QString* error) {
    // An existing file is opened and a missing one is created. createTables() runs either way, and
    // its IF NOT EXISTS statements leave an existing journal's tables and rows as they are.
    std::unique_ptr<Database> db = QFile::exists(file) ? Database::openSqlite(file, error)
                                                       : Database::createSqlite(file, error);
    if (!db) {
        return nullptr;
    }
    std::unique_ptr<SaleJournal> journal(new SaleJournal(std::move(db)));
    // createTables() reports failure by throwing DbError. Here that becomes open()'s
    // nullptr-and-error result, and the unique_ptr releases the database on that path.
    try {
        journal->createTables();
    } catch (const DbError& e) {
        if (error) {
            *error = e.engineText();
        }
        return nullptr;
    }
    return journal;
}

void SaleJournal::createTables() {
    // receipt is UNIQUE, so a second sale with the same receipt code makes the insert in record()
    // throw DbError. The clock table's CHECK (id = 1) allows a single row, which keepStamp()
    // replaces. The (state, seq) index serves the queries that filter by state and order by seq.
    m_db->execScript(
        QStringLiteral("CREATE TABLE IF NOT EXISTS entries (\n"
                       " seq INTEGER PRIMARY KEY AUTOINCREMENT,\n"
                       " number TEXT NOT NULL,\n"
                       " receipt TEXT NOT NULL UNIQUE,\n"
                       " sold_at TEXT NOT NULL,\n"
                       " total TEXT NOT NULL,\n"
                       " state TEXT NOT NULL,\n"
                       " reason TEXT NOT NULL DEFAULT '',\n"
                       " attempts INTEGER NOT NULL DEFAULT 0,\n"
                       " sale TEXT NOT NULL);\n"
                       "CREATE INDEX IF NOT EXISTS entries_state ON entries (state, seq);\n"
                       "CREATE TABLE IF NOT EXISTS clock (\n"
                       " id INTEGER PRIMARY KEY CHECK (id = 1),\n"
                       " second TEXT NOT NULL,\n"
                       " sequence INTEGER NOT NULL);\n"));
}

qint64 SaleJournal::record(const JournalEntry& entry, const TillClock::Stamp& lastStamp) {
    // The guard spans the insert, the rowid read and the stamp, and it is committed only after all
    // three have run, so a sale and the stamp issued with it go in together.
    TransactionGuard guard(*m_db);
    // Only the fields the maintainer list needs get their own columns; the whole sale goes into
    // sale as JSON. state starts as the Waiting name, and attempts and reason take their defaults.
    m_db->write(QStringLiteral("insert into entries(number,receipt,sold_at,total,state,sale)"
                               " values(?,?,?,?,?,?)"),
                {entry.sale.header.number, entry.sale.codes.receipt,
                 entry.soldAt.toString(Qt::ISODateWithMs), QString::number(entry.sale.total),
                 stateText(JournalEntry::State::Waiting), QString::fromUtf8(entry.toJson())});
    // last_insert_rowid() is per connection and is read inside the same transaction, so it gives
    // this insert's seq even while the booking worker writes on its own connection.
    const qint64 seq = m_db->scalar(QStringLiteral("select last_insert_rowid()"))->toLongLong();
    keepStamp(lastStamp);
    guard.commit();
    return seq;
}

void SaleJournal::keepStamp(const TillClock::Stamp& stamp) {
    // The CHECK allows only row id 1, so insert or replace overwrites the previous stamp. The
    // second is stored as whole-second ISO text, the precision TillClock issues.
    m_db->write(QStringLiteral("insert or replace into clock(id,second,sequence) values(1,?,?)"),
                {stamp.second.toString(Qt::ISODate), stamp.sequence});
}

std::optional<TillClock::Stamp> SaleJournal::lastStamp() {
    const auto row = m_db->firstRow(QStringLiteral("select second,sequence from clock where id=1"));
    if (!row) {
        return std::nullopt;
    }
    // A row whose second does not parse counts as no stamp at all, the same as a new journal.
    const QDateTime second = QDateTime::fromString(row->value(0).toString(), Qt::ISODate);
    if (!second.isValid()) {
        return std::nullopt;
    }
    return TillClock::Stamp{second, row->value(1).toInt()};
}

QList<JournalEntry> SaleJournal::select(const QString& condition, const QVariantList& params,
                                        bool firstOnly) {
    // condition is spliced in as text, so callers pass fixed conditions with placeholders and bind
    // their values through params. firstOnly appends limit 1. Rows come in seq order, the order in
    // which sales were recorded.
    QSqlQuery query = m_db->exec(
        QStringLiteral("select %1 from entries where %2 order by seq%3")
            .arg(kColumns, condition, firstOnly ? QStringLiteral(" limit 1") : QString()),
        params);
    QList<JournalEntry> entries;
    while (query.next()) {
        std::optional<JournalEntry> entry = JournalEntry::fromJson(query.value(4).toByteArray());
        if (!entry) {
            // Never dropped: a row the program cannot read any more stays for the maintainer.
            continue;
        }
        entry->seq = query.value(0).toLongLong();
        // The state column decides the state, not the JSON. An unknown name counts as SetAside, so
        // it is never taken for waiting.
        entry->state = JournalEntry::stateNamed(query.value(1).toString())
                           .value_or(JournalEntry::State::SetAside);
        entry->reason = query.value(2).toString();
        entry->attempts = query.value(3).toInt();
        entries.append(*entry);
    }
    return entries;
}

std::optional<JournalEntry> SaleJournal::nextWaiting() {
    // limit 1 together with order by seq picks the oldest waiting row. The result is nullopt when
    // select() returns no entry.
    const QList<JournalEntry> first =
        select(QStringLiteral("state=?"), {stateText(JournalEntry::State::Waiting)}, true);
    return first.isEmpty() ? std::nullopt : std::optional(first.first());
}

QList<JournalEntry> SaleJournal::entries(JournalEntry::State state) {
    return select(QStringLiteral("state=?"), {stateText(state)});
}

int SaleJournal::count(JournalEntry::State state) {
    // count(*) always returns one row, so the scalar is present. It counts rows by their state
    // column alone, including rows whose JSON select() would skip.
    return m_db
        ->scalar(QStringLiteral("select count(*) from entries where state=?"), {stateText(state)})
        ->toInt();
}

void SaleJournal::markBooked(qint64 seq) {
    // Booking clears the last failure text; attempts keeps its count.
    m_db->write(QStringLiteral("update entries set state=?,reason='' where seq=?"),
                {stateText(JournalEntry::State::Booked), seq});
}

void SaleJournal::noteFailedTry(qint64 seq, const QString& reason) {
    // The state is left as it is, so the entry stays waiting and keeps its place in seq order for
    // the next try.
    m_db->write(QStringLiteral("update entries set attempts=attempts+1,reason=? where seq=?"),
                {reason, seq});
}

void SaleJournal::setAside(qint64 seq, const QString& reason) {
    // Setting an entry aside also counts as one more attempt and records why.
    m_db->write(
        QStringLiteral("update entries set state=?,reason=?,attempts=attempts+1 where seq=?"),
        {stateText(JournalEntry::State::SetAside), reason, seq});
}

bool SaleJournal::retry(qint64 seq) {
    // The state=SetAside condition makes this change nothing for a waiting or booked entry or an
    // unknown seq. Exactly one changed row means the entry now waits again.
    return m_db->write(QStringLiteral("update entries set state=? where seq=? and state=?"),
                       {stateText(JournalEntry::State::Waiting), seq,
                        stateText(JournalEntry::State::SetAside)}) == 1;
}

int SaleJournal::retryAll() {
    // seq is not changed, so each returned entry takes its old place among the waiting ones.
    return m_db->write(
        QStringLiteral("update entries set state=? where state=?"),
        {stateText(JournalEntry::State::Waiting), stateText(JournalEntry::State::SetAside)});
}

QList<SaleJournal::Listed> SaleJournal::unbooked() {
    QList<Listed> listed;
    // Only plain columns are read and the sale JSON is never parsed, so rows that select() would
    // skip are listed too. state<>Booked also takes in rows with an unknown state name.
    for (const QVariantList& row : m_db->rows(
             QStringLiteral("select seq,number,receipt,sold_at,total,state,attempts,reason from "
                            "entries where state<>? order by seq"),
             {stateText(JournalEntry::State::Booked)})) {
        Listed entry;
        entry.seq = row[0].toLongLong();
        entry.number = row[1].toString();
        entry.receipt = row[2].toString();
        entry.soldAt = row[3].toString();
        entry.total = row[4].toString();
        // A state this program does not know is shown as set aside: it is not booked.
        entry.state =
            JournalEntry::stateNamed(row[5].toString()).value_or(JournalEntry::State::SetAside);
        entry.attempts = row[6].toInt();
        entry.reason = row[7].toString();
        listed.append(entry);
    }
    return listed;
}
