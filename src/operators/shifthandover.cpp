/*
 * Prepares and stores a shift handover. open() gathers what the handover form shows: the operators
 * to hand over to, the start of the shift (the latest stored handover's time), the operator's
 * approved front-desk documents since then, and their takings. commit() checks the successor and
 * the four amounts, works out the difference and inserts one handover row in a transaction; a
 * DbError becomes a DatabaseError result carrying its message. Amounts travel as text and are
 * parsed and formatted by num, so difference() shows the same figure that commit() stores.
 */
#include "operators/shifthandover.h"

#include "data/database.h"
#include "data/dberror.h"
#include "data/transactionguard.h"
#include "platform/eventlog.h"
#include "platform/numbers.h"

#include <QSqlQuery>

#include <optional>

namespace {

// Used when no handover has been stored; this early moment lets the first shift count every
// document of the operator.
const QString kFirstShiftStart = QStringLiteral("1899-01-01 00:00:00");
// LIKE pattern for document numbers that begin with POS.
const QString kFrontDeskNumbers = QStringLiteral("POS%");
const QString kApproved = QStringLiteral("1");
const QString kZero = QStringLiteral("0");

// The documents a shift counts: approved front-desk sales of one operator from a moment on.
// The placeholders take the start, the number pattern, the operator's name and the approval
// mark, in this order.
QString shiftDocuments(const Database& db) {
    // Only the start goes through the dialect's date-time parameter, as it is compared with the 时间
    // column; the other three are plain ? bound in the order given above.
    return QStringLiteral(
               " from 销售主,销售子 where 销售主.单号=销售子.单号 and 时间>=%1"
               " and 销售主.单号 like ? and 操作员=? and 审核标志=?")
        .arg(db.dialect().dateTimeParam());
}

// A number as the database gives it (a double, an integer or a decimal text, by engine), in the
// shortest general form; `empty` for NULL.
QString figure(const QVariant& value, const QString& empty) {
    if (value.isNull()) {
        return empty;
    }
    // A value that does not parse as a number is returned as the database's own text.
    const std::optional<double> number = num::parse(value.toString());
    return number ? num::general(*number) : value.toString();
}

// An empty text binds as '' rather than NULL: the back office compares these columns with ''.
QString text(const QString& value) {
    return value.isNull() ? QStringLiteral("") : value;
}

}  // namespace

ShiftHandover::ShiftHandover(Database& db) : m_db(db) {}

ShiftHandover::Opening ShiftHandover::open(const QString& operatorName, const QDateTime& now) {
    Opening opening;
    opening.handoverTime = now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    opening.successors = operatorNames();
    // shiftStart() also fills previousFloat from the latest handover. The same start then bounds
    // both the documents and the takings, so the list and the sum cover the same rows.
    opening.shiftStart = shiftStart(&opening.previousFloat);
    opening.documents = documentsSince(opening.shiftStart, operatorName);
    opening.takings = takingsSince(opening.shiftStart, operatorName);
    return opening;
}

QStringList ShiftHandover::operatorNames() {
    QSqlQuery query = m_db.exec(QStringLiteral("select 姓名 from 权限密码 order by 工号"));
    QStringList names;
    while (query.next()) {
        names << query.value(0).toString();
    }
    return names;
}

// Rows without a time are no handover the shift could start from, as for the sign-on's rule.
QString ShiftHandover::shiftStart(QString* previousFloat) {
    // The time is read as text through the dialect, so the start passed to the later queries is in
    // the form the database gives. Ordering by jb_datetime desc and taking the first row gives the
    // latest handover; a NULL jb_byje becomes 0.
    const auto latest = m_db.firstRow(
        QStringLiteral("select %1,jb_byje from jiaoban_tab where jb_datetime is not null"
                       " order by jb_datetime desc")
            .arg(m_db.dialect().dateTimeText(QStringLiteral("jb_datetime"))));
    // No handover yet: the float is 0 and the shift starts at kFirstShiftStart.
    if (!latest) {
        *previousFloat = kZero;
        return kFirstShiftStart;
    }
    *previousFloat = figure(latest->at(1), kZero);
    return latest->at(0).toString().trimmed();
}

QList<ShiftHandover::Document> ShiftHandover::documentsSince(const QString& start,
                                                             const QString& operatorName) {
    // The join yields one row per sale line; grouping by time, number and total folds them into
    // one row per document.
    QSqlQuery query = m_db.exec(
        QStringLiteral("select %1,销售子.单号,金额合计%2"
                       " group by 时间,销售子.单号,金额合计 order by 时间,销售子.单号")
            .arg(m_db.dialect().dateTimeText(QStringLiteral("时间")), shiftDocuments(m_db)),
        {start, kFrontDeskNumbers, operatorName, kApproved});
    QList<Document> documents;
    while (query.next()) {
        documents.append({query.value(0).toString(), query.value(1).toString(),
                          figure(query.value(2), QString())});
    }
    return documents;
}

// The sum of the lines' amounts, not of the documents' totals: what was actually rung up.
QString ShiftHandover::takingsSince(const QString& start, const QString& operatorName) {
    // A sum over no rows is NULL, which figure() turns into 0, the same as a missing value.
    const auto sum =
        m_db.scalar(QStringLiteral("select sum(销售子.金额) as 销售金额") + shiftDocuments(m_db),
                    {start, kFrontDeskNumbers, operatorName, kApproved});
    return sum ? figure(*sum, kZero) : kZero;
}

QString ShiftHandover::difference(const QString& cash, const QString& takings,
                                  const QString& previousFloat) {
    // Example: cash 500, takings 420 and a previous float of 50 give 500 − 420 − 50 = 30. Any
    // amount that does not parse gives 0 instead of an error.
    const auto handed = num::parse(cash);
    const auto taken = num::parse(takings);
    const auto left = num::parse(previousFloat);
    if (!handed || !taken || !left) {
        return kZero;
    }
    return num::general(num::subtract(num::subtract(*handed, *taken), *left));
}

ShiftHandover::Result ShiftHandover::commit(const Entry& entry) {
    const QString successor = entry.successor.trimmed();
    // Both names are trimmed, so names differing only in spaces count as the same operator. This
    // check comes before the empty one, so an empty successor with an empty operator name reports
    // SameOperator.
    if (successor == entry.operatorName.trimmed()) {
        return {Outcome::SameOperator, sameOperatorText()};
    }
    if (successor.isEmpty()) {
        return {Outcome::NoSuccessor, QString()};
    }
    const struct {
        QString what;
        QString text;
    } amounts[] = {
        {QStringLiteral("收款金额"), entry.takings},
        {QStringLiteral("交班金额"), entry.cash},
        {QStringLiteral("接班备用金"), entry.newFloat},
        {QStringLiteral("备用金额"), entry.previousFloat},
    };
    // Amounts are parsed in form order, so the first bad one names its field in the message and
    // nothing is written.
    double values[4] = {};
    for (int i = 0; i < 4; ++i) {
        const std::optional<double> value = num::parse(amounts[i].text);
        if (!value) {
            return {Outcome::NotANumber, QStringLiteral("%1“%2”不是有效的数字，交班没有保存!")
                                             .arg(amounts[i].what, amounts[i].text.trimmed())};
        }
        values[i] = *value;
    }
    // The array order fixes the names: takings, cash, new float, previous float.
    const auto [takings, cash, newFloat, previousFloat] = values;
    // Same formula as difference(), so the stored figure matches what the form showed for the same
    // texts.
    const double difference = num::subtract(num::subtract(cash, takings), previousFloat);
    try {
        TransactionGuard transaction(m_db);
        // The operator name and the remark go through text(), so a null text is stored as ''. The
        // successor is bound as given in the entry.
        m_db.write(QStringLiteral("insert into jiaoban_tab(jb_datetime,jab_option,jeb_option,"
                                  "jb_shoukuan,jb_xianjin,jb_memo,jb_byje,byje,jb_hbyje)"
                                  "values(%1,?,?,?,?,?,?,?,?)")
                       .arg(m_db.dialect().dateTimeParam()),
                   {entry.handoverTime, text(entry.operatorName), entry.successor, takings, cash,
                    text(entry.remark), newFloat, difference, previousFloat});
        transaction.commit();
    } catch (const DbError& e) {
        eventlog::error(QStringLiteral("operator"),
                        QStringLiteral("handover not stored: ") + e.message());
        return {Outcome::DatabaseError,
                QStringLiteral("交班记录没有保存，请重试或与管理员联系:\n") + e.message()};
    }
    // Logged only after the commit, so the event log names only handovers that were stored.
    eventlog::info(QStringLiteral("operator"),
                   QStringLiteral("handover %1 to %2 takings %3 cash %4 float %5 difference %6")
                       .arg(entry.operatorName.trimmed(), entry.successor, num::general(takings),
                            num::general(cash), num::general(newFloat), num::general(difference)));
    return {Outcome::Stored, successText()};
}

// Accepts digits, one decimal point, backspace, delete and Enter; a second point is refused once
// current holds one. A minus sign is never accepted.
bool ShiftHandover::acceptsAmountKey(QChar typed, const QString& current) {
    if (typed >= u'0' && typed <= u'9') {
        return true;
    }
    if (typed == u'.') {
        return !current.contains(u'.');
    }
    return typed == u'\b' || typed == QChar(0x7f) || typed == u'\r';
}

QString ShiftHandover::sameOperatorText() {
    return QStringLiteral("交接班不能为同一人!");
}

QString ShiftHandover::successText() {
    return QStringLiteral("交班成功!请重启后台软件进行销售操作!");
}
