#pragma once

#include <QString>

class Database;
class OperatorCache;

// The rights the front desk asks for. Each is a column of 权限密码 named after the right; the
// text "1" in an operator's row grants it.
namespace rights {

// May use the front desk at all (asked after sign-on).
inline const QString kPosSale = QStringLiteral("POS前台销售");
// The Delete key works in more columns of the sale grid.
inline const QString kSalespersonDetail = QStringLiteral("业务员销售明细");
// The catalogue shows the purchase-price column.
inline const QString kViewCostPrice = QStringLiteral("可查看商品进价");

}  // namespace rights

// True when the operator's row of 权限密码 holds "1" in the right's column. `right` must be one
// of the constants above: any other text gives false without reaching SQL. A right column
// missing from the table makes the statement fail (DbError propagates to the caller). With
// `cache`, a server that cannot be reached is answered by the rights kept for the operator at
// its last sign-on there (OperatorCache::cachedRights; any other right is then not held).
bool CheckRight(Database& db, const QString& operatorNo, const QString& right,
                const OperatorCache* cache = nullptr);
