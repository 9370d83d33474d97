/*
 * Checks that saving or completing a sale leaves either the starting database or the whole result
 * when the process dies partway through. Each run forks a child that opens the SQLite file,
 * installs a statement hook that raises SIGKILL before its nth statement, and runs the operation.
 * Before each run the parent restores the starting file and deletes the WAL and SHM side files.
 * After each run it snapshots every table the sale touches. It raises n until a child finishes,
 * then requires every crash snapshot to match the starting snapshot or the finished one.
 */
#include "support/salebench.h"

#include "data/database.h"
#include "documents/completedsale.h"
#include "salemodel/salelines.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <functional>

namespace {

// The child process dies, as if the power went, just before its nth statement.
int statementsToLive = 0;

// The statement text is ignored; only the count matters. With statementsToLive = 3, the first call
// leaves 2, the second 1, and the third reaches 0 and kills the process before that third
// statement runs. At 0 the guard keeps the hook from ever firing.
void dieAtCountedStatement(const QString&) {
    if (statementsToLive > 0 && --statementsToLive == 0) {
        raise(SIGKILL);
    }
}

using Operation = std::function<void(Database&, const DocumentStation&)>;

// The order of this list fixes the order of the snapshot. 门店仓库 is quoted here because it is
// spliced into a select as written.
const QStringList kTables = {
    "销售主", "销售子", "日志",  "现金明细表",   "银行帐户表", "会员",      "\"门店仓库\"",
    "库存",   "库存2",  "库存3", "销售应收款表", "销售收款表", "客户订单主"};

class CrashSafetyTest : public ::testing::Test {
protected:
    CrashSafetyTest() : fixture(Engine::Sqlite) {
        // The 500 is set above the 151 total that saleHeader gives the sale.
        fixture.seed(SaleBench::shopSql());
        // The card pays for the whole sale.
        fixture.seed(QStringLiteral("UPDATE 会员 SET 购物目的 = 500 WHERE 卡号 = '8001';"));
    }

    // The .start copy and the -wal and -shm side files are all named from this path.
    QString file() const { return fixture.demoFolder() + QStringLiteral("SMDT.db"); }

    // Every row of every table the sale touches, as text, in a fixed order.
    QStringList snapshot() {
        auto db = fixture.openBusinessDatabase();
        QStringList rows;
        for (const QString& table : kTables) {
            QSqlQuery query = db->exec(QStringLiteral("select * from %1").arg(table));
            QStringList tableRows;
            while (query.next()) {
                QStringList values;
                for (int i = 0; i < query.record().count(); ++i) {
                    values << query.value(i).toString();
                }
                tableRows << table + QStringLiteral(": ") + values.join(QLatin1Char('|'));
            }
            // The selects have no order by, so each table's rows are sorted before they are
            // compared. Tables stay in kTables order.
            tableRows.sort();
            rows << tableRows;
        }
        return rows;
    }

    void keepAsStart() {
        // QFile::copy does not overwrite an existing file, so an old copy must be removed first.
        QFile::remove(file() + QStringLiteral(".start"));
        ASSERT_TRUE(QFile::copy(file(), file() + QStringLiteral(".start")));
    }

    void backToStart() {
        // A killed child can leave a write-ahead log and shared-memory file behind. Deleting them
        // keeps the crashed run's log from being applied to the restored copy.
        for (const char* suffix : {"", "-wal", "-shm"}) {
            QFile::remove(file() + QLatin1String(suffix));
        }
        ASSERT_TRUE(QFile::copy(file() + QStringLiteral(".start"), file()));
    }

    // Runs the operation in a child that is killed before statement n; true when the child
    // got through all its statements first.
    bool runKilledBefore(int n, const Operation& operation) {
        const DocumentStation station = SaleBench::station(fixture);
        const QString path = file();
        const pid_t pid = fork();
        // The child reports a failed open with exit code 3, a thrown operation with 2 and a
        // finished operation with 0. It uses _exit so the parent's test state is not torn down in
        // the child.
        if (pid == 0) {
            QString error;
            auto db = Database::openSqlite(path, &error);
            if (!db) {
                _exit(3);
            }
            // The counter is set after the open and just before the hook, so only the operation's
            // statements are counted.
            statementsToLive = n;
            Database::setStatementHook(dieAtCountedStatement);
            try {
                operation(*db, station);
            } catch (...) {
                _exit(2);
            }
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        // Only a SIGKILL counts as a planned crash. Any other signal, or a nonzero exit, fails an
        // expectation that the caller checks through HasFailure.
        if (WIFSIGNALED(status)) {
            EXPECT_EQ(WTERMSIG(status), SIGKILL);
            return false;
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        return true;
    }

    // Kills the operation at each of its statements in turn, from the same starting database,
    // and checks that every crash left either the starting state or the whole result.
    void expectBeforeOrWhole(const Operation& operation) {
        keepAsStart();
        const QStringList before = snapshot();
        QList<QStringList> crashed;
        QStringList whole;
        // n = 1 kills before the very first statement. If no run finishes within 1000 tries, whole
        // stays empty and the check after the loop fails.
        for (int n = 1; n < 1000; ++n) {
            backToStart();
            const bool finished = runKilledBefore(n, operation);
            if (HasFailure()) {
                return;
            }
            if (finished) {
                whole = snapshot();
                break;
            }
            crashed << snapshot();
        }
        ASSERT_FALSE(whole.isEmpty());
        // These checks keep the test from passing vacuously: the operation must change something
        // and must have at least five crash points.
        ASSERT_NE(whole, before);
        ASSERT_GE(crashed.size(), 5);
        for (int i = 0; i < crashed.size(); ++i) {
            // Entry i was killed before statement i + 1.
            EXPECT_TRUE(crashed[i] == before || crashed[i] == whole)
                << "killed before statement " << i + 1 << ":\n"
                << crashed[i].join(QLatin1Char('\n')).toStdString();
        }
    }

    ProgramFolderFixture fixture;
};

// Columns follow SaleBench::addLine: code, unit, quantity, a fourth value, price, amount, name and
// remark. The seed marks P40 as 淘汰否 '是'.
const QList<QStringList> kSale = {{"P20", "件", "2", "1.00", "72.00", "144.00", "可乐", ""},
                                  {"P40", "个", "1", "1.00", "2.00", "2.00", "旧货", ""},
                                  {"P01", "瓶", "2", "1.00", "3.50", "7.00", "矿泉水", ""}};

SaleRecord saleHeader() {
    SaleRecord sale = SaleBench::newSale();
    // 151 is 144.00 + 7.00. The 2.00 of the P40 line is not added.
    sale.total = 151;
    sale.header.member.cardNo = QStringLiteral("8001");
    sale.header.member.name = QStringLiteral("张三");
    return sale;
}

// With reopened set, the save rewrites the document already stored under the header's number.
void saveSale(Database& db, const DocumentStation& station, bool reopened,
              const QList<QStringList>& rows) {
    SaleRecord sale = saleHeader();
    sale.reopened = reopened;
    SaleBench::setLines(sale, rows);
    SaleDocumentWriter(db, station).SaveSaleDocument(sale, SaleBench::now());
}

// This runs in the parent, before any fork, so the operations in the forked children start from a
// database that already holds kSale.
void storeSale(ProgramFolderFixture& fixture) {
    auto db = fixture.openBusinessDatabase();
    saveSale(*db, SaleBench::station(fixture), false, kSale);
}

TEST_F(CrashSafetyTest, SaveOfANewDocumentIsWholeOrAbsent) {
    expectBeforeOrWhole(
        [](Database& db, const DocumentStation& station) { saveSale(db, station, false, kSale); });
}

// The reopened save replaces the three stored lines with a single bread line. A crash must never
// leave the document with no lines.
TEST_F(CrashSafetyTest, SaveOfAReopenedDocumentNeverLosesTheStoredOne) {
    storeSale(fixture);
    expectBeforeOrWhole([](Database& db, const DocumentStation& station) {
        saveSale(db, station, true, {{"P02", "个", "3", "1.00", "5.50", "16.50", "面包", ""}});
    });
}

// Completion is settled by card 8001 through a cash-built request, so card, stock and ledger
// tables all change in one operation.
TEST_F(CrashSafetyTest, CompletedSaleIsWholeOrAbsent) {
    storeSale(fixture);
    expectBeforeOrWhole([](Database& db, const DocumentStation& station) {
        SaleRecord sale = saleHeader();
        SaleBench::setLines(sale, kSale);
        SettlementRequest request = SaleBench::cash(sale);
        request.cardPayment = true;
        request.cardNo = sale.header.member.cardNo;
        CompletedSale(db, station.shortDateFormat).complete(sale, request, SaleBench::now());
    });
}

}  // namespace
