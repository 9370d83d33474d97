#include "operators/rights.h"

#include "data/database.h"
#include "data/serverunreachable.h"
#include "operators/operatorcache.h"

namespace {

bool askServer(Database& db, const QString& operatorNo, const QString& right) {
    // Only the program's own constants become a column name, so no text from outside ever
    // reaches the statement. They stay unquoted, as the schema creates them: PostgreSQL folds
    // the Latin letters of an unquoted POS前台销售 on both sides alike, and SQLite would take an
    // unknown double-quoted name for a string rather than fail on a missing column.
    if (right != rights::kPosSale && right != rights::kSalespersonDetail &&
        right != rights::kViewCostPrice) {
        return false;
    }
    return db.exists(QStringLiteral("select %1 from 权限密码 where 工号=? and %1=?").arg(right),
                     {operatorNo, QStringLiteral("1")});
}

}  // namespace

bool CheckRight(Database& db, const QString& operatorNo, const QString& right,
                const OperatorCache* cache) {
    try {
        return askServer(db, operatorNo, right);
    } catch (const DbError& e) {
        if (cache == nullptr || !serverUnreachable(e)) {
            throw;
        }
    }
    return cache->hasRight(operatorNo, right);
}
