/*
 * Times one product look-up by code in two ways: through Database::exec, one call per code, and
 * through a single QSqlQuery prepared once and re-bound for each code. Each result is microseconds
 * per statement, averaged over the code list. describe runs both once before the measured pair and
 * formats the two figures to one decimal.
 */
#include "statementcost.h"

#include "data/database.h"
#include "data/dberror.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>

namespace {

const QString kLookUp =
    QStringLiteral("select 单位,大包装,小包装,进价,柜组,换算数 from 商品 where 编码=?");

// An empty list gives 0 instead of dividing by zero; for example, 2,000,000 ns over 500 codes is
// 4.0 us.
double perStatementUs(qint64 nanoseconds, qsizetype count) {
    return count == 0 ? 0 : double(nanoseconds) / 1000.0 / double(count);
}

}  // namespace

double StatementCost::throughDataLayerUs(Database& db, const QVector<QString>& codes) {
    QElapsedTimer timer;
    timer.start();
    for (const QString& code : codes) {
        QSqlQuery query = db.exec(kLookUp, {code});
        // Only the first row is fetched, which is all that a look-up by key returns.
        query.next();
    }
    return perStatementUs(timer.nsecsElapsed(), codes.size());
}

double StatementCost::preparedOnceUs(Database& db, const QVector<QString>& codes) {
    QElapsedTimer timer;
    timer.start();
    // Preparing falls inside the timed span, so its one-time cost is spread over all the codes.
    QSqlQuery query(db.connection());
    query.setForwardOnly(true);
    if (!query.prepare(kLookUp)) {
        throw DbError(query.lastError().text());
    }
    for (const QString& code : codes) {
        query.bindValue(0, code);
        if (!query.exec()) {
            throw DbError(query.lastError().text());
        }
        query.next();
    }
    return perStatementUs(timer.nsecsElapsed(), codes.size());
}

QString StatementCost::describe(Database& db, const QVector<QString>& codes) {
    // Once each way first, so that both runs find the same pages in the cache.
    throughDataLayerUs(db, codes);
    preparedOnceUs(db, codes);
    const double anew = throughDataLayerUs(db, codes);
    const double once = preparedOnceUs(db, codes);
    return QStringLiteral(
               "a product look-up by code costs %1 us through Database::exec "
               "(prepared anew each time) and %2 us prepared once")
        .arg(anew, 0, 'f', 1)
        .arg(once, 0, 'f', 1);
}
