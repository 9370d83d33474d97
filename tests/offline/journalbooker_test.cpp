#include "offline/journalbooker.h"

#include "data/database.h"
#include "data/dberror.h"
#include "documents/salebooking.h"
#include "offline/journalreplay.h"
#include "offline/salejournal.h"
#include "support/salebench.h"

#include <QTemporaryDir>

namespace {

// What a booked sale leaves on the server, besides the rows' own codes and moments.
const QString kSummary = QStringLiteral(
    "select (select count(*) from 销售主 where 审核标志='1'),(select count(*) from 销售子),"
    "(select count(*) from 现金明细表),(select max(余额) from 现金明细表),"
    "(select 期未额 from 银行帐户表 where 账户名称='现金'),"
    "(select count(*) from 销售应收款表),(select count(*) from 销售收款表),"
    "(select 数量 from 库存 where 编码='P02')");

class JournalBookerTest : public SaleBenchTest {
protected:
    void SetUp() override {
        SaleBenchTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        QString error;
        journal = SaleJournal::open(dir.filePath(SaleJournal::kFileName), &error);
        ASSERT_TRUE(journal) << error.toStdString();
    }

    // A sale of `count` breads sold at 14:3x on station 07.
    JournalEntry sold(int minute, int count = 1) {
        JournalEntry entry;
        entry.sale = bench->newSale();
        const QString stamp = QStringLiteral("2024010514%1000700").arg(minute, 2, 10, QChar('0'));
        entry.sale.header.number = QStringLiteral("POS") + stamp;
        entry.sale.codes = {QStringLiteral("SK") + stamp, QStringLiteral("ZDBM") + stamp,
                            QStringLiteral("YS") + stamp};
        SaleBench::setLines(entry.sale, {{"P02", "个", QString::number(count), "1.00", "5.50",
                                          QString::number(5.5 * count), "面包", ""}});
        entry.sale.total = 5.5 * count;
        entry.request = SaleBench::cash(entry.sale);
        entry.soldAt = QDateTime(QDate(2024, 1, 5), QTime(14, minute, 30));
        return entry;
    }
    void record(const JournalEntry& entry) { journal->record(entry, TillClock::Stamp{}); }
    JournalReplay::Round replay() {
        JournalBooker booker(bench->db(), bench->station());
        return JournalReplay::run(*journal, booker);
    }
    QStringList summary() { return bench->rows(kSummary).value(0); }

    QTemporaryDir dir;
    std::unique_ptr<SaleJournal> journal;
};

TEST_P(JournalBookerTest, AJournaledSaleIsBookedAsTheTillWouldHaveBookedItThenAndThere) {
    const JournalEntry entry = sold(31, 2);
    record(entry);
    EXPECT_EQ(replay().booked, 1);

    EXPECT_EQ(journal->count(JournalEntry::State::Booked), 1);
    EXPECT_EQ(bench->header(entry.sale.header.number).value(0).mid(8, 2),
              (QStringList{"2024-01-05", "2024-01-05 14:30:25"}));
    EXPECT_EQ(
        bench->rows(QStringLiteral("select 编码,自动编码,日期,借方发生,余额 from 现金明细表")),
        (QList<QStringList>{
            {entry.sale.codes.receipt, entry.sale.codes.journal, "2024-01-05", "11", "1011"}}));
    EXPECT_EQ(bench->rows(QStringLiteral("select 应收款编码,发生日期 from 销售应收款表")),
              (QList<QStringList>{{entry.sale.codes.receivable, "2024-01-05"}}));
    EXPECT_EQ(bench->rows(QStringLiteral("select 日期,时间 from 日志")),
              (QList<QStringList>{{"2024-01-05", "14:31:30"}}))
        << "the operation log carries the moment of the sale";
    EXPECT_EQ(summary(), (QStringList{"1", "1", "1", "1011", "1011", "1", "1", "48"}));
}

// A refund (two breads brought back without a receipt) goes the journal's road like any cash
// sale: on the server the stock comes back in, the cash account and the journal's running
// balance fall by the amount paid out, the receivable and the cash receipt are negative.
TEST_P(JournalBookerTest, AJournaledRefundIsBookedWithItsAmountsNegative) {
    JournalEntry entry = sold(32);
    SaleBench::setLines(entry.sale, {{"P02", "个", "-2", "1.00", "5.50", "-11", "面包", ""}});
    entry.sale.total = -11;
    entry.request = SaleBench::cash(entry.sale);
    record(entry);
    EXPECT_EQ(replay().booked, 1);

    EXPECT_EQ(journal->count(JournalEntry::State::Booked), 1);
    EXPECT_EQ(bench->rows(QStringLiteral("select 借方发生,余额 from 现金明细表")),
              (QList<QStringList>{{"-11", "989"}}));
    EXPECT_EQ(bench->rows(QStringLiteral("select 应收款,已收款,欠款 from 销售应收款表")),
              (QList<QStringList>{{"-11", "-11", "0"}}));
    EXPECT_EQ(bench->rows(QStringLiteral("select 收款金额,收款方式 from 销售收款表")),
              (QList<QStringList>{{"-11", "现金"}}));
    EXPECT_EQ(bench->rows(QStringLiteral("select 数量,金额 from 库存3")),
              (QList<QStringList>{{"2", "6"}}));
    EXPECT_EQ(summary(), (QStringList{"1", "1", "1", "989", "989", "1", "1", "52"}));
}

TEST_P(JournalBookerTest, ASaleTheServerHasAlreadyIsNotBookedAgain) {
    const JournalEntry entry = sold(31);
    // The server committed, then the till went down before its journal said so.
    SaleBooking(bench->db(), bench->station()).book(entry.sale, entry.request, entry.soldAt);
    record(entry);
    const QStringList once = summary();
    JournalBooker booker(bench->db(), bench->station());
    const JournalBooker::Outcome outcome = booker.book(entry);
    EXPECT_EQ(outcome.result, JournalBooker::Result::Booked);
    EXPECT_TRUE(outcome.foundBooked);
    EXPECT_EQ(replay().booked, 1);
    EXPECT_EQ(summary(), once);
    EXPECT_EQ(journal->count(JournalEntry::State::Waiting), 0);
}

TEST_P(JournalBookerTest, ASaleRefusedForGoodIsSetAsideAndTheNextOnesFollow) {
    JournalEntry gone = sold(31);
    SaleBench::setLines(gone.sale, {{"P99", "个", "1", "1.00", "5.50", "5.50", "停产品", ""}});
    record(sold(30));
    record(gone);
    record(sold(32));
    const JournalReplay::Round round = replay();
    EXPECT_EQ(round.booked, 2);
    EXPECT_EQ(round.setAside, 1);
    const QList<JournalEntry> aside = journal->entries(JournalEntry::State::SetAside);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(aside[0].sale.header.number, gone.sale.header.number);
    EXPECT_TRUE(aside[0].reason.contains(QStringLiteral("P99"))) << aside[0].reason.toStdString();
    EXPECT_TRUE(bench->header(gone.sale.header.number).isEmpty()) << "nothing of it is stored";
}

// A server that goes away mid-way: the sale stays waiting with the reason, and the later ones
// wait behind it, so the server gets them in the order they were sold.
namespace lost {
QString at;
DbError::Kind kind = DbError::Kind::ConnectionLost;
void loseConnectionAt(const QString& sql) {
    if (!at.isEmpty() && sql.contains(at)) {
        throw DbError(QStringLiteral("server closed the connection unexpectedly"), kind);
    }
}
}  // namespace lost

TEST_P(JournalBookerTest, ALostServerKeepsTheSalesWaitingInTheirOrder) {
    record(sold(30));
    record(sold(31));
    lost::at = QStringLiteral("insert into 现金明细表");
    Database::setStatementHook(lost::loseConnectionAt);
    const JournalReplay::Round round = replay();
    Database::setStatementHook(nullptr);
    EXPECT_TRUE(round.serverLost);
    EXPECT_EQ(round.booked, 0);
    EXPECT_EQ(journal->count(JournalEntry::State::Waiting), 2);
    EXPECT_EQ(journal->nextWaiting()->attempts, 1);
    EXPECT_EQ(bench->rows(QStringLiteral("select count(*) from 销售主")).value(0).value(0), "0");

    EXPECT_EQ(replay().booked, 2);
    EXPECT_EQ(summary().value(0), "2");
}

// A failure that is not the server refusing this sale (the server lost, busy, its disk full, the
// till's password or database turned away) keeps the sale waiting: setting it aside would set
// aside every sale of the journal in turn. A refused statement sets it aside.
TEST_P(JournalBookerTest, OnlyTheServerRefusingTheSaleItselfSetsItAside) {
    const struct {
        DbError::Kind kind;
        JournalBooker::Result result;
    } cases[] = {
        {DbError::Kind::ConnectionLost, JournalBooker::Result::TryAgainLater},
        {DbError::Kind::CommitUnknown, JournalBooker::Result::TryAgainLater},
        {DbError::Kind::Busy, JournalBooker::Result::TryAgainLater},
        {DbError::Kind::Conflict, JournalBooker::Result::TryAgainLater},
        {DbError::Kind::DiskFull, JournalBooker::Result::TryAgainLater},
        {DbError::Kind::PasswordRefused, JournalBooker::Result::TryAgainLater},
        {DbError::Kind::DatabaseMissing, JournalBooker::Result::TryAgainLater},
        {DbError::Kind::Refused, JournalBooker::Result::SetAside},
    };
    const JournalEntry entry = sold(31);
    JournalBooker booker(bench->db(), bench->station());
    lost::at = QStringLiteral("insert into 现金明细表");
    Database::setStatementHook(lost::loseConnectionAt);
    for (const auto& c : cases) {
        lost::kind = c.kind;
        EXPECT_EQ(booker.book(entry).result, c.result) << int(c.kind);
    }
    Database::setStatementHook(nullptr);
    lost::kind = DbError::Kind::ConnectionLost;
    EXPECT_EQ(booker.book(entry).result, JournalBooker::Result::Booked);
    EXPECT_EQ(summary().value(0), "1");
}

INSTANTIATE_TEST_SUITE_P(Engines, JournalBookerTest, kAllEngines, engineName);

}  // namespace
