-- Rows a fresh account set needs before its first sale, written so that both engines take them.

-- The package's default operator: no password and every right the front desk asks for.
INSERT INTO 权限密码 (工号, 姓名, 密码, POS前台销售, 业务员销售明细, 可查看商品进价)
VALUES ('888', '系统管理员', '', '1', '1', '1');

-- The front desk sells from 门店仓库 and takes its cash into the account 现金.
INSERT INTO 默认资料表 (指针, 收款去向, POS仓库, POS打印小票)
VALUES ('商场POS', '现金', '门店仓库', '0');

INSERT INTO 货位 (货位名称) VALUES ('门店仓库');

INSERT INTO 银行帐户表 (账户名称, 期未额) VALUES ('现金', 0);

INSERT INTO 银行账户 (科目名称) VALUES ('现金');
