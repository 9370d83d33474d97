#include "tillrun.h"

#include "common/makestampedno.h"
#include "data/database.h"
#include "data/dberror.h"
#include "documents/completedsale.h"
#include "documents/documentstation.h"
#include "documents/saledocumenterror.h"
#include "documents/saledocumentheader.h"
#include "documents/saledocumentwriter.h"
#include "documents/salelines.h"
#include "documents/settlementrequest.h"
#include "platform/numbers.h"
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

QString money(qint64 cents) {
    return num::fixed(double(cents) / 100, 2);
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

void TillRun::fillSale(SaleDocumentHeader& header, SaleLines& lines, QString* card) {
    const QList<StressShop::Product>& products = StressShop::products();
    const int count = 1 + int(m_random.bounded(5));
    qint64 totalCents = 0;
    lines.clearLines();
    for (int i = 0; i < count; ++i) {
        const StressShop::Product& product = products[int(m_random.bounded(products.size()))];
        const QString unit = product.units[int(m_random.bounded(product.units.size()))];
        const int quantity = 1 + int(m_random.bounded(3));
        const qint64 priceCents = product.priceCents * product.perUnit(unit);
        const qint64 amountCents = priceCents * quantity;
        totalCents += amountCents;
        const int row = lines.lastRow();
        const QStringList cells = {product.code,
                                   unit,
                                   QString::number(quantity),
                                   QStringLiteral("1.00"),
                                   money(priceCents),
                                   money(amountCents),
                                   product.name,
                                   QString()};
        for (int column = SaleLines::Code; column <= SaleLines::Remark; ++column) {
            lines.setCell(row, column, cells[column - SaleLines::Code]);
        }
        lines.appendLine();
    }
    header.totalText = num::general(double(totalCents) / 100);
    if (m_random.bounded(5) == 0) {
        const QStringList cards = StressShop::cards();
        *card = cards[int(m_random.bounded(cards.size()))];
        header.cardNo = *card;
        header.memberName = QStringLiteral("会员") + *card;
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
        } catch (const SaleDocumentError& e) {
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
    SaleDocumentHeader header;
    header.number = MakeStampedNo(QStringLiteral("POS"), kDateFormat, began);
    header.quantityTotal = QStringLiteral("0");
    header.hiddenAmount = QStringLiteral("0");
    header.date = began.toString(kDateFormat);
    header.time = began.toString(QStringLiteral("hh:mm:ss"));
    header.operatorName = QStringLiteral("收银员%1").arg(m_options.till + 1);
    header.signedOnName = header.operatorName;
    header.signedOnNo = QString::number(m_options.till + 1);
    header.posWarehouse = StressShop::kWarehouse;
    SaleLines lines;
    QString card;
    fillSale(header, lines, &card);
    m_log.write(QLatin1Char('B'), sale, {header.number, header.totalText, card});

    DocumentStation station{QDir(m_options.folder).absolutePath() + QLatin1Char('/'), kDateFormat,
                            QStringLiteral("till-%1").arg(m_options.till + 1)};
    SaveResult saved;
    int statements = 0;
    const bool stored = withRetries(sale, "save", [&] {
        SaleDocumentHeader attempt = header;
        statementCount = 0;
        saved = SaleDocumentWriter(db, station)
                    .SaveSaleDocument(attempt, lines, QDateTime::currentDateTime());
        statements = statementCount;
        header = attempt;
    });
    if (!stored) {
        return;
    }
    m_log.write(QLatin1Char('S'), sale,
                {saved.number, QString::number(statements),
                 QString::number(leadOverClock(saved.number, began))});
    SettlementRequest request;
    request.dueText = header.totalText;
    request.paidText = header.totalText;
    request.account = StressShop::kAccount;
    request.cardPayment = !card.isEmpty();
    request.cardNo = card;
    const bool completed = withRetries(sale, "complete", [&] {
        CompletedSale(db, kDateFormat)
            .complete(header, lines, request, QDateTime::currentDateTime());
    });
    if (completed) {
        m_log.write(QLatin1Char('D'), sale, {saved.number});
    }
}
