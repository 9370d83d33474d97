/*
 * Runs one bounded round over the journal. Each waiting entry is handed to the booker, and the
 * outcome is recorded in the journal and the event log, with the counts gathered in a Round.
 */
#include "offline/journalreplay.h"

#include "offline/journalbooker.h"
#include "offline/salejournal.h"
#include "platform/eventlog.h"

JournalReplay::Round JournalReplay::run(SaleJournal& journal, JournalBooker& booker, int atMost) {
    Round round;
    for (int i = 0; i < atMost; ++i) {
        const std::optional<JournalEntry> entry = journal.nextWaiting();
        if (!entry) {
            break;
        }
        const JournalBooker::Outcome outcome = booker.book(*entry);
        const QString number = entry->sale.header.number;
        if (outcome.result == JournalBooker::Result::Booked) {
            journal.markBooked(entry->seq);
            eventlog::info(
                QStringLiteral("journal"),
                QStringLiteral("%1 %2 receipt %3 sold %4")
                    .arg(outcome.foundBooked ? QStringLiteral("found booked by an earlier try:")
                                             : QStringLiteral("booked"),
                         number, entry->sale.codes.receipt, entry->soldAt.toString(Qt::ISODate)));
            // A sale found already booked by an earlier try counts as booked too.
            ++round.booked;
        } else if (outcome.result == JournalBooker::Result::SetAside) {
            journal.setAside(entry->seq, outcome.reason);
            eventlog::error(QStringLiteral("journal"),
                            QStringLiteral("set aside %1 receipt %2: %3")
                                .arg(number, entry->sale.codes.receipt, outcome.reason));
            ++round.setAside;
        } else {
            journal.noteFailedTry(entry->seq, outcome.reason);
            round.serverLost = true;
            round.lastFailure = outcome.reason;
            // Breaking here leaves the later entries untried, so none of them is booked ahead of
            // this one.
            break;
        }
    }
    return round;
}
