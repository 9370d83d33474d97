/*
 * Tests ReceiptReprint, which lists one station's completed sales for a day and rebuilds their
 * receipts from an OfflineTill journal or from the server's stored rows. It writes a 日志 row for
 * each reprint. The fixture stores the receipt's heading and footer settings and operator 7.
 * completed() books a sale on the server under a station-07 number through TillClock and
 * SaleBooking. openTill() and soldIntoJournal() record a sale into the till's journal instead. The
 * last test throws on statements naming 销售主 or 日志, to check the fallback to the journal and the
 * till's own log.
 */
#include "saledocument/receiptreprint.h"

#include "data/database.h"
#include "data/dberror.h"
#include "documents/receiptfile.h"
#include "documents/salebooking.h"
#include "offline/offlinetill.h"
#include "offline/tillclock.h"
#include "platform/numbers.h"
#include "settings/possettings.h"
#include "support/recordinglog.h"
#include "support/salebench.h"

#include <QDateTime>

namespace {

// Name, number and computer of the cashier doing the reprint; they come back as 操作员, 工号 and 操作电脑名
// of the logged row.
const ReprintBy kBy{QStringLiteral("收银员乙"), QStringLiteral("8"), QStringLiteral("till-1")};
constexpr int kStation = 7;

// A fixed day at whole minutes, so the expected times and number strings do not depend on the
// clock.
QDateTime at(int hour, int minute) {
    return QDateTime(QDate(2024, 1, 5), QTime(hour, minute, 0));
}

// The pattern has 21 characters: POS, 14 underscores, 07 and two more underscores. It therefore
// matches only numbers of a TillClock code's length that carry 07 in those positions. With no
// station the pattern is just POS%.
TEST(ReceiptReprintPattern, MatchesTheTillsOwnNumbersOnly) {
    const QString till = ReceiptReprint::numberPattern(kStation, QStringLiteral("yyyy-MM-dd"));
    EXPECT_EQ(till, QStringLiteral("POS______________07__"));
    const TillClock clock(kStation, QStringLiteral("yyyy-MM-dd"));
    EXPECT_EQ(clock.code(QStringLiteral("POS"), {at(9, 5), 3}).size(), till.size());
    EXPECT_EQ(ReceiptReprint::numberPattern(std::nullopt, QStringLiteral("yyyy-MM-dd")),
              QStringLiteral("POS%"));
}

class ReceiptReprintTest : public SaleBenchTest {
protected:
    void SetUp() override {
        SaleBenchTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        // These settings give the printed heading and footer checked below; the empty second title
        // prints as an empty line.
        bench->writeSetting(QStringLiteral("销售单脚注2"), QStringLiteral("演示商店"));
        bench->writeSetting(QStringLiteral("销售单标题1"), QStringLiteral("欢迎光临"));
        bench->writeSetting(QStringLiteral("销售单标题2"), QString());
        bench->writeSetting(QStringLiteral("销售单脚注1"), QStringLiteral("谢谢惠顾"));
        // Operator 7's name on the stored sale is what the receipt turns back into "收银员:7".
        bench->db().write(
            QStringLiteral("insert into 权限密码 (工号,姓名,密码) values ('7','收银员甲','')"));
    }

    // With no journal, only the server's rows are read. The pattern limits the reprint to station
    // 07's numbers in this station's short date format.
    ReceiptReprint reprint(OfflineTill* journal = nullptr) {
        return ReceiptReprint(
            bench->db(), journal,
            ReceiptReprint::numberPattern(kStation, bench->station().shortDateFormat));
    }
    // A completed sale stored on the server under a number of station 07 made at `time`.
    QString completed(const QDateTime& time, const QList<QStringList>& lines) {
        SaleRecord sale = SaleBench::newSale();
        sale.header.number = TillClock(kStation, QStringLiteral("yyyy-MM-dd"))
                                 .code(QStringLiteral("POS"), {time, 0});
        sale.header.started = time;
        SaleBench::setLines(sale, lines);
        // The total is the sum of column 5, the line amounts, so the stored header agrees with its
        // lines.
        sale.total = 0;
        for (const QStringList& line : lines) {
            sale.total += line.value(5).toDouble();
        }
        // The sale is booked as paid in cash at `time`, which makes it completed and open to
        // reprinting.
        SaleBooking(bench->db(), bench->station()).book(sale, SaleBench::cash(sale), time);
        return sale.header.number;
    }
    // The till's journal, beside the account set, and a sale started at 14:30 under one of its
    // numbers, sold at 14:31 into it.
    void openTill() {
        till = std::make_unique<OfflineTill>(kStation, bench->station(), nullptr);
        QString error;
        // The helper returns void so that ASSERT can stop it; the test goes on without a journal.
        ASSERT_TRUE(till->open(&error)) << error.toStdString();
    }
    SaleRecord soldIntoJournal(const QList<QStringList>& lines, double total,
                               const MemberState& member = {}) {
        SaleRecord sale = SaleBench::newSale();
        sale.header.started = at(14, 30);
        sale.header.number = till->newNumber(sale.header.started);
        sale.header.member = member;
        SaleBench::setLines(sale, lines);
        sale.total = total;
        // Sold one minute after it started; the listings show the start time, 14:30.
        till->record(sale, SaleBench::cash(sale), at(14, 31));
        return sale;
    }
    // Only rows whose 操作内容 begins with 重印 are read, so other 日志 rows do not count.
    QList<QStringList> reprintLog() {
        return bench->rows(
            QStringLiteral("select 操作内容,操作员,工号,操作电脑名,性质 from 日志"
                           " where 操作内容 like '重印%'"));
    }

    std::unique_ptr<OfflineTill> till;
};

// The journal holds the sale as the till sold it; once the server has it, its rows give the
// same receipt: eleven lines in their order (the stored 序号 is text), the member's discount
// from the card's level, the operator's number from the name.
TEST_P(ReceiptReprintTest, TheJournalsSaleAndTheServersRowsReprintTheSameReceipt) {
    bench->db().write(
        QStringLiteral("insert into 会员活动 (会员类型,折扣) values ('金卡折扣',0.9)"));
    openTill();
    QList<QStringList> lines;
    double total = 0;
    // Each line is row × 5.50 × 0.90 = 4.95 × row, so the total is 4.95 × 66 = 326.7.
    for (int row = 1; row <= 11; ++row) {
        const double amount = 4.95 * row;
        lines << QStringList{"P02",  "个",   QString::number(row),
                             "0.90", "5.50", QString::number(amount, 'f', 2),
                             "面包", ""};
        total += amount;
    }
    const SaleRecord sale = soldIntoJournal(
        lines, total,
        {true, QStringLiteral("8001"), QStringLiteral("张三"), QStringLiteral("金卡"), 0.9});

    ReceiptReprint fromJournal = reprint(till.get());
    EXPECT_EQ(fromJournal.todaysSales(at(15, 0)),
              (QList<CompletedSaleListing>{
                  {sale.header.number, "2024-01-05 14:30:00", num::round(sale.total, 2), true}}));
    const auto journalReceipt = fromJournal.receipt(sale.header.number);
    ASSERT_TRUE(journalReceipt);

    const JournalEntry entry = till->waitingSales().value(0);
    // Books the journal's waiting entry, so the server now holds the same sale the journal holds.
    SaleBooking(bench->db(), bench->station()).book(entry.sale, entry.request, entry.soldAt);
    ReceiptReprint fromServer = reprint(nullptr);
    const auto serverReceipt = fromServer.receipt(sale.header.number);
    ASSERT_TRUE(serverReceipt);
    EXPECT_EQ(fromServer.todaysSales(at(15, 0)),
              (QList<CompletedSaleListing>{
                  {sale.header.number, "2024-01-05 14:30:00", num::round(sale.total, 2), false}}));
    // Held by both the journal and the server, the sale is still listed a single time.
    EXPECT_EQ(reprint(till.get()).todaysSales(at(15, 0)).size(), 1) << "listed once";

    const QString folder = bench->station().accountSetFolder;
    const auto journalPrint = ReceiptReprint::printed(*journalReceipt, folder, at(16, 2));
    const auto serverPrint = ReceiptReprint::printed(*serverReceipt, folder, at(16, 2));
    EXPECT_EQ(serverPrint.body, journalPrint.body);
    EXPECT_EQ(serverPrint.note, journalPrint.note);
    // The sale's number as a barcode between the totals and the footer, as at the sale.
    EXPECT_EQ(journalPrint.barcode, sale.header.number);
    EXPECT_EQ(serverPrint.barcode, sale.header.number);
    // The heading (10 lines with the mark), 11 items, the totals (2); the footer (6).
    ASSERT_EQ(journalPrint.body.size(), 10 + 11 + 2);
    ASSERT_EQ(journalPrint.note.size(), 6);
    const QStringList printed = journalPrint.body + journalPrint.note;
    EXPECT_EQ(printed.mid(0, 10),
              (QStringList{"            演示商店", "欢迎光临", "", "重印 2024-01-05 16:02:00",
                           "-------------------------------", "收银员:7         ",
                           "单号:" + sale.header.number.mid(5), "日期:2024-01-05  时间:14:30:00",
                           "-------------------------------", "商品名称    单位  数量 单价 金额"}));
    // Amounts print with one decimal: 4.95 prints as 5.0 and 54.45 as 54.5.
    EXPECT_EQ(printed[10], QStringLiteral("面包        个  1.0 5.50  5.0"));
    EXPECT_EQ(printed[20], QStringLiteral("面包        个 11.0 5.50 54.5"));
    // 326.7 is the total worked out above, and 0.90 is the discount for the card's 金卡 level.
    EXPECT_EQ(printed.mid(22),
              (QStringList{"合计金额:326.7    折扣:0.90", " ", "谢谢惠顾", " ", " ", " ", " "}));
}

TEST_P(ReceiptReprintTest, TodaysListHoldsThisTillsCompletedSalesLatestFirst) {
    const QString first =
        completed(at(9, 0), {{"P02", "个", "1", "1.00", "5.50", "5.50", "面包", ""}});
    const QString second =
        completed(at(10, 0), {{"P02", "个", "2", "1.00", "5.50", "11.00", "面包", ""}});
    // Yesterday's sale falls outside the day and is not listed.
    completed(at(11, 0).addDays(-1), {{"P02", "个", "1", "1.00", "5.50", "5.50", "面包", ""}});
    // Another till's sale, an open document and a number of the database's own stamp.
    bench->db().write(
        QStringLiteral("insert into 销售主 (单号,金额合计,审核标志,时间,操作员) values "
                       "('POS202401051100000800',3,'1','2024-01-05 11:00:00','收银员甲'),"
                       "('POS202401051200000700',4,'0','2024-01-05 12:00:00','收银员甲'),"
                       "('POS20240105130000',5,'1','2024-01-05 13:00:00','收银员甲')"));
    // Latest first. Of the rows inserted directly, the one ending 0800 carries station 08, the one
    // ending 0700 is still open with flag '0', and the 17-character one is too short for the
    // pattern.
    EXPECT_EQ(reprint().todaysSales(at(18, 0)),
              (QList<CompletedSaleListing>{{second, "2024-01-05 10:00:00", 11, false},
                                           {first, "2024-01-05 09:00:00", 5.5, false}}));
}

TEST_P(ReceiptReprintTest, OnlyACompletedSaleIsReprintedAndEachReprintIsLogged) {
    const QString sold =
        completed(at(9, 0), {{"P02", "个", "1", "1.00", "5.50", "5.50", "面包", ""}});
    bench->db().write(
        QStringLiteral("insert into 销售主 (单号,金额合计,审核标志,时间,操作员) values "
                       "('POS202401051200000700',4,'0','2024-01-05 12:00:00','收银员甲')"));
    ReceiptReprint reprints = reprint();
    // An open document and a number never stored get the same refusal.
    for (const QString& number :
         {QStringLiteral("POS202401051200000700"), QStringLiteral("POS202401051300000700")}) {
        QString refusal;
        EXPECT_FALSE(reprints.reprint(number, kBy, at(18, 0), &refusal)) << number.toStdString();
        EXPECT_EQ(refusal, QStringLiteral("单据 %1 没有完成收款，不能重印小票。").arg(number));
    }
    // A refused reprint writes nothing to 日志.
    EXPECT_TRUE(reprintLog().isEmpty());

    QString refusal;
    const auto receipt = reprints.reprint(sold, kBy, at(18, 0), &refusal);
    ASSERT_TRUE(receipt);
    EXPECT_EQ(receipt->number, sold);
    EXPECT_EQ(
        reprintLog(),
        (QList<QStringList>{{"重印小票,单据号为:" + sold, "收银员乙", "8", "till-1", "重要"}}));
}

// While the server cannot be reached the journal's sales are listed and reprinted; the log row
// that cannot reach the server is kept in the till's own log.
namespace lost {
// Every statement naming 销售主 or 日志 fails as a lost connection, which cuts off both the sale rows
// and the operation log.
void serverGone(const QString& sql) {
    if (sql.contains(QStringLiteral("销售主")) || sql.contains(QStringLiteral("日志"))) {
        throw DbError(QStringLiteral("server closed the connection unexpectedly"),
                      DbError::Kind::ConnectionLost);
    }
}
}  // namespace lost

TEST_P(ReceiptReprintTest, WithoutTheServerTheJournalsSalesAreReprinted) {
    openTill();
    const SaleRecord sale =
        soldIntoJournal({{"P02", "个", "2", "1.00", "5.50", "11.00", "面包", ""}}, 11);

    RecordingLog log;
    ReceiptReprint reprints = reprint(till.get());
    // The hook is removed before the checks, because reprintLog() itself reads 日志.
    Database::setStatementHook(lost::serverGone);
    const QList<CompletedSaleListing> listed = reprints.todaysSales(at(15, 0));
    QString refusal;
    const auto receipt = reprints.reprint(sale.header.number, kBy, at(15, 1), &refusal);
    // A sale the journal no longer holds is on the server: out of reach, it is not "not
    // completed".
    EXPECT_THROW(reprints.receipt(QStringLiteral("POS202401051200000700")), DbError);
    Database::setStatementHook(nullptr);

    // The failed statements leave the reprint marked as not having reached the server.
    EXPECT_FALSE(reprints.serverReached());
    EXPECT_EQ(listed,
              (QList<CompletedSaleListing>{{sale.header.number, "2024-01-05 14:30:00", 11, true}}));
    ASSERT_TRUE(receipt) << refusal.toStdString();
    EXPECT_EQ(receipt->items.size(), 1);
    // The reprint is still recorded in the till's own info log, which notes that the operation log
    // was not reached.
    EXPECT_TRUE(log.infos().join(u'\n').contains(
        QStringLiteral("reprint: reprinted %1 by 8 收银员乙 (operation log not reached")
            .arg(sale.header.number)))
        << log.infos().join(u'\n').toStdString();
    EXPECT_TRUE(reprintLog().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, ReceiptReprintTest, kAllEngines, engineName);

}  // namespace
