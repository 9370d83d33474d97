/*
 * Reads the tills' logs and journals and compares them with the server's tables; each check adds
 * one ok or FAIL line through report(), which also counts failures for passed(). checkSales() must
 * run first: it calls readLogs(), which fills the counts and the begun, completed, refused and
 * card numbers that checkExactlyOnce() relies on, and it sets m_summary, which later checks append
 * to. runAll() keeps that order. Amounts are compared within half a cent by same().
 */
#include "stresschecks.h"

#include "data/database.h"
#include "offline/salejournal.h"
#include "stressshop.h"
#include "tillevents.h"
#include "tilllog.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>

namespace {

// Two amounts count as the same when they differ by less than this: 10.003 and 10.00 match, while
// 10.01 and 10.00 do not.
constexpr double kCent = 0.005;
// Counts the approved 销售主 rows holding one number; for a refused sale any count above zero means
// it was booked anyway.
const QString kApprovedByNumber =
    QStringLiteral("select count(*) from 销售主 where 单号=? and 审核标志='1'");

bool same(double a, double b) {
    return std::fabs(a - b) < kCent;
}

}  // namespace

StressChecks::StressChecks(Database& db, QStringList tillLogs, QStringList journals)
    : m_db(db), m_logs(std::move(tillLogs)), m_journals(std::move(journals)) {}

void StressChecks::runAll() {
    checkSales();
    checkExactlyOnce();
    checkWholeDocuments();
    checkDuplicates();
    checkStock();
    checkAccount();
    checkJournalBalances();
    checkCards();
}

// Every line starts with a six-character tag so the texts line up; each not-ok line adds one
// failure, and passed() needs none.
void StressChecks::report(bool ok, const QString& text) {
    m_lines << (ok ? QStringLiteral("ok    ") : QStringLiteral("FAIL  ")) + text;
    m_failures += ok ? 0 : 1;
}

// Each result row becomes a list of its column values in column order; a query with no rows gives
// an empty list.
QList<QVariantList> StressChecks::rows(const QString& sql, const QVariantList& params) {
    QSqlQuery query = m_db.exec(sql, params);
    QList<QVariantList> result;
    while (query.next()) {
        QVariantList row;
        for (int i = 0; i < query.record().count(); ++i) {
            row << query.value(i);
        }
        result << row;
    }
    return result;
}

// When scalar() gives no value the result is 0, so a missing row reads like a zero count or sum.
double StressChecks::number(const QString& sql, const QVariantList& params) {
    const auto value = m_db.scalar(sql, params);
    return value ? value->toDouble() : 0.0;
}

void StressChecks::readLogs() {
    for (const QString& log : m_logs) {
        for (const TillLog::Entry& entry : TillLog::read(log)) {
            // Sale ids are counted per log, so the key joins the log path with the id; a refusal
            // then finds the number that its own till's begin entry recorded.
            const QString key = log + QLatin1Char(':') + QString::number(entry.sale);
            switch (entry.kind.unicode()) {
                case 'B':
                    ++m_sales.begun;
                    // The largest lead in any begin entry; checkSales() fails the run when it
                    // exceeds 1.
                    m_sales.mostLead =
                        std::max(m_sales.mostLead, entry.fields.value(3).toLongLong());
                    m_beganNumber.insert(key, entry.fields.value(0));
                    // A non-empty third field marks a sale paid by card. Such sales are not
                    // expected in a journal, and checkExactlyOnce() tallies them from the logs
                    // instead.
                    if (!entry.fields.value(2).isEmpty()) {
                        m_cardNumbers.insert(entry.fields.value(0));
                    }
                    break;
                case 'D':
                    ++m_sales.completed;
                    // A completion carries the sale's number and its receipt code, which
                    // checkExactlyOnce() looks up on the server.
                    m_completed.append({entry.fields.value(0), entry.fields.value(1)});
                    break;
                case 'R':
                    ++m_sales.refused;
                    // A refusal with no begin entry under its key adds an empty number.
                    m_refusedNumbers << m_beganNumber.value(key);
                    break;
                case 'F':
                    ++m_sales.failed;
                    // Only the first three failures are kept, each cut to 160 characters, so the
                    // report line stays short.
                    if (m_sales.failures.size() < 3) {
                        m_sales.failures << entry.fields.join(QLatin1Char(' ')).left(160);
                    }
                    break;
                case 'Y':
                    ++m_sales.retried;
                    break;
                default:
                    break;
            }
        }
    }
}

void StressChecks::checkSales() {
    readLogs();
    const SaleCounts& c = m_sales;
    int refusedBooked = 0;
    for (const QString& refusedNumber : m_refusedNumbers) {
        // A refusal must leave nothing on the server; each refused number that still has an
        // approved document counts as booked.
        refusedBooked += number(kApprovedByNumber, {refusedNumber}) == 0 ? 0 : 1;
    }
    // Sales begun but neither completed, refused nor failed are the ones a kill cut short: 100
    // begun, 90 completed, 5 refused and 1 failed leaves 4. Only a failure or a booked refusal
    // fails this line.
    report(
        c.failed == 0 && refusedBooked == 0,
        QStringLiteral("sales: %1 begun, %2 completed, %3 refused cleanly (card balance), %4 "
                       "cut short by a kill, %5 failed; %6 steps tried again; %7 refused "
                       "sales booked")
                .arg(c.begun)
                .arg(c.completed)
                .arg(c.refused)
                .arg(c.begun - c.completed - c.refused - c.failed)
                .arg(c.failed)
                .arg(c.retried)
                .arg(refusedBooked) +
            (c.failures.isEmpty() ? QString()
                                  : QStringLiteral(" (") + c.failures.join(QStringLiteral("; ")) +
                                        QLatin1Char(')')));
    // Passes when no begin entry logged a lead above 1.
    report(c.mostLead <= 1,
           QStringLiteral("numbering: numbers at most %1 s ahead of the clock").arg(c.mostLead));
    // This assigns rather than appends, because checkExactlyOnce() and checkJournalBalances()
    // append to it afterwards.
    m_summary = QStringLiteral("%1 completed, %2 refused, %3 failed")
                    .arg(c.completed)
                    .arg(c.refused)
                    .arg(c.failed);
}

// Every sale a till completed, and every sale of its journal, is on the server exactly once,
// by its number and by its receipt code (what identifies a journal entry there); the journals
// hold nothing unbooked; and the server holds no sale that no till sold.
void StressChecks::checkExactlyOnce() {
    // byNumber counts approved 销售主 rows per number and byReceipt counts 现金明细表 rows per 编码; a sale
    // booked once has 1 in both.
    QHash<QString, int> byNumber, byReceipt;
    for (const QVariantList& row : rows(
             QStringLiteral("select 单号,count(*) from 销售主 where 审核标志='1' group by 单号"))) {
        byNumber.insert(row[0].toString(), row[1].toInt());
    }
    for (const QVariantList& row :
         rows(QStringLiteral("select 编码,count(*) from 现金明细表 group by 编码"))) {
        byReceipt.insert(row[0].toString(), row[1].toInt());
    }
    QSet<QString> journalNumbers;
    int journaled = 0, unbooked = 0, unreadable = 0, lost = 0, doubled = 0, foundBooked = 0;
    // A sale is lost when both counts are 0. It is doubled when either count is above 1, or when
    // one is 1 and the other 0: byNumber 1 with byReceipt 0 gives times 1 but not once, so it
    // counts as doubled, not lost.
    const auto tally = [&](const QString& number, const QString& receipt) {
        const int times = std::max(byNumber.value(number), byReceipt.value(receipt));
        const bool once = byNumber.value(number) == 1 && byReceipt.value(receipt) == 1;
        lost += times == 0 ? 1 : 0;
        doubled += times > 1 || (times == 1 && !once) ? 1 : 0;
    };
    for (const QString& file : m_journals) {
        QString error;
        // A journal that cannot be opened fails a line of its own, and the loop goes on with the
        // others.
        const std::unique_ptr<SaleJournal> journal = SaleJournal::open(file, &error);
        if (!journal) {
            report(false, QStringLiteral("journal %1 cannot be read: %2").arg(file, error));
            continue;
        }
        // The till's events file sits beside its journal. Its found-booked lines are summed over
        // all tills and must reach m_expectFound.
        foundBooked += TillEvents::linesHolding(
            QFileInfo(file).dir().filePath(TillEvents::kFileName), TillEvents::kFoundBooked);
        const QList<JournalEntry> booked = journal->entries(JournalEntry::State::Booked);
        // Booked rows that are counted but not returned by entries() are the ones the journal
        // could not turn into entries.
        unreadable += journal->count(JournalEntry::State::Booked) - int(booked.size());
        // Any unbooked entry fails the check, but its number is still recorded so that a server
        // copy of it is not also called unknown.
        for (const SaleJournal::Listed& waiting : journal->unbooked()) {
            ++unbooked;
            journalNumbers.insert(waiting.number);
        }
        for (const JournalEntry& entry : booked) {
            ++journaled;
            journalNumbers.insert(entry.sale.header.number);
            tally(entry.sale.header.number, entry.sale.codes.receipt);
        }
    }
    int completedUnjournaled = 0;
    // Cash sales were tallied above from their journal entries and only need to appear in some
    // journal; card sales have no journal entry and are tallied here from the logs.
    for (const auto& [number, receipt] : m_completed) {
        const bool card = m_cardNumbers.contains(number);
        completedUnjournaled += !card && !journalNumbers.contains(number) ? 1 : 0;
        if (card) {
            tally(number, receipt);
        }
    }
    int unknown = 0, cardsBooked = 0;
    // A number on the server that is in no journal and among no card sales was sold by no till.
    for (auto it = byNumber.cbegin(); it != byNumber.cend(); ++it) {
        cardsBooked += m_cardNumbers.contains(it.key()) ? 1 : 0;
        unknown += journalNumbers.contains(it.key()) || m_cardNumbers.contains(it.key()) ? 0 : 1;
    }
    // Every 销售主 row not approved is an open document, and any one of them fails the check.
    const int open = int(number(QStringLiteral("select count(*) from 销售主 where 审核标志<>'1'")));
    report(
        lost == 0 && doubled == 0 && unbooked == 0 && unreadable == 0 &&
            completedUnjournaled == 0 && unknown == 0 && open == 0 && foundBooked >= m_expectFound,
        QStringLiteral(
            "exactly once: %1 journal entries and %2 card sales on the server; %3 "
            "lost, %4 doubled, %5 left waiting or set aside, %6 journal rows "
            "unreadable, %7 completed cash sales not in a journal, %8 sales no till "
            "sold, %9 open documents; %10 bookings found on the server already "
            "(committed before a kill or a lost answer, marked in the journal after; at least %11 "
            "expected)")
            .arg(journaled)
            .arg(cardsBooked)
            .arg(lost)
            .arg(doubled)
            .arg(unbooked)
            .arg(unreadable)
            .arg(completedUnjournaled)
            .arg(unknown)
            .arg(open)
            .arg(foundBooked)
            .arg(m_expectFound));
    m_summary +=
        QStringLiteral(", %1 lost, %2 doubled, %3 waiting").arg(lost).arg(doubled).arg(unbooked);
}

void StressChecks::checkWholeDocuments() {
    // For each number, the 销售子 rows hold its line count and the sum of its line amounts.
    QHash<QString, QVariantList> lineSums;
    for (const QVariantList& row :
         rows(QStringLiteral("select 单号,count(*),sum(金额) from 销售子 group by 单号"))) {
        lineSums.insert(row[0].toString(), row);
    }
    QHash<QString, int> receivables, receipts;
    for (const QVariantList& row :
         rows(QStringLiteral("select 处理单据,count(*) from 销售应收款表 group by 处理单据"))) {
        receivables.insert(row[0].toString(), row[1].toInt());
    }
    // Counts receipt rows per document and keeps each one's 收款单编码. With two rows the later code is
    // kept, but the count of 2 already makes that document half-written.
    QHash<QString, QString> receiptCode;
    for (const QVariantList& row :
         rows(QStringLiteral("select 处理单号,收款单编码 from 销售收款表"))) {
        receipts[row[0].toString()] += 1;
        receiptCode.insert(row[0].toString(), row[1].toString());
    }
    QSet<QString> journalCodes;
    // The journal codes that an approved document's receipt code must appear in.
    for (const QVariantList& row : rows(QStringLiteral("select 编码 from 现金明细表"))) {
        journalCodes.insert(row[0].toString());
    }
    int half = 0, approved = 0, open = 0;
    QSet<QString> headers;
    QSet<QString> approvedHeaders;
    for (const QVariantList& row :
         rows(QStringLiteral("select 单号,审核标志,金额合计 from 销售主"))) {
        const QString number = row[0].toString();
        headers.insert(number);
        const bool isApproved = row[1].toString() == QStringLiteral("1");
        const QVariantList lines = lineSums.value(number);
        // A document is whole when it has at least one line and its lines sum to its 金额合计 within
        // half a cent.
        bool whole = !lines.isEmpty() && lines[1].toInt() > 0 &&
                     same(lines[2].toDouble(), row[2].toDouble());
        if (isApproved) {
            ++approved;
            approvedHeaders.insert(number);
            // An approved document also needs exactly one receivable row, exactly one receipt row,
            // and a receipt code found among the journal codes; an open document must have neither
            // kind of row.
            whole = whole && receivables.value(number) == 1 && receipts.value(number) == 1 &&
                    journalCodes.contains(receiptCode.value(number));
        } else {
            ++open;
            whole = whole && receivables.value(number) == 0 && receipts.value(number) == 0;
        }
        half += whole ? 0 : 1;
    }
    // Lines need a header of any kind, while receivables and receipts need an approved one; each
    // row whose number fails this is an orphan.
    int orphans = 0;
    for (auto it = lineSums.cbegin(); it != lineSums.cend(); ++it) {
        orphans += headers.contains(it.key()) ? 0 : 1;
    }
    for (auto it = receivables.cbegin(); it != receivables.cend(); ++it) {
        orphans += approvedHeaders.contains(it.key()) ? 0 : 1;
    }
    for (auto it = receipts.cbegin(); it != receipts.cend(); ++it) {
        orphans += approvedHeaders.contains(it.key()) ? 0 : 1;
    }
    const int journalRows = int(number(QStringLiteral("select count(*) from 现金明细表")));
    // Journal rows beyond one per approved document count as orphans: 12 rows for 10 approved
    // documents add 2, and fewer rows add nothing.
    orphans += std::max(0, journalRows - approved);
    report(half == 0 && orphans == 0,
           QStringLiteral("whole documents: %1 approved, %2 open; %3 half-written, %4 rows "
                          "without their document")
               .arg(approved)
               .arg(open)
               .arg(half)
               .arg(orphans));
}

void StressChecks::checkDuplicates() {
    // Each table and column pair must hold unique values; the label names the pair in the report.
    const struct {
        const char* table;
        const char* column;
        const char* what;
    } keys[] = {{"销售主", "单号", "POS numbers"},
                {"现金明细表", "编码", "SK codes in the journal"},
                {"现金明细表", "自动编码", "ZDBM codes"},
                {"销售收款表", "收款单编码", "SK codes of receipts"},
                {"销售应收款表", "应收款编码", "YS codes"}};
    QStringList parts;
    int total = 0;
    for (const auto& key : keys) {
        // Sums n-1 over every value that occurs n>1 times, so a value present three times adds 2;
        // coalesce turns "no duplicates" into 0. Table and column come only from the fixed list
        // above.
        const int repeats = int(number(
            QStringLiteral("select coalesce(sum(n-1),0) from (select count(*) as n from %1 group "
                           "by %2 having count(*)>1) d")
                .arg(QString::fromUtf8(key.table), QString::fromUtf8(key.column))));
        total += repeats;
        parts << QStringLiteral("%1 %2").arg(repeats).arg(QString::fromUtf8(key.what));
    }
    report(total == 0, QStringLiteral("duplicates: ") + parts.join(QStringLiteral(", ")));
}

void StressChecks::checkStock() {
    QHash<QString, double> sold;
    // Quantity sold per product code, counting approved documents only.
    for (const QVariantList& row : rows(QStringLiteral(
             "select 销售子.编码,sum(销售子.数量) from 销售子,销售主 where 销售子.单号=销售主.单号"
             " and 销售主.审核标志='1' group by 销售子.编码"))) {
        sold.insert(row[0].toString(), row[1].toDouble());
    }
    int wrong = 0;
    const QList<StressShop::Product>& products = StressShop::products();
    for (int i = 0; i < products.size(); ++i) {
        const StressShop::Product& p = products[i];
        const double out = sold.value(p.code);
        // Cost is kept in cents: a product at 250 cents with 3 sold must show kStock-3 units worth
        // kStock*2.5-7.5.
        const double cost = double(p.costCents) / 100;
        const double quantity = StressShop::kStock - out;
        const double value = StressShop::kStock * cost - out * cost;
        bool ok = true;
        // All three tables must agree, the quantity within half a cent and the value within a
        // cent; a missing row fails the product.
        for (const QString& sql :
             {QStringLiteral("select 数量,金额 from \"门店仓库\" where 编码=?"),
              QStringLiteral("select 数量,金额 from 库存 where 编码=? and 货位='门店仓库'"),
              QStringLiteral("select 数量,金额 from 库存2 where 编码=?")}) {
            const auto row = m_db.firstRow(sql, {p.code});
            ok = ok && row && same(row->value(0).toDouble(), quantity) &&
                 std::fabs(row->value(1).toDouble() - value) < 0.01;
        }
        // Products placed in the back store must still hold kBackStoreStock there, untouched by
        // sales.
        if (StressShop::inBackStore(i)) {
            ok = ok &&
                 same(number(QStringLiteral("select 数量 from 库存 where 编码=? and 货位='后仓'"),
                             {p.code}),
                      StressShop::kBackStoreStock);
        }
        // The 库存3 rows of a product must sum to minus the quantity sold; a product with no rows
        // sums to 0, which passes only if nothing of it was sold.
        ok = ok &&
             same(number(QStringLiteral("select coalesce(sum(数量),0) from 库存3 where 编码=?"),
                         {p.code}),
                  -out);
        wrong += ok ? 0 : 1;
    }
    report(wrong == 0, QStringLiteral("stock: %1 of %2 products wrong in the warehouse table, "
                                      "库存, 库存2, the back store or 库存3")
                           .arg(wrong)
                           .arg(products.size()));
}

void StressChecks::checkAccount() {
    // The 现金 account's 期未额, the sum of the journal's 借方发生 and the sum of approved 金额合计 must all
    // agree within half a cent; a missing account reads as 0.
    const double balance =
        number(QStringLiteral("select 期未额 from 银行帐户表 where 账户名称='现金'"));
    const double journal =
        number(QStringLiteral("select coalesce(sum(借方发生),0) from 现金明细表"));
    const double sales =
        number(QStringLiteral("select coalesce(sum(金额合计),0) from 销售主 where 审核标志='1'"));
    report(same(balance, journal) && same(journal, sales),
           QStringLiteral("account: balance %1, journal %2, approved sales %3")
               .arg(balance, 0, 'f', 2)
               .arg(journal, 0, 'f', 2)
               .arg(sales, 0, 'f', 2));
}

void StressChecks::checkJournalBalances() {
    // Taken in order of running balance, each row's 余额 must equal the previous row's plus its own
    // 借方发生, starting from 0. Rows (5, 5) then (3, 8) pass, but (3, 9) would not.
    const QList<QVariantList> journal =
        rows(QStringLiteral("select 借方发生,余额 from 现金明细表 order by 余额"));
    int wrong = 0;
    double previous = 0;
    for (const QVariantList& row : journal) {
        const double balance = row[1].toDouble();
        wrong += same(balance, previous + row[0].toDouble()) ? 0 : 1;
        previous = balance;
    }
    report(wrong == 0,
           QStringLiteral("journal balances: %1 of %2 rows wrong").arg(wrong).arg(journal.size()));
    m_summary += QStringLiteral(", %1 wrong journal balances").arg(wrong);
}

void StressChecks::checkCards() {
    int wrong = 0;
    // Starting from the full balance, lowest reports that balance when there are no cards or none
    // went lower.
    double lowest = StressShop::kCardBalance;
    for (const QString& card : StressShop::cards()) {
        const double balance =
            number(QStringLiteral("select 购物目的 from 会员 where 卡号=?"), {card});
        const double paid =
            number(QStringLiteral("select coalesce(sum(金额合计),0) from 销售主 where"
                                  " 发票号=? and 审核标志='1'"),
                   {card});
        lowest = std::min(lowest, balance);
        // A card is right when its 购物目的 equals the starting balance minus its approved sales,
        // matched by 发票号, and it is not half a cent or more below zero: a balance of 100 with 30
        // paid must read 70.
        wrong += same(balance, StressShop::kCardBalance - paid) && balance > -kCent ? 0 : 1;
    }
    report(wrong == 0, QStringLiteral("member cards: %1 of %2 wrong or below zero (lowest %3)")
                           .arg(wrong)
                           .arg(StressShop::cards().size())
                           .arg(lowest, 0, 'f', 2));
}
