#include "documents/saledocumentwriter.h"

#include "common/makestampedno.h"
#include "data/database.h"
#include "data/dberror.h"
#include "data/transactionguard.h"
#include "documents/basequantity.h"
#include "documents/documentfigures.h"
#include "documents/productrecord.h"
#include "documents/receiptfile.h"
#include "documents/saledocumenterror.h"
#include "documents/saledocumentheader.h"
#include "documents/salelines.h"
#include "operators/operationlog.h"
#include "platform/eventlog.h"
#include "platform/numbers.h"
#include "settings/possettings.h"

#include <algorithm>

namespace {

using documentfigures::bound;
using documentfigures::require;
using documentfigures::text;

// A till that lost the race for a number between its check and its insert (PostgreSQL lets
// both check before either commits) tries again with a fresh one; this many times at most.
constexpr int kSaveAttempts = 5;
// A full day of taken numbers means something else is wrong.
constexpr int kMaxNumberSteps = 86400;

const QString kWalkInCode = QStringLiteral("SCPOS01");
const QString kWalkInName = QStringLiteral("商场POS直接客户");
const QString kOpen = QStringLiteral("0");
const QString kImportant = QStringLiteral("重要");

QString zeroWhenEmpty(const QString& value) {
    const QString trimmed = value.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("0") : trimmed;
}

// A header box as stored: trimmed, '' when empty.
QString field(const QString& box) {
    return text(box.trimmed());
}

QString cell(const SaleLines& lines, int row, int column) {
    return field(lines.cell(row, column));
}

}  // namespace

SaleDocumentWriter::SaleDocumentWriter(Database& db, DocumentStation station)
    : m_db(db), m_station(std::move(station)) {}

bool SaleDocumentWriter::isDroppedRow(const SaleLines& lines, int row) {
    for (int column = SaleLines::Code; column <= SaleLines::Remark; ++column) {
        if (lines.cell(row, column) != QStringLiteral("0")) {
            return false;
        }
    }
    return true;
}

SaveResult SaleDocumentWriter::SaveSaleDocument(SaleDocumentHeader& header, SaleLines& lines,
                                                const QDateTime& now) {
    for (int attempt = 1;; ++attempt) {
        try {
            return saveOnce(header, lines, now);
        } catch (const DbError&) {
            if (!mayRetryWithFreshNumber(header, attempt)) {
                throw;
            }
        }
    }
}

bool SaleDocumentWriter::mayRetryWithFreshNumber(const SaleDocumentHeader& header, int attempt) {
    return header.isNew() && attempt < kSaveAttempts && numberTaken(field(header.number));
}

SaveResult SaleDocumentWriter::saveOnce(SaleDocumentHeader& header, SaleLines& lines,
                                        const QDateTime& now) {
    TransactionGuard guard(m_db);
    SaveResult result;
    result.number = field(header.number);
    if (header.isNew()) {
        result.number = freeNumber(result.number, now);
        result.renumbered = result.number != header.number.trimmed();
    }
    const QVector<LinePlan> plans = planLines(lines);
    writeLog(header, result.number, now);
    if (!header.isNew() && !result.number.isEmpty() && !removeStoredRows(result.number)) {
        result.outcome = SaveOutcome::ApprovedElsewhere;
        return result;
    }
    const QString discount =
        header.memberDiscount.trimmed().isEmpty() ? QStringLiteral("0") : header.memberDiscount;
    result.outcome = storeRows(header, lines, plans, result.number, discount, now);
    guard.commit();
    logSave(header, result, plans);
    applyPlan(lines, plans);
    header.number = result.number;
    header.memberDiscount = discount;
    return result;
}

// The header, the lines and the receipt body beside them. A document none of whose lines
// could be stored loses its header again.
SaveOutcome SaleDocumentWriter::storeRows(const SaleDocumentHeader& header, const SaleLines& lines,
                                          const QVector<LinePlan>& plans, const QString& number,
                                          const QString& discount, const QDateTime& now) {
    ReceiptFile receipt(m_station.accountSetFolder + ReceiptFile::kFileName);
    if (!receipt.begin(receiptHeading(header, number, now))) {
        throw receiptError();
    }
    insertHeader(header, number, now);
    for (const LinePlan& plan : plans) {
        if (!plan.dropped && insertLine(header, number, lines, plan)) {
            receipt.item(cell(lines, plan.row, SaleLines::Name),
                         lines.cell(plan.row, SaleLines::Unit),
                         cell(lines, plan.row, SaleLines::Quantity),
                         cell(lines, plan.row, SaleLines::Price), plan.amount);
        }
    }
    SaveOutcome outcome = SaveOutcome::Saved;
    if (std::all_of(plans.begin(), plans.end(), [](const LinePlan& p) { return p.dropped; })) {
        m_db.write(QStringLiteral("delete from 销售主 where 单号=?"), {number});
        outcome = SaveOutcome::Emptied;
    }
    receipt.end(header.totalText, discount);
    if (!receipt.ok()) {
        throw receiptError();
    }
    return outcome;
}

SaleDocumentError SaleDocumentWriter::receiptError() const {
    return SaleDocumentError(QStringLiteral("无法写入小票文件 %1。")
                                 .arg(m_station.accountSetFolder + ReceiptFile::kFileName));
}

bool SaleDocumentWriter::numberTaken(const QString& number) {
    return m_db.exists(QStringLiteral("select 1 from 销售主 where 单号=?"
                                      " union all select 1 from 销售子 where 单号=?"),
                       {number, number});
}

QString SaleDocumentWriter::freeNumber(const QString& number, const QDateTime& now) {
    QString candidate = number;
    QDateTime stamp = now;
    for (int step = 0; step < kMaxNumberSteps; ++step) {
        if (!numberTaken(candidate)) {
            return candidate;
        }
        candidate = MakeStampedNo(QStringLiteral("POS"), m_station.shortDateFormat, stamp);
        stamp = stamp.addSecs(1);
    }
    throw SaleDocumentError(QStringLiteral("找不到可用的单号。"));
}

QVector<SaleDocumentWriter::LinePlan> SaleDocumentWriter::planLines(const SaleLines& lines) {
    QVector<LinePlan> plans;
    for (int row = 1; row <= lines.lastRow(); ++row) {
        LinePlan plan;
        plan.row = row;
        plan.product = ProductRecord::find(m_db, cell(lines, row, SaleLines::Code));
        plan.dropped = !plan.product || !plan.product->active;
        plan.amount = plan.dropped ? QStringLiteral("0") : cell(lines, row, SaleLines::Amount);
        if (plan.amount.isEmpty()) {
            plan.amount = QStringLiteral("0.00");
        }
        plans.append(plan);
    }
    return plans;
}

// Whether the save holds the sale or sends it to checkout is the caller's to log.
void SaleDocumentWriter::logSave(const SaleDocumentHeader& header, const SaveResult& result,
                                 const QVector<LinePlan>& plans) {
    const auto stored = std::count_if(plans.begin(), plans.end(),
                                      [](const LinePlan& plan) { return !plan.dropped; });
    eventlog::info(
        QStringLiteral("sale"),
        QStringLiteral("saved %1 total %2 lines %3%4 operator %5")
            .arg(result.number, zeroWhenEmpty(header.totalText))
            .arg(stored)
            .arg(header.isNew() ? QString() : QStringLiteral(" (reopened)"), header.signedOnNo));
}

void SaleDocumentWriter::writeLog(const SaleDocumentHeader& header, const QString& number,
                                  const QDateTime& now) {
    const QString content = header.isNew() ? QStringLiteral("新增销售单据,单据号为:")
                                           : QStringLiteral("修改销售单据,单据号为:");
    WriteOperationLog(m_db, m_station.computerName, header.signedOnName, header.signedOnNo,
                      content + number, kImportant, now);
}

// Deletes the stored rows of a reopened document, as long as it is still open. A header that
// survives the conditional delete was approved by another till: nothing may replace it.
bool SaleDocumentWriter::removeStoredRows(const QString& number) {
    m_db.write(QStringLiteral("delete from 销售主 where 单号=? and 审核标志=?"), {number, kOpen});
    if (m_db.exists(QStringLiteral("select 1 from 销售主 where 单号=?"), {number})) {
        return false;
    }
    m_db.write(QStringLiteral("delete from 销售子 where 单号=?"), {number});
    return true;
}

ReceiptHeading SaleDocumentWriter::receiptHeading(const SaleDocumentHeader& header,
                                                  const QString& number,
                                                  const QDateTime& now) const {
    const PosSettings settings(m_station.accountSetFolder);
    ReceiptHeading heading;
    heading.companyName = settings.companyName();
    heading.title1 = settings.receiptTitle1();
    heading.title2 = settings.receiptTitle2();
    heading.operatorNo = header.signedOnNo;
    heading.number = number;
    heading.date = now.date().toString(QStringLiteral("yyyy-MM-dd"));
    heading.time = now.time().toString(QStringLiteral("hh:mm:ss"));
    return heading;
}

void SaleDocumentWriter::insertHeader(const SaleDocumentHeader& header, const QString& number,
                                      const QDateTime& now) {
    const double total = require(zeroWhenEmpty(header.totalText), QStringLiteral("总金额"));
    const double received = require(zeroWhenEmpty(header.hiddenAmount), QStringLiteral("本次收款"));
    const double quantity =
        require(zeroWhenEmpty(header.quantityTotal), QStringLiteral("数量合计"));
    const bool paid = num::general(total) == num::general(received);
    const SqlDialect& dialect = m_db.dialect();
    m_db.write(
        QStringLiteral("insert into 销售主(单号,发票号,货位,客户编码,客户名称,数量合计,金额合计,"
                       "审核标志,日期,时间,操作员,业务员,帐户,本次收款,摘要,备注,预发生款,"
                       "发票号码,结算标志) values(?,?,?,?,?,?,?,?,%1,%2,?,?,?,?,?,?,?,?,?)")
            .arg(dialect.dateParam(), dialect.dateTimeParam()),
        {text(number), field(header.cardNo), field(header.warehouseBox), kWalkInCode, kWalkInName,
         bound(quantity), bound(total), kOpen, field(header.date),
         now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), field(header.operatorName),
         field(header.salesperson), field(header.account), bound(received), field(header.summary),
         field(header.remark), bound(0), field(header.invoice),
         paid ? QStringLiteral("已付清") : QStringLiteral("未付清")});
}

bool SaleDocumentWriter::insertLine(const SaleDocumentHeader& header, const QString& number,
                                    const SaleLines& lines, const LinePlan& plan) {
    const int row = plan.row;
    const QString code = cell(lines, row, SaleLines::Code);
    const auto& product = plan.product;
    if (code.isEmpty() || !product) {
        return false;
    }
    const QString unit = text(lines.cell(row, SaleLines::Unit));
    QString error;
    const auto base =
        BaseQuantity::of(unit, cell(lines, row, SaleLines::Quantity), product->units, &error);
    if (!base) {
        throw SaleDocumentError(QStringLiteral("第%1行（%2）：%3").arg(row).arg(code, error));
    }
    const QString storedUnit = unit.trimmed() == QStringLiteral("件") ? QStringLiteral("个") : unit;
    m_db.write(
        QStringLiteral("insert into 销售子(序号,单号,编码,品名,单位,售价,数量,金额,大单位,件数量,"
                       "进率,件售价,原售价,出货仓库,备注,成本价,客户编码)"
                       " values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
        {QString::number(row), text(number), code, cell(lines, row, SaleLines::Name), storedUnit,
         bound(0), bound(*base), bound(require(plan.amount, QStringLiteral("金额"))), field(unit),
         bound(require(cell(lines, row, SaleLines::Quantity), QStringLiteral("数量"))),
         bound(require(cell(lines, row, SaleLines::Discount), QStringLiteral("折扣"))),
         bound(require(cell(lines, row, SaleLines::Price), QStringLiteral("售价"))), bound(0),
         field(header.posWarehouse), cell(lines, row, SaleLines::Remark), bound(product->costPrice),
         field(header.memberLevel)});
    return true;
}

void SaleDocumentWriter::applyPlan(SaleLines& lines, const QVector<LinePlan>& plans) {
    for (const LinePlan& plan : plans) {
        if (plan.dropped) {
            for (int column = SaleLines::Code; column <= SaleLines::Remark; ++column) {
                lines.setCell(plan.row, column, QStringLiteral("0"));
            }
        } else if (lines.cell(plan.row, SaleLines::Amount).trimmed().isEmpty()) {
            lines.setCell(plan.row, SaleLines::Amount, plan.amount);
        }
    }
}
