/*
 * Replays the sale journal in a forked child killed with SIGKILL just before its nth database
 * statement, then replays again to the end. Before each attempt the business file and the journal
 * are put back to their state before any replay. The booked totals must match those of a replay
 * that was never killed. The statement hook counts statements of both files, so kills land in the
 * journal's bookkeeping as well as in the business database.
 */
#include "data/database.h"
#include "offline/journalbooker.h"
#include "offline/journalreplay.h"
#include "offline/salejournal.h"
#include "support/salebench.h"

#include <QFile>
#include <QTemporaryDir>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

namespace {

// The child dies, as if the power went, just before its nth statement (of either file).
int statementsToLive = 0;

// Counts down on each statement; at zero the process dies without any cleanup. A count of 0 never
// kills.
void dieAtCountedStatement(const QString&) {
    if (statementsToLive > 0 && --statementsToLive == 0) {
        raise(SIGKILL);
    }
}

// Nine values that a sale booked twice would change: counts of sale, cash, receivable and log
// rows, the cash account balance and the stock of P02.
const QString kSummary = QStringLiteral(
    "select (select count(*) from 销售主),(select count(*) from 销售子),"
    "(select count(*) from 现金明细表),(select 期未额 from 银行帐户表 where 账户名称='现金'),"
    "(select count(*) from 库存3),(select 数量 from 库存 where 编码='P02'),"
    "(select count(*) from 销售应收款表),(select count(*) from 销售收款表),"
    "(select count(*) from 日志)");

// A till killed at any statement of its replay, then started again, books each sale once.
class ReplayKillTest : public ::testing::Test {
protected:
    ReplayKillTest() : fixture(Engine::Sqlite) { fixture.seed(SaleBench::shopSql()); }

    QString business() const { return fixture.demoFolder() + QStringLiteral("SMDT.db"); }
    QString journalFile() const { return dir.filePath(SaleJournal::kFileName); }

    // Records three cash sales of two P02 at 5.50 (total 11), a minute apart, each with its own
    // number and codes.
    void recordSales() {
        QString error;
        auto journal = SaleJournal::open(journalFile(), &error);
        ASSERT_TRUE(journal) << error.toStdString();
        for (int minute = 30; minute < 33; ++minute) {
            JournalEntry entry;
            entry.sale = SaleBench::newSale();
            const QString stamp = QStringLiteral("2024010514%1000700").arg(minute);
            entry.sale.header.number = QStringLiteral("POS") + stamp;
            entry.sale.codes = {QStringLiteral("SK") + stamp, QStringLiteral("ZDBM") + stamp,
                                QStringLiteral("YS") + stamp};
            SaleBench::setLines(entry.sale,
                                {{"P02", "个", "2", "1.00", "5.50", "11.00", "面包", ""}});
            entry.sale.total = 11;
            entry.request = SaleBench::cash(entry.sale);
            entry.soldAt = QDateTime(QDate(2024, 1, 5), QTime(14, minute));
            journal->record(entry, TillClock::Stamp{});
        }
    }

    // Replays the journal in a child killed before statement n (0: never); true when it ran
    // to its end.
    bool replayKilledBefore(int n) {
        const DocumentStation station = SaleBench::station(fixture);
        // The child opens its own connections after the fork; exit code 3 means it could not open
        // them.
        const pid_t pid = fork();
        if (pid == 0) {
            QString error;
            auto server = Database::openSqlite(business(), &error);
            auto journal = SaleJournal::open(journalFile(), &error);
            if (!server || !journal) {
                _exit(3);
            }
            statementsToLive = n;
            Database::setStatementHook(dieAtCountedStatement);
            JournalBooker booker(*server, station);
            JournalReplay::run(*journal, booker);
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        // Only a clean _exit(0) counts as reaching the end; a SIGKILL leaves WIFEXITED false.
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    // Copies the business file and the journal with their -wal and -shm files, removing any old
    // target first, so a saved state comes back whole; a file absent at the source stays absent.
    void copyFiles(const QString& from, const QString& to) {
        for (const QString& file : {business(), journalFile()}) {
            for (const char* suffix : {"", "-wal", "-shm"}) {
                QFile::remove(file + to + QLatin1String(suffix));
                if (QFile::exists(file + from + QLatin1String(suffix))) {
                    QFile::copy(file + from + QLatin1String(suffix),
                                file + to + QLatin1String(suffix));
                }
            }
        }
    }

    QStringList summary() {
        auto db = fixture.openBusinessDatabase();
        QSqlQuery query = db->exec(kSummary);
        QStringList values;
        if (query.next()) {
            for (int i = 0; i < 9; ++i) {
                values << query.value(i).toString();
            }
        }
        QString error;
        // The tenth value is the number of journal entries still waiting.
        values << QString::number(
            SaleJournal::open(journalFile(), &error)->count(JournalEntry::State::Waiting));
        return values;
    }

    ProgramFolderFixture fixture;
    QTemporaryDir dir;
};

TEST_F(ReplayKillTest, AKilledReplayStartedAgainBooksEverySaleOnce) {
    recordSales();
    // The untouched files are saved under .start and put back before each kill, so every attempt
    // replays the same three waiting sales.
    copyFiles(QString(), QStringLiteral(".start"));
    ASSERT_TRUE(replayKilledBefore(0));
    const QStringList whole = summary();
    EXPECT_EQ(whole, (QStringList{"3", "3", "3", "1033", "3", "44", "3", "3", "3", "0"}));

    int killed = 0;
    // n rises until a replay runs to its end unkilled, which ends the loop; each killed run must
    // be followed by a full replay giving the same summary. At least 20 kills show the kills
    // reached well into the replay.
    for (int n = 1; n < 400; ++n) {
        copyFiles(QStringLiteral(".start"), QString());
        if (replayKilledBefore(n)) {
            break;
        }
        ++killed;
        ASSERT_TRUE(replayKilledBefore(0)) << "the replay after the kill at statement " << n;
        EXPECT_EQ(summary(), whole) << "killed before statement " << n;
    }
    EXPECT_GE(killed, 20);
}

}  // namespace
