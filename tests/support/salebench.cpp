/*
 * Sets up a program folder seeded with the shop rows and keeps the open business connection from
 * its data module, then drives a SaleRecord the way the sale screen does. Every sale keeps one
 * empty input line at its end, which addLine and setLines preserve. save and complete run at the
 * fixed moment now(), and the query helpers read stored rows back as display texts so that tests
 * can compare plain strings.
 */
#include "support/salebench.h"

#include "data/database.h"
#include "data/storedvalues.h"
#include "data/tdata.h"
#include "documents/completedsale.h"
#include "documents/opendocuments.h"
#include "platform/numbers.h"
#include "platform/profilefile.h"
#include "settings/possettings.h"
#include "support/salelinecells.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Run as one batch by fixture.seed. Only P01, P02 and P20 get stock rows, so P30 and P40 have none
// in any stock table, and card 8001 has a customer order under the same number.
const QString kShop = QStringLiteral(R"(
INSERT INTO 商品 (编码, 品名, 单位, 进价, 售价, 淘汰否, 大包装, 小包装, 柜组, 换算数, 积分)
VALUES ('P01', '矿泉水', '瓶', 1.2, 3.5, '否', '箱', 24, '1箱24瓶', '箱瓶', 5);
INSERT INTO 商品 (编码, 品名, 单位, 进价, 售价, 淘汰否, 大包装, 小包装, 柜组, 换算数, 积分)
VALUES ('P02', '面包', '个', 3, 5.5, '否', '', 1, '', '', 0);
INSERT INTO 商品 (编码, 品名, 单位, 进价, 售价, 淘汰否, 大包装, 小包装, 柜组, 换算数, 积分)
VALUES ('P20', '可乐', '个', 1.5, 3, '否', '件', 24, '1件24个', '件个', 0);
INSERT INTO 商品 (编码, 品名, 单位, 进价, 售价, 淘汰否, 大包装, 小包装, 柜组, 换算数, 积分)
VALUES ('P30', '啤酒', '瓶*12', 2, 4, '否', '箱', 24, '', '', 0);
INSERT INTO 商品 (编码, 品名, 单位, 进价, 售价, 淘汰否, 大包装, 小包装, 柜组, 换算数, 积分)
VALUES ('P40', '旧货', '个', 1, 2, '是', '', 1, '', '', 0);
INSERT INTO "门店仓库" (编码, 数量, 金额, 组合库存) VALUES ('P01', 100, 120, '');
INSERT INTO "门店仓库" (编码, 数量, 金额, 组合库存) VALUES ('P02', 50, 150, '');
INSERT INTO "门店仓库" (编码, 数量, 金额, 组合库存) VALUES ('P20', 100, 150, '');
INSERT INTO 库存 (编码, 货位, 数量, 金额, 组合库存) VALUES ('P01', '门店仓库', 100, 120, '');
INSERT INTO 库存 (编码, 货位, 数量, 金额, 组合库存) VALUES ('P02', '门店仓库', 50, 150, '');
INSERT INTO 库存 (编码, 货位, 数量, 金额, 组合库存) VALUES ('P20', '门店仓库', 100, 150, '');
INSERT INTO 库存2 (编码, 数量, 金额, 组合库存) VALUES ('P01', 100, 120, '');
INSERT INTO 库存2 (编码, 数量, 金额, 组合库存) VALUES ('P02', 50, 150, '');
INSERT INTO 库存2 (编码, 数量, 金额, 组合库存) VALUES ('P20', 100, 150, '');
INSERT INTO 会员 (卡号, 持卡人姓名, 电话, 会员售价, 购物目的, 邮编)
VALUES ('8001', '张三', '13800000000', '金卡', 100, 10);
INSERT INTO 客户订单主 (单号, 客户编码, 客户名称, 金额合计, 审核标志, 完成标志)
VALUES ('8001', 'C01', '张三', 0, '0', '');
UPDATE 银行帐户表 SET 期未额 = 1000 WHERE 账户名称 = '现金';
)");

}  // namespace

// The seed must run before openData, so the data module opens on the filled tables; m_db points
// into what fixture holds.
SaleBench::SaleBench(Engine engine) : fixture(engine) {
    fixture.seed(kShop);
    m_db = &fixture.openData().ADOConnection1();
}

QString SaleBench::shopSql() {
    return kShop;
}

DocumentStation SaleBench::station(const ProgramFolderFixture& fixture) {
    DocumentStation station;
    station.accountSetFolder = fixture.demoFolder();
    station.shortDateFormat = QStringLiteral("yyyy-MM-dd");
    station.computerName = QStringLiteral("till-1");
    return station;
}

SaleRecord SaleBench::newSale() {
    SaleRecord sale;
    sale.header.number = kNumber;
    sale.header.started = QDateTime(QDate(2024, 1, 5), QTime(14, 30, 25));
    sale.header.operatorName = QStringLiteral("收银员甲");
    sale.till = {kWarehouse, QStringLiteral("7"), QStringLiteral("收银员甲")};
    sale.lines = {SaleLine()};
    return sale;
}

void SaleBench::addLine(SaleRecord& sale, const QStringList& columns) {
    if (sale.lines.isEmpty()) {
        sale.lines.append(SaleLine());
    }
    // This keeps the empty input line last: newSale's [empty] becomes [filled, empty], and a
    // second call gives [filled, filled, empty].
    sale.lines.last() = lineFromCells(columns);
    sale.lines.append(SaleLine());
}

void SaleBench::setLines(SaleRecord& sale, const QList<QStringList>& rows) {
    // Resetting to a single empty line drops any earlier lines, so rows {a, b} give exactly [a, b,
    // empty].
    sale.lines = {SaleLine()};
    for (const QStringList& row : rows) {
        addLine(sale, row);
    }
}

QStringList SaleBench::shown(const SaleRecord& sale, int row) {
    // Rows are numbered from 1, as on the screen; a row out of range yields a default SaleLine
    // from value(), so the cells of an empty line come back.
    return cellsOf(sale.lines.value(row - 1));
}

SaveResult SaleBench::save(SaleRecord& sale) {
    const SaveResult result = SaleDocumentWriter(db(), station()).SaveSaleDocument(sale, now());
    sale.header.number = result.number;
    // leftOutRows holds 1-based row numbers, hence row - 1; the lines stay in the list and are
    // only marked dropped, so later row numbers keep their meaning.
    for (const int row : result.leftOutRows) {
        sale.lines[row - 1].drop();
    }
    return result;
}

SettlementBooked SaleBench::complete(const SaleRecord& sale, const SettlementRequest& request) {
    return CompletedSale(db(), station().shortDateFormat).complete(sale, request, now());
}

SettlementRequest SaleBench::cash(const SaleRecord& sale) {
    SettlementRequest request;
    // Due and paid are both the total, so the payment exactly covers the sale; paidText is that
    // total as num::general writes it.
    request.due = sale.total;
    request.paid = sale.total;
    request.paidText = num::general(sale.total);
    request.account = QStringLiteral("现金");
    return request;
}

QList<QStringList> SaleBench::rows(const QString& sql, const QVariantList& params) {
    QSqlQuery query = db().exec(sql, params);
    QList<QStringList> rows;
    while (query.next()) {
        QStringList row;
        // Each value goes through stored::readText, so a row compares as the texts the screen
        // would show.
        for (int i = 0; i < query.record().count(); ++i) {
            row << stored::readText(query.value(i));
        }
        rows << row;
    }
    return rows;
}

QList<QStringList> SaleBench::header(const QString& number) {
    // The engine's dialect turns the time column into text, filling the %1 placeholder.
    return rows(
        QStringLiteral("select 单号,发票号,货位,客户编码,客户名称,数量合计,金额合计,审核标志,"
                       "日期,%1,操作员,业务员,帐户,本次收款,摘要,备注,预发生款,发票号码,"
                       "结算标志 from 销售主 where 单号=?")
            .arg(db().dialect().dateTimeText(QStringLiteral("时间"))),
        {number});
}

QList<QStringList> SaleBench::lines(const QString& number) {
    return rows(QStringLiteral("select 序号,单号,编码,品名,单位,售价,数量,金额,大单位,件数量,进率,"
                               "件售价,原售价,出货仓库,备注,成本价,客户编码 from 销售子"
                               " where 单号=? order by 序号"),
                {number});
}

QList<QStringList> SaleBench::stock(const QString& code) {
    QList<QStringList> result;
    // The warehouse table's name is quoted as in the seed. Each table's rows are appended in turn,
    // so for P01 the result begins with three rows of quantity 100 and amount 120, followed by
    // whatever 库存3 holds.
    for (const QString& table :
         {QStringLiteral("\"门店仓库\""), QStringLiteral("库存"), QStringLiteral("库存2")}) {
        result << rows(QStringLiteral("select 数量,金额,组合库存 from %1 where 编码=?").arg(table),
                       {code});
    }
    result << rows(QStringLiteral("select 货位,金额,日期,标记,数量 from 库存3 where 编码=?"),
                   {code});
    return result;
}

void SaleBench::writeSetting(const QString& key, const QString& value) {
    // A ProfileFile is made for each call and writes the key under posset's section of the demo
    // folder's settings file.
    ProfileFile(fixture.demoFolder() + posset::kFileName).write(posset::kSection, key, value);
}
