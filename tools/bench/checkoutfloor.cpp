/*
 * Runs a sale checkout's write statements directly on the database, to time the least a checkout
 * of that sale can take. setSale copies the sale's non-blank lines and caches each product's cost
 * price. plan then lays out, in order, the header, the log, the line rows, the balance, the cash
 * journal, the approval, the stock bookings, the receivable and the receipt, with rowbatches
 * splitting the row inserts and stock updates into multi-row statements. run executes them under a
 * fresh number in one transaction, preparing each distinct text once in m_prepared and reusing it
 * across runs. statements and mismatch compare those texts with a real checkout's recorded writes.
 */
#include "checkoutfloor.h"

#include "data/database.h"
#include "data/dberror.h"
#include "data/rowbatches.h"
#include "data/sqldialect.h"
#include "data/transactionguard.h"
#include "platform/numbers.h"
#include "salemodel/salelines.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlError>

#include <map>

namespace {

// Fixed operator name and number written into the header, log and receipt rows.
const QString kOperator = QStringLiteral("系统管理员");
const QString kOperatorNo = QStringLiteral("888");

// Bound where the dialect's date placeholder stands.
QString today() {
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

}  // namespace

CheckoutFloor::CheckoutFloor(Database& db, QString warehouse, QString account)
    : m_db(db), m_warehouse(std::move(warehouse)), m_account(std::move(account)) {}

QString CheckoutFloor::dateParam() const {
    return m_db.dialect().dateParam();
}

QString CheckoutFloor::numericParam() const {
    return m_db.dialect().numericParam();
}

// Lines with a blank code are skipped, and a missing quantity, discount, price or amount counts as
// 0. The previous sale's lines are replaced, but cached cost prices are kept.
void CheckoutFloor::setSale(const SaleLines& lines, double total) {
    m_lines.clear();
    for (const SaleLine& sold : lines.all()) {
        if (sold.code.trimmed().isEmpty()) {
            continue;
        }
        Line line;
        line.code = sold.code.trimmed();
        line.name = sold.name.trimmed();
        line.unit = sold.unit.trimmed();
        line.quantity = sold.quantity.value_or(0);
        line.discount = sold.discount.value_or(0);
        line.price = sold.price.value_or(0);
        line.amount = sold.amount.value_or(0);
        line.remark = sold.remark.trimmed();
        m_lines.append(line);
    }
    m_total = total;
    readCostPrices();
}

// Once per product: the floor books the lines at them.
void CheckoutFloor::readCostPrices() {
    for (const Line& line : m_lines) {
        // Cached for the object's lifetime, so each product is queried once across all sales; a
        // product with no 进价 result gets 0.0.
        if (m_costPrices.count(line.code) == 0) {
            const auto cost =
                m_db.scalar(QStringLiteral("select 进价 from 商品 where 编码=?"), {line.code});
            m_costPrices[line.code] = cost ? cost->toDouble() : 0.0;
        }
    }
}

// The document save: the header (which claims the number), the operation log, the lines.
void CheckoutFloor::planSave(QVector<Statement>& out, const QString& number) const {
    const QDateTime now = QDateTime::currentDateTime();
    // %1 and %2 become the dialect's date and date-time placeholders. ON CONFLICT DO NOTHING makes
    // a number that is already present insert no header.
    out.append({QStringLiteral("insert into 销售主(单号,发票号,货位,客户编码,客户名称,数量合计,"
                               "金额合计,审核标志,日期,时间,操作员,业务员,帐户,本次收款,摘要,"
                               "备注,预发生款,发票号码,结算标志) values(?,?,?,?,?,?,?,?,%1,%2,?,"
                               "?,?,?,?,?,?,?,?) ON CONFLICT DO NOTHING")
                    .arg(dateParam(), m_db.dialect().dateTimeParam()),
                {number, QString(), QString(), QStringLiteral("SCPOS01"),
                 QStringLiteral("商场POS直接客户"), double(m_lines.size()), m_total,
                 QStringLiteral("0"), today(), now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                 kOperator, QString(), QString(), 0.0, QStringLiteral("销售"), QString(), 0.0,
                 QString(), QStringLiteral("未付清")}});
    out.append(
        {QStringLiteral("insert into 日志(日期,时间,操作电脑名,操作员,操作内容,性质,工号)"
                        " values(%1,?,?,?,?,?,?)")
             .arg(dateParam()),
         {today(), now.toString(QStringLiteral("hh:mm:ss")), QStringLiteral("bench"), kOperator,
          QStringLiteral("新增销售单据,单据号为:") + number, QStringLiteral("重要"), kOperatorNo}});
    QList<QVariantList> rows;
    for (const Line& line : m_lines) {
        // 序号 is the line's 1-based position, taken from rows.size() before the append, so the
        // first line gets "1".
        rows.append({QString::number(rows.size() + 1), number, line.code, line.name, line.unit, 0.0,
                     line.quantity, line.amount, line.unit, line.quantity, line.discount,
                     line.price, 0.0, m_warehouse, line.remark, costOf(line.code), QString()});
    }
    appendBatched(out,
                  QStringLiteral("insert into 销售子(序号,单号,编码,品名,单位,售价,数量,金额,"
                                 "大单位,件数量,进率,件售价,原售价,出货仓库,备注,成本价,客户编码)"
                                 " values%1"),
                  QStringLiteral("(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"), rows);
}

// Rows sent as the checkout sends them: as many statements as the batch sizes make, each
// `sql` with its "%1" replaced by that many copies of `row`.
void CheckoutFloor::appendBatched(QVector<Statement>& out, const QString& sql, const QString& row,
                                  const QList<QVariantList>& rows) {
    // `next` walks through `rows` so each row lands in exactly one statement, in order, with its
    // values flattened after the previous row's. The sizes must add up to the row count. If the
    // sizes for five rows were 4 and 1, two statements would result, holding 68 and 17 values.
    qsizetype next = 0;
    for (const int size : rowbatches::sizes(int(rows.size()))) {
        QVariantList values;
        for (qsizetype i = next; i < next + size; ++i) {
            values += rows.at(i);
        }
        out.append({sql.arg(rowbatches::placeholders(size, row)), values});
        next += size;
    }
}

// The completion: the balance raised (handing back the balance after it) and the cash journal,
// approval with the stock of every line, the receivable and the cash receipt.
void CheckoutFloor::planCompletion(QVector<Statement>& out, const QString& number) const {
    // "SK" plus the document number, shared by the cash journal and the receipt rows.
    const QString receipt = QStringLiteral("SK") + number;
    // Adds the total to the account's balance, rounded to two places in SQL; RETURNING hands back
    // the new balance.
    out.append(
        {QStringLiteral(
             "update 银行帐户表 set 期未额=round(期未额+%1,2) where 账户名称=? RETURNING 期未额")
             .arg(numericParam()),
         {m_total, m_account}});
    out.append({QStringLiteral("insert into 现金明细表(自动编码,编码,日期,业务类型,贷方发生,"
                               "借方发生,余额,票据号码,备注,审核状态) values(?,?,%1,?,?,?,?,?,?,?)")
                    .arg(dateParam()),
                {QStringLiteral("ZDBM") + number, receipt, today(), QStringLiteral("销售收款出入"),
                 0.0, m_total, m_total, QStringLiteral(""), m_account, QStringLiteral("1")}});
    // Matches only a header whose 审核标志 is still "0", so approval flips it once.
    out.append({QStringLiteral("update 销售主 set 审核标志=?,日期=%1 where 单号=? and 审核标志=?")
                    .arg(dateParam()),
                {QStringLiteral("1"), today(), number, QStringLiteral("0")}});
    planBookings(out);
    const QString date = dateParam();
    out.append({QStringLiteral("insert into 销售应收款表(订单号,处理单据,客户名称,应收款编码,"
                               "发生日期,收款日期,应收款,去零头,已收款,欠款,录入日期,付清状态,"
                               "发票号) values(?,?,?,?,%1,%1,?,?,?,?,%1,?,?)")
                    .arg(date),
                {QString(), number, QString(), QStringLiteral("YS") + number, today(), today(),
                 m_total, 0.0, m_total, 0.0, today(), QStringLiteral("已付清"), QString()}});
    out.append({QStringLiteral("insert into 销售收款表(客户名称,收款单编码,收款日期,收款金额,"
                               "发票号,经手人,收款方式,收款去向,审核标志,备注,处理单号)"
                               " values(?,?,%1,?,?,?,?,?,?,?,?)")
                    .arg(dateParam()),
                {QString(), receipt, today(), m_total, QString(), kOperator, QStringLiteral("现金"),
                 m_account, QStringLiteral("1"), QStringLiteral("自动审核生成收款单"), number}});
}

// Every line's product is distinct and has one row in the warehouse table, 库存 and 库存2.
void CheckoutFloor::planBookings(QVector<Statement>& out) const {
    const QString number = numericParam();
    // The first arg call below turns %2 into %1, which appendBatched then fills with the rows.
    // Each row is code, quantity, value and stock text, with the quantity and value typed by the
    // dialect's numeric placeholder.
    const QString update = QStringLiteral(
        "update %1 set 数量=数量-v.column2,金额=金额-v.column3,组合库存=v.column4 from (values "
        "%2) as v where %1.编码=v.column1");
    QList<QVariantList> totals;
    QList<QVariantList> stock;
    QList<QVariantList> movements;
    for (const Line& line : m_lines) {
        // Quantity times the cached cost price; 3 units at 2.5 subtract 7.5 from 金额, and the stock
        // text is the quantity followed by the unit.
        const double value = line.quantity * costOf(line.code);
        const QString stockText = num::general(line.quantity) + line.unit;
        totals.append({line.code, line.quantity, value, stockText});
        stock.append(
            {line.code, line.quantity, value, stockText, QStringLiteral("1"), m_warehouse});
        movements.append({m_warehouse, -value, today(), 0.0, -line.quantity, line.code});
    }
    const QString row = QStringLiteral("(?,%1,%1,?)").arg(number);
    // The warehouse's table name comes from m_warehouse, so it is quoted as an identifier.
    appendBatched(out, update.arg(SqlDialect::quoteIdentifier(m_warehouse), QStringLiteral("%1")),
                  row, totals);
    // column5 is "1" in every row built above, so each row whose code matches is updated whatever
    // its 货位.
    appendBatched(out,
                  update.arg(QStringLiteral("库存"), QStringLiteral("%1")) +
                      QStringLiteral(" and (v.column5='1' or 库存.货位=v.column6)"),
                  QStringLiteral("(?,%1,%1,?,?,?)").arg(number), stock);
    appendBatched(out, update.arg(QStringLiteral("库存2"), QStringLiteral("%1")), row, totals);
    // One movement row per line, with the value and quantity negated.
    appendBatched(out, QStringLiteral("insert into 库存3(货位,金额,日期,标记,数量,编码) values%1"),
                  QStringLiteral("(?,?,%1,?,?,?)").arg(dateParam()), movements);
}

double CheckoutFloor::costOf(const QString& code) const {
    const auto found = m_costPrices.find(code);
    // 0.0 for a code that was never cached.
    return found == m_costPrices.end() ? 0.0 : found->second;
}

QVector<CheckoutFloor::Statement> CheckoutFloor::plan(const QString& number) const {
    QVector<Statement> statements;
    planSave(statements, number);
    planCompletion(statements, number);
    return statements;
}

QStringList CheckoutFloor::statements() const {
    QStringList texts;
    // The document number appears only among the bound values, never in the texts, so "POS" yields
    // the same texts as any real number.
    for (const Statement& statement : plan(QStringLiteral("POS"))) {
        texts << statement.sql;
    }
    return texts;
}

QString CheckoutFloor::mismatch(const QStringList& writes) const {
    const QStringList own = statements();
    // Walks to the end of the longer list; value() gives an empty string past the end, so an extra
    // or missing write shows as a difference. The message gives the 1-based position, the number
    // of writes and the first 90 characters of each side.
    for (qsizetype i = 0; i < std::max(own.size(), writes.size()); ++i) {
        const QString mine = own.value(i);
        const QString theirs = writes.value(i);
        if (mine != theirs) {
            return QStringLiteral("write %1 of %2: the checkout sent \"%3\", the floor \"%4\"")
                .arg(i + 1)
                .arg(writes.size())
                .arg(theirs.left(90), mine.left(90));
        }
    }
    return {};
}

qint64 CheckoutFloor::run() {
    // A number of its own each time: 销售主 keys on it.
    const QString number =
        QStringLiteral("FLR%1%2")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyMMddhhmmss")))
            .arg(++m_runs, 3, 10, QLatin1Char('0'));
    // Built before the timer starts, so the time covers only the database work.
    const QVector<Statement> statements = plan(number);
    QElapsedTimer timer;
    timer.start();
    // commit is reached only when every statement has executed; a DbError leaves before it.
    TransactionGuard guard(m_db);
    for (const Statement& statement : statements) {
        auto found = m_prepared.find(statement.sql);
        if (found == m_prepared.end()) {
            QSqlQuery query(m_db.connection());
            if (!query.prepare(statement.sql)) {
                throw DbError(query.lastError().text() + QLatin1Char('\n') + statement.sql);
            }
            found = m_prepared.emplace(statement.sql, std::move(query)).first;
        }
        QSqlQuery& query = found->second;
        for (int i = 0; i < statement.values.size(); ++i) {
            const QVariant& value = statement.values.at(i);
            const bool nullText = value.typeId() == QMetaType::QString && value.toString().isNull();
            // A null QString is bound as an empty one, so such values are sent as empty text
            // rather than SQL NULL.
            query.bindValue(i, nullText ? QVariant(QStringLiteral("")) : value);
        }
        if (!query.exec()) {
            throw DbError(query.lastError().text() + QLatin1Char('\n') + statement.sql);
        }
        // Lets the kept query run again on the next call, including those whose RETURNING result
        // was never read.
        query.finish();
    }
    guard.commit();
    return timer.nsecsElapsed();
}
