/*
 * Checks that a BookingWorker, whose opener fails at first, reports itself offline with the
 * journaled sales waiting, and later books them once the opener returns a server connection,
 * including a sale recorded after it came online. SetUp opens a SaleJournal in a temporary folder,
 * and record appends entries to it. The worker is given the same file by path rather than the open
 * journal object. The test flips a flag that the opener reads and then calls wake so the worker
 * tries again.
 */
#include "offline/bookingworker.h"

#include "data/database.h"
#include "offline/salejournal.h"
#include "support/salebench.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <atomic>

namespace {

// The worker books what the till records, from its own thread, and says whether the server
// answers; a server that cannot be reached leaves the sales waiting until it can.
class BookingWorkerTest : public SaleBenchTest {
protected:
    void SetUp() override {
        SaleBenchTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            // Returns early when the base setup was skipped or failed, so no journal is opened on
            // a bench that is not usable.
            return;
        }
        QString error;
        journal = SaleJournal::open(journalFile(), &error);
        ASSERT_TRUE(journal) << error.toStdString();
    }
    QString journalFile() const { return dir.filePath(SaleJournal::kFileName); }

    void record(int minute) {
        JournalEntry entry;
        entry.sale = bench->newSale();
        // For minute 30 the stamp is "202401051430000700", which gives "POS202401051430000700" and
        // matching SK, ZDBM and YS codes, so each minute's sale has its own number.
        const QString stamp = QStringLiteral("2024010514%1000700").arg(minute);
        entry.sale.header.number = QStringLiteral("POS") + stamp;
        entry.sale.codes = {QStringLiteral("SK") + stamp, QStringLiteral("ZDBM") + stamp,
                            QStringLiteral("YS") + stamp};
        SaleBench::setLines(entry.sale, {{"P02", "个", "1", "1.00", "5.50", "5.50", "面包", ""}});
        entry.sale.total = 5.5;
        entry.request = SaleBench::cash(entry.sale);
        entry.soldAt = QDateTime(QDate(2024, 1, 5), QTime(14, minute));
        journal->record(entry, TillClock::Stamp{});
    }

    // Waits for a report that says `online` with `waiting` sales left.
    static bool reported(QSignalSpy& spy, bool online, int waiting) {
        // Scans every report captured so far, not just the latest, then waits up to 100 ms for
        // another; after 100 rounds it gives up.
        for (int i = 0; i < 100; ++i) {
            for (const QList<QVariant>& state : spy) {
                if (state[0].toBool() == online && state[1].toInt() == waiting) {
                    return true;
                }
            }
            spy.wait(100);
        }
        return false;
    }

    QTemporaryDir dir;
    std::unique_ptr<SaleJournal> journal;
};

TEST_P(BookingWorkerTest, RecordedSalesReachTheServerOnceItAnswers) {
    // Atomic because the opener runs on the worker's thread while the test thread sets the flag.
    std::atomic<bool> reachable = false;
    ProgramFolderFixture& fixture = bench->fixture;
    BookingWorker::Opener open = [&](QString* error) -> std::unique_ptr<Database> {
        if (!reachable) {
            *error = QStringLiteral("could not connect to server: Connection refused");
            return nullptr;
        }
        return fixture.openBusinessDatabase();
    };
    record(30);
    record(31);
    BookingWorker worker(open, journalFile(), bench->station(), {50, 50});
    QSignalSpy spy(&worker, &BookingWorker::stateChanged);
    worker.start();
    ASSERT_TRUE(reported(spy, false, 2)) << "offline, both sales waiting";

    reachable = true;
    worker.wake();
    ASSERT_TRUE(reported(spy, true, 0));
    record(32);
    worker.wake();
    // Clearing drops the earlier online-with-none-waiting report, so the next check passes only on
    // a report made after the third sale was recorded.
    spy.clear();
    ASSERT_TRUE(reported(spy, true, 0));
    worker.stop();

    EXPECT_EQ(bench->rows(QStringLiteral("select count(*) from 销售主 where 审核标志='1'")),
              QList<QStringList>{{"3"}});
    EXPECT_EQ(journal->count(JournalEntry::State::Booked), 3);
}

INSTANTIATE_TEST_SUITE_P(Engines, BookingWorkerTest, kAllEngines, engineName);

}  // namespace
