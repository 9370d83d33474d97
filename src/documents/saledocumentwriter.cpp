#include "documents/saledocumentwriter.h"

#include "data/database.h"
#include "data/dberror.h"
#include "data/sqldialect.h"
#include "data/storedvalues.h"
#include "data/transactionguard.h"
#include "documents/basequantity.h"
#include "documents/productrecord.h"
#include "documents/receiptbody.h"
#include "documents/saledocumenterror.h"
#include "documents/stampedcodeclaim.h"
#include "operators/operationlog.h"
#include "platform/eventlog.h"
#include "platform/numbers.h"
#include "salemodel/salelines.h"
#include "salemodel/salerecord.h"

#include <algorithm>

namespace {

// Tills that start documents in the same second claim numbers one after the other; a claim
// lost to a rival that committed first is tried again with the next number, this often at most.
constexpr int kClaimAttempts = 20;

const QString kWalkInCode = QStringLiteral("SCPOS01");
const QString kWalkInName = QStringLiteral("商场POS直接客户");
const QString kImportant = QStringLiteral("重要");

// 时间: the moment the document was started or reopened.
QString startedAt(const SaleHeader& header) {
    if (!header.started.isValid()) {
        throw SaleDocumentError(
            QStringLiteral("单据日期时间“%1”无效。").arg(header.started.toString(Qt::ISODate)));
    }
    return stored::dateTime(header.started);
}

}  // namespace

SaleDocumentWriter::SaleDocumentWriter(Database& db, DocumentStation station)
    : m_db(db), m_station(std::move(station)) {}

void SaleDocumentWriter::useProducts(QHash<QString, ProductRecord> products) {
    m_products = std::move(products);
}

SaveResult SaleDocumentWriter::SaveSaleDocument(const SaleRecord& sale, const QDateTime& now,
                                                LinePolicy policy) {
    TransactionGuard guard(m_db);
    const QVector<LinePlan> plans = planLines(sale, policy);
    SaveResult result = planned(sale, plans);
    if (sale.reopened) {
        writeLog(sale, result.number, now);
        if (!result.number.isEmpty() && !removeStoredRows(result.number)) {
            result.outcome = SaveOutcome::ApprovedElsewhere;
            return result;
        }
    }
    result.outcome = storeRows(sale, plans, result, now);
    guard.commit();
    logSave(sale, result, plans);
    return result;
}

SaveResult SaleDocumentWriter::planned(const SaleRecord& sale, const QVector<LinePlan>& plans) {
    SaveResult result;
    result.number = stored::trimmed(sale.header.number);
    result.storedTotal = storedTotal(sale, plans);
    for (const LinePlan& plan : plans) {
        if (plan.dropped && plan.hasCode) {
            result.droppedRows.append(plan.row);
        }
        if (plan.dropped) {
            result.leftOutRows.append(plan.row);
        }
    }
    return result;
}

// The header, the lines and the receipt body beside them. A new document's header claims its
// number first, so the log and the lines carry the number it got. A document none of whose
// lines could be stored loses its header again.
SaveOutcome SaleDocumentWriter::storeRows(const SaleRecord& sale, const QVector<LinePlan>& plans,
                                          SaveResult& result, const QDateTime& now) {
    if (!sale.reopened) {
        const QString screenNumber = result.number;
        result.number =
            claimNumber(headerRow(sale, screenNumber, result.storedTotal), screenNumber);
        result.renumbered = result.number != screenNumber;
        writeLog(sale, result.number, now);
    } else {
        m_db.insert(headerRow(sale, result.number, result.storedTotal));
    }
    const QString& number = result.number;
    QList<TableRow> lineRows;
    QList<SaleLine> printed;
    for (const LinePlan& plan : plans) {
        if (plan.dropped) {
            continue;
        }
        if (auto row = storedLine(sale, number, plan)) {
            lineRows.append(std::move(*row));
            printed.append(sale.lines[plan.row - 1]);
            printed.last().amount = plan.amount;
        }
    }
    m_db.insertRows(lineRows);
    SaveOutcome outcome = SaveOutcome::Saved;
    if (std::all_of(plans.begin(), plans.end(), [](const LinePlan& p) { return p.dropped; })) {
        m_db.write(QStringLiteral("delete from 销售主 where 单号=?"), {number});
        outcome = SaveOutcome::Emptied;
    }
    if (m_station.writesReceipt) {
        QList<const SaleLine*> lines;
        for (const SaleLine& line : printed) {
            lines.append(&line);
        }
        ReceiptBody::write(m_station, sale, number, now, lines, result.storedTotal);
    }
    return outcome;
}

// Inserts the header under the screen's number, or under the next free one of its stamp.
// Each try is one insert that the key of 销售主 lets through or turns away, and one read of the
// highest number of the stamp when it was turned away.
QString SaleDocumentWriter::claimNumber(const TableRow& header, const QString& screenNumber) {
    const QString claim = m_db.dialect().ignoringDuplicates(header.insertSql());
    QVariantList values = header.values();
    QString candidate = screenNumber;
    for (int attempt = 0; attempt < kClaimAttempts; ++attempt) {
        values[0] = candidate;  // 单号, the header row's first column
        if (m_db.write(claim, values) == 1) {
            return candidate;
        }
        candidate = StampedCodeClaim::nextAfter(m_db, screenNumber, QStringLiteral("销售主"),
                                                QStringLiteral("单号"));
        if (candidate.isEmpty()) {
            break;
        }
    }
    throw SaleDocumentError(
        QStringLiteral("单号 %1 及其后续单号都已被占用，请稍后再试。").arg(screenNumber));
}

// Every product of the sale is read in a few statements before anything is planned.
QVector<SaleDocumentWriter::LinePlan> SaleDocumentWriter::planLines(const SaleRecord& sale,
                                                                    LinePolicy policy) {
    QStringList codes;
    for (const SaleLine& line : sale.lines) {
        const QString code = stored::trimmed(line.code);
        if (!line.dropped && !codes.contains(code)) {
            codes.append(code);
        }
    }
    const QHash<QString, ProductRecord> products =
        m_products ? *m_products : ProductRecord::findAll(m_db, codes);
    QVector<LinePlan> plans;
    for (int row = 1; row <= sale.lines.size(); ++row) {
        const SaleLine& line = sale.lines[row - 1];
        LinePlan plan;
        plan.row = row;
        const QString code = stored::trimmed(line.code);
        plan.hasCode = !code.isEmpty() && !line.dropped;
        const auto found = products.constFind(code);
        if (!line.dropped && found != products.constEnd()) {
            plan.product = *found;
        }
        if (policy == LinePolicy::AsSold && plan.hasCode && !plan.product) {
            throw SaleDocumentError(
                QStringLiteral("第%1行（%2）：商品已被删除，不能入账。").arg(row).arg(code));
        }
        plan.dropped =
            !plan.product || (policy == LinePolicy::DropOffSale && !plan.product->active);
        plan.amount = plan.dropped ? 0.0 : line.amount.value_or(0.0);
        plans.append(plan);
    }
    return plans;
}

// Whether the save holds the sale or sends it to checkout is the caller's to log.
void SaleDocumentWriter::logSave(const SaleRecord& sale, const SaveResult& result,
                                 const QVector<LinePlan>& plans) {
    const auto stored = std::count_if(plans.begin(), plans.end(),
                                      [](const LinePlan& plan) { return !plan.dropped; });
    eventlog::info(
        QStringLiteral("sale"),
        QStringLiteral("saved %1 total %2 lines %3%4 operator %5")
            .arg(result.number, num::general(result.storedTotal))
            .arg(stored)
            .arg(sale.reopened ? QStringLiteral(" (reopened)") : QString(), sale.till.operatorNo));
}

// The screen's total, or, when lines are dropped, the total of the lines that are stored.
double SaleDocumentWriter::storedTotal(const SaleRecord& sale, const QVector<LinePlan>& plans) {
    double total = 0;
    bool dropped = false;
    for (const LinePlan& plan : plans) {
        if (plan.dropped) {
            dropped = dropped || plan.hasCode;
        } else {
            total = num::add(total, plan.amount);
        }
    }
    return dropped ? total : sale.total;
}

void SaleDocumentWriter::writeLog(const SaleRecord& sale, const QString& number,
                                  const QDateTime& now) {
    const QString content = sale.reopened ? QStringLiteral("修改销售单据,单据号为:")
                                          : QStringLiteral("新增销售单据,单据号为:");
    WriteOperationLog(m_db, m_station.computerName, sale.till.operatorName, sale.till.operatorNo,
                      content + number, kImportant, now);
}

// Deletes the stored rows of a reopened document, as long as it is still open. A header that
// survives the conditional delete was approved by another till: nothing may replace it.
bool SaleDocumentWriter::removeStoredRows(const QString& number) {
    m_db.write(QStringLiteral("delete from 销售主 where 单号=? and 审核标志=?"),
               {number, stored::kOpen});
    if (m_db.exists(QStringLiteral("select 1 from 销售主 where 单号=?"), {number})) {
        return false;
    }
    m_db.write(QStringLiteral("delete from 销售子 where 单号=?"), {number});
    return true;
}

// 销售主, column by column.
TableRow SaleDocumentWriter::headerRow(const SaleRecord& sale, const QString& number,
                                       double total) const {
    const SaleHeader& header = sale.header;
    const bool paid = num::general(total) == num::general(header.received);
    const SqlDialect& dialect = m_db.dialect();
    return TableRow(QStringLiteral("销售主"))
        .set(QStringLiteral("单号"), stored::text(number))
        .set(QStringLiteral("发票号"), stored::trimmed(header.member.cardNo))
        .set(QStringLiteral("货位"), stored::trimmed(header.warehouseBox))
        .set(QStringLiteral("客户编码"), kWalkInCode)
        .set(QStringLiteral("客户名称"), kWalkInName)
        .set(QStringLiteral("数量合计"), stored::number(header.quantityTotal))
        .set(QStringLiteral("金额合计"), stored::number(total))
        .set(QStringLiteral("审核标志"), stored::kOpen)
        .set(QStringLiteral("日期"), stored::date(header.started.date()), dialect.dateParam())
        .set(QStringLiteral("时间"), startedAt(header), dialect.dateTimeParam())
        .set(QStringLiteral("操作员"), stored::trimmed(header.operatorName))
        .set(QStringLiteral("业务员"), stored::trimmed(header.salesperson))
        .set(QStringLiteral("帐户"), stored::trimmed(header.account))
        .set(QStringLiteral("本次收款"), stored::number(header.received))
        .set(QStringLiteral("摘要"), stored::trimmed(header.summary))
        .set(QStringLiteral("备注"), stored::trimmed(header.remark))
        .set(QStringLiteral("预发生款"), stored::number(0))
        .set(QStringLiteral("发票号码"), stored::trimmed(header.invoice))
        .set(QStringLiteral("结算标志"),
             paid ? QStringLiteral("已付清") : QStringLiteral("未付清"));
}

// 销售子, column by column, for one line.
TableRow SaleDocumentWriter::lineRow(const SaleRecord& sale, const QString& number,
                                     const SaleLine& line, const LinePlan& plan,
                                     double baseQuantity) const {
    const QString unit = stored::text(line.unit);
    const QString storedUnit = unit.trimmed() == QStringLiteral("件") ? QStringLiteral("个") : unit;
    return TableRow(QStringLiteral("销售子"))
        .set(QStringLiteral("序号"), QString::number(plan.row))
        .set(QStringLiteral("单号"), stored::text(number))
        .set(QStringLiteral("编码"), stored::trimmed(line.code))
        .set(QStringLiteral("品名"), stored::trimmed(line.name))
        .set(QStringLiteral("单位"), storedUnit)
        .set(QStringLiteral("售价"), stored::number(0))
        .set(QStringLiteral("数量"), stored::number(baseQuantity))
        .set(QStringLiteral("金额"), stored::number(plan.amount))
        .set(QStringLiteral("大单位"), stored::trimmed(unit))
        .set(QStringLiteral("件数量"), stored::figure(line.quantity))
        .set(QStringLiteral("进率"), stored::figure(line.discount))
        .set(QStringLiteral("件售价"), stored::figure(line.price))
        .set(QStringLiteral("原售价"), stored::number(0))
        .set(QStringLiteral("出货仓库"), stored::trimmed(sale.till.posWarehouse))
        .set(QStringLiteral("备注"), stored::trimmed(line.remark))
        .set(QStringLiteral("成本价"), stored::number(plan.product->costPrice))
        .set(QStringLiteral("客户编码"), stored::trimmed(sale.header.member.level));
}

// The 销售子 row of a line that has a code and a product; nullopt for one that has not.
std::optional<TableRow> SaleDocumentWriter::storedLine(const SaleRecord& sale,
                                                       const QString& number,
                                                       const LinePlan& plan) const {
    const SaleLine& line = sale.lines[plan.row - 1];
    const QString code = stored::trimmed(line.code);
    if (code.isEmpty() || !plan.product) {
        return std::nullopt;
    }
    QString error;
    const auto base =
        BaseQuantity::of(line.unit, line.quantity.value_or(0), plan.product->units, &error);
    if (!base) {
        throw SaleDocumentError(QStringLiteral("第%1行（%2）：%3").arg(plan.row).arg(code, error));
    }
    return lineRow(sale, number, line, plan, *base);
}
