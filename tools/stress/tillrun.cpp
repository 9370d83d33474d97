#include "tillrun.h"

#include "data/database.h"
#include "data/dberror.h"
#include "documents/documentstation.h"
#include "documents/saledocumenterror.h"
#include "documents/settlementrequest.h"
#include "offline/journalbooker.h"
#include "offline/journalentry.h"
#include "offline/offlinetill.h"
#include "platform/eventlog.h"
#include "platform/numbers.h"
#include "salemodel/salerecord.h"
#include "stressshop.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <csignal>

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
const QString kCardRefused = QStringLiteral("会员卡账号余额不足!请充值");
// How long a step is tried again: longer than a stopped server takes to come back, its
// recovery after an immediate stop included (replaying the WAL since the last checkpoint can
// take many seconds on a busy machine).
constexpr qint64 kTryForMs = 120000;
constexpr unsigned long kLongestPauseMs = 500;
// Two codes a sale (its number, then its receipt's), a hundred a second on the till's clock.
constexpr qint64 kShortestSaleMs = 25;
// The booking worker's rhythm: quicker than the till's own two seconds, so that a run spends
// its time selling and booking rather than waiting for the next try.
constexpr BookingWorker::Timing kBooking{250, 1000};
// While draining, a line at least this often, so the coordinator sees the till alive.
constexpr int kDrainReportMs = 1000;

// How many seconds the number's stamp lies ahead of the moment the sale began.
qint64 leadOverClock(const QString& number, const QDateTime& began) {
    const QDateTime stamp =
        QDateTime::fromString(number.mid(3, 14), QStringLiteral("yyyyMMddhhmmss"));
    return stamp.isValid() ? began.secsTo(stamp) : 0;
}

// Asked by the coordinator (the file TillRun::kDieAtGap in the till's folder): the till kills
// itself at the worst moment of a booking, after the server committed it and before the journal
// marks it booked (SaleJournal::markBooked's statement), so that its next start must find the
// sale on the server and not book it again.
QString dieAtGapFile;

void killAtGap(const QString& sql) {
    if (sql.startsWith(QLatin1String("update entries set state=?,reason=''")) &&
        QFile::remove(dieAtGapFile)) {
        ::raise(SIGKILL);
    }
}

}  // namespace

TillRun::TillRun(const StressOptions& options)
    : m_options(options),
      m_log(QDir(options.folder).filePath(QStringLiteral("till.log"))),
      m_events(QDir(options.folder).filePath(TillEvents::kFileName)),
      m_random(options.seed * 7919u + quint32(options.till) * 104729u +
               quint32(QDateTime::currentMSecsSinceEpoch())) {}

TillRun::~TillRun() {
    // The booking worker writes events until it has ended.
    m_till.reset();
    eventlog::install(nullptr);
}

DocumentStation TillRun::station() const {
    return {QDir(m_options.folder).absolutePath() + QLatin1Char('/'), kDateFormat,
            QStringLiteral("till-%1").arg(m_options.till + 1)};
}

bool TillRun::openTill() {
    const StressOptions options = m_options;
    // The worker's connection to the server, opened on its own thread.
    BookingWorker::Opener openServer = [options](QString* error) -> std::unique_ptr<Database> {
        try {
            return StressShop::open(options, error);
        } catch (const DbError& e) {
            *error = e.message();
            return nullptr;
        }
    };
    m_till = std::make_unique<OfflineTill>(m_options.till + 1, station(), openServer);
    QString error;
    if (!m_till->open(&error)) {
        m_log.write(QLatin1Char('F'), -1, {QStringLiteral("journal"), error});
        return false;
    }
    m_till->startBooking(kBooking);
    return true;
}

int TillRun::run() {
    eventlog::install(&m_events);
    if (!openTill()) {
        return 2;
    }
    return m_options.drain ? drain() : sellAll();
}

int TillRun::sellAll() {
    dieAtGapFile = QDir(m_options.folder).filePath(kDieAtGap);
    Database::setStatementHook(killAtGap);
    for (int sale = m_log.begun(); sale < m_options.sales; ++sale) {
        pace();
        sell(sale);
    }
    return 0;
}

// Books what the journal holds; ends when nothing waits. The worker tries again while the
// server is away; a journal that makes no progress for the coordinator's bound has hung.
int TillRun::drain() {
    int lastWaiting = -1;
    while (!m_till->awaitBookings(kDrainReportMs)) {
        if (m_till->waiting() != lastWaiting) {
            lastWaiting = m_till->waiting();
            m_log.write(QLatin1Char('W'), -1,
                        {QString::number(lastWaiting), QString::number(m_till->setAside())});
        } else {
            // Not progress: the coordinator's stall watch leaves tries again out.
            m_log.write(QLatin1Char('Y'), -1,
                        {QStringLiteral("drain"), QString::number(lastWaiting)});
        }
    }
    m_log.write(QLatin1Char('W'), -1, {QStringLiteral("0"), QString::number(m_till->setAside())});
    return 0;
}

void TillRun::pace() {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 wait = m_lastSaleMs + kShortestSaleMs - now;
    if (wait > 0) {
        QThread::msleep(static_cast<unsigned long>(wait));
    }
    m_lastSaleMs = QDateTime::currentMSecsSinceEpoch();
}

void TillRun::fillSale(SaleRecord& sale, QString* card) {
    const QList<StressShop::Product>& products = StressShop::products();
    const int count = 1 + int(m_random.bounded(5));
    qint64 totalCents = 0;
    sale.lines.clear();
    for (int i = 0; i < count; ++i) {
        const StressShop::Product& product = products[int(m_random.bounded(products.size()))];
        const QString unit = product.units[int(m_random.bounded(product.units.size()))];
        const int quantity = 1 + int(m_random.bounded(3));
        const qint64 priceCents = product.priceCents * product.perUnit(unit);
        const qint64 amountCents = priceCents * quantity;
        totalCents += amountCents;
        SaleLine line;
        line.code = product.code;
        line.unit = unit;
        line.quantity = quantity;
        line.discount = 1.0;
        line.price = double(priceCents) / 100;
        line.amount = double(amountCents) / 100;
        line.name = product.name;
        sale.lines.append(line);
    }
    // The empty input line the screen always ends on.
    sale.lines.append(SaleLine());
    sale.total = double(totalCents) / 100;
    if (m_random.bounded(5) == 0) {
        const QStringList cards = StressShop::cards();
        *card = cards[int(m_random.bounded(cards.size()))];
        sale.header.member.cardNo = *card;
        sale.header.member.name = QStringLiteral("会员") + *card;
    }
}

SettlementRequest TillRun::payment(const SaleRecord& sale, const QString& card) const {
    SettlementRequest request;
    request.due = sale.total;
    request.paid = sale.total;
    request.paidText = num::general(sale.total);
    request.account = StressShop::kAccount;
    request.cardPayment = !card.isEmpty();
    request.cardNo = card;
    return request;
}

void TillRun::sell(int sale) {
    const QDateTime began = QDateTime::currentDateTime();
    JournalEntry entry;
    entry.sale.header.number = m_till->newNumber(began);
    entry.sale.header.started = began;
    entry.sale.header.operatorName = QStringLiteral("收银员%1").arg(m_options.till + 1);
    entry.sale.till = {StressShop::kWarehouse, QString::number(m_options.till + 1),
                       entry.sale.header.operatorName};
    QString card;
    fillSale(entry.sale, &card);
    entry.request = payment(entry.sale, card);
    const QString number = entry.sale.header.number;
    m_log.write(QLatin1Char('B'), sale,
                {number, num::general(entry.sale.total), card,
                 QString::number(leadOverClock(number, began))});
    if (!card.isEmpty()) {
        entry.soldAt = QDateTime::currentDateTime();
        entry.sale.codes = m_till->newCodes(entry.soldAt);
        payByCard(sale, entry);
        return;
    }
    try {
        const SettlementBooked booked =
            m_till->record(entry.sale, entry.request, QDateTime::currentDateTime());
        m_log.write(QLatin1Char('D'), sale, {number, booked.receiptCode});
    } catch (const CoreError& e) {
        // The journal's file or the payment refused it: nothing was recorded.
        m_log.write(QLatin1Char('F'), sale, {QStringLiteral("record"), e.message()});
    }
}

bool TillRun::connectServer(int sale) {
    QElapsedTimer trying;
    trying.start();
    QString error;
    while (!m_server) {
        try {
            m_server = StressShop::open(m_options, &error);
        } catch (const DbError& e) {
            // The server went away between the connection and its session setup.
            error = e.message();
        }
        if (!m_server && trying.elapsed() > kTryForMs) {
            m_log.write(QLatin1Char('F'), sale, {QStringLiteral("connect"), error});
            return false;
        }
        if (!m_server) {
            m_log.write(QLatin1Char('Y'), sale, {QStringLiteral("connect"), error});
            QThread::msleep(100);
        }
    }
    return true;
}

// Booked as a journal entry is: the check for its receipt code and the booking in one server
// transaction, so a try whose commit's answer was lost is found booked by the next one.
void TillRun::payByCard(int sale, const JournalEntry& entry) {
    QElapsedTimer trying;
    trying.start();
    for (unsigned long attempt = 1;; ++attempt) {
        if (!connectServer(sale)) {
            return;
        }
        const JournalBooker::Outcome outcome = JournalBooker(*m_server, station()).book(entry);
        switch (outcome.result) {
            case JournalBooker::Result::Booked:
                m_log.write(QLatin1Char('D'), sale,
                            {entry.sale.header.number, entry.sale.codes.receipt});
                return;
            case JournalBooker::Result::SetAside:
                m_log.write(outcome.reason == kCardRefused ? QLatin1Char('R') : QLatin1Char('F'),
                            sale, {QStringLiteral("card"), outcome.reason});
                return;
            case JournalBooker::Result::TryAgainLater:
                if (trying.elapsed() > kTryForMs) {
                    m_log.write(QLatin1Char('F'), sale, {QStringLiteral("card"), outcome.reason});
                    return;
                }
                m_log.write(QLatin1Char('Y'), sale, {QStringLiteral("card"), outcome.reason});
                QThread::msleep(std::min(20 * attempt, kLongestPauseMs));
                break;
        }
    }
}
