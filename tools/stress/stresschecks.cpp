#include "stresschecks.h"

#include "data/database.h"
#include "stressshop.h"
#include "tilllog.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>

namespace {

constexpr double kCent = 0.005;

bool same(double a, double b) {
    return std::fabs(a - b) < kCent;
}

}  // namespace

StressChecks::StressChecks(Database& db, QStringList tillLogs)
    : m_db(db), m_logs(std::move(tillLogs)) {}

void StressChecks::runAll() {
    checkSales();
    checkWholeDocuments();
    checkDuplicates();
    checkStock();
    checkAccount();
    checkJournalBalances();
    checkCards();
}

void StressChecks::report(bool ok, const QString& text) {
    m_lines << (ok ? QStringLiteral("ok    ") : QStringLiteral("FAIL  ")) + text;
    m_failures += ok ? 0 : 1;
}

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

double StressChecks::number(const QString& sql, const QVariantList& params) {
    const auto value = m_db.scalar(sql, params);
    return value ? value->toDouble() : 0.0;
}

void StressChecks::checkSales() {
    int begun = 0, completed = 0, refused = 0, failed = 0, retried = 0;
    int unknownSaves = 0, lostCompletions = 0;
    int mostStatements = 0;
    qint64 mostLead = 0;
    QStringList completedNumbers, refusedNumbers, failures;
    QHash<QString, QString> savedNumber;  // log:sale -> number
    for (const QString& log : m_logs) {
        for (const TillLog::Entry& entry : TillLog::read(log)) {
            const QString key = log + QLatin1Char(':') + QString::number(entry.sale);
            switch (entry.kind.unicode()) {
                case 'B':
                    ++begun;
                    break;
                case 'S':
                    savedNumber.insert(key, entry.fields.value(0));
                    mostStatements = std::max(mostStatements, entry.fields.value(1).toInt());
                    mostLead = std::max(mostLead, entry.fields.value(2).toLongLong());
                    break;
                case 'D':
                    ++completed;
                    completedNumbers << entry.fields.value(0);
                    break;
                case 'R':
                    ++refused;
                    refusedNumbers << savedNumber.value(key);
                    break;
                case 'F':
                    ++failed;
                    if (failures.size() < 3) {
                        failures << entry.fields.join(QLatin1Char(' ')).left(160);
                    }
                    break;
                case 'Y':
                    ++retried;
                    break;
                case 'U':
                    // A save's lost commit leaves the sale aside; a completion's is looked up.
                    (entry.fields.value(0) == QLatin1String("save") ? unknownSaves
                                                                    : lostCompletions) += 1;
                    break;
                default:
                    break;
            }
        }
    }
    const int cut = begun - completed - refused - failed - unknownSaves;
    int notApproved = 0;
    for (const QString& doc : completedNumbers) {
        notApproved +=
            number(QStringLiteral("select count(*) from 销售主 where 单号=? and 审核标志='1'"),
                   {doc}) == 1
                ? 0
                : 1;
    }
    int notOpen = 0;
    for (const QString& doc : refusedNumbers) {
        notOpen +=
            number(QStringLiteral("select count(*) from 销售主 where 单号=? and 审核标志='1'"),
                   {doc}) == 0
                ? 0
                : 1;
    }
    report(failed == 0 && notApproved == 0 && notOpen == 0,
           QStringLiteral("sales: %1 begun, %2 completed, %3 refused cleanly (card balance), %4 "
                          "cut short by a kill, %5 failed, %6 left after a save's commit was "
                          "lost; %7 steps tried again, %8 completions looked up after their "
                          "commit was lost; %9 completed sales not approved, %10 refused sales "
                          "approved")
                   .arg(begun)
                   .arg(completed)
                   .arg(refused)
                   .arg(cut)
                   .arg(failed)
                   .arg(unknownSaves)
                   .arg(retried)
                   .arg(lostCompletions)
                   .arg(notApproved)
                   .arg(notOpen) +
               (failures.isEmpty() ? QString()
                                   : QStringLiteral(" (") + failures.join(QStringLiteral("; ")) +
                                         QLatin1Char(')')));
    report(mostLead <= 1 && mostStatements <= 40,
           QStringLiteral("numbering: at most %1 statements in one save, numbers at most %2 s "
                          "ahead of the clock")
               .arg(mostStatements)
               .arg(mostLead));
    m_summary = QStringLiteral("%1 completed, %2 refused, %3 failed")
                    .arg(completed)
                    .arg(refused)
                    .arg(failed);
}

void StressChecks::checkWholeDocuments() {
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
    QHash<QString, QString> receiptCode;
    for (const QVariantList& row :
         rows(QStringLiteral("select 处理单号,收款单编码 from 销售收款表"))) {
        receipts[row[0].toString()] += 1;
        receiptCode.insert(row[0].toString(), row[1].toString());
    }
    QSet<QString> journalCodes;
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
        bool whole = !lines.isEmpty() && lines[1].toInt() > 0 &&
                     same(lines[2].toDouble(), row[2].toDouble());
        if (isApproved) {
            ++approved;
            approvedHeaders.insert(number);
            whole = whole && receivables.value(number) == 1 && receipts.value(number) == 1 &&
                    journalCodes.contains(receiptCode.value(number));
        } else {
            ++open;
            whole = whole && receivables.value(number) == 0 && receipts.value(number) == 0;
        }
        half += whole ? 0 : 1;
    }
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
        const double cost = double(p.costCents) / 100;
        const double quantity = StressShop::kStock - out;
        const double value = StressShop::kStock * cost - out * cost;
        bool ok = true;
        for (const QString& sql :
             {QStringLiteral("select 数量,金额 from \"门店仓库\" where 编码=?"),
              QStringLiteral("select 数量,金额 from 库存 where 编码=? and 货位='门店仓库'"),
              QStringLiteral("select 数量,金额 from 库存2 where 编码=?")}) {
            const auto row = m_db.firstRow(sql, {p.code});
            ok = ok && row && same(row->value(0).toDouble(), quantity) &&
                 std::fabs(row->value(1).toDouble() - value) < 0.01;
        }
        if (StressShop::inBackStore(i)) {
            ok = ok &&
                 same(number(QStringLiteral("select 数量 from 库存 where 编码=? and 货位='后仓'"),
                             {p.code}),
                      StressShop::kBackStoreStock);
        }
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
    double lowest = StressShop::kCardBalance;
    for (const QString& card : StressShop::cards()) {
        const double balance =
            number(QStringLiteral("select 购物目的 from 会员 where 卡号=?"), {card});
        const double paid =
            number(QStringLiteral("select coalesce(sum(金额合计),0) from 销售主 where"
                                  " 发票号=? and 审核标志='1'"),
                   {card});
        lowest = std::min(lowest, balance);
        wrong += same(balance, StressShop::kCardBalance - paid) && balance > -kCent ? 0 : 1;
    }
    report(wrong == 0, QStringLiteral("member cards: %1 of %2 wrong or below zero (lowest %3)")
                           .arg(wrong)
                           .arg(StressShop::cards().size())
                           .arg(lowest, 0, 'f', 2));
}
