/*
 * Checks, on every engine, that each way a sale can end writes its events to the log under the
 * "sale" topic, naming the document number and operator 888. Each case clears the stored
 * documents, starts a new document out of return mode and scans its codes. It then runs its
 * operation while a RecordingLog collects entries, and compares the sale entries in order with the
 * expected event names.
 */
#include "saledocument/saledocumentrig.h"

#include "support/recordinglog.h"

#include <functional>

namespace {

using SaleLogTest = SaleDocumentTest;

// What became of each sale reaches the log with its number, total and operator: the shop's
// maintainer can follow a sale from its save to its end without the database.
TEST_P(SaleLogTest, EachSaleLeavesWhatBecameOfItInTheLog) {
    const struct {
        const char* what;
        QStringList scans;
        std::function<void(SaleLogTest&)> operation;
        QStringList expected;  // the sale entries, each the start of one log line
    } cases[] = {
        {"held", {"6900001"}, [](SaleLogTest& t) { t.document->hold(); }, {"saved", "held"}},
        {"a sale worth nothing refused",
         {"6900001", "/-", "6900001"},
         [](SaleLogTest& t) { t.document->checkout(); },
         {"refused"}},
        {"settlement cancelled",
         {"6900001"},
         [](SaleLogTest& t) {
             // With no paid amount, the view's settlement dialog returns nothing, so the
             // settlement counts as cancelled.
             t.view.paid.reset();
             t.document->checkout();
         },
         {"settlement cancelled", "saved"}},
        {"completed",
         {"6900001"},
         [](SaleLogTest& t) {
             // 100 covers the sale, so the dialog books it for real.
             t.view.paid = QStringLiteral("100");
             t.document->checkout();
         },
         {"saved", "completed"}},
        {"voided after a hold and a recall",
         {"6900001"},
         [](SaleLogTest& t) {
             t.document->hold();
             // The held sale is brought back with last() so that voidDocument acts on it.
             t.document->last();
             t.document->voidDocument();
         },
         {"saved", "held", "deleted open document", "voided"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clearDocuments();
        // An earlier case's "/-" scan may leave return mode on, and this case's scans would then
        // come in as return lines.
        document->grid().setReturnMode(false);
        document->newDocument();
        scanAll(c.scans);
        RecordingLog log;
        c.operation(*this);

        QStringList events;
        for (const LogEntry& entry : log.entries) {
            if (entry.topic != QStringLiteral("sale")) {
                continue;
            }
            const auto expected = std::find_if(
                c.expected.begin(), c.expected.end(),
                [&entry](const QString& event) { return entry.text.startsWith(event + u' '); });
            // An entry matching no expected name keeps its full text, so a failure shows what was
            // logged.
            events << (expected == c.expected.end() ? entry.text : *expected);
            EXPECT_TRUE(entry.text.contains(QStringLiteral("POS"))) << entry.text.toStdString();
            // Entries starting with "deleted" are exempt from naming the operator.
            EXPECT_TRUE(entry.text.contains(QStringLiteral("operator 888")) ||
                        entry.text.startsWith(QStringLiteral("deleted")))
                << entry.text.toStdString();
        }
        EXPECT_EQ(events, c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, SaleLogTest, kAllEngines, engineName);

}  // namespace
