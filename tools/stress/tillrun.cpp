#include "tillrun.h"

#include "common/makestampedno.h"
#include "data/database.h"
#include "data/dberror.h"
#include "documents/completedsale.h"
#include "documents/documentstation.h"
#include "documents/saledocumenterror.h"
#include "documents/saledocumentwriter.h"
#include "documents/settlementrequest.h"
#include "platform/numbers.h"
#include "salemodel/salerecord.h"
#include "stressshop.h"

#include <QDir>
#include <QThread>

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
const QString kCardRefused = QStringLiteral("会员卡账号余额不足!请充值");
constexpr int kTries = 20;

int statementCount = 0;

void countStatement(const QString&) {
    ++statementCount;
}

// How many seconds the number's stamp lies ahead of the moment the sale began.
qint64 leadOverClock(const QString& number, const QDateTime& began) {
    const QDateTime stamp =
        QDateTime::fromString(number.mid(3, 14), QStringLiteral("yyyyMMddhhmmss"));
    return stamp.isValid() ? began.secsTo(stamp) : 0;
}

}  // namespace

TillRun::TillRun(const StressOptions& options)
    : m_options(options),
      m_log(QDir(options.folder).filePath(QStringLiteral("till.log"))),
      m_random(options.seed * 7919u + quint32(options.till) * 104729u +
               quint32(QDateTime::currentMSecsSinceEpoch())) {}

int TillRun::run() {
    QString error;
    std::unique_ptr<Database> db;
    for (int attempt = 0; !db && attempt < kTries; ++attempt) {
        db = StressShop::open(m_options, &error);
        if (!db) {
            QThread::msleep(100);
        }
    }
    if (!db) {
        m_log.write(QLatin1Char('F'), -1, {QStringLiteral("open"), error});
        return 2;
    }
    m_db = db.get();
    Database::setStatementHook(countStatement);
    for (int sale = m_log.begun(); sale < m_options.sales; ++sale) {
        sell(*db, sale);
    }
    return 0;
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

template <typename Step>
bool TillRun::withRetries(int sale, const char* stage, Step step) {
    for (int attempt = 1;; ++attempt) {
        try {
            step();
            return true;
        } catch (const DbError& e) {
            if (!e.mayRetry() || attempt >= kTries) {
                m_log.write(QLatin1Char('F'), sale, {QLatin1String(stage), e.message()});
                return false;
            }
            m_log.write(QLatin1Char('Y'), sale, {QLatin1String(stage), e.message()});
            QThread::msleep(20 * attempt);
        } catch (const CoreError& e) {
            if (e.message() == kCardRefused) {
                m_log.write(QLatin1Char('R'), sale, {QLatin1String(stage), e.message()});
            } else {
                m_log.write(QLatin1Char('F'), sale, {QLatin1String(stage), e.message()});
            }
            return false;
        }
    }
}

void TillRun::sell(Database& db, int sale) {
    const QDateTime began = QDateTime::currentDateTime();
    SaleRecord record;
    record.header.number = MakeStampedNo(QStringLiteral("POS"), kDateFormat, began);
    record.header.started = began;
    record.header.operatorName = QStringLiteral("收银员%1").arg(m_options.till + 1);
    record.till = {StressShop::kWarehouse, QString::number(m_options.till + 1),
                   record.header.operatorName};
    QString card;
    fillSale(record, &card);
    m_log.write(QLatin1Char('B'), sale, {record.header.number, num::general(record.total), card});

    DocumentStation station{QDir(m_options.folder).absolutePath() + QLatin1Char('/'), kDateFormat,
                            QStringLiteral("till-%1").arg(m_options.till + 1)};
    SaveResult saved;
    int statements = 0;
    const bool stored = withRetries(sale, "save", [&] {
        statementCount = 0;
        saved =
            SaleDocumentWriter(db, station).SaveSaleDocument(record, QDateTime::currentDateTime());
        statements = statementCount;
    });
    if (!stored) {
        return;
    }
    record.header.number = saved.number;
    m_log.write(QLatin1Char('S'), sale,
                {saved.number, QString::number(statements),
                 QString::number(leadOverClock(saved.number, began))});
    SettlementRequest request;
    request.due = record.total;
    request.paid = record.total;
    request.paidText = num::general(record.total);
    request.account = StressShop::kAccount;
    request.cardPayment = !card.isEmpty();
    request.cardNo = card;
    const bool completed = withRetries(sale, "complete", [&] {
        CompletedSale(db, kDateFormat).complete(record, request, QDateTime::currentDateTime());
    });
    if (completed) {
        m_log.write(QLatin1Char('D'), sale, {saved.number});
    }
}
