#include "documents/heldorders.h"

#include "data/database.h"
#include "documents/opendocuments.h"

#include <QSqlQuery>

QList<HeldOrder> HeldOrders::of(Database& db, const QString& operatorName) {
    QSqlQuery query =
        db.exec(QStringLiteral("select 单号,金额合计,%1,操作员 from 销售主"
                               " where 审核标志=? and 操作员=? and 单号 like ? order by 时间")
                    .arg(db.dialect().dateTimeText(QStringLiteral("时间"))),
                {QStringLiteral("0"), operatorName.isNull() ? QStringLiteral("") : operatorName,
                 QStringLiteral("POS%")});
    QList<HeldOrder> orders;
    while (query.next()) {
        orders.append(
            {OpenDocuments::storedText(query.value(0)), OpenDocuments::storedText(query.value(1)),
             OpenDocuments::storedText(query.value(2)), OpenDocuments::storedText(query.value(3))});
    }
    return orders;
}
