-- Business database of one account set, PostgreSQL form (reached through ODBC).
-- The back office owns these tables. The front desk reads and writes them with bound values
-- and relies on the key and index set below for its look-ups.
-- Types: codes and names text, money and quantities numeric(18,4), dates date, date-times
-- timestamp(0). The ODBC driver sends a bound text untyped, so 'yyyy-MM-dd' and
-- 'yyyy-MM-dd hh:mm:ss' store and compare as dates. A timestamp reads back as a date-time
-- value: ask the dialect for its text. A time of day (日志.时间) stays text, since a time
-- column would read back with milliseconds.
-- Flags are text: compare them with a bound '0' or '1', never a bare number.
-- Names are written unquoted, as the front desk writes them, so PostgreSQL folds the Latin
-- letters of POS前台销售, POS仓库 and POS打印小票 to lower case on both sides alike.
-- Statements end with a semicolon at the line end: the installer splits the script there.

-- Products. The code's leading characters are the code of its category.
CREATE TABLE 商品 (
    编码 text NOT NULL PRIMARY KEY,
    条码 text DEFAULT '',
    品名 text DEFAULT '',
    单位 text DEFAULT '',
    进价 numeric(18,4) DEFAULT 0,
    批价 numeric(18,4) DEFAULT 0,
    售价 numeric(18,4) DEFAULT 0,
    上限 numeric(18,4) DEFAULT 0,
    下限 numeric(18,4) DEFAULT 0,
    供应商 text DEFAULT '',
    公司名 text DEFAULT '',
    淘汰否 text DEFAULT '否',
    价格一 numeric(18,4) DEFAULT 0,
    价格二 numeric(18,4) DEFAULT 0,
    价格三 numeric(18,4) DEFAULT 0,
    价格四 numeric(18,4) DEFAULT 0,
    价格五 numeric(18,4) DEFAULT 0,
    价格六 numeric(18,4) DEFAULT 0,
    价格七 numeric(18,4) DEFAULT 0,
    价格八 numeric(18,4) DEFAULT 0,
    价格九 numeric(18,4) DEFAULT 0,
    价格十 numeric(18,4) DEFAULT 0,
    大包装 text DEFAULT '',
    换算数 text DEFAULT '',
    柜组 text DEFAULT '',
    备注 text DEFAULT '',
    小包装 numeric(18,4) DEFAULT 1,
    价格11 numeric(18,4) DEFAULT 0,
    价格12 numeric(18,4) DEFAULT 0,
    价格13 numeric(18,4) DEFAULT 0,
    价格14 numeric(18,4) DEFAULT 0,
    价格15 numeric(18,4) DEFAULT 0,
    价格16 numeric(18,4) DEFAULT 0,
    价格17 numeric(18,4) DEFAULT 0,
    价格18 numeric(18,4) DEFAULT 0,
    价格19 numeric(18,4) DEFAULT 0,
    价格20 numeric(18,4) DEFAULT 0,
    保质期 text DEFAULT '',
    积分 numeric(18,4) DEFAULT 0
);
-- A scan matches 备注 for equality. Quick codes are looked up and sorted by 条码; the
-- searches by part of a text (the product chooser, the catalogue's search bar) read every
-- product, and this index holds every column they test, so they scan it instead of the table.
CREATE INDEX 商品_备注_idx ON 商品 (备注);
CREATE INDEX 商品_条码_idx ON 商品 (条码, 编码, 品名, 备注, 淘汰否, 公司名);
-- The catalogue lists products by name, a page at a time.
CREATE INDEX 商品_品名_idx ON 商品 (品名, 编码);
-- A category lists the products whose code begins with its code: a range of codes compared
-- byte by byte, whatever the database's collation.
CREATE INDEX 商品_编码_c_idx ON 商品 ((编码 COLLATE "C"));

-- Product categories: a tree by parent code, '0' above the top level.
CREATE TABLE 类别 (
    编码 text NOT NULL PRIMARY KEY,
    类名 text DEFAULT '',
    父项编码 text DEFAULT '0',
    未级标志 text DEFAULT '是'
);
CREATE INDEX 类别_父项编码_idx ON 类别 (父项编码);

-- Stock totals per product and warehouse.
CREATE TABLE 库存 (
    编码 text NOT NULL,
    货位 text NOT NULL,
    数量 numeric(18,4) DEFAULT 0,
    金额 numeric(18,4) DEFAULT 0,
    组合库存 text DEFAULT '',
    PRIMARY KEY (编码, 货位)
);

-- Second stock total, one row per product.
CREATE TABLE 库存2 (
    编码 text NOT NULL PRIMARY KEY,
    数量 numeric(18,4) DEFAULT 0,
    金额 numeric(18,4) DEFAULT 0,
    组合库存 text DEFAULT ''
);

-- Stock movements, one row per booked line.
CREATE TABLE 库存3 (
    货位 text,
    金额 numeric(18,4),
    日期 date,
    标记 numeric(18,4) DEFAULT 0,
    数量 numeric(18,4),
    编码 text
);

-- Warehouses. Each one has a stock table named after it.
CREATE TABLE 货位 (
    货位名称 text NOT NULL PRIMARY KEY
);

-- Stock table of the front desk's warehouse.
CREATE TABLE "门店仓库" (
    编码 text NOT NULL PRIMARY KEY,
    数量 numeric(18,4) DEFAULT 0,
    金额 numeric(18,4) DEFAULT 0,
    组合库存 text DEFAULT ''
);

-- Sale document headers. 时间 holds the date and time the document was started or reopened.
CREATE TABLE 销售主 (
    单号 text NOT NULL PRIMARY KEY,
    发票号 text DEFAULT '',
    货位 text DEFAULT '',
    客户编码 text DEFAULT '',
    客户名称 text DEFAULT '',
    数量合计 numeric(18,4) DEFAULT 0,
    金额合计 numeric(18,4) DEFAULT 0,
    审核标志 text DEFAULT '0',
    日期 date,
    时间 timestamp(0),
    操作员 text DEFAULT '',
    业务员 text DEFAULT '',
    帐户 text DEFAULT '',
    本次收款 numeric(18,4) DEFAULT 0,
    摘要 text DEFAULT '',
    备注 text DEFAULT '',
    预发生款 numeric(18,4) DEFAULT 0,
    发票号码 text DEFAULT '',
    结算标志 text DEFAULT ''
);
-- The open-document list (审核标志 0, POS numbers) and the shift totals (one operator since a
-- moment).
CREATE INDEX 销售主_审核标志_idx ON 销售主 (审核标志, 单号);
CREATE INDEX 销售主_操作员_idx ON 销售主 (操作员, 时间);

-- Sale document lines, read back by document in row-number order.
CREATE TABLE 销售子 (
    序号 text,
    单号 text NOT NULL,
    编码 text,
    品名 text,
    单位 text,
    售价 numeric(18,4) DEFAULT 0,
    数量 numeric(18,4) DEFAULT 0,
    金额 numeric(18,4) DEFAULT 0,
    大单位 text,
    件数量 numeric(18,4) DEFAULT 0,
    进率 numeric(18,4) DEFAULT 1,
    件售价 numeric(18,4) DEFAULT 0,
    原售价 numeric(18,4) DEFAULT 0,
    出货仓库 text DEFAULT '',
    备注 text DEFAULT '',
    成本价 numeric(18,4) DEFAULT 0,
    客户编码 text DEFAULT ''
);
CREATE INDEX 销售子_单号_idx ON 销售子 (单号, 序号);

-- Customers. The front desk inserts its walk-in customer with '' in every column but four, so
-- all of them are text. The code is not a key: the walk-in row is looked for by its name.
CREATE TABLE 客户 (
    编码 text,
    公司名 text,
    电话一 text,
    性质 text,
    电话二 text,
    应收款 text,
    联系人 text,
    负责人 text,
    地址 text,
    传真 text,
    邮件地址 text,
    所处街区 text,
    所处片区 text,
    行业类别 text,
    规模 text,
    信用等级 text,
    信用额度 text,
    结账方式 text,
    结账日 text,
    银行账号 text,
    税号 text,
    业务员 text,
    进场费 text,
    进场起始 text,
    进场天数 text,
    营业面积 text,
    桌数 text,
    包间 text,
    客户等级 text
);
CREATE INDEX 客户_公司名_idx ON 客户 (公司名);

-- Customer orders. Approving a sale completes the order whose number is the card number typed.
CREATE TABLE 客户订单主 (
    单号 text NOT NULL PRIMARY KEY,
    客户编码 text DEFAULT '',
    客户名称 text DEFAULT '',
    金额合计 numeric(18,4) DEFAULT 0,
    审核标志 text DEFAULT '0',
    完成标志 text DEFAULT '',
    日期 date
);

-- Sales receivables, one per approved document.
CREATE TABLE 销售应收款表 (
    订单号 text DEFAULT '',
    处理单据 text,
    客户名称 text DEFAULT '',
    应收款编码 text,
    发生日期 date,
    收款日期 date,
    应收款 numeric(18,4) DEFAULT 0,
    去零头 numeric(18,4) DEFAULT 0,
    已收款 numeric(18,4) DEFAULT 0,
    欠款 numeric(18,4) DEFAULT 0,
    录入日期 date,
    付清状态 text DEFAULT '',
    发票号 text DEFAULT ''
);
CREATE INDEX 销售应收款表_处理单据_idx ON 销售应收款表 (处理单据);
-- A new YS code is looked for among those of the same second.
CREATE INDEX 销售应收款表_应收款编码_idx ON 销售应收款表 (应收款编码);

-- Sales receipts, one per cash-settled document.
CREATE TABLE 销售收款表 (
    客户名称 text DEFAULT '',
    收款单编码 text,
    收款日期 date,
    收款金额 numeric(18,4) DEFAULT 0,
    发票号 text DEFAULT '',
    经手人 text DEFAULT '',
    收款方式 text DEFAULT '',
    收款去向 text DEFAULT '',
    审核标志 text DEFAULT '0',
    备注 text DEFAULT '',
    处理单号 text
);
CREATE INDEX 销售收款表_收款单编码_idx ON 销售收款表 (收款单编码);
CREATE INDEX 销售收款表_处理单号_idx ON 销售收款表 (处理单号);

-- Member cards: 会员售价 is the level name, 购物目的 the stored value, 邮编 the points.
CREATE TABLE 会员 (
    卡号 text NOT NULL PRIMARY KEY,
    持卡人姓名 text DEFAULT '',
    电话 text DEFAULT '',
    会员售价 text DEFAULT '',
    购物目的 numeric(18,4) DEFAULT 0,
    邮编 numeric(18,4) DEFAULT 0
);

-- Member discounts: 会员类型 is a level name followed by 折扣. Not a key: the back office may
-- keep several campaigns of one level.
CREATE TABLE 会员活动 (
    会员类型 text,
    折扣 numeric(18,4) DEFAULT 1
);
CREATE INDEX 会员活动_会员类型_idx ON 会员活动 (会员类型);

-- Back-office defaults. The row 商场POS names the front desk's warehouse and cash account.
CREATE TABLE 默认资料表 (
    指针 text NOT NULL PRIMARY KEY,
    收款去向 text DEFAULT '',
    POS仓库 text DEFAULT '',
    POS打印小票 text DEFAULT '0'
);

-- Account balances (the column is spelled 期未额 in every database of the package).
CREATE TABLE 银行帐户表 (
    账户名称 text NOT NULL PRIMARY KEY,
    期未额 numeric(18,4) DEFAULT 0
);

-- Account list for look-up boxes, a table apart from the balances.
CREATE TABLE 银行账户 (
    科目名称 text
);

-- Cash journal, one row per cash settlement.
CREATE TABLE 现金明细表 (
    自动编码 text,
    编码 text,
    日期 date,
    业务类型 text DEFAULT '',
    贷方发生 numeric(18,4) DEFAULT 0,
    借方发生 numeric(18,4) DEFAULT 0,
    余额 numeric(18,4) DEFAULT 0,
    票据号码 text DEFAULT '',
    备注 text DEFAULT '',
    审核状态 text DEFAULT '0'
);
CREATE INDEX 现金明细表_编码_idx ON 现金明细表 (编码);
-- New SK and ZDBM codes are looked for among those of the same second.
CREATE INDEX 现金明细表_自动编码_idx ON 现金明细表 (自动编码);

-- Operators and their rights: one column per right, '1' grants it.
CREATE TABLE 权限密码 (
    工号 text NOT NULL PRIMARY KEY,
    姓名 text DEFAULT '',
    密码 text DEFAULT '',
    POS前台销售 text DEFAULT '0',
    业务员销售明细 text DEFAULT '0',
    可查看商品进价 text DEFAULT '0'
);

-- Salespeople.
CREATE TABLE 业务员 (
    业务员姓名 text
);

-- Operation log. 时间 is a time of day hh:mm:ss.
CREATE TABLE 日志 (
    日期 date,
    时间 text,
    操作电脑名 text,
    操作员 text,
    操作内容 text,
    性质 text,
    工号 text
);

-- Shift handovers. The latest one (greatest jb_datetime) decides who may sign on.
CREATE TABLE jiaoban_tab (
    jb_datetime timestamp(0),
    jab_option text,
    jeb_option text,
    jb_shoukuan numeric(18,4) DEFAULT 0,
    jb_xianjin numeric(18,4) DEFAULT 0,
    jb_memo text DEFAULT '',
    jb_byje numeric(18,4) DEFAULT 0,
    byje numeric(18,4) DEFAULT 0,
    jb_hbyje numeric(18,4) DEFAULT 0
);
CREATE INDEX jiaoban_tab_jb_datetime_idx ON jiaoban_tab (jb_datetime);
