/*
 * Reads open front-desk sale headers and the stored lines of one document. all() and recalled()
 * share select(), which fixes the open flag and the POS number pattern and appends any extra
 * condition. Header columns map in order onto StoredDocument, with 时间 cut to its time of day.
 * lines() reads 销售子 rows into SaleLine.
 */
#include "documents/opendocuments.h"

#include "data/database.h"
#include "data/storedvalues.h"
#include "platform/numbers.h"
#include "salemodel/salelines.h"

#include <QDate>
#include <QDateTime>
#include <QSqlQuery>

namespace {

const QString kFrontDeskNumbers = QStringLiteral("POS%");

// 时间 holds the moment the document was started or reopened; the screen shows its time of day.
QString timeOfDay(const QString& stored) {
    const QString format = QStringLiteral("hh:mm:ss");
    // A full stamp gives its time of day and a bare time is normalised, so "08:05:09" stays as it
    // is; any other text is returned unchanged.
    const QDateTime moment = QDateTime::fromString(stored, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (moment.isValid()) {
        return moment.time().toString(format);
    }
    const QTime time = QTime::fromString(stored, format);
    return time.isValid() ? time.toString(format) : stored;
}

QString figure(const QVariant& value, int decimals) {
    const auto number = num::parse(stored::readText(value));
    if (!number) {
        return QString();
    }
    // A negative `decimals` asks for the shortest form, as used for 本次收款; otherwise the figure
    // gets that fixed number of decimals.
    return decimals < 0 ? num::general(*number) : num::fixed(*number, decimals);
}

std::optional<double> cents(const QVariant& value) {
    const auto number = stored::readNumber(value);
    // Prices and amounts are rounded to two decimals, so 3.456 reads as 3.46; a value that is not
    // a number stays nullopt.
    return number ? std::optional(num::round(*number, 2)) : std::nullopt;
}

}  // namespace

QList<StoredDocument> OpenDocuments::all() {
    return select(QString(), {});
}

QList<StoredDocument> OpenDocuments::recalled(const QString& number) {
    return select(QStringLiteral(" and 单号=?"), {number.trimmed()});
}

// The open flag and the number pattern are bound first, so a `condition` must use placeholders
// only after those two; recalled() adds one, for 单号.
QList<StoredDocument> OpenDocuments::select(const QString& condition, const QVariantList& params) {
    // Read after every checkout: a statement kept prepared is one round trip to a server, one
    // prepared for the call three.
    const QList<QVariantList> rows = m_db.rows(
        QStringLiteral("select 单号,客户名称,客户编码,操作员,业务员,审核标志,日期,%1,帐户,本次收款,"
                       "发票号码,摘要,发票号,货位,备注 from 销售主"
                       " where 审核标志=? and 单号 like ?%2 order by 单号")
            .arg(m_db.dialect().dateTimeText(QStringLiteral("时间")), condition),
        QVariantList{stored::kOpen, kFrontDeskNumbers} + params);
    QList<StoredDocument> documents;
    for (const QVariantList& row : rows) {
        const auto at = [&row](int column) { return stored::readText(row.value(column)); };
        // Column 7 is the dialect's text of 时间. Column 9, 本次收款, is shown in shortest form and left
        // empty when it is not a number.
        documents.append({at(0), at(1), at(2), at(3), at(4), at(5), at(6), timeOfDay(at(7)), at(8),
                          figure(row.value(9), -1), at(10), at(11), at(12), at(13), at(14)});
    }
    return documents;
}

QVector<SaleLine> OpenDocuments::lines(const QString& number) {
    QSqlQuery query =
        m_db.exec(QStringLiteral("select 编码,大单位,件数量,进率,件售价,金额,品名,备注 from 销售子"
                                 " where 单号=? order by 序号"),
                  {number.trimmed()});
    QVector<SaleLine> lines;
    while (query.next()) {
        SaleLine line;
        line.code = stored::readText(query.value(0));
        line.unit = stored::readText(query.value(1));
        line.quantity = stored::readNumber(query.value(2));
        // 进率 is stored into discount as read, without the rounding applied to price and amount.
        line.discount = stored::readNumber(query.value(3));
        line.price = cents(query.value(4));
        line.amount = cents(query.value(5));
        line.name = stored::readText(query.value(6));
        line.setRemark(stored::readText(query.value(7)));
        lines.append(line);
    }
    return lines;
}
