#pragma once

#include "data/database.h"
#include "data/storedvalues.h"
#include "documents/opendocuments.h"

#include <QDateTime>
#include <QList>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

// A small shop for the sale documents, with barcodes to scan:
//   P01 矿泉水 瓶 3.50 (6900001), 大包装 箱 of 24, 进价 1.2, 积分 5
//   P02 面包 个 5.50 (6900002), 进价 3
//   P20 可乐 个 3.00 (6900020), 大包装 件 of 24 (the unit digit 1), 进价 1.5
//   P25 礼盒 盒 25.00 (6900025), 进价 20, 积分 5
// 100 of P01 and P20 and 50 of P02 in the warehouse table, 库存 and 库存2; the member card 8001
// holding 100 with 10 points; 1000 in the cash account; operator 001 张敏 with password 123.
inline const QString kDocumentShop = QStringLiteral(R"(
INSERT INTO 商品 (编码, 品名, 单位, 进价, 售价, 淘汰否, 大包装, 小包装, 柜组, 换算数, 积分, 备注)
VALUES ('P01', '矿泉水', '瓶', 1.2, 3.5, '否', '箱', 24, '1箱24瓶', '箱瓶', 5, '6900001'),
 ('P02', '面包', '个', 3, 5.5, '否', '', 1, '', '', 0, '6900002'),
 ('P20', '可乐', '个', 1.5, 3, '否', '件', 24, '1件24个', '件个', 0, '6900020'),
 ('P25', '礼盒', '盒', 20, 25, '否', '', 1, '', '', 5, '6900025');
INSERT INTO "门店仓库" (编码, 数量, 金额, 组合库存)
VALUES ('P01', 100, 120, ''), ('P02', 50, 150, ''), ('P20', 100, 150, '');
INSERT INTO 库存 (编码, 货位, 数量, 金额, 组合库存) VALUES ('P01', '门店仓库', 100, 120, ''),
 ('P02', '门店仓库', 50, 150, ''), ('P20', '门店仓库', 100, 150, '');
INSERT INTO 库存2 (编码, 数量, 金额, 组合库存)
VALUES ('P01', 100, 120, ''), ('P02', 50, 150, ''), ('P20', 100, 150, '');
INSERT INTO 会员 (卡号, 持卡人姓名, 电话, 会员售价, 购物目的, 邮编)
VALUES ('8001', '张三', '13800000000', '金卡', 100, 10);
UPDATE 银行帐户表 SET 期未额 = 1000 WHERE 账户名称 = '现金';
INSERT INTO 权限密码 (工号, 姓名, 密码, POS前台销售, 业务员销售明细, 可查看商品进价)
VALUES ('001', '张敏', '123', '1', '0', '0');
)");

// An open document of 888 as another session left it: `count` lines of one 面包 each (5.50),
// 序号 stored as text.
inline QString openDocumentScript(const QString& number, const QString& time, int count) {
    QString sql = QStringLiteral(
                      "INSERT INTO 销售主 (单号, 客户编码, 客户名称, 金额合计, 审核标志, 日期, "
                      "时间, 操作员, 摘要) VALUES ('%1', 'SCPOS01', '商场POS直接客户', %2, "
                      "'0', '2024-01-05', '2024-01-05 %3', '系统管理员', '销售');\n")
                      .arg(number)
                      .arg(5.5 * count)
                      .arg(time);
    for (int line = 1; line <= count; ++line) {
        sql += QStringLiteral(
                   "INSERT INTO 销售子 (序号, 单号, 编码, 品名, 单位, 数量, 金额, 大单位, "
                   "件数量, 进率, 件售价, 出货仓库) VALUES ('%1', '%2', 'P02', '面包', '个', 1, "
                   "5.5, '个', 1, 1, 5.5, '门店仓库');\n")
                   .arg(line)
                   .arg(number);
    }
    return sql;
}

// Every row of a query, each value as the screen shows it.
inline QList<QStringList> storedRows(Database& db, const QString& sql,
                                     const QVariantList& params = {}) {
    QSqlQuery query = db.exec(sql, params);
    QList<QStringList> all;
    while (query.next()) {
        QStringList row;
        for (int i = 0; i < query.record().count(); ++i) {
            row << stored::readText(query.value(i));
        }
        all << row;
    }
    return all;
}

// 单号 and 审核标志 of every stored header, then 单号 and 编码 of every stored line.
inline QList<QStringList> storedDocuments(Database& db) {
    return storedRows(db, QStringLiteral("select 单号,审核标志 from 销售主 order by 单号")) +
           storedRows(db, QStringLiteral("select 单号,编码 from 销售子 order by 单号,序号"));
}

// Document numbers are stamped to the second: before a new document that must get a number of
// its own, the clock is let past the second the last one was stamped in.
inline void waitForNextSecond() {
    const qint64 second = QDateTime::currentSecsSinceEpoch();
    EXPECT_TRUE(
        QTest::qWaitFor([second] { return QDateTime::currentSecsSinceEpoch() > second; }, 2000));
}
