/*
 * Shared bench for the sale document tests. It seeds a program folder with products, three
 * parallel stock tables, a member card, a customer order and a cash balance, then opens the
 * business connection. Helpers build a fixed header, fill sale lines, save and complete sales
 * through SaleDocumentWriter and CompletedSale with a fixed station, and read rows back as text so
 * results can be compared the same way on every engine.
 */
#include "salebench.h"

#include "data/database.h"
#include "data/storedvalues.h"
#include "data/tdata.h"
#include "documents/completedsale.h"
#include "documents/opendocuments.h"
#include "documents/salelines.h"
#include "platform/profilefile.h"
#include "settings/possettings.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Each stock amount is quantity times 进价, so 100 of P01 at 1.2 stores 120. Selling 3 P02 at a 进价
// of 3 moves 50 and 150 to 47 and 141. P30 has no stock rows at all.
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

SaleBench::SaleBench(Engine engine) : fixture(engine) {
    fixture.seed(kShop);
    // m_db points into the data object opened by the fixture, so it is valid only while the
    // fixture lives.
    m_db = &fixture.openData().ADOConnection1();
}

QString SaleBench::shopSql() {
    return kShop;
}

DocumentStation SaleBench::station(const ProgramFolderFixture& fixture) {
    DocumentStation station;
    station.accountSetFolder = fixture.demoFolder();
    // This date format matches the yyyy-MM-dd text used in the fixed header date.
    station.shortDateFormat = QStringLiteral("yyyy-MM-dd");
    station.computerName = QStringLiteral("till-1");
    return station;
}

SaleDocumentHeader SaleBench::newHeader() {
    SaleDocumentHeader header;
    // Every new header shares kNumber. Tests that need other numbers overwrite it.
    header.number = kNumber;
    header.quantityTotal = QStringLiteral("0");
    header.totalText = QStringLiteral("0");
    header.hiddenAmount = QStringLiteral("0");
    header.date = QStringLiteral("2024-01-05");
    header.time = QStringLiteral("14:30:25");
    header.operatorName = QStringLiteral("收银员甲");
    header.signedOnName = QStringLiteral("收银员甲");
    header.signedOnNo = QStringLiteral("7");
    header.posWarehouse = kWarehouse;
    return header;
}

void SaleBench::addLine(SaleLines& lines, const QStringList& columns) {
    // The columns are filled into the current last row, then appendLine adds another, so the next
    // call writes to a fresh row. A missing column in the list becomes empty text through value().
    const int row = lines.lastRow();
    for (int column = SaleLines::Code; column <= SaleLines::Remark; ++column) {
        lines.setCell(row, column, columns.value(column - SaleLines::Code));
    }
    lines.appendLine();
}

void SaleBench::setLines(SaleLines& lines, const QList<QStringList>& rows) {
    // Clearing first makes the given rows replace any lines already present rather than add to
    // them.
    lines.clearLines();
    for (const QStringList& row : rows) {
        addLine(lines, row);
    }
}

SaveResult SaleBench::save(SaleDocumentHeader& header, SaleLines& lines) {
    return SaleDocumentWriter(db(), station()).SaveSaleDocument(header, lines, now());
}

SettlementBooked SaleBench::complete(const SaleDocumentHeader& header, const SaleLines& lines,
                                     const SettlementRequest& request) {
    return CompletedSale(db(), station().shortDateFormat).complete(header, lines, request, now());
}

SettlementRequest SaleBench::cash(const SaleDocumentHeader& header) {
    SettlementRequest request;
    // Due and paid are the same text, so the sale settles with no change against the seeded 现金
    // account.
    request.dueText = header.totalText;
    request.paidText = header.totalText;
    request.account = QStringLiteral("现金");
    return request;
}

QList<QStringList> SaleBench::rows(const QString& sql, const QVariantList& params) {
    QSqlQuery query = db().exec(sql, params);
    QList<QStringList> rows;
    while (query.next()) {
        QStringList row;
        for (int i = 0; i < query.record().count(); ++i) {
            // Each value is read through stored::readText, so numbers and text compare as the same
            // strings on every engine.
            row << stored::readText(query.value(i));
        }
        rows << row;
    }
    return rows;
}

QList<QStringList> SaleBench::header(const QString& number) {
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
    // The three stock tables share a shape and are read in this fixed order, one row list each.
    // For example, stock("P01").value(0).value(0) is the 门店仓库 quantity.
    for (const QString& table :
         {QStringLiteral("\"门店仓库\""), QStringLiteral("库存"), QStringLiteral("库存2")}) {
        result << rows(QStringLiteral("select 数量,金额,组合库存 from %1 where 编码=?").arg(table),
                       {code});
    }
    // 库存3 is read separately because it holds one row per booking, with its own columns.
    result << rows(QStringLiteral("select 货位,金额,日期,标记,数量 from 库存3 where 编码=?"),
                   {code});
    return result;
}

void SaleBench::writeSetting(const QString& key, const QString& value) {
    // The value is written to the POS profile file in the demo folder, where the receipt's heading
    // and footer lines are read from.
    ProfileFile(fixture.demoFolder() + posset::kFileName).write(posset::kSection, key, value);
}
