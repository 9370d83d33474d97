-- Business database of one account set (SMDT.db), SQLite form.
-- The back office owns these tables. The front desk reads and writes them with bound values
-- and relies on the key and index set below for its look-ups.
-- Types: codes and names TEXT, money and quantities NUMERIC, dates TEXT as yyyy-MM-dd (or the
-- station's short-date form), date-times TEXT as yyyy-MM-dd hh:mm:ss, which sort and compare
-- as text. Flags are TEXT: SQLite gives a bare 0 compared with them TEXT affinity, so 0 and '0'
-- find the same rows.
-- Statements end with a semicolon at the line end: the installer splits the script there.

-- Products. The code's leading characters are the code of its category.
CREATE TABLE 商品 (
    编码 TEXT NOT NULL PRIMARY KEY,
    条码 TEXT DEFAULT '',
    品名 TEXT DEFAULT '',
    单位 TEXT DEFAULT '',
    进价 NUMERIC DEFAULT 0,
    批价 NUMERIC DEFAULT 0,
    售价 NUMERIC DEFAULT 0,
    上限 NUMERIC DEFAULT 0,
    下限 NUMERIC DEFAULT 0,
    供应商 TEXT DEFAULT '',
    公司名 TEXT DEFAULT '',
    淘汰否 TEXT DEFAULT '否',
    价格一 NUMERIC DEFAULT 0,
    价格二 NUMERIC DEFAULT 0,
    价格三 NUMERIC DEFAULT 0,
    价格四 NUMERIC DEFAULT 0,
    价格五 NUMERIC DEFAULT 0,
    价格六 NUMERIC DEFAULT 0,
    价格七 NUMERIC DEFAULT 0,
    价格八 NUMERIC DEFAULT 0,
    价格九 NUMERIC DEFAULT 0,
    价格十 NUMERIC DEFAULT 0,
    大包装 TEXT DEFAULT '',
    换算数 TEXT DEFAULT '',
    柜组 TEXT DEFAULT '',
    备注 TEXT DEFAULT '',
    小包装 NUMERIC DEFAULT 1,
    价格11 NUMERIC DEFAULT 0,
    价格12 NUMERIC DEFAULT 0,
    价格13 NUMERIC DEFAULT 0,
    价格14 NUMERIC DEFAULT 0,
    价格15 NUMERIC DEFAULT 0,
    价格16 NUMERIC DEFAULT 0,
    价格17 NUMERIC DEFAULT 0,
    价格18 NUMERIC DEFAULT 0,
    价格19 NUMERIC DEFAULT 0,
    价格20 NUMERIC DEFAULT 0,
    保质期 TEXT DEFAULT '',
    积分 NUMERIC DEFAULT 0
);
-- A scan matches 备注 for equality. Quick codes are looked up and sorted by 条码; the
-- searches by part of a text (the product chooser, the catalogue's search bar) read every
-- product, and this index holds every column they test, so they scan it instead of the table.
CREATE INDEX 商品_备注_idx ON 商品 (备注);
CREATE INDEX 商品_条码_idx ON 商品 (条码, 编码, 品名, 备注, 淘汰否, 公司名);
-- The catalogue lists products by name, a page at a time.
CREATE INDEX 商品_品名_idx ON 商品 (品名, 编码);

-- Product categories: a tree by parent code, '0' above the top level.
CREATE TABLE 类别 (
    编码 TEXT NOT NULL PRIMARY KEY,
    类名 TEXT DEFAULT '',
    父项编码 TEXT DEFAULT '0',
    未级标志 TEXT DEFAULT '是'
);
CREATE INDEX 类别_父项编码_idx ON 类别 (父项编码);

-- Stock totals per product and warehouse.
CREATE TABLE 库存 (
    编码 TEXT NOT NULL,
    货位 TEXT NOT NULL,
    数量 NUMERIC DEFAULT 0,
    金额 NUMERIC DEFAULT 0,
    组合库存 TEXT DEFAULT '',
    PRIMARY KEY (编码, 货位)
);

-- Second stock total, one row per product.
CREATE TABLE 库存2 (
    编码 TEXT NOT NULL PRIMARY KEY,
    数量 NUMERIC DEFAULT 0,
    金额 NUMERIC DEFAULT 0,
    组合库存 TEXT DEFAULT ''
);

-- Stock movements, one row per booked line.
CREATE TABLE 库存3 (
    货位 TEXT,
    金额 NUMERIC,
    日期 TEXT,
    标记 NUMERIC DEFAULT 0,
    数量 NUMERIC,
    编码 TEXT
);

-- Warehouses. Each one has a stock table named after it.
CREATE TABLE 货位 (
    货位名称 TEXT NOT NULL PRIMARY KEY
);

-- Stock table of the front desk's warehouse.
CREATE TABLE "门店仓库" (
    编码 TEXT NOT NULL PRIMARY KEY,
    数量 NUMERIC DEFAULT 0,
    金额 NUMERIC DEFAULT 0,
    组合库存 TEXT DEFAULT ''
);

-- Sale document headers. 时间 holds the date and time the document was started or reopened.
CREATE TABLE 销售主 (
    单号 TEXT NOT NULL PRIMARY KEY,
    发票号 TEXT DEFAULT '',
    货位 TEXT DEFAULT '',
    客户编码 TEXT DEFAULT '',
    客户名称 TEXT DEFAULT '',
    数量合计 NUMERIC DEFAULT 0,
    金额合计 NUMERIC DEFAULT 0,
    审核标志 TEXT DEFAULT '0',
    日期 TEXT,
    时间 TEXT,
    操作员 TEXT DEFAULT '',
    业务员 TEXT DEFAULT '',
    帐户 TEXT DEFAULT '',
    本次收款 NUMERIC DEFAULT 0,
    摘要 TEXT DEFAULT '',
    备注 TEXT DEFAULT '',
    预发生款 NUMERIC DEFAULT 0,
    发票号码 TEXT DEFAULT '',
    结算标志 TEXT DEFAULT ''
);
-- The open-document list (审核标志 0, POS numbers) and the shift totals (one operator since a
-- moment).
CREATE INDEX 销售主_审核标志_idx ON 销售主 (审核标志, 单号);
CREATE INDEX 销售主_操作员_idx ON 销售主 (操作员, 时间);

-- Sale document lines, read back by document in row-number order.
CREATE TABLE 销售子 (
    序号 TEXT,
    单号 TEXT NOT NULL,
    编码 TEXT,
    品名 TEXT,
    单位 TEXT,
    售价 NUMERIC DEFAULT 0,
    数量 NUMERIC DEFAULT 0,
    金额 NUMERIC DEFAULT 0,
    大单位 TEXT,
    件数量 NUMERIC DEFAULT 0,
    进率 NUMERIC DEFAULT 1,
    件售价 NUMERIC DEFAULT 0,
    原售价 NUMERIC DEFAULT 0,
    出货仓库 TEXT DEFAULT '',
    备注 TEXT DEFAULT '',
    成本价 NUMERIC DEFAULT 0,
    客户编码 TEXT DEFAULT ''
);
CREATE INDEX 销售子_单号_idx ON 销售子 (单号, 序号);

-- Customers. The front desk inserts its walk-in customer with '' in every column but four, so
-- all of them are text. The code is not a key: the walk-in row is looked for by its name.
CREATE TABLE 客户 (
    编码 TEXT,
    公司名 TEXT,
    电话一 TEXT,
    性质 TEXT,
    电话二 TEXT,
    应收款 TEXT,
    联系人 TEXT,
    负责人 TEXT,
    地址 TEXT,
    传真 TEXT,
    邮件地址 TEXT,
    所处街区 TEXT,
    所处片区 TEXT,
    行业类别 TEXT,
    规模 TEXT,
    信用等级 TEXT,
    信用额度 TEXT,
    结账方式 TEXT,
    结账日 TEXT,
    银行账号 TEXT,
    税号 TEXT,
    业务员 TEXT,
    进场费 TEXT,
    进场起始 TEXT,
    进场天数 TEXT,
    营业面积 TEXT,
    桌数 TEXT,
    包间 TEXT,
    客户等级 TEXT
);
CREATE INDEX 客户_公司名_idx ON 客户 (公司名);

-- Customer orders. Approving a sale completes the order whose number is the card number typed.
CREATE TABLE 客户订单主 (
    单号 TEXT NOT NULL PRIMARY KEY,
    客户编码 TEXT DEFAULT '',
    客户名称 TEXT DEFAULT '',
    金额合计 NUMERIC DEFAULT 0,
    审核标志 TEXT DEFAULT '0',
    完成标志 TEXT DEFAULT '',
    日期 TEXT
);

-- Sales receivables, one per approved document.
CREATE TABLE 销售应收款表 (
    订单号 TEXT DEFAULT '',
    处理单据 TEXT,
    客户名称 TEXT DEFAULT '',
    应收款编码 TEXT,
    发生日期 TEXT,
    收款日期 TEXT,
    应收款 NUMERIC DEFAULT 0,
    去零头 NUMERIC DEFAULT 0,
    已收款 NUMERIC DEFAULT 0,
    欠款 NUMERIC DEFAULT 0,
    录入日期 TEXT,
    付清状态 TEXT DEFAULT '',
    发票号 TEXT DEFAULT ''
);
CREATE INDEX 销售应收款表_处理单据_idx ON 销售应收款表 (处理单据);
-- A new YS code is looked for among those of the same second.
CREATE INDEX 销售应收款表_应收款编码_idx ON 销售应收款表 (应收款编码);

-- Sales receipts, one per cash-settled document.
CREATE TABLE 销售收款表 (
    客户名称 TEXT DEFAULT '',
    收款单编码 TEXT,
    收款日期 TEXT,
    收款金额 NUMERIC DEFAULT 0,
    发票号 TEXT DEFAULT '',
    经手人 TEXT DEFAULT '',
    收款方式 TEXT DEFAULT '',
    收款去向 TEXT DEFAULT '',
    审核标志 TEXT DEFAULT '0',
    备注 TEXT DEFAULT '',
    处理单号 TEXT
);
CREATE INDEX 销售收款表_收款单编码_idx ON 销售收款表 (收款单编码);
CREATE INDEX 销售收款表_处理单号_idx ON 销售收款表 (处理单号);

-- Member cards: 会员售价 is the level name, 购物目的 the stored value, 邮编 the points.
CREATE TABLE 会员 (
    卡号 TEXT NOT NULL PRIMARY KEY,
    持卡人姓名 TEXT DEFAULT '',
    电话 TEXT DEFAULT '',
    会员售价 TEXT DEFAULT '',
    购物目的 NUMERIC DEFAULT 0,
    邮编 NUMERIC DEFAULT 0
);

-- Member discounts: 会员类型 is a level name followed by 折扣. Not a key: the back office may
-- keep several campaigns of one level.
CREATE TABLE 会员活动 (
    会员类型 TEXT,
    折扣 NUMERIC DEFAULT 1
);
CREATE INDEX 会员活动_会员类型_idx ON 会员活动 (会员类型);

-- Back-office defaults. The row 商场POS names the front desk's warehouse and cash account.
CREATE TABLE 默认资料表 (
    指针 TEXT NOT NULL PRIMARY KEY,
    收款去向 TEXT DEFAULT '',
    POS仓库 TEXT DEFAULT '',
    POS打印小票 TEXT DEFAULT '0'
);

-- Account balances (the column is spelled 期未额 in every database of the package).
CREATE TABLE 银行帐户表 (
    账户名称 TEXT NOT NULL PRIMARY KEY,
    期未额 NUMERIC DEFAULT 0
);

-- Account list for look-up boxes, a table apart from the balances.
CREATE TABLE 银行账户 (
    科目名称 TEXT
);

-- Cash journal, one row per cash settlement.
CREATE TABLE 现金明细表 (
    自动编码 TEXT,
    编码 TEXT,
    日期 TEXT,
    业务类型 TEXT DEFAULT '',
    贷方发生 NUMERIC DEFAULT 0,
    借方发生 NUMERIC DEFAULT 0,
    余额 NUMERIC DEFAULT 0,
    票据号码 TEXT DEFAULT '',
    备注 TEXT DEFAULT '',
    审核状态 TEXT DEFAULT '0'
);
CREATE INDEX 现金明细表_编码_idx ON 现金明细表 (编码);
-- New SK and ZDBM codes are looked for among those of the same second.
CREATE INDEX 现金明细表_自动编码_idx ON 现金明细表 (自动编码);

-- Operators and their rights: one column per right, '1' grants it.
CREATE TABLE 权限密码 (
    工号 TEXT NOT NULL PRIMARY KEY,
    姓名 TEXT DEFAULT '',
    密码 TEXT DEFAULT '',
    POS前台销售 TEXT DEFAULT '0',
    业务员销售明细 TEXT DEFAULT '0',
    可查看商品进价 TEXT DEFAULT '0'
);

-- Salespeople.
CREATE TABLE 业务员 (
    业务员姓名 TEXT
);

-- Operation log. 时间 is a time of day hh:mm:ss.
CREATE TABLE 日志 (
    日期 TEXT,
    时间 TEXT,
    操作电脑名 TEXT,
    操作员 TEXT,
    操作内容 TEXT,
    性质 TEXT,
    工号 TEXT
);

-- Shift handovers. The latest one (greatest jb_datetime) decides who may sign on.
CREATE TABLE jiaoban_tab (
    jb_datetime TEXT,
    jab_option TEXT,
    jeb_option TEXT,
    jb_shoukuan NUMERIC DEFAULT 0,
    jb_xianjin NUMERIC DEFAULT 0,
    jb_memo TEXT DEFAULT '',
    jb_byje NUMERIC DEFAULT 0,
    byje NUMERIC DEFAULT 0,
    jb_hbyje NUMERIC DEFAULT 0
);
CREATE INDEX jiaoban_tab_jb_datetime_idx ON jiaoban_tab (jb_datetime);
