/*
 * Tests the schema SchemaInstaller::install lays down, once per engine: the tables and columns the
 * front desk uses, one row per code, the template rows, and how dates, flags, amounts and quoted
 * names round-trip through bound parameters. kFrontDeskColumns feeds both the column check and the
 * 客户 insert. text returns the first value of the first row, and column gathers the first value of
 * every row.
 */
#include "data/database.h"
#include "data/dberror.h"
#include "data/schemainstaller.h"
#include "data/sqldialect.h"
#include "support/emptydatabasetest.h"
#include "support/engines.h"

#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

// The table name as written into SQL, with its quotes where it has them, and its columns as one
// comma-separated list pasted into a select.
struct TableColumns {
    const char* table;
    const char* columns;
};

// Every table and column the front desk reads or writes.
const TableColumns kFrontDeskColumns[] = {
    {"商品",
     "编码,条码,品名,单位,进价,批价,售价,价格一,价格二,价格三,价格四,价格五,价格六,价格七,价格八,"
     "价格九,价格十,价格11,价格12,价格13,价格14,价格15,价格16,价格17,价格18,价格19,价格20,上限,"
     "下限,供应商,公司名,淘汰否,大包装,小包装,换算数,柜组,备注,保质期,积分"},
    {"类别", "编码,类名,父项编码,未级标志"},
    {"库存", "编码,货位,数量,金额,组合库存"},
    {"库存2", "编码,数量,金额,组合库存"},
    {"库存3", "货位,金额,日期,标记,数量,编码"},
    {"货位", "货位名称"},
    {"\"门店仓库\"", "编码,数量,金额,组合库存"},
    {"销售主",
     "单号,发票号,货位,客户编码,客户名称,数量合计,金额合计,审核标志,日期,时间,操作员,业务员,帐户,"
     "本次收款,摘要,备注,预发生款,发票号码,结算标志"},
    {"销售子",
     "序号,单号,编码,品名,单位,售价,数量,金额,大单位,件数量,进率,件售价,原售价,出货仓库,备注,"
     "成本价,客户编码"},
    {"客户",
     "编码,公司名,电话一,性质,电话二,应收款,联系人,负责人,地址,传真,邮件地址,所处街区,所处片区,"
     "行业类别,规模,信用等级,信用额度,结账方式,结账日,银行账号,税号,业务员,进场费,进场起始,"
     "进场天数,营业面积,桌数,包间,客户等级"},
    {"客户订单主", "单号,审核标志,完成标志,日期"},
    {"销售应收款表",
     "订单号,处理单据,客户名称,应收款编码,发生日期,收款日期,应收款,去零头,已收款,欠款,录入日期,"
     "付清状态,发票号"},
    {"销售收款表",
     "客户名称,收款单编码,收款日期,收款金额,发票号,经手人,收款方式,收款去向,审核标志,备注,"
     "处理单号"},
    {"会员", "卡号,持卡人姓名,电话,会员售价,购物目的,邮编"},
    {"会员活动", "会员类型,折扣"},
    {"默认资料表", "指针,收款去向,POS仓库,POS打印小票"},
    {"银行帐户表", "账户名称,期未额"},
    {"银行账户", "科目名称"},
    {"现金明细表", "自动编码,编码,日期,业务类型,贷方发生,借方发生,余额,票据号码,备注,审核状态"},
    {"权限密码", "工号,姓名,密码,POS前台销售,业务员销售明细,可查看商品进价"},
    {"业务员", "业务员姓名"},
    {"日志", "日期,时间,操作电脑名,操作员,操作内容,性质,工号"},
    {"jiaoban_tab",
     "jb_datetime,jab_option,jeb_option,jb_shoukuan,jb_xianjin,jb_memo,jb_byje,byje,jb_hbyje"},
};

class SchemaTest : public EmptyDatabaseTest {
protected:
    void prepare(Database& empty) override { SchemaInstaller::install(empty); }

    QString text(const QString& sql, const QVariantList& params = {}) {
        const auto value = db->scalar(sql, params);
        // The marker keeps a missing row apart from a row whose value is empty.
        return value ? value->toString() : QStringLiteral("<no row>");
    }

    QStringList column(const QString& sql, const QVariantList& params = {}) {
        QSqlQuery q = db->exec(sql, params);
        QStringList values;
        while (q.next()) {
            values << q.value(0).toString();
        }
        return values;
    }
};

TEST_P(SchemaTest, EveryColumnTheFrontDeskUsesExists) {
    for (const TableColumns& t : kFrontDeskColumns) {
        // WHERE 1=0 fetches no rows, so only the table and column names are checked; an unknown
        // name makes exec throw.
        const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE 1=0")
                                .arg(QString::fromUtf8(t.columns), QString::fromUtf8(t.table));
        EXPECT_NO_THROW(db->exec(sql)) << t.table;
    }
}

TEST_P(SchemaTest, CodeKeysRefuseASecondRowWithTheSameCode) {
    const struct {
        const char* insert;
        QVariantList first;
        QVariantList same;
    } cases[] = {
        {"INSERT INTO 商品 (编码, 品名) VALUES (?, ?)", {"0101", "甲"}, {"0101", "乙"}},
        {"INSERT INTO 类别 (编码, 类名) VALUES (?, ?)", {"01", "甲"}, {"01", "乙"}},
        {"INSERT INTO 销售主 (单号, 操作员) VALUES (?, ?)", {"POS1", "甲"}, {"POS1", "乙"}},
        {"INSERT INTO 会员 (卡号, 持卡人姓名) VALUES (?, ?)", {"8001", "甲"}, {"8001", "乙"}},
        {"INSERT INTO 权限密码 (工号, 姓名) VALUES (?, ?)", {"888", "甲"}, {"888", "乙"}},
        {"INSERT INTO 货位 (货位名称) VALUES (?)", {"门店仓库"}, {"门店仓库"}},
        {"INSERT INTO 默认资料表 (指针, 收款去向) VALUES (?, ?)",
         {"商场POS", "甲"},
         {"商场POS", "乙"}},
        {"INSERT INTO 银行帐户表 (账户名称, 期未额) VALUES (?, ?)", {"现金", 1}, {"现金", 2}},
        {"INSERT INTO 库存 (编码, 货位) VALUES (?, ?)", {"0101", "一号库"}, {"0101", "一号库"}},
        {"INSERT INTO 库存2 (编码, 数量) VALUES (?, ?)", {"0101", 1}, {"0101", 2}},
        {"INSERT INTO \"门店仓库\" (编码, 数量) VALUES (?, ?)", {"0101", 1}, {"0101", 2}},
    };
    for (const auto& c : cases) {
        const QString sql = QString::fromUtf8(c.insert);
        // The template rows already hold some of these codes; the point is the second insert.
        try {
            db->exec(sql, c.first);
        } catch (const DbError&) {
        }
        EXPECT_THROW(db->exec(sql, c.same), DbError) << c.insert;
    }
}

// Only the pair 编码, 货位 is unique: the same code in another warehouse and another code in the same
// warehouse both insert, while the 库存 case above refuses the same pair twice.
TEST_P(SchemaTest, StockKeepsOneRowPerProductAndWarehouse) {
    const QString insert = QStringLiteral("INSERT INTO 库存 (编码, 货位, 数量) VALUES (?, ?, ?)");
    db->exec(insert, {QStringLiteral("0101"), QStringLiteral("门店仓库"), 1});
    EXPECT_NO_THROW(db->exec(insert, {QStringLiteral("0101"), QStringLiteral("二号库"), 2}));
    EXPECT_NO_THROW(db->exec(insert, {QStringLiteral("0102"), QStringLiteral("门店仓库"), 3}));
}

TEST_P(SchemaTest, WalkInCustomerTakesEmptyTextInEveryOtherColumn) {
    // Entry nine of kFrontDeskColumns is 客户; the four given values fill its first four columns in
    // list order.
    const QStringList columns = QString::fromUtf8(kFrontDeskColumns[9].columns).split(',');
    QVariantList values = {QStringLiteral("SCPOS01"), QStringLiteral("商场POS直接客户"),
                           QStringLiteral("其它地址"), QStringLiteral("售价")};
    // Every remaining column, numeric ones such as 应收款 and 信用额度 included, gets empty text, and the
    // check passes only if each reads back as empty text.
    while (values.size() < columns.size()) {
        values << QStringLiteral("");
    }
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i) {
        marks << QStringLiteral("?");
    }
    db->exec(
        QStringLiteral("INSERT INTO 客户 (%1) VALUES (%2)").arg(columns.join(','), marks.join(',')),
        values);
    // arg replaces only %1, so '%%' reaches SQL unchanged and matches any 编码.
    QSqlQuery q = db->exec(QStringLiteral("SELECT %1 FROM 客户 WHERE 编码 LIKE '%%' AND 公司名=?")
                               .arg(columns.join(',')),
                           {QStringLiteral("商场POS直接客户")});
    ASSERT_TRUE(q.next());
    for (int i = 0; i < columns.size(); ++i) {
        EXPECT_EQ(q.value(i).toString(), values.at(i).toString()) << columns.at(i).toStdString();
    }
}

// Bound at 2024-01-05 14:30:25, POS3 (equal) and POS2 (the 6th) qualify and POS1 (09:00 on the
// 5th) does not; descending puts POS2 first.
TEST_P(SchemaTest, DateTimesCompareAndSortWithBoundText) {
    const QString insert =
        QStringLiteral("INSERT INTO 销售主 (单号, 审核标志, 时间) VALUES (?, ?, %1)")
            .arg(db->dialect().dateTimeParam());
    const QString moments[] = {QStringLiteral("2024-01-05 09:00:00"),
                               QStringLiteral("2024-01-06 08:00:00"),
                               QStringLiteral("2024-01-05 14:30:25")};
    int n = 0;
    for (const QString& moment : moments) {
        db->exec(insert, {QStringLiteral("POS%1").arg(++n), QStringLiteral("1"), moment});
    }
    // A plain placeholder, no cast: the shift totals compare 时间 with a bound text.
    EXPECT_EQ(column(QStringLiteral("SELECT 单号 FROM 销售主 WHERE 时间>=? ORDER BY 时间 DESC"),
                     {QStringLiteral("2024-01-05 14:30:25")}),
              (QStringList{QStringLiteral("POS2"), QStringLiteral("POS3")}));
    EXPECT_EQ(text(QStringLiteral("SELECT %1 FROM 销售主 WHERE 单号=?")
                       .arg(db->dialect().dateTimeText(QStringLiteral("时间"))),
                   {QStringLiteral("POS3")}),
              QStringLiteral("2024-01-05 14:30:25"));

    // 07:59:59 on the 6th is later than 18:00 on the 5th, so 晚班 must sort first; ordering by time
    // of day alone would put 早班 first.
    const QString handover =
        QStringLiteral("INSERT INTO jiaoban_tab (jb_datetime, jeb_option) VALUES (?, ?)");
    db->exec(handover, {QStringLiteral("2024-01-05 18:00:00"), QStringLiteral("早班")});
    db->exec(handover, {QStringLiteral("2024-01-06 07:59:59"), QStringLiteral("晚班")});
    EXPECT_EQ(text(QStringLiteral("SELECT jeb_option FROM jiaoban_tab ORDER BY jb_datetime DESC")),
              QStringLiteral("晚班"));
}

TEST_P(SchemaTest, DatesAndTimesOfDayReadBackAsWritten) {
    db->exec(QStringLiteral("INSERT INTO 日志 (日期, 时间, 操作员) VALUES (?, ?, ?)"),
             {QStringLiteral("2024-01-05"), QStringLiteral("14:30:25"), QStringLiteral("甲")});
    QSqlQuery q = db->exec(QStringLiteral("SELECT 日期, 时间 FROM 日志 WHERE 日期=?"),
                           {QStringLiteral("2024-01-05")});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("2024-01-05"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("14:30:25"));
}

// The flag stored as text "0" must match both a bound text "0" and a bound integer 0.
TEST_P(SchemaTest, ApprovalFlagMatchesBoundTextAndBoundNumber) {
    db->exec(QStringLiteral("INSERT INTO 销售主 (单号, 审核标志) VALUES (?, ?)"),
             {QStringLiteral("POS1"), QStringLiteral("0")});
    const QString open = QStringLiteral("SELECT 单号 FROM 销售主 WHERE 审核标志=? AND 单号 LIKE ?");
    EXPECT_EQ(text(open, {QStringLiteral("0"), QStringLiteral("POS%")}), QStringLiteral("POS1"));
    EXPECT_EQ(text(open, {0, QStringLiteral("POS%")}), QStringLiteral("POS1"));
}

// Both %1 marks take numericParam and are bound in order: 数量 becomes 10 - (-1.5) = 11.5 and 金额
// becomes 25.5 - (-3.0) = 28.5.
TEST_P(SchemaTest, AmountsChangeInPlaceByBoundNumbers) {
    const SqlDialect& dialect = db->dialect();
    db->exec(QStringLiteral("INSERT INTO 库存 (编码, 货位, 数量, 金额) VALUES (?, ?, ?, ?)"),
             {QStringLiteral("0101"), QStringLiteral("门店仓库"), 10, 25.5});
    // A return books a negative quantity out: the stock grows.
    db->exec(QStringLiteral("UPDATE 库存 SET 数量=数量-%1, 金额=金额-%1 WHERE 编码=?")
                 .arg(dialect.numericParam()),
             {-1.5, -3.0, QStringLiteral("0101")});
    QSqlQuery q = db->exec(QStringLiteral("SELECT 数量, 金额 FROM 库存 WHERE 编码=?"),
                           {QStringLiteral("0101")});
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 11.5);
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 28.5);
}

TEST_P(SchemaTest, QuotedNameReadsBackUnchanged) {
    // The apostrophe travels only as a bound value, so the insert and the equality test both keep
    // it as written.
    const QString name = QStringLiteral("O'Brien");
    db->exec(QStringLiteral("INSERT INTO 会员 (卡号, 持卡人姓名) VALUES (?, ?)"),
             {QStringLiteral("8001"), name});
    EXPECT_EQ(text(QStringLiteral("SELECT 持卡人姓名 FROM 会员 WHERE 持卡人姓名=?"), {name}), name);
}

TEST_P(SchemaTest, TemplateRowsLetOperator888Sell) {
    QSqlQuery op =
        db->exec(QStringLiteral(
                     "SELECT 姓名, 密码, POS前台销售, 业务员销售明细, 可查看商品进价 FROM 权限密码 "
                     "WHERE 工号=?"),
                 {QStringLiteral("888")});
    ASSERT_TRUE(op.next());
    EXPECT_EQ(op.value(0).toString(), QStringLiteral("系统管理员"));
    // An empty and a NULL password both read back as an empty QString here.
    EXPECT_EQ(op.value(1).toString(), QString());
    // Columns two to four are the three rights, each expected to hold "1".
    for (int right = 2; right <= 4; ++right) {
        EXPECT_EQ(op.value(right).toString(), QStringLiteral("1"));
    }

    // The defaults row names a warehouse that exists, with its stock table, and an account
    // with a balance row and a place in the account list.
    QSqlQuery defaults = db->exec(
        QStringLiteral(
            "SELECT d.POS仓库, d.收款去向, b.期未额 FROM 默认资料表 d, 货位 h, 银行帐户表 b, "
            "银行账户 a WHERE d.指针=? AND h.货位名称=d.POS仓库 AND b.账户名称=d.收款去向 "
            "AND a.科目名称=d.收款去向"),
        {QStringLiteral("商场POS")});
    ASSERT_TRUE(defaults.next());
    // The warehouse named by the defaults row must also exist as a table of its own, as 门店仓库 does.
    EXPECT_TRUE(db->hasTable(defaults.value(0).toString()));
    EXPECT_EQ(defaults.value(1).toString(), QStringLiteral("现金"));
    EXPECT_DOUBLE_EQ(defaults.value(2).toDouble(), 0.0);

    // The sale screen inserts the walk-in customer itself at its first start.
    EXPECT_FALSE(db->exists(QStringLiteral("SELECT 编码 FROM 客户")));
}

// The second database already holds 日志 in another shape, so install fails; 商品, which install would
// create, must then be absent, so its select throws.
TEST_P(SchemaTest, FailedInstallLeavesNoTableBehind) {
    QTemporaryDir otherDir;
    std::unique_ptr<Database> other = engines::openEmpty(engine(), otherDir.path());
    ASSERT_TRUE(other);
    other->exec(QStringLiteral("CREATE TABLE 日志 (日期 varchar(10))"));
    EXPECT_THROW(SchemaInstaller::install(*other), DbError);
    EXPECT_THROW(other->exec(QStringLiteral("SELECT 编码 FROM 商品")), DbError);
}

// Every TEST_P above runs once per engine in kAllEngines, named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, SchemaTest, kAllEngines, engineName);

}  // namespace
