/*
 * Lists one operator's held front-desk orders with a single query. Every column is read as text,
 * and 时间 goes through the dialect's date-time text so each database yields the same form.
 */
#include "documents/heldorders.h"

#include "data/database.h"
#include "data/storedvalues.h"

#include <QSqlQuery>

QList<HeldOrder> HeldOrders::of(Database& db, const QString& operatorName) {
    QSqlQuery query =
        db.exec(QStringLiteral("select 单号,金额合计,%1,操作员 from 销售主"
                               " where 审核标志=? and 操作员=? and 单号 like ? order by 时间")
                    .arg(db.dialect().dateTimeText(QStringLiteral("时间"))),
                {stored::kOpen, stored::text(operatorName), QStringLiteral("POS%")});
    QList<HeldOrder> orders;
    // Orders appear in the query's 时间 order, one HeldOrder per row, and the list is empty when
    // nothing matches.
    while (query.next()) {
        orders.append({stored::readText(query.value(0)), stored::readText(query.value(1)),
                       stored::readText(query.value(2)), stored::readText(query.value(3))});
    }
    return orders;
}
