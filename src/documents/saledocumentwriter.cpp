#include "documents/saledocumentwriter.h"

#include "data/database.h"
#include "data/dberror.h"
#include "data/sqldialect.h"
#include "data/storedvalues.h"
#include "data/transactionguard.h"
#include "documents/basequantity.h"
#include "documents/documentfigures.h"
#include "documents/productrecord.h"
#include "documents/receiptfile.h"
#include "documents/saledocumenterror.h"
#include "documents/saledocumentheader.h"
#include "documents/salelines.h"
#include "documents/stampedcodeclaim.h"
#include "operators/operationlog.h"
#include "platform/eventlog.h"
#include "platform/numbers.h"
#include "settings/possettings.h"

#include <algorithm>

namespace {

using documentfigures::require;
using documentfigures::requireOrZero;

// Tills that start documents in the same second claim numbers one after the other; a claim
// lost to a rival that committed first is tried again with the next number, this often at most.
constexpr int kClaimAttempts = 20;

const QString kWalkInCode = QStringLiteral("SCPOS01");
const QString kWalkInName = QStringLiteral("商场POS直接客户");
const QString kImportant = QStringLiteral("重要");

QString cell(const SaleLines& lines, int row, int column) {
    return stored::trimmed(lines.cell(row, column));
}

// 时间: the date and time the document was started or reopened, as the screen holds them.
QString startedAt(const SaleDocumentHeader& header) {
    const QString text =
        stored::trimmed(header.date) + QLatin1Char(' ') + stored::trimmed(header.time);
    const QDateTime moment = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (!moment.isValid()) {
        throw SaleDocumentError(QStringLiteral("单据日期时间“%1”无效。").arg(text));
    }
    return text;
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
    TransactionGuard guard(m_db);
    SaveResult result;
    result.number = stored::trimmed(header.number);
    const QVector<LinePlan> plans = planLines(lines);
    result.droppedRows = droppedRows(plans);
    result.storedTotal = storedTotal(header, plans);
    if (!header.isNew()) {
        writeLog(header, result.number, now);
        if (!result.number.isEmpty() && !removeStoredRows(result.number)) {
            result.outcome = SaveOutcome::ApprovedElsewhere;
            return result;
        }
    }
    const QString discount =
        header.memberDiscount.trimmed().isEmpty() ? QStringLiteral("0") : header.memberDiscount;
    result.outcome = storeRows(header, lines, plans, result, discount, now);
    guard.commit();
    logSave(header, result, plans);
    applyPlan(lines, plans);
    header.number = result.number;
    header.memberDiscount = discount;
    return result;
}

// The header, the lines and the receipt body beside them. A new document's header claims its
// number first, so the log and the lines carry the number it got. A document none of whose
// lines could be stored loses its header again.
SaveOutcome SaleDocumentWriter::storeRows(const SaleDocumentHeader& header, const SaleLines& lines,
                                          const QVector<LinePlan>& plans, SaveResult& result,
                                          const QString& discount, const QDateTime& now) {
    ReceiptFile receipt(m_station.accountSetFolder + ReceiptFile::kFileName);
    if (header.isNew()) {
        const QString screenNumber = result.number;
        result.number =
            claimNumber(headerRow(header, screenNumber, result.storedTotal), screenNumber);
        result.renumbered = result.number != screenNumber;
        writeLog(header, result.number, now);
    } else {
        m_db.insert(headerRow(header, result.number, result.storedTotal));
    }
    const QString& number = result.number;
    if (!receipt.begin(receiptHeading(header, number, now))) {
        throw receiptError();
    }
    QList<TableRow> lineRows;
    for (const LinePlan& plan : plans) {
        if (plan.dropped) {
            continue;
        }
        if (auto row = storedLine(header, number, lines, plan)) {
            lineRows.append(std::move(*row));
            receipt.item(cell(lines, plan.row, SaleLines::Name),
                         lines.cell(plan.row, SaleLines::Unit),
                         cell(lines, plan.row, SaleLines::Quantity),
                         cell(lines, plan.row, SaleLines::Price), plan.amount);
        }
    }
    m_db.insertRows(lineRows);
    SaveOutcome outcome = SaveOutcome::Saved;
    if (std::all_of(plans.begin(), plans.end(), [](const LinePlan& p) { return p.dropped; })) {
        m_db.write(QStringLiteral("delete from 销售主 where 单号=?"), {number});
        outcome = SaveOutcome::Emptied;
    }
    receipt.end(result.droppedRows.isEmpty() ? header.totalText : result.storedTotal, discount);
    if (!receipt.ok()) {
        throw receiptError();
    }
    return outcome;
}

SaleDocumentError SaleDocumentWriter::receiptError() const {
    return SaleDocumentError(QStringLiteral("无法写入小票文件 %1。")
                                 .arg(m_station.accountSetFolder + ReceiptFile::kFileName));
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
QVector<SaleDocumentWriter::LinePlan> SaleDocumentWriter::planLines(const SaleLines& lines) {
    QStringList codes;
    for (int row = 1; row <= lines.lastRow(); ++row) {
        const QString code = cell(lines, row, SaleLines::Code);
        if (!codes.contains(code)) {
            codes.append(code);
        }
    }
    const QHash<QString, ProductRecord> products = ProductRecord::findAll(m_db, codes);
    QVector<LinePlan> plans;
    for (int row = 1; row <= lines.lastRow(); ++row) {
        LinePlan plan;
        plan.row = row;
        const QString code = cell(lines, row, SaleLines::Code);
        plan.hasCode = !code.isEmpty() && !isDroppedRow(lines, row);
        const auto found = products.constFind(code);
        if (found != products.constEnd()) {
            plan.product = *found;
        }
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
            .arg(result.number, result.storedTotal)
            .arg(stored)
            .arg(header.isNew() ? QString() : QStringLiteral(" (reopened)"), header.signedOnNo));
}

// The screen's total, or, when lines are dropped, the total of the lines that are stored.
QString SaleDocumentWriter::storedTotal(const SaleDocumentHeader& header,
                                        const QVector<LinePlan>& plans) {
    double total = 0;
    bool dropped = false;
    for (const LinePlan& plan : plans) {
        if (plan.dropped) {
            dropped = dropped || plan.hasCode;
        } else {
            total = num::add(total, require(plan.amount, QStringLiteral("金额")));
        }
    }
    return dropped ? num::general(total) : stored::zeroWhenEmpty(header.totalText);
}

QVector<int> SaleDocumentWriter::droppedRows(const QVector<LinePlan>& plans) {
    QVector<int> rows;
    for (const LinePlan& plan : plans) {
        if (plan.dropped && plan.hasCode) {
            rows.append(plan.row);
        }
    }
    return rows;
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
    m_db.write(QStringLiteral("delete from 销售主 where 单号=? and 审核标志=?"),
               {number, stored::kOpen});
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

// 销售主, column by column.
TableRow SaleDocumentWriter::headerRow(const SaleDocumentHeader& header, const QString& number,
                                       const QString& total) const {
    const double amount = require(total, QStringLiteral("总金额"));
    const double received = requireOrZero(header.hiddenAmount, QStringLiteral("本次收款"));
    const double quantity = requireOrZero(header.quantityTotal, QStringLiteral("数量合计"));
    const bool paid = num::general(amount) == num::general(received);
    const SqlDialect& dialect = m_db.dialect();
    return TableRow(QStringLiteral("销售主"))
        .set(QStringLiteral("单号"), stored::text(number))
        .set(QStringLiteral("发票号"), stored::trimmed(header.cardNo))
        .set(QStringLiteral("货位"), stored::trimmed(header.warehouseBox))
        .set(QStringLiteral("客户编码"), kWalkInCode)
        .set(QStringLiteral("客户名称"), kWalkInName)
        .set(QStringLiteral("数量合计"), stored::number(quantity))
        .set(QStringLiteral("金额合计"), stored::number(amount))
        .set(QStringLiteral("审核标志"), stored::kOpen)
        .set(QStringLiteral("日期"), stored::trimmed(header.date), dialect.dateParam())
        .set(QStringLiteral("时间"), startedAt(header), dialect.dateTimeParam())
        .set(QStringLiteral("操作员"), stored::trimmed(header.operatorName))
        .set(QStringLiteral("业务员"), stored::trimmed(header.salesperson))
        .set(QStringLiteral("帐户"), stored::trimmed(header.account))
        .set(QStringLiteral("本次收款"), stored::number(received))
        .set(QStringLiteral("摘要"), stored::trimmed(header.summary))
        .set(QStringLiteral("备注"), stored::trimmed(header.remark))
        .set(QStringLiteral("预发生款"), stored::number(0))
        .set(QStringLiteral("发票号码"), stored::trimmed(header.invoice))
        .set(QStringLiteral("结算标志"),
             paid ? QStringLiteral("已付清") : QStringLiteral("未付清"));
}

// 销售子, column by column, for one grid row.
TableRow SaleDocumentWriter::lineRow(const SaleDocumentHeader& header, const QString& number,
                                     const SaleLines& lines, const LinePlan& plan,
                                     double baseQuantity) const {
    const int row = plan.row;
    const QString unit = stored::text(lines.cell(row, SaleLines::Unit));
    const QString storedUnit = unit.trimmed() == QStringLiteral("件") ? QStringLiteral("个") : unit;
    return TableRow(QStringLiteral("销售子"))
        .set(QStringLiteral("序号"), QString::number(row))
        .set(QStringLiteral("单号"), stored::text(number))
        .set(QStringLiteral("编码"), cell(lines, row, SaleLines::Code))
        .set(QStringLiteral("品名"), cell(lines, row, SaleLines::Name))
        .set(QStringLiteral("单位"), storedUnit)
        .set(QStringLiteral("售价"), stored::number(0))
        .set(QStringLiteral("数量"), stored::number(baseQuantity))
        .set(QStringLiteral("金额"), stored::number(require(plan.amount, QStringLiteral("金额"))))
        .set(QStringLiteral("大单位"), stored::trimmed(unit))
        .set(QStringLiteral("件数量"),
             stored::number(require(cell(lines, row, SaleLines::Quantity), QStringLiteral("数量"))))
        .set(QStringLiteral("进率"),
             stored::number(require(cell(lines, row, SaleLines::Discount), QStringLiteral("折扣"))))
        .set(QStringLiteral("件售价"),
             stored::number(require(cell(lines, row, SaleLines::Price), QStringLiteral("售价"))))
        .set(QStringLiteral("原售价"), stored::number(0))
        .set(QStringLiteral("出货仓库"), stored::trimmed(header.posWarehouse))
        .set(QStringLiteral("备注"), cell(lines, row, SaleLines::Remark))
        .set(QStringLiteral("成本价"), stored::number(plan.product->costPrice))
        .set(QStringLiteral("客户编码"), stored::trimmed(header.memberLevel));
}

// The 销售子 row of a line that has a code and a product; nullopt for one that has not.
std::optional<TableRow> SaleDocumentWriter::storedLine(const SaleDocumentHeader& header,
                                                       const QString& number,
                                                       const SaleLines& lines,
                                                       const LinePlan& plan) const {
    const int row = plan.row;
    const QString code = cell(lines, row, SaleLines::Code);
    if (code.isEmpty() || !plan.product) {
        return std::nullopt;
    }
    QString error;
    const auto base =
        BaseQuantity::of(lines.cell(row, SaleLines::Unit), cell(lines, row, SaleLines::Quantity),
                         plan.product->units, &error);
    if (!base) {
        throw SaleDocumentError(QStringLiteral("第%1行（%2）：%3").arg(row).arg(code, error));
    }
    return lineRow(header, number, lines, plan, *base);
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
