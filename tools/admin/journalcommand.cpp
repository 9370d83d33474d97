/*
 * Carries out the journal command: run checks the action and argument count and hands off to list
 * or retry. Each of them opens the journal file itself through openJournal, and turns a DbError
 * into exit status 1. Every message goes through tell with the command name in front, normal
 * output to `m_out` and problems to `m_err`. list prints a tab-separated table of the unbooked
 * entries and a count of waiting and set-aside ones; retry sends set-aside entries back to wait,
 * either all of them or one named by its entry number or sale number.
 */
#include "journalcommand.h"

#include "data/dberror.h"
#include "offline/salejournal.h"

#include <QFile>
#include <QTextStream>

namespace {

const QString kCommand = QStringLiteral("journal");

QString stateShown(JournalEntry::State state) {
    return state == JournalEntry::State::Waiting ? QStringLiteral("waiting")
                                                 : QStringLiteral("set-aside");
}

// Seven columns in the order of the header that list prints. Each arg call fills the lowest
// placeholders left, so the calls must stay in column order; line breaks in the reason become
// spaces so an entry stays on one line.
QString lineOf(const SaleJournal::Listed& entry) {
    return QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\t%7")
        .arg(entry.seq)
        .arg(entry.number, entry.soldAt, entry.total, stateShown(entry.state))
        .arg(entry.attempts)
        .arg(QString(entry.reason).replace(QLatin1Char('\n'), QLatin1Char(' ')));
}

}  // namespace

JournalCommand::JournalCommand(QString journalFile, QTextStream& out, QTextStream& err)
    : m_journalFile(std::move(journalFile)), m_out(out), m_err(err) {}

void JournalCommand::tell(QTextStream& stream, const QString& text) {
    // Qt::endl flushes, so each message appears at once.
    stream << kCommand << ": " << text << Qt::endl;
}

// The counts must match exactly: "list" with anything after it, or "retry" with no target or more
// than one, gets status 2. value(0) gives an empty string when no arguments are given.
int JournalCommand::run(const QStringList& arguments) {
    const QString action = arguments.value(0);
    if (action == QLatin1String("list") && arguments.size() == 1) {
        return list();
    }
    if (action == QLatin1String("retry") && arguments.size() == 2) {
        return retry(arguments.at(1));
    }
    tell(m_err, QStringLiteral("say \"list\" or \"retry N|all\""));
    return 2;
}

std::unique_ptr<SaleJournal> JournalCommand::openJournal() {
    // Opening a missing journal would make an empty one beside the account set.
    if (!QFile::exists(m_journalFile)) {
        tell(m_err, QStringLiteral("no journal at %1").arg(m_journalFile));
        return nullptr;
    }
    QString error;
    std::unique_ptr<SaleJournal> journal = SaleJournal::open(m_journalFile, &error);
    if (!journal) {
        tell(m_err, QStringLiteral("cannot open %1: %2").arg(m_journalFile, error));
    }
    return journal;
}

int JournalCommand::list() {
    const std::unique_ptr<SaleJournal> journal = openJournal();
    if (!journal) {
        return 1;
    }
    try {
        // The header is printed even when there are no entries. Waiting is derived as total minus
        // set aside; example: 5 entries with 2 set aside report "3 waiting, 2 set aside".
        const QList<SaleJournal::Listed> entries = journal->unbooked();
        int aside = 0;
        m_out << "entry\tnumber\tsold at\ttotal\tstate\ttries\treason" << Qt::endl;
        for (const SaleJournal::Listed& entry : entries) {
            m_out << lineOf(entry) << Qt::endl;
            aside += entry.state == JournalEntry::State::SetAside ? 1 : 0;
        }
        tell(m_out, QStringLiteral("%1 waiting, %2 set aside in %3")
                        .arg(entries.size() - aside)
                        .arg(aside)
                        .arg(m_journalFile));
    } catch (const DbError& e) {
        tell(m_err, e.message());
        return 1;
    }
    return 0;
}

int JournalCommand::retry(const QString& which) {
    const std::unique_ptr<SaleJournal> journal = openJournal();
    if (!journal) {
        return 1;
    }
    try {
        if (which == QLatin1String("all")) {
            // retryAll gives the number of entries it moved, which may be 0.
            const int moved = journal->retryAll();
            tell(m_out, QStringLiteral("%1 set-aside sales wait again").arg(moved));
            return 0;
        }
        for (const SaleJournal::Listed& entry : journal->unbooked()) {
            // Either the entry number as decimal text or the sale number may name it. The first
            // named entry that is set aside and that retry accepts is the one moved.
            const bool named = QString::number(entry.seq) == which || entry.number == which;
            if (named && entry.state == JournalEntry::State::SetAside &&
                journal->retry(entry.seq)) {
                tell(m_out,
                     QStringLiteral("%1 (entry %2) waits again").arg(entry.number).arg(entry.seq));
                return 0;
            }
        }
    } catch (const DbError& e) {
        tell(m_err, e.message());
        return 1;
    }
    // Also reached when `which` names only waiting entries or when retry refuses the named one.
    tell(m_err, QStringLiteral("no set-aside sale %1 (see journal list)").arg(which));
    return 1;
}
