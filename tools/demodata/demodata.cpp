/*
 * Builds a repeatable demo shop from fixed tables of brands, categories and items. It writes
 * categories with optional numbered sub-categories, products made from shuffled item and brand
 * pairs (each with stock rows in three tables), two operators, salespeople, member levels and
 * cards, and optional past sale documents. populate runs these writers in that order inside one
 * transaction: product codes use the sub-category counters set up by writeCategories, and sale
 * documents draw on products gathered by writeProducts. Every insert is prepared once and run per
 * row through execRow. All randomness comes from generators seeded from options.seed, so the same
 * options give the same rows.
 */
#include "demodata/demodata.h"

#include "data/database.h"
#include "data/dberror.h"
#include "data/sqldialect.h"
#include "data/transactionguard.h"

#include <QDateTime>
#include <QHash>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimeZone>

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>
#include <vector>

namespace {

const QString kWarehouse = QStringLiteral("门店仓库");

// name and initials go into product names and quick codes, and supplierCode and company into 供应商
// and 公司名. Entry 0 adds nothing to a name. Initials are not unique across brands, so quick codes
// can repeat.
struct Brand {
    const char* name;
    const char* initials;
    const char* supplierCode;
    const char* company;
};

// Fresh goods carry no brand: the supplier is the wholesale market.
constexpr Brand kBrands[] = {
    {"", "", "GYS100", "城东农副产品批发市场"},      // 0
    {"禾香", "HX", "GYS001", "禾香食品有限公司"},    // 1
    {"乐滋", "LZ", "GYS002", "乐滋食品有限公司"},    // 2
    {"麦田", "MT", "GYS003", "麦田食品有限公司"},    // 3
    {"甜趣", "TQ", "GYS004", "甜趣糖果有限公司"},    // 4
    {"可口", "KK", "GYS005", "可口饮品有限公司"},    // 5
    {"山溪", "SX", "GYS006", "山溪饮品有限公司"},    // 6
    {"鲜果", "XG", "GYS007", "鲜果饮品有限公司"},    // 7
    {"云泉", "YQ", "GYS008", "云泉水业有限公司"},    // 8
    {"牧云", "MY", "GYS009", "牧云乳业有限公司"},    // 9
    {"草原", "CY", "GYS010", "草原乳业有限公司"},    // 10
    {"醇香", "CX", "GYS011", "醇香酒业有限公司"},    // 11
    {"麦浪", "ML", "GYS012", "麦浪啤酒有限公司"},    // 12
    {"丰谷", "FG", "GYS013", "丰谷粮油有限公司"},    // 13
    {"田园", "TY", "GYS014", "田园粮油有限公司"},    // 14
    {"鲜厨", "XC", "GYS015", "鲜厨调味品有限公司"},  // 15
    {"净朗", "JL", "GYS016", "净朗日化有限公司"},    // 16
    {"柔芯", "RX", "GYS017", "柔芯纸业有限公司"},    // 17
    {"家欣", "JX", "GYS018", "家欣日用品有限公司"},  // 18
    {"优宅", "YZ", "GYS019", "优宅家居有限公司"},    // 19
    {"墨语", "MY", "GYS020", "墨语文具有限公司"},    // 20
    {"书香", "SX", "GYS021", "书香文具有限公司"},    // 21
    {"金樽", "JZ", "GYS022", "金樽酒业有限公司"},    // 22
};

// parent is 0 for a top category and the top code for a leaf; sub-categories built later take the
// leaf's code as parent.
struct Category {
    const char* code;
    const char* name;
    const char* parent;
};

constexpr Category kTopCategories[] = {
    {"01", "休闲食品", "0"}, {"02", "酒水饮料", "0"}, {"03", "粮油调味", "0"},
    {"04", "生鲜称重", "0"}, {"05", "日化用品", "0"}, {"06", "家居文具", "0"},
};

// weighed products get label codes instead of EAN barcodes, no points, bounds of 300 and 20, stock
// in tenths, and are never offered to sale documents.
struct Leaf {
    Category category;
    std::array<int, 3> brands;  // indexes into kBrands, -1 for none
    bool weighed;
};

// The trailing indexes are the values that Item::leaf holds. A -1 brand slot is skipped by
// shuffledCombos, so each weighed leaf yields one pair per item.
constexpr Leaf kLeaves[] = {
    {{"0101", "饼干糕点", "01"}, {1, 2, 3}, false},     // 0
    {{"0102", "方便速食", "01"}, {1, 2, 3}, false},     // 1
    {{"0103", "糖果巧克力", "01"}, {4, 2, 1}, false},   // 2
    {{"0104", "坚果炒货", "01"}, {1, 4, 2}, false},     // 3
    {{"0201", "碳酸饮料", "02"}, {5, 6, 7}, false},     // 4
    {{"0202", "果汁茶饮", "02"}, {7, 6, 5}, false},     // 5
    {{"0203", "饮用水", "02"}, {6, 8, 5}, false},       // 6
    {{"0204", "乳品", "02"}, {9, 10, 7}, false},        // 7
    {{"0205", "酒类", "02"}, {11, 12, 22}, false},      // 8
    {{"0301", "米面杂粮", "03"}, {13, 14, 1}, false},   // 9
    {{"0302", "食用油", "03"}, {13, 14, 15}, false},    // 10
    {{"0303", "调味品", "03"}, {15, 14, 13}, false},    // 11
    {{"0401", "蔬菜", "04"}, {0, -1, -1}, true},        // 12
    {{"0402", "水果", "04"}, {0, -1, -1}, true},        // 13
    {{"0403", "散装干货", "04"}, {0, -1, -1}, true},    // 14
    {{"0501", "洗护清洁", "05"}, {16, 17, 18}, false},  // 15
    {{"0502", "口腔护理", "05"}, {16, 17, 18}, false},  // 16
    {{"0503", "纸品湿巾", "05"}, {17, 16, 18}, false},  // 17
    {{"0601", "厨房用品", "06"}, {18, 19, 16}, false},  // 18
    {{"0602", "文具", "06"}, {20, 21, 19}, false},      // 19
};

// One sellable article. Its units follow the conversion rules of the till: the first
// character of 单位 is the base unit; a pack unit converts either as 大包装 (小包装 base units)
// or by the number after the "/" in 单位; 柜组 lists every unit, largest first, each followed by
// how many of the next it holds, and ends with the base unit.
struct Item {
    int leaf;
    const char* name;
    const char* initials;
    const char* size;
    const char* unit;
    const char* packUnits;  // 换算数
    const char* ratio;      // 柜组
    const char* bigPack;    // 大包装
    // Base units in one 大包装; 1 wherever 大包装 is empty.
    int smallPack;          // 小包装
    // The usual retail price. Sample products keep it, and every other product is priced around it
    // by brandPrice.
    int priceCents;
    const char* shelfLife;
};

// A row's position is the item index used by Sample, Combo and Product::item. Several rows share a
// name and differ only in size, which is why itemIndex matches both. For example, 汽水 500ml: 瓶/12
// makes a 件 of twelve bottles, 箱4件12瓶 reads four 件 of twelve 瓶, and its 大包装 箱 holds 48 = 4 × 12
// base units.
constexpr Item kItems[] = {
    {0, "苏打饼干", "SDBG", "400g", "包", "", "", "", 1, 680, "12个月"},
    {0, "夹心饼干", "JXBG", "300g", "包", "", "", "", 1, 950, "12个月"},
    {0, "蛋黄派", "DHP", "12枚", "盒", "", "", "", 1, 1280, "9个月"},
    {0, "威化饼干", "WHBG", "160g", "包", "", "", "", 1, 550, "12个月"},
    {0, "鸡蛋卷", "JDJ", "400g", "盒", "", "", "", 1, 1590, "12个月"},
    {0, "曲奇饼干", "QQBG", "208g", "盒", "", "", "", 1, 1290, "12个月"},
    {0, "全麦面包", "QMMB", "400g", "袋", "", "", "", 1, 990, "7天"},
    {1, "红烧牛肉面", "HSNRM", "105g", "袋", "箱", "箱24袋", "箱", 24, 300, "6个月"},
    {1, "桶装牛肉面", "TZNRM", "120g", "桶", "箱", "箱12桶", "箱", 12, 500, "6个月"},
    {1, "酸辣粉", "SLF", "130g", "桶", "箱", "箱12桶", "箱", 12, 650, "6个月"},
    {1, "火腿肠", "HTC", "240g", "袋", "", "", "", 1, 890, "6个月"},
    {1, "自热米饭", "ZRMF", "260g", "盒", "", "", "", 1, 1680, "12个月"},
    {1, "速冻水饺", "SDSJ", "500g", "袋", "", "", "", 1, 1590, "12个月"},
    {1, "午餐肉罐头", "WCRGT", "340g", "罐", "", "", "", 1, 1890, "36个月"},
    {2, "牛奶巧克力", "NNQKL", "43g", "块/24", "盒", "盒24块", "", 1, 590, "12个月"},
    {2, "黑巧克力", "HQKL", "100g", "块", "", "", "", 1, 1590, "12个月"},
    {2, "水果硬糖", "SGYT", "250g", "袋", "", "", "", 1, 780, "18个月"},
    {2, "夹心软糖", "JXRT", "200g", "袋", "", "", "", 1, 890, "12个月"},
    {2, "口香糖", "KXT", "40粒", "瓶", "", "", "", 1, 990, "18个月"},
    {2, "棉花糖", "MHT", "100g", "袋", "", "", "", 1, 650, "12个月"},
    {3, "原味瓜子", "YWGZ", "200g", "袋", "", "", "", 1, 650, "9个月"},
    {3, "盐焗开心果", "YJKXG", "150g", "袋", "", "", "", 1, 2280, "9个月"},
    {3, "手剥巴旦木", "SBBDM", "200g", "袋", "", "", "", 1, 2590, "9个月"},
    {3, "香酥腰果", "XSYG", "150g", "袋", "", "", "", 1, 2290, "9个月"},
    {3, "每日坚果", "MRJG", "25g×7", "盒", "", "", "", 1, 3990, "9个月"},
    {3, "五香花生", "WXHS", "400g", "袋", "", "", "", 1, 890, "9个月"},
    {4, "汽水", "QS", "500ml", "瓶/12", "件箱", "箱4件12瓶", "箱", 48, 350, "12个月"},
    {4, "汽水", "QS", "330ml", "罐/6", "件箱", "箱4件6罐", "箱", 24, 250, "12个月"},
    {4, "汽水", "QS", "2L", "瓶", "箱", "箱6瓶", "箱", 6, 750, "12个月"},
    {4, "柠檬汽水", "NMQS", "330ml", "罐/6", "件箱", "箱4件6罐", "箱", 24, 280, "12个月"},
    {4, "苏打水", "SDS", "400ml", "瓶", "箱", "箱24瓶", "箱", 24, 400, "12个月"},
    {5, "冰红茶", "BHC", "500ml", "瓶", "箱", "箱15瓶", "箱", 15, 350, "12个月"},
    {5, "茉莉绿茶", "MLLC", "500ml", "瓶", "箱", "箱15瓶", "箱", 15, 350, "12个月"},
    {5, "酸梅汤", "SMT", "500ml", "瓶", "箱", "箱15瓶", "箱", 15, 400, "12个月"},
    {5, "橙汁", "CZ", "1L", "瓶", "箱", "箱6瓶", "箱", 6, 990, "12个月"},
    {5, "椰汁", "YZ", "245ml", "罐", "箱", "箱24罐", "箱", 24, 450, "18个月"},
    {5, "凉茶", "LC", "310ml", "罐", "箱", "箱24罐", "箱", 24, 380, "24个月"},
    {6, "纯净水", "CJS", "550ml", "瓶", "箱", "箱24瓶", "箱", 24, 200, "18个月"},
    {6, "纯净水", "CJS", "380ml", "瓶", "箱", "箱24瓶", "箱", 24, 150, "18个月"},
    {6, "天然矿泉水", "TRKQS", "1.5L", "瓶", "箱", "箱12瓶", "箱", 12, 450, "18个月"},
    {6, "桶装水", "TZS", "18.9L", "桶", "", "", "", 1, 2200, "3个月"},
    {7, "纯牛奶", "CNN", "250ml", "盒", "箱", "箱12盒", "箱", 12, 350, "6个月"},
    {7, "高钙奶", "GGN", "250ml", "盒", "箱", "箱12盒", "箱", 12, 400, "6个月"},
    {7, "早餐奶", "ZCN", "250ml", "盒", "箱", "箱16盒", "箱", 16, 380, "6个月"},
    {7, "酸奶", "SN", "200g", "杯/4", "排", "排4杯", "", 1, 450, "21天"},
    {7, "乳酸菌饮品", "RSJYP", "100ml", "瓶/5", "排", "排5瓶", "", 1, 200, "30天"},
    {8, "啤酒", "PJ", "500ml", "罐/6", "件箱", "箱4件6罐", "箱", 24, 500, "12个月"},
    {8, "啤酒", "PJ", "330ml", "瓶", "箱", "箱24瓶", "箱", 24, 350, "12个月"},
    {8, "白酒", "BJ", "500ml", "瓶", "箱", "箱6瓶", "箱", 6, 6800, ""},
    {8, "黄酒", "HJ", "500ml", "瓶", "", "", "", 1, 1200, "36个月"},
    {8, "米酒", "MJ", "900g", "瓶", "", "", "", 1, 1590, "12个月"},
    {8, "干红葡萄酒", "GHPTJ", "750ml", "瓶", "箱", "箱6瓶", "箱", 6, 8800, "10年"},
    {9, "东北大米", "DBDM", "5kg", "袋", "", "", "", 1, 3990, "12个月"},
    {9, "高筋面粉", "GJMF", "2.5kg", "袋", "", "", "", 1, 1890, "12个月"},
    {9, "龙须挂面", "LXGM", "1kg", "包", "", "", "", 1, 990, "18个月"},
    {9, "小米", "XM", "1kg", "袋", "", "", "", 1, 1290, "12个月"},
    {9, "糯米", "NM", "1kg", "袋", "", "", "", 1, 1090, "12个月"},
    {9, "燕麦片", "YMP", "1kg", "袋", "", "", "", 1, 1990, "12个月"},
    {10, "花生油", "HSY", "5L", "桶", "", "", "", 1, 9990, "18个月"},
    {10, "玉米油", "YMY", "1.8L", "瓶", "", "", "", 1, 3290, "18个月"},
    {10, "菜籽油", "CZY", "5L", "桶", "", "", "", 1, 6990, "18个月"},
    {10, "芝麻油", "ZMY", "400ml", "瓶", "", "", "", 1, 2590, "18个月"},
    {11, "生抽酱油", "SCJY", "500ml", "瓶", "箱", "箱12瓶", "箱", 12, 890, "24个月"},
    {11, "老抽酱油", "LCJY", "500ml", "瓶", "箱", "箱12瓶", "箱", 12, 990, "24个月"},
    {11, "陈醋", "CC", "420ml", "瓶", "", "", "", 1, 650, "36个月"},
    {11, "蚝油", "HY", "700g", "瓶", "", "", "", 1, 1290, "18个月"},
    {11, "料酒", "LJ", "500ml", "瓶", "", "", "", 1, 650, "24个月"},
    {11, "精制食盐", "JZSY", "400g", "袋", "箱", "箱40袋", "箱", 40, 200, "36个月"},
    {11, "白砂糖", "BST", "500g", "袋", "", "", "", 1, 580, "24个月"},
    {11, "鸡精", "JJ", "200g", "袋", "", "", "", 1, 790, "18个月"},
    {12, "西红柿", "XHS", "散称", "斤", "", "", "", 1, 398, "5天"},
    {12, "黄瓜", "HG", "散称", "斤", "", "", "", 1, 298, "5天"},
    {12, "土豆", "TD", "散称", "斤", "", "", "", 1, 198, "15天"},
    {12, "青椒", "QJ", "散称", "斤", "", "", "", 1, 450, "5天"},
    {12, "大白菜", "DBC", "散称", "斤", "", "", "", 1, 128, "7天"},
    {12, "胡萝卜", "HLB", "散称", "斤", "", "", "", 1, 250, "10天"},
    {12, "西兰花", "XLH", "散称", "斤", "", "", "", 1, 650, "5天"},
    {12, "茄子", "QZ", "散称", "斤", "", "", "", 1, 398, "5天"},
    {12, "洋葱", "YC", "散称", "斤", "", "", "", 1, 250, "15天"},
    {13, "红富士苹果", "HFSPG", "散称", "斤", "", "", "", 1, 698, "15天"},
    {13, "香蕉", "XJ", "散称", "斤", "", "", "", 1, 398, "5天"},
    {13, "砂糖橘", "STJ", "散称", "斤", "", "", "", 1, 598, "10天"},
    {13, "鸭梨", "YL", "散称", "斤", "", "", "", 1, 450, "15天"},
    {13, "巨峰葡萄", "JFPT", "散称", "斤", "", "", "", 1, 899, "5天"},
    {13, "哈密瓜", "HMG", "散称", "斤", "", "", "", 1, 498, "10天"},
    {13, "火龙果", "HLG", "散称", "斤", "", "", "", 1, 790, "10天"},
    {14, "红枣", "HZ", "散称", "斤", "", "", "", 1, 1580, "6个月"},
    {14, "黄豆", "HD", "散称", "斤", "", "", "", 1, 590, "12个月"},
    {14, "绿豆", "LD", "散称", "斤", "", "", "", 1, 690, "12个月"},
    {14, "核桃", "HT", "散称", "斤", "", "", "", 1, 1990, "6个月"},
    {14, "花生米", "HSM", "散称", "斤", "", "", "", 1, 990, "6个月"},
    {14, "黑木耳", "HME", "散称", "斤", "", "", "", 1, 3990, "12个月"},
    {15, "洗发水", "XFS", "400ml", "瓶", "", "", "", 1, 3290, "36个月"},
    {15, "沐浴露", "MYL", "750ml", "瓶", "", "", "", 1, 3990, "36个月"},
    {15, "洗衣液", "XYY", "2kg", "瓶", "箱", "箱6瓶", "箱", 6, 2990, "36个月"},
    {15, "洗洁精", "XJJ", "1.29kg", "瓶", "", "", "", 1, 1290, "36个月"},
    {15, "洗手液", "XSY", "500ml", "瓶", "", "", "", 1, 1990, "36个月"},
    {15, "消毒液", "XDY", "1.2kg", "瓶", "", "", "", 1, 1690, "24个月"},
    {15, "香皂", "XZ", "125g", "块", "", "", "", 1, 450, "36个月"},
    {16, "牙膏", "YG", "120g", "支", "", "", "", 1, 1290, "36个月"},
    {16, "牙膏", "YG", "180g", "支", "", "", "", 1, 1890, "36个月"},
    {16, "软毛牙刷", "RMYS", "2支装", "盒", "", "", "", 1, 1590, ""},
    {16, "牙线棒", "YXB", "50支", "盒", "", "", "", 1, 990, ""},
    {16, "漱口水", "SKS", "500ml", "瓶", "", "", "", 1, 2590, "24个月"},
    {17, "抽纸", "CZ", "3层130抽", "包/6", "提", "提6包", "", 1, 350, "36个月"},
    {17, "卷纸", "JZ", "4层10卷", "提", "", "", "", 1, 2990, "36个月"},
    {17, "手帕纸", "SPZ", "4层", "包/10", "条", "条10包", "", 1, 80, "36个月"},
    {17, "厨房纸巾", "CFZJ", "2卷", "提", "", "", "", 1, 1290, "36个月"},
    {17, "湿巾", "SJ", "80片", "包", "", "", "", 1, 990, "24个月"},
    {18, "保鲜膜", "BXM", "30cm×20m", "卷", "", "", "", 1, 1290, ""},
    {18, "垃圾袋", "LJD", "50只", "卷/5", "提", "提5卷", "", 1, 590, ""},
    {18, "一次性纸杯", "YCXZB", "50只", "包", "", "", "", 1, 690, ""},
    {18, "百洁布", "BJB", "5片", "包", "", "", "", 1, 590, ""},
    {18, "竹筷子", "ZKZ", "10双", "包", "", "", "", 1, 1290, ""},
    {18, "洗碗手套", "XWST", "中号", "双", "", "", "", 1, 690, ""},
    {19, "中性笔", "ZXB", "0.5mm", "支/10", "盒", "盒10支", "", 1, 200, ""},
    {19, "铅笔", "QB", "HB", "支/12", "盒", "盒12支", "", 1, 80, ""},
    {19, "作业本", "ZYB", "16K", "本/10", "包", "包10本", "", 1, 150, ""},
    {19, "笔记本", "BJB", "A5", "本", "", "", "", 1, 590, ""},
    {19, "透明胶带", "TMJD", "4.8cm", "卷", "", "", "", 1, 450, ""},
    {19, "固体胶", "GTJ", "21g", "支", "", "", "", 1, 350, ""},
};

// A product beyond the first round of item and brand pairs gets an edition in its name.
constexpr std::pair<const char*, const char*> kEditions[] = {
    {"家庭装", "JTZ"}, {"量贩装", "LFZ"}, {"礼盒装", "LHZ"},
    {"特惠装", "THZ"}, {"新包装", "XBZ"}, {"促销装", "CXZ"},
};

// A linear search at compile time. It returns -1 when no row matches, which the static_assert
// after kSamples turns into a build failure.
constexpr int itemIndex(std::string_view name, std::string_view size) {
    for (int i = 0; i < int(std::size(kItems)); ++i) {
        if (kItems[i].name == name && kItems[i].size == size) {
            return i;
        }
    }
    return -1;
}

// brand indexes kBrands, barcode comes from the DemoData constants, and retired fixes 淘汰否 for that
// one product.
struct Sample {
    int item;
    int brand;
    const char* barcode;
    bool retired;
};

// First in their categories, so they take the sequence number 0001 there.
constexpr Sample kSamples[] = {
    {itemIndex("苏打饼干", "400g"), 1, DemoData::kBiscuitBarcode, false},
    {itemIndex("汽水", "500ml"), 5, DemoData::kSodaBarcode, false},
    {itemIndex("中性笔", "0.5mm"), 20, DemoData::kPenBarcode, false},
    {itemIndex("水果硬糖", "250g"), 4, DemoData::kRetiredBarcode, true},
    {itemIndex("红富士苹果", "散称"), 0, DemoData::kAppleLabelCode, false},
};
static_assert(std::all_of(std::begin(kSamples), std::end(kSamples),
                          [](const Sample& sample) { return sample.item >= 0; }));

// One item and brand pair; shuffledCombos orders them, and each pair becomes one product per
// round.
struct Combo {
    int item;
    int brand;
};

constexpr const char* kSalespeople[] = {"王丽", "赵刚", "孙倩", "周宁", "吴涛"};

constexpr const char* kSurnames[] = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周",
                                     "徐", "孙", "马", "朱", "胡", "郭", "何", "高", "林", "罗"};
constexpr const char* kGivenNames[] = {"芳", "明", "静", "伟", "丽", "强", "敏", "军", "洋", "艳",
                                       "勇", "娟", "涛", "霞", "磊", "颖", "杰", "婷", "斌", "慧"};

struct MemberLevel {
    const char* name;
    const char* discount;  // empty: the level has no discount row
};

// The order matters: writeMembers gives the three fixed cards levels 1, 2 and 3, and the random
// members roll over all four.
constexpr MemberLevel kLevels[] = {
    {"钻石会员", "0.90"},
    {"金卡会员", "0.95"},
    {"银卡会员", "0.98"},
    {"普通会员", ""},
};

// The random members are numbered from 4 up to this count, 37 of them, after the three fixed
// cards.
constexpr int kMemberCount = 40;

// Interned: the same few names go into every product row. Returned by value, since a later
// call may grow the table.
QString text(const char* utf8) {
    thread_local QHash<const char*, QString> interned;
    auto it = interned.constFind(utf8);
    if (it == interned.constEnd()) {
        it = interned.insert(utf8, QString::fromUtf8(utf8));
    }
    return *it;
}

// Amounts are whole cents (quantities whole tenths) until they are bound, so every figure is
// the nearest double to a two-decimal value, which both engines store as that value.
double money(qint64 cents) {
    return double(cents) / 100;
}

double tenths(qint64 value) {
    return double(value) / 10;
}

// Rounds half up for non-negative amounts: 355 cents at 90% is 319.5, and (31950 + 50) / 100 =
// 320.
qint64 percentOf(qint64 cents, int percent) {
    return (cents * percent + 50) / 100;
}

// EAN-13 check digit, with weights 1 and 3 alternating from the first digit: a weighted sum of 87
// gives 3 and a sum of 90 gives 0. Every character is taken to be an ASCII digit.
QString withCheckDigit(const QString& twelveDigits) {
    int sum = 0;
    for (int i = 0; i < twelveDigits.size(); ++i) {
        sum += (twelveDigits.at(i).unicode() - '0') * (i % 2 == 0 ? 1 : 3);
    }
    return twelveDigits + QString::number((10 - sum % 10) % 10);
}

// Up to four digits, kept in order, with everything else dropped: 1.29kg gives 129, 30cm×20m gives
// 3020, and 散称 gives an empty string.
QString asciiDigits(const QString& size) {
    QString digits;
    for (QChar c : size) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digits += c;
        }
    }
    return digits.left(4);
}

// `columns` is a comma-separated list; `marks` replaces the plain "?" of the columns it names
// (values that need a cast on some engine).
QSqlQuery prepareInsert(Database& db, const QString& table, const QString& columns,
                        const QHash<QString, QString>& marks = {}) {
    QStringList placeholders;
    for (const QString& column : columns.split(QLatin1Char(','))) {
        // Columns not named in marks keep a plain ?, so the placeholders match the columns one for
        // one, in order.
        placeholders << marks.value(column, QStringLiteral("?"));
    }
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(table, columns, placeholders.join(QLatin1Char(',')));
    QSqlQuery query(db.connection());
    if (!query.prepare(sql)) {
        // The SQL travels with the error so that the statement that failed to prepare is visible.
        throw DbError(query.lastError().text() + QLatin1Char('\n') + sql);
    }
    return query;
}

// Statements prepared once and run per row: the demo set must build half a million products in
// seconds for the benchmarks.
void execRow(QSqlQuery& query, std::initializer_list<QVariant> values) {
    // Built once, so every null text binds the same non-null empty string.
    static const QVariant emptyText = QStringLiteral("");
    int position = 0;
    // Binds by position from 0 in list order, so callers must give the values in the order of the
    // prepared column list.
    for (const QVariant& value : values) {
        // An empty text is stored as '', never NULL, as everywhere in the data layer.
        const bool nullText = value.typeId() == QMetaType::QString && value.toString().isNull();
        query.bindValue(position++, nullText ? emptyText : value);
    }
    if (!query.exec()) {
        throw DbError(query.lastError().text() + QLatin1Char('\n') + query.lastQuery());
    }
}

// The row that writeProduct assembles. item and brand point into the static tables and outlive
// every Product.
struct Product {
    QString code;
    QString name;
    QString quickCode;
    QString barcode;
    const Item* item = nullptr;
    const Brand* brand = nullptr;
    qint64 priceCents = 0;
    qint64 costCents = 0;
    bool retired = false;
    int points = 0;
};

// The name with its size or pack, and the quick code: pinyin initials and the size's digits.
void nameProduct(Product& product, int round) {
    const Item& item = *product.item;
    const Brand& brand = *product.brand;
    // Example: brand 1 with 苏打饼干 400g gives the brand name, the item name, a space and 400g, with
    // quick code HXSDBG400.
    product.name = text(brand.name) + text(item.name) + QLatin1Char(' ') + text(item.size);
    product.quickCode =
        QLatin1String(brand.initials) + QLatin1String(item.initials) + asciiDigits(text(item.size));
    if (round > 0) {
        // Rounds 1 to 6 each add a different edition and round 7 starts over with the first, so
        // names and quick codes can repeat from there on.
        const auto& edition = kEditions[(round - 1) % std::size(kEditions)];
        product.name += QLatin1Char(' ') + text(edition.first);
        product.quickCode += QLatin1String(edition.second);
    }
}

// Bounds are 300 and 20 for weighed goods and 600 and 12 otherwise. Levels 价格三 to 价格十 step down by
// two percent, from 96% to 82%: a 680-cent price gives 653 cents at 96%.
void insertProduct(QSqlQuery& insert, const Product& p) {
    const qint64 price = p.priceCents;
    const qint64 wholesale = percentOf(price, 90);
    const bool weighed = kLeaves[p.item->leaf].weighed;
    // 价格一 is the retail price, 价格二 the wholesale price, the further levels step down.
    execRow(insert, {p.code,
                     p.quickCode,
                     p.name,
                     text(p.item->unit),
                     money(p.costCents),
                     money(wholesale),
                     money(price),
                     weighed ? 300 : 600,
                     weighed ? 20 : 12,
                     text(p.brand->supplierCode),
                     text(p.brand->company),
                     p.retired ? QStringLiteral("是") : QStringLiteral("否"),
                     money(price),
                     money(wholesale),
                     money(percentOf(price, 96)),
                     money(percentOf(price, 94)),
                     money(percentOf(price, 92)),
                     money(percentOf(price, 90)),
                     money(percentOf(price, 88)),
                     money(percentOf(price, 86)),
                     money(percentOf(price, 84)),
                     money(percentOf(price, 82)),
                     text(p.item->bigPack),
                     text(p.item->packUnits),
                     text(p.item->ratio),
                     p.barcode,
                     p.item->smallPack,
                     text(p.item->shelfLife),
                     p.points});
}

// Samples come first, in kSamples order, so product index i below five is sample i. After them
// come every item paired with each brand of its leaf, minus the samples and the -1 slots, shuffled
// with the seeded generator.
std::vector<Combo> shuffledCombos(QRandomGenerator& random) {
    std::vector<Combo> samples;
    std::vector<Combo> rest;
    for (const Sample& sample : kSamples) {
        samples.push_back({sample.item, sample.brand});
    }
    for (int item = 0; item < int(std::size(kItems)); ++item) {
        for (int brand : kLeaves[kItems[item].leaf].brands) {
            const bool isSample = std::any_of(samples.begin(), samples.end(), [&](Combo c) {
                return c.item == item && c.brand == brand;
            });
            if (brand >= 0 && !isSample) {
                rest.push_back({item, brand});
            }
        }
    }
    // Fisher–Yates from the end: each position swaps with a random one at or below it.
    for (int i = int(rest.size()) - 1; i > 0; --i) {
        std::swap(rest[i], rest[random.bounded(i + 1)]);
    }
    samples.insert(samples.end(), rest.begin(), rest.end());
    return samples;
}

}  // namespace

void DemoData::populate(Database& db, const DemoOptions& options, const Progress& progress) {
    // A benchmark set outgrows SQLite's default page cache, and the inserts then spend their
    // time re-reading index pages. The cache grows for this run only.
    const bool sqlite = db.dialect().engine() == SqlDialect::Engine::Sqlite;
    const qint64 cache =
        sqlite ? db.scalar(QStringLiteral("PRAGMA cache_size")).value_or(-2000).toLongLong() : 0;
    if (sqlite) {
        db.exec(QStringLiteral("PRAGMA cache_size=-262144"));
    }
    // Runs whether populate returns or throws. Errors from the restore are dropped so they cannot
    // replace an exception already in flight.
    auto restore = qScopeGuard([&db, sqlite, cache] {
        try {
            if (sqlite) {
                db.exec(QStringLiteral("PRAGMA cache_size=%1").arg(cache));
            }
        } catch (const DbError&) {
            // Only the cache size is lost; the error that matters has been thrown already.
        }
    });

    DemoData demo(db, options, progress);
    // commit is reached only after every writer has returned, so a throw from any of them leaves
    // the guard uncommitted.
    TransactionGuard guard(db);
    demo.writeCategories();
    demo.writeProducts();
    demo.writeOperators();
    demo.writeSalespeople();
    demo.writeMembers();
    demo.writeSaleDocuments();
    guard.commit();
}

// m_random drives products and stock; members and sale documents use generators of their own, so
// changing the product count leaves them unchanged.
DemoData::DemoData(Database& db, const DemoOptions& options, Progress progress)
    : m_db(db), m_options(options), m_progress(std::move(progress)), m_random(options.seed) {}

void DemoData::report(const QString& what, int done, int total) const {
    constexpr int kStep = 1000;
    // Reports every thousandth item and the last one: 2500 products report at 1000, 2000 and 2500.
    // With no callback set, nothing is reported.
    if (m_progress && (done % kStep == 0 || done == total)) {
        m_progress(what, done, total);
    }
}

int DemoData::subcategories(int leaf) const {
    constexpr int fixed = int(std::size(kTopCategories) + std::size(kLeaves));
    // Categories beyond the 6 top and 20 leaf rows are spread over the leaves, at most 100 per
    // leaf. With categoryCount 70 there are 44 extra, so each leaf gets 2 and leaves 0 to 3 get
    // one more. Counts of 26 or less give none.
    const int extra = std::clamp(m_options.categoryCount - fixed, 0, 100 * int(std::size(kLeaves)));
    const int leaves = int(std::size(kLeaves));
    return extra / leaves + (leaf < extra % leaves ? 1 : 0);
}

void DemoData::writeCategories() {
    QSqlQuery insert =
        prepareInsert(m_db, QStringLiteral("类别"), QStringLiteral("编码,类名,父项编码,未级标志"));
    for (const Category& top : kTopCategories) {
        execRow(insert, {text(top.code), text(top.name), text(top.parent), QStringLiteral("否")});
    }
    for (int leaf = 0; leaf < int(std::size(kLeaves)); ++leaf) {
        const Category& c = kLeaves[leaf].category;
        const int subs = subcategories(leaf);
        // A leaf with sub-categories gets 否 in 未级标志 and each of its sub-categories gets 是. A
        // sub-category's code is the leaf code plus two digits from 00, and its name is the leaf
        // name plus a number from 1.
        execRow(insert, {text(c.code), text(c.name), text(c.parent),
                         subs > 0 ? QStringLiteral("否") : QStringLiteral("是")});
        for (int sub = 0; sub < subs; ++sub) {
            execRow(insert,
                    {text(c.code) + QStringLiteral("%1").arg(sub, 2, 10, QLatin1Char('0')),
                     text(c.name) + QString::number(sub + 1), text(c.code), QStringLiteral("是")});
        }
        // One counter per sub-category, and at least one, all starting at zero; productCode
        // advances them.
        m_subSequence.emplace_back(std::max(subs, 1), 0);
    }
}

// Four digits after the category code while they last, more after that. Under sub-categories
// the first takes every fifth product of its category and the others share the rest; the
// sample products keep the codes the tests know, which lie in the first sub-category.
QString DemoData::productCode(int leaf, int number, bool sample) {
    const QString leafCode = text(kLeaves[leaf].category.code);
    const int subs = subcategories(leaf);
    // Samples and leaves without sub-categories take the leaf code and the leaf's running product
    // number in four digits, so the first sample of a leaf gets 0001.
    if (subs == 0 || sample) {
        return leafCode + QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0'));
    }
    // With three sub-categories, numbers 5 and 10 go to sub-category 00, 7 goes to 1 + 7 % 2 = 02,
    // and 8 goes to 01. The four digits after it are that sub-category's own counter.
    const int sub = (number % 5 == 0 || subs == 1) ? 0 : 1 + number % (subs - 1);
    return leafCode + QStringLiteral("%1%2")
                          .arg(sub, 2, 10, QLatin1Char('0'))
                          .arg(++m_subSequence[leaf][sub], 4, 10, QLatin1Char('0'));
}

void DemoData::writeProducts() {
    const std::vector<Combo> combos = shuffledCombos(m_random);
    // Kept as members because writeProduct and writeStock run them once per product.
    m_productInsert = prepareInsert(
        m_db, QStringLiteral("商品"),
        QStringLiteral("编码,条码,品名,单位,进价,批价,售价,上限,下限,供应商,公司名,淘汰否,"
                       "价格一,价格二,价格三,价格四,价格五,价格六,价格七,价格八,价格九,价格十,"
                       "大包装,换算数,柜组,备注,小包装,保质期,积分"));
    m_stockInsert =
        prepareInsert(m_db, QStringLiteral("库存"), QStringLiteral("编码,货位,数量,金额,组合库存"));
    m_stock2Insert =
        prepareInsert(m_db, QStringLiteral("库存2"), QStringLiteral("编码,数量,金额,组合库存"));
    m_warehouseInsert = prepareInsert(m_db, SqlDialect::quoteIdentifier(kWarehouse),
                                      QStringLiteral("编码,数量,金额,组合库存"));
    // Sample barcodes are reserved first, so nextBarcode never hands them to another product.
    for (const Sample& sample : kSamples) {
        m_barcodes.insert(text(sample.barcode));
    }
    std::array<int, std::size(kLeaves)> sequence{};
    // At least as many products as samples, so every sample the tests expect exists.
    const int count = std::max(m_options.productCount, int(std::size(kSamples)));
    for (int index = 0; index < count; ++index) {
        // Past the end of the list the pairs start over in a new round, which nameProduct marks
        // with an edition.
        const Combo combo = combos[index % combos.size()];
        const int leaf = kItems[combo.item].leaf;
        const bool sample = index < int(std::size(kSamples));
        // The per-leaf count runs across rounds, so codes within a leaf stay distinct.
        const QString code = productCode(leaf, ++sequence[leaf], sample);
        const int round = index / int(combos.size());
        writeProduct(code, combo.item, combo.brand, round, sample ? index : -1);
        report(QStringLiteral("products"), index + 1, count);
    }
}

void DemoData::writeProduct(const QString& code, int itemIndex, int brandIndex, int round,
                            int sampleIndex) {
    const Sample* sample = sampleIndex >= 0 ? &kSamples[sampleIndex] : nullptr;
    Product product;
    product.code = code;
    product.item = &kItems[itemIndex];
    product.brand = &kBrands[brandIndex];
    nameProduct(product, round);
    const bool weighed = kLeaves[product.item->leaf].weighed;
    // Sample products keep the item's usual price and a cost of exactly 75%; every other product
    // draws its price from brandPrice and its cost at 70% to 80%.
    product.priceCents = sample ? product.item->priceCents : brandPrice(product.item->priceCents);
    product.costCents = percentOf(product.priceCents, sample ? 75 : 70 + int(m_random.bounded(11)));
    // One product in fifty, on average, is retired; samples keep their fixed flag.
    product.retired = sample ? sample->retired : m_random.bounded(50) == 0;
    product.points = weighed ? 0 : std::array{0, 5, 10}[m_random.bounded(3)];
    if (sample) {
        product.barcode = text(sample->barcode);
    } else if (weighed && m_nextLabelCode <= 99999) {
        product.barcode = QString::number(m_nextLabelCode++);
    } else {
        product.barcode = nextBarcode();
    }
    insertProduct(m_productInsert, product);

    // Weighed stock runs from 20.0 to 299.9; other stock is a whole number from 12 to 600, kept in
    // tenths like the rest.
    const qint64 quantityTenths =
        weighed ? 200 + m_random.bounded(2800) : 10 * (12 + qint64(m_random.bounded(589)));
    writeStock(code, quantityTenths, product.costCents);

    // The first 2000 products that are neither retired nor weighed become the pool for sale
    // documents. The first character of 单位 is kept as the base unit.
    if (!product.retired && !weighed && m_saleProducts.size() < 2000) {
        m_saleProducts.push_back({code, product.name, text(product.item->unit).left(1),
                                  product.priceCents, product.costCents});
    }
}

qint64 DemoData::brandPrice(qint64 usualCents) {
    // Brands price around the article's usual price, in tenths of a yuan, some at x.x8.
    qint64 price = (percentOf(usualCents, 85 + int(m_random.bounded(41))) + 5) / 10 * 10;
    if (price > 100 && m_random.bounded(3) == 0) {
        price -= 2;
    }
    return price;
}

void DemoData::writeStock(const QString& code, qint64 quantityTenths, qint64 costCents) {
    const double quantity = tenths(quantityTenths);
    // Value is quantity times cost, rounded to the cent: 12.5 units at 612 cents gives (125 × 612
    // + 5) / 10 = 7650 cents.
    const double value = money((quantityTenths * costCents + 5) / 10);
    // 组合库存 stays empty: the till writes it at the first booking, in its own form.
    execRow(m_stockInsert, {code, kWarehouse, quantity, value, QString()});
    execRow(m_stock2Insert, {code, quantity, value, QString()});
    execRow(m_warehouseInsert, {code, quantity, value, QString()});
}

QString DemoData::nextBarcode() {
    // EAN-13 with the country prefix 69 and a valid check digit, never one taken before.
    for (;;) {
        // 69, then two random five-digit blocks, then the check digit, for thirteen digits; a code
        // already in m_barcodes is drawn again.
        const QString code =
            withCheckDigit(QStringLiteral("69%1%2")
                               .arg(m_random.bounded(100000), 5, 10, QLatin1Char('0'))
                               .arg(m_random.bounded(100000), 5, 10, QLatin1Char('0')));
        if (!m_barcodes.contains(code)) {
            m_barcodes.insert(code);
            return code;
        }
    }
}

void DemoData::writeOperators() {
    QSqlQuery insert =
        prepareInsert(m_db, QStringLiteral("权限密码"),
                      QStringLiteral("工号,姓名,密码,POS前台销售,业务员销售明细,可查看商品进价"));
    // Only the first operator gets the POS right; both get 0 for the other two columns.
    execRow(insert, {text(kCashierNo), text(kCashierName), text(kCashierPassword),
                     QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0")});
    execRow(insert, {text(kNoRightNo), QStringLiteral("李强"), text(kNoRightPassword),
                     QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")});
}

void DemoData::writeSalespeople() {
    QSqlQuery insert = prepareInsert(m_db, QStringLiteral("业务员"), QStringLiteral("业务员姓名"));
    for (const char* name : kSalespeople) {
        execRow(insert, {text(name)});
    }
}

void DemoData::writeMembers() {
    QSqlQuery discount =
        prepareInsert(m_db, QStringLiteral("会员活动"), QStringLiteral("会员类型,折扣"));
    for (const MemberLevel& level : kLevels) {
        // Only levels with a discount get a row, named after the level with 折扣 appended.
        if (*level.discount) {
            execRow(discount, {text(level.name) + QStringLiteral("折扣"), text(level.discount)});
        }
    }
    QSqlQuery insert = prepareInsert(m_db, QStringLiteral("会员"),
                                     QStringLiteral("卡号,持卡人姓名,电话,会员售价,购物目的,邮编"));
    // Three fixed cards on levels 1, 2 and 3, with fixed values, so tests can rely on them
    // whatever the seed.
    execRow(insert, {text(kGoldCard), QStringLiteral("王芳"), QStringLiteral("13800000001"),
                     text(kLevels[1].name), money(50000), 120});
    execRow(insert, {text(kSilverCard), QStringLiteral("李明"), QStringLiteral("13800000002"),
                     text(kLevels[2].name), money(2000), 0});
    execRow(insert, {text(kPlainCard), QStringLiteral("张静"), QStringLiteral("13800000003"),
                     text(kLevels[3].name), money(0), 35});
    // Members apart from the products' random stream, so they stay the same for any product
    // count.
    QRandomGenerator random(m_options.seed ^ 0x6d656d62u);
    for (int number = 4; number <= kMemberCount; ++number) {
        QString name = text(kSurnames[random.bounded(int(std::size(kSurnames)))]);
        // A surname followed by one or two given-name characters.
        for (int part = 0, parts = 1 + random.bounded(2); part < parts; ++part) {
            name += text(kGivenNames[random.bounded(int(std::size(kGivenNames)))]);
        }
        // 13 followed by five and then four random digits makes eleven digits.
        const QString phone = QStringLiteral("13%1%2")
                                  .arg(random.bounded(100000), 5, 10, QLatin1Char('0'))
                                  .arg(random.bounded(10000), 4, 10, QLatin1Char('0'));
        const int roll = random.bounded(100);
        // Rolls 0 to 9 give level 0, 10 to 34 level 1, 35 to 69 level 2, and the rest level 3.
        const int level = roll < 10 ? 0 : roll < 35 ? 1 : roll < 70 ? 2 : 3;
        // Card numbers are 8000 plus the number in four digits, so number 4 gives 80000004. The
        // amount is 0 to 2000.00 in steps of 10.00.
        execRow(insert, {QStringLiteral("8000%1").arg(number, 4, 10, QLatin1Char('0')), name, phone,
                         text(kLevels[level].name), money(random.bounded(201) * 1000),
                         random.bounded(5000)});
    }
}

void DemoData::writeSaleDocuments() {
    // Nothing is written when no documents are asked for, or when no product qualified, since
    // picking a line needs a non-empty pool.
    if (m_options.saleDocumentCount <= 0 || m_saleProducts.empty()) {
        return;
    }
    const SqlDialect& dialect = m_db.dialect();
    // 日期 and 时间 take the dialect's own placeholders, because their values need a cast on some
    // engine.
    m_saleInsert = prepareInsert(
        m_db, QStringLiteral("销售主"),
        QStringLiteral("单号,发票号,货位,客户编码,客户名称,数量合计,金额合计,审核标志,日期,时间,"
                       "操作员,业务员,帐户,本次收款,摘要,备注,预发生款,发票号码,结算标志"),
        {{QStringLiteral("日期"), dialect.dateParam()},
         {QStringLiteral("时间"), dialect.dateTimeParam()}});
    m_lineInsert = prepareInsert(
        m_db, QStringLiteral("销售子"),
        QStringLiteral("序号,单号,编码,品名,单位,售价,数量,金额,大单位,件数量,进率,件售价,原售价,"
                       "出货仓库,备注,成本价,客户编码"));
    QRandomGenerator random(m_options.seed ^ 0x73616c65u);
    QDateTime moment(QDate(2024, 3, 1), QTime(8, 0), QTimeZone::utc());
    for (int number = 0; number < m_options.saleDocumentCount; ++number) {
        // Strictly rising times keep the stamped document numbers unique.
        moment = moment.addSecs(45 + random.bounded(900));
        writeSaleDocument(moment, random);
        report(QStringLiteral("sale documents"), number + 1, m_options.saleDocumentCount);
    }
}

void DemoData::writeSaleDocument(const QDateTime& moment, QRandomGenerator& random) {
    const QString number =
        QStringLiteral("POS") + moment.toString(QStringLiteral("yyyyMMddhhmmss"));
    // One to five lines of one to three units each; the same product can appear on more than one
    // line.
    const int lineCount = 1 + random.bounded(5);
    std::vector<std::pair<const SaleProduct*, int>> lines;
    qint64 totalCents = 0;
    for (int i = 0; i < lineCount; ++i) {
        const SaleProduct& product = m_saleProducts[random.bounded(int(m_saleProducts.size()))];
        const int quantity = 1 + random.bounded(3);
        lines.emplace_back(&product, quantity);
        totalCents += product.priceCents * quantity;
    }
    // One document in three names a salesperson, chosen at random; the rest leave it empty.
    const QString salesperson =
        random.bounded(3) == 0 ? text(kSalespeople[random.bounded(int(std::size(kSalespeople)))])
                               : QString();
    const QString operatorName =
        random.bounded(2) == 0 ? QStringLiteral("系统管理员") : text(kCashierName);
    // The header's total is the sum of price times quantity over its lines, and the customer is
    // always the fixed direct POS customer.
    execRow(
        m_saleInsert,
        {number, QString(), QString(), QStringLiteral("SCPOS01"), QStringLiteral("商场POS直接客户"),
         0, money(totalCents), QStringLiteral("1"), moment.toString(QStringLiteral("yyyy-MM-dd")),
         moment.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), operatorName, salesperson,
         QString(), 0, QStringLiteral("销售"), QString(), 0, QString(), QStringLiteral("未付清")});
    int row = 0;
    for (const auto& [product, quantity] : lines) {
        // Lines are numbered from 1, as text, in the order they were drawn; price and cost are the
        // product's stored cents.
        execRow(m_lineInsert, {QString::number(++row), number, product->code, product->name,
                               product->unit, 0, quantity, money(product->priceCents * quantity),
                               product->unit, quantity, 1, money(product->priceCents), 0,
                               kWarehouse, QString(), money(product->costCents), QString()});
    }
}
