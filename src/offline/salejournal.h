#pragma once

#include "offline/journalentry.h"
#include "offline/tillclock.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class Database;

// The till's journal: a local SQLite file (journal.db beside the account set) holding every
// sale sold on the till while it waits for the server, then as booked or set aside. A sale is
// written whole in one transaction (WAL, synchronous=FULL) before its receipt prints, so a
// paid sale survives a crash of the till or a server that is gone. The till's clock lives
// here too, so that numbers and codes go on after a restart where they stopped.
//
// The sale screen records sales on one connection and the booking worker books them on
// another; SQLite lets both at once. Throws DbError when the file refuses a statement.
class SaleJournal {
public:
    static inline const QString kFileName = QStringLiteral("journal.db");

    // Opens the journal file, creating it with its tables when it is missing; nullptr and
    // `error` when it cannot be opened.
    static std::unique_ptr<SaleJournal> open(const QString& file, QString* error);
    ~SaleJournal();

    // Writes a sold sale as waiting, with the clock's last stamp, in one transaction; the
    // entry's number in the journal.
    qint64 record(const JournalEntry& entry, const TillClock::Stamp& lastStamp);
    // The last stamp the till's clock issued (kept with each recorded sale, and by
    // keepStamp()); nullopt on a new journal.
    std::optional<TillClock::Stamp> lastStamp();
    // Keeps a stamp issued without a recorded sale.
    void keepStamp(const TillClock::Stamp& stamp);

    // The oldest waiting entry.
    std::optional<JournalEntry> nextWaiting();
    QList<JournalEntry> entries(JournalEntry::State state);
    int count(JournalEntry::State state);
    void markBooked(qint64 seq);
    // A try that failed for now: the reason is kept, the entry stays waiting.
    void noteFailedTry(qint64 seq, const QString& reason);
    void setAside(qint64 seq, const QString& reason);
    // A set-aside entry waits again (the maintainer retries it); false when there is none.
    bool retry(qint64 seq);
    // Every set-aside entry waits again, in its old turn; how many.
    int retryAll();

    // What the maintainer is shown of an entry, read from the journal's own columns, so that
    // an entry whose sale this program can no longer read is listed too.
    struct Listed {
        qint64 seq = 0;
        QString number;
        QString receipt;
        QString soldAt;
        QString total;
        JournalEntry::State state = JournalEntry::State::Waiting;
        int attempts = 0;
        QString reason;
    };
    // The entries not yet on the server (waiting and set aside), in the journal's order.
    QList<Listed> unbooked();

private:
    explicit SaleJournal(std::unique_ptr<Database> db);
    void createTables();
    QList<JournalEntry> select(const QString& condition, const QVariantList& params,
                               bool firstOnly = false);

    std::unique_ptr<Database> m_db;
};
