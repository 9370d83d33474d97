#pragma once

#include <QList>
#include <QString>

class Database;

// One held order as the recall dialog lists it.
struct HeldOrder {
    QString number;        // 单号
    QString total;         // 金额合计, shortest form
    QString time;          // 时间, yyyy-MM-dd hh:mm:ss
    QString operatorName;  // 操作员
};

// The signed-on operator's held orders: open front-desk documents (审核标志 '0', numbers
// beginning with "POS") that carry the operator's name, ordered by 时间. DbError on failure.
class HeldOrders {
public:
    static QList<HeldOrder> of(Database& db, const QString& operatorName);
};
