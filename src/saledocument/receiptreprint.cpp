/*
 * Builds reprinted receipts either from the server's stored receipts or from the till journal's
 * sales that wait to be booked. todaysSales merges both sources. receipt tries the journal before
 * the server, and reprint writes the operation log before handing the content back. printed lays
 * the content out with the account set's receipt texts. Whether an unreachable server is tolerated
 * or rethrown depends on whether a till was given.
 */
#include "saledocument/receiptreprint.h"

#include "data/dberror.h"
#include "data/serverunreachable.h"
#include "data/storedvalues.h"
#include "documents/paymentnote.h"
#include "documents/receiptfile.h"
#include "documents/storedreceipts.h"
#include "offline/journalentry.h"
#include "offline/offlinetill.h"
#include "offline/tillclock.h"
#include "operators/operationlog.h"
#include "platform/eventlog.h"
#include "platform/gbk.h"
#include "platform/numbers.h"
#include "sale/membercards.h"
#include "settings/possettings.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace {

const QString kTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
// 会员售价 as the member rules cut it: the level's name in 8 bytes.
constexpr int kLevelBytes = 8;
// The payment note's first line holds what was paid and the change, which are not stored.
constexpr int kPaymentLines = 1;
// The heading's company name and two titles come before the reprint's mark.
constexpr int kTitleLines = 3;

// A trailing CRLF leaves an empty last element, which is removed: "a\r\nb\r\n" gives ["a","b"].
QStringList linesOf(const QByteArray& receiptBytes) {
    QStringList lines = gbk::decode(receiptBytes).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

// Orders the list by time, then by number, both descending.
bool later(const CompletedSaleListing& a, const CompletedSaleListing& b) {
    return std::tie(a.time, a.number) > std::tie(b.time, b.number);
}

}  // namespace

ReceiptReprint::ReceiptReprint(Database& db, OfflineTill* till, QString numberPattern)
    : m_db(db), m_till(till), m_numberPattern(std::move(numberPattern)) {}

// A till's number is "POS", the digits of its clock's second, its station in two digits and a
// sequence in two; the database's own numbers are shorter, so the pattern's length tells them
// apart.
QString ReceiptReprint::numberPattern(std::optional<int> station, const QString& shortDateFormat) {
    if (!station) {
        return QStringLiteral("POS%");
    }
    const TillClock clock(*station, shortDateFormat);
    // The code is made at a fixed moment with sequence 0 only to measure how long this clock's
    // codes are.
    const QString sample =
        clock.code(QStringLiteral("POS"), {QDateTime(QDate(2000, 1, 1), QTime(0, 0)), 0});
    // The 7 characters are "POS" plus the two station digits plus the two sequence digits. A
    // 21-character sample with station 5 gives "POS", 14 underscores, "05" and "__".
    return QStringLiteral("POS") + QString(sample.size() - 7, u'_') +
           QStringLiteral("%1__").arg(*station, 2, 10, QLatin1Char('0'));
}

QList<CompletedSaleListing> ReceiptReprint::todaysSales(const QDateTime& now) {
    QList<CompletedSaleListing> sales;
    // Each call starts out reachable, so a failure seen by an earlier call does not linger.
    m_serverReached = true;
    try {
        sales = StoredReceipts(m_db).completedOn(now.date(), m_numberPattern, kListSize);
    } catch (const DbError& e) {
        // Without a till, or for any error other than an unreachable server, the failure
        // propagates.
        if (!m_till || !serverUnreachable(e)) {
            throw;
        }
        m_serverReached = false;
    }
    if (m_till) {
        for (const JournalEntry& entry : m_till->waitingSales()) {
            const ReceiptContent receipt = fromJournal(entry);
            // A journal sale the server already lists under the same number is not added twice.
            const bool listed = std::any_of(sales.begin(), sales.end(), [&](const auto& sale) {
                return sale.number == receipt.number;
            });
            if (!listed && entry.sale.header.started.date() == now.date()) {
                sales.append({receipt.number, receipt.time, receipt.total, true});
            }
        }
    }
    // The server gives at most kListSize rows and the journal can add more, so the merged list is
    // sorted first and then cut.
    std::sort(sales.begin(), sales.end(), later);
    if (sales.size() > kListSize) {
        sales.resize(kListSize);
    }
    return sales;
}

// The journal first: a sale it still holds is not on the server yet, and one it no longer holds
// is there by then, so a booking between the two reads loses no sale.
std::optional<ReceiptContent> ReceiptReprint::receipt(const QString& number) {
    if (m_till) {
        for (const JournalEntry& entry : m_till->waitingSales()) {
            if (entry.sale.header.number.trimmed() == number.trimmed()) {
                return fromJournal(entry);
            }
        }
    }
    return fromServer(number);
}

std::optional<ReceiptContent> ReceiptReprint::fromServer(const QString& number) {
    std::optional<ReceiptContent> receipt = StoredReceipts(m_db).receipt(number);
    // Only a sale with a card gets a factor, looked up again from the card's current level.
    if (receipt && !receipt->cardNo.isEmpty()) {
        receipt->discount = memberDiscount(receipt->cardNo);
    }
    return receipt;
}

// The sale keeps the member's card, not the factor the receipt showed: the card's level gives
// it again, as the member rules found it at the sale (1 for a level without a factor).
std::optional<double> ReceiptReprint::memberDiscount(const QString& cardNo) {
    MemberCards cards(m_db);
    const std::optional<MemberCard> card = cards.card(cardNo);
    if (!card) {
        return std::nullopt;
    }
    const std::optional<double> factor =
        cards.levelDiscount(gbk::leftBytes(card->level, kLevelBytes).trimmed());
    return factor ? num::round(*factor, 2) : 1.0;
}

ReceiptContent ReceiptReprint::fromJournal(const JournalEntry& entry) {
    const SaleRecord& sale = entry.sale;
    ReceiptContent receipt;
    receipt.number = sale.header.number.trimmed();
    receipt.operatorNo = sale.till.operatorNo;
    receipt.time = sale.header.started.toString(kTimeFormat);
    for (const SaleLine& line : sale.lines) {
        // Only product lines are printed, and a missing quantity, price or amount shows as 0.
        if (line.holdsProduct()) {
            receipt.items.append({line.name.trimmed(), line.unit.trimmed(),
                                  line.quantity.value_or(0), num::round(line.price.value_or(0), 2),
                                  num::round(line.amount.value_or(0), 2)});
        }
    }
    receipt.total = num::round(sale.total, 2);
    receipt.cardNo = sale.header.member.cardNo.trimmed();
    // The journal keeps the factor of the sale itself, so it is not looked up again.
    receipt.discount = sale.header.member.discount;
    return receipt;
}

std::optional<ReceiptContent> ReceiptReprint::reprint(const QString& number, const ReprintBy& by,
                                                      const QDateTime& now, QString* refusal) {
    const std::optional<ReceiptContent> content = receipt(number);
    if (!content) {
        *refusal = QStringLiteral("单据 %1 没有完成收款，不能重印小票。").arg(number.trimmed());
        return std::nullopt;
    }
    // The log gets the receipt's trimmed number, not the text the cashier typed.
    log(content->number, by, now);
    return content;
}

QString ReceiptReprint::logText(const QString& number) {
    return QStringLiteral("重印小票,单据号为:") + number.trimmed();
}

void ReceiptReprint::log(const QString& number, const ReprintBy& by, const QDateTime& now) {
    // Built before the attempt, so both the logged and the unreachable paths write the same event
    // line.
    const QString line =
        QStringLiteral("reprinted %1 by %2 %3").arg(number, by.operatorNo, by.operatorName);
    try {
        WriteOperationLog(m_db, by.computerName, by.operatorName, by.operatorNo, logText(number),
                          QStringLiteral("重要"), now);
    } catch (const DbError& e) {
        // On a till whose server cannot be reached, the row goes to the event log with the error,
        // and the reprint still proceeds.
        if (!m_till || !serverUnreachable(e)) {
            throw;
        }
        eventlog::info(QStringLiteral("reprint"),
                       line + QStringLiteral(" (operation log not reached: %1)").arg(e.message()));
        return;
    }
    eventlog::info(QStringLiteral("reprint"), line);
}

ReceiptReprint::Printed ReceiptReprint::printed(const ReceiptContent& receipt,
                                                const QString& accountSetFolder,
                                                const QDateTime& reprintedAt) {
    const PosSettings settings(accountSetFolder);
    ReceiptHeading heading;
    heading.companyName = settings.companyName();
    heading.title1 = settings.receiptTitle1();
    heading.title2 = settings.receiptTitle2();
    heading.operatorNo = receipt.operatorNo;
    heading.number = receipt.number;
    // Splits the stored "yyyy-MM-dd hh:mm:ss" text into its date (first 10 characters) and time (8
    // characters from position 11).
    heading.date = receipt.time.left(10);
    heading.time = receipt.time.mid(11, 8);
    QStringList lines = linesOf(ReceiptFile::headingLines(heading));
    // Inserted at index kTitleLines, it follows the company name and the two titles.
    lines.insert(kTitleLines, QStringLiteral("重印 ") + reprintedAt.toString(kTimeFormat));
    for (const ReceiptItem& item : receipt.items) {
        lines << linesOf(
            ReceiptFile::itemLine(item.name, item.unit, item.quantity, item.price, item.amount));
    }
    lines << linesOf(ReceiptFile::closingLines(receipt.total, receipt.discount));
    Printed printed;
    printed.body = lines;
    printed.barcode = receipt.number;
    // The note is built with empty paid and change texts, and its first kPaymentLines lines are
    // dropped.
    printed.note = linesOf(PaymentNote::content(QString(), QString(), settings.receiptFooter1()))
                       .mid(kPaymentLines);
    return printed;
}
