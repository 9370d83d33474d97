#pragma once

#include <QString>

// A small catalogue, by code (quick code, name, stock rows):
//   01    YGZ  苹果汁   in 门店仓库 and 二号库
//   0101  CZ   橙汁     in 门店仓库
//   0199  PTZ  葡萄汁   no stock row
//   B01X  LH   礼盒     in 门店仓库 (a product listed under category 01 by its B01 prefix)
//   b01y  XLH  小礼盒   in 门店仓库 (lower-case b: under no category)
//   1001  MF   面粉     in 门店仓库
//   0201  NN   牛奶     in 门店仓库, retired
//   0202  WM   NULL     in 门店仓库 (no name, so no pick record)
// Categories: 01 饮料 (with 0101 橙汁类, and 0199 其他饮料 flagged as having sub-categories
// but without any), 02 乳品 (flagged, without any), 10 粮油 (a last level). Operator 001
// may sell but not see purchase prices.
inline const QString kCatalogueShop = QStringLiteral(R"(
INSERT INTO 商品 (编码, 条码, 品名, 单位, 进价, 批价, 售价, 公司名, 备注, 淘汰否, 价格一)
VALUES ('01', 'YGZ', '苹果汁', '瓶', 2, 3, 3.5, '鲜果饮品', '6900100', '否', 1234.5),
 ('0101', 'CZ', '橙汁', '瓶/12', 2.5, 4, 4.8, '鲜果饮品', '6900101', '否', 0),
 ('0199', 'PTZ', '葡萄汁', '盒', 3, 4.5, 5, '鲜果饮品', '6900199', '否', 0),
 ('B01X', 'LH', '礼盒', '盒', 50, 80, 88, '礼品公司', '6900900', '否', 0),
 ('b01y', 'XLH', '小礼盒', '盒', 20, 30, 35, '礼品公司', '6900901', '否', 0),
 ('1001', 'MF', '面粉', '袋', 10, 15, 18.9, '丰谷粮油', '6901001', '否', 0),
 ('0201', 'NN', '牛奶', '盒', 3, 3.2, 3.5, '牧云乳业', '6900201', '是', 0),
 ('0202', 'WM', NULL, '个', 1, 1.5, 2, '牧云乳业', '6900202', '否', 0);
INSERT INTO 货位 (货位名称) VALUES ('二号库');
INSERT INTO 库存 (编码, 货位, 数量, 金额, 组合库存)
VALUES ('01', '门店仓库', 10, 20, ''), ('01', '二号库', 5, 10, ''),
 ('0101', '门店仓库', 10, 25, ''), ('B01X', '门店仓库', 2, 100, ''),
 ('b01y', '门店仓库', 2, 40, ''), ('1001', '门店仓库', 3, 30, ''),
 ('0201', '门店仓库', 4, 12, ''), ('0202', '门店仓库', 1, 1, '');
INSERT INTO 类别 (编码, 类名, 父项编码, 未级标志)
VALUES ('01', '饮料', '0', '否'), ('0101', '橙汁类', '01', '是'), ('0199', '其他饮料', '01', '否'),
 ('02', '乳品', '0', '否'), ('10', '粮油', '0', '是');
INSERT INTO 权限密码 (工号, 姓名, 密码, POS前台销售, 业务员销售明细, 可查看商品进价)
VALUES ('001', '张敏', '', '1', '0', '0');
)");
