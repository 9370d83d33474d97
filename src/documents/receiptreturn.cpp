/*
 * Works out what a return against an earlier sale may give back. requireReturnable refuses a
 * missing, unsettled or return document; leftToReturn totals the sale's positive lines per soldAs
 * key and takes off the negative quantities of approved returns naming the sale. linesToReturn
 * turns what is left into return lines, and check holds a new return's negative lines against it;
 * both trim the number first.
 */
#include "documents/receiptreturn.h"

#include "data/database.h"
#include "data/sqldialect.h"
#include "data/storedvalues.h"
#include "documents/opendocuments.h"
#include "documents/saledocumenterror.h"
#include "platform/numbers.h"
#include "salemodel/returnremark.h"
#include "salemodel/salerecord.h"

#include <QSqlQuery>

#include <algorithm>
#include <cmath>

namespace {

// What a line was sold as: two lines alike here are one line to return against.
QString soldAs(const SaleLine& line) {
    // A missing price or discount counts as 0 and both are rounded to two decimals, so 3.5 and
    // 3.50 give the same key.
    const auto cents = [](const std::optional<double>& value) {
        return num::fixed(value.value_or(0), 2);
    };
    QString key = line.code.trimmed() + u'\x1f' + line.unit.trimmed() + u'\x1f' +
                  cents(line.price) + u'\x1f' + cents(line.discount);
    // The amount is taken without its sign so that a return line, whose amount is negative, keys
    // the same as the sale line it gives back.
    if (line.bulk) {
        // A scale label's line is its label: its amount is not worked out from a quantity.
        key += u'\x1f' + num::fixed(std::abs(line.amount.value_or(0)), 2);
    }
    return key;
}

QString describe(int row, const SaleLine& line) {
    return QStringLiteral("第%1行 %2 %3").arg(row).arg(line.code.trimmed(), line.name.trimmed());
}

}  // namespace

void ReceiptReturn::requireReturnable(const QString& number, bool lock) {
    const auto header =
        m_db.firstRow(QStringLiteral("select 审核标志,金额合计,备注 from 销售主 where 单号=?") +
                          (lock ? m_db.dialect().rowLock() : QString()),
                      {number});
    if (!header) {
        throw SaleDocumentError(QStringLiteral("没有找到单据 %1，不能按小票退货。").arg(number));
    }
    if (stored::readText(header->at(0)).trimmed() != stored::kApproved) {
        throw SaleDocumentError(QStringLiteral("单据 %1 还没有结账，不能按小票退货。").arg(number));
    }
    // A NULL total reads as 0 and so is not taken for a refund.
    if (!returnremark::originalOf(stored::readText(header->at(2))).isEmpty() ||
        stored::readNumber(header->at(1)).value_or(0) < 0) {
        throw SaleDocumentError(QStringLiteral("单据 %1 是退货单，退货单不能再退货。").arg(number));
    }
}

// What each kind of line sold, less what the approved returns against the sale took back.
QHash<QString, ReceiptReturn::Left> ReceiptReturn::leftToReturn(const QString& number,
                                                                QVector<SaleLine>* soldLines) {
    OpenDocuments documents(m_db);
    *soldLines = documents.lines(number);
    QHash<QString, Left> left;
    for (const SaleLine& line : *soldLines) {
        const double quantity = line.quantity.value_or(0);
        // Lines without a product code or with no positive quantity add nothing; the first line of
        // each key is kept as its sold line.
        if (line.code.trimmed().isEmpty() || quantity <= 0) {
            continue;
        }
        auto found = left.find(soldAs(line));
        if (found == left.end()) {
            found = left.insert(soldAs(line), {0, line});
        }
        found->quantity = num::add(found->quantity, quantity);
    }
    QSqlQuery returns =
        m_db.exec(QStringLiteral("select 单号 from 销售主 where 备注=? and 审核标志=? and 单号<>?"),
                  {returnremark::of(number), stored::kApproved, number});
    QStringList earlier;
    while (returns.next()) {
        earlier << stored::readText(returns.value(0));
    }
    for (const QString& returnNumber : earlier) {
        for (const SaleLine& line : documents.lines(returnNumber)) {
            const double quantity = line.quantity.value_or(0);
            const auto found = left.find(soldAs(line));
            // Only negative lines of earlier returns count, and only against a key the sale sold;
            // what is left can fall below zero when they took back more.
            if (quantity < 0 && found != left.end()) {
                found->quantity = num::add(found->quantity, quantity);
            }
        }
    }
    return left;
}

QVector<SaleLine> ReceiptReturn::linesToReturn(const QString& originalNumber) {
    const QString number = originalNumber.trimmed();
    requireReturnable(number, false);
    QVector<SaleLine> sold;
    QHash<QString, Left> left = leftToReturn(number, &sold);
    QVector<SaleLine> returned;
    for (const SaleLine& line : sold) {
        const auto found = left.find(soldAs(line));
        // Example: two lines alike sold 3 and 2 make 5; an earlier return of 4 leaves 1. The first
        // line then gives back min(3, 1) = 1 and the second is skipped, so the earliest lines go
        // back first.
        if (found == left.end() || line.quantity.value_or(0) <= 0 || found->quantity <= 0) {
            continue;
        }
        const double quantity = std::min(*line.quantity, found->quantity);
        found->quantity = num::subtract(found->quantity, quantity);
        SaleLine back = line;
        back.quantity = -quantity;
        // A scale label's line gives back its sold amount negated; any other line's amount is
        // worked out again from the negative quantity.
        back.amount = line.bulk ? std::optional(-line.amount.value_or(0)) : back.computedAmount();
        returned.append(back);
    }
    if (returned.isEmpty()) {
        throw SaleDocumentError(QStringLiteral("单据 %1 的商品已全部退货，不能再退。").arg(number));
    }
    return returned;
}

void ReceiptReturn::check(const SaleRecord& sale, const QString& originalNumber, bool lock) {
    const QString number = originalNumber.trimmed();
    requireReturnable(number, lock);
    QVector<SaleLine> sold;
    const QHash<QString, Left> left = leftToReturn(number, &sold);
    QHash<QString, double> asked;
    for (int row = 1; row <= sale.lines.size(); ++row) {
        const SaleLine& line = sale.lines[row - 1];
        const double quantity = line.quantity.value_or(0);
        // Only product lines with negative quantities are held against the original.
        if (!line.holdsProduct() || quantity >= 0) {
            continue;
        }
        const QString key = soldAs(line);
        const auto found = left.constFind(key);
        if (found == left.constEnd()) {
            throw SaleDocumentError(
                QStringLiteral("%1 不是原单 %2 按此单位、单价和折扣卖出的商品，不能按原单退货。")
                    .arg(describe(row, line), number));
        }
        // asked sums a key over all rows so far, so rows alike are checked together. Example: with
        // 2 left, rows of -1 and -2 pass the first row and fail on the second with 3 asked, the
        // message showing 2.
        asked[key] = num::add(asked.value(key), -quantity);
        if (num::subtract(found->quantity, asked[key]) < 0) {
            throw SaleDocumentError(QStringLiteral("%1 退货数量超过原单 %2 可退的数量 %3。")
                                        .arg(describe(row, line), number,
                                             num::general(std::max(0.0, found->quantity))));
        }
    }
}
