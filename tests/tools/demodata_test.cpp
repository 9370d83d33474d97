/*
 * Builds demo shops and checks the generated rows with SQL. demoShop opens an empty database,
 * installs the schema and fills it with DemoData::populate; rows reads results back as lists of
 * text. The parameterised DemoDataTest fixture builds a fresh shop for each test and engine, with
 * 30 sale documents, and checks the category tree, pack-unit ratios, barcodes, stock, the
 * documented samples, operators, member discounts and sale documents. The DemoDataSeed tests use
 * SQLite only: equal options must give identical rows, 10000 products must still get unique
 * barcodes, and a category count must give a three-level tree.
 */
#include "demodata/demodata.h"
#include "data/database.h"
#include "data/schemainstaller.h"
#include "support/engines.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <cmath>

namespace {

// Returns null when the engine cannot open an empty database in folder, and callers assert on
// that. The schema is installed before populate so the demo rows have tables to go into.
std::unique_ptr<Database> demoShop(Engine engine, const QString& folder,
                                   const DemoOptions& options = {}) {
    std::unique_ptr<Database> db = engines::openEmpty(engine, folder);
    if (db) {
        SchemaInstaller::install(*db);
        DemoData::populate(*db, options);
    }
    return db;
}

// Every value goes through QVariant::toString, so numbers compare as their text form. A query with
// no rows yields an empty list, and the tests compare against that to assert that nothing
// offending exists.
QList<QStringList> rows(Database& db, const QString& sql) {
    QSqlQuery q = db.exec(sql);
    QList<QStringList> result;
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < q.record().count(); ++i) {
            row << q.value(i).toString();
        }
        result << row;
    }
    return result;
}

// The till's conversion factor of `unit` in a 柜组 text: the product of the numbers after the
// unit's first occurrence that are followed by some other character.
double ratioFactor(const QString& ratio, const QString& unit) {
    // With ratio 箱4件12瓶, unit 箱 scans from the start and multiplies 4 by 12 to get 48. Unit 件
    // scans 件12瓶 and gets 12. Unit 瓶 meets no number followed by a character, so it keeps 1. A
    // unit not in the text returns -1.
    const int start = ratio.indexOf(unit);
    if (start < 0) {
        return -1;
    }
    double factor = 1;
    QString number;
    for (QChar c : ratio.mid(start)) {
        if (c.isDigit() || c == QLatin1Char('.')) {
            number += c;
        } else if (!number.isEmpty()) {
            factor *= number.toDouble();
            number.clear();
        }
    }
    return factor;
}

// How saving turns one `unit` into base units: 大包装 counts 小包装, another unit the number
// after the separator in 单位.
double savedFactor(const QString& unit, const QString& baseUnit, const QString& bigPack,
                   double smallPack) {
    // 大包装 is compared first, so for the soda sample the unit 箱 yields 小包装, 48. The base unit is
    // the first character of 单位. Any other unit reads the text after the first two characters of
    // 单位, so 瓶/12 gives 12 for 件 and 支/10 gives 10 for 盒. A tail that is not a number returns -1.
    if (unit == bigPack) {
        return smallPack;
    }
    if (unit == baseUnit.left(1)) {
        return 1;
    }
    bool ok = false;
    const double factor = baseUnit.mid(2).toDouble(&ok);
    return ok ? factor : -1;
}

// The first twelve digits are weighted 1, 3, 1, 3 from the left, and the thirteenth must lift the
// sum to a multiple of ten. A weighted sum of 57 needs the check digit (10 - 7) % 10 = 3; with a
// sum of 60 the outer modulo turns 10 into 0.
bool validEan13(const QString& code) {
    static const QRegularExpression digits(QStringLiteral("^\\d{13}$"));
    if (!digits.match(code).hasMatch()) {
        return false;
    }
    int sum = 0;
    for (int i = 0; i < 12; ++i) {
        sum += code.at(i).digitValue() * (i % 2 == 0 ? 1 : 3);
    }
    return (10 - sum % 10) % 10 == code.at(12).digitValue();
}

class DemoDataTest : public EngineTest {
protected:
    // Nothing is built when the base fixture skipped or failed. Otherwise only saleDocumentCount
    // is changed, and the rest of DemoOptions keeps its defaults.
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        DemoOptions options;
        options.saleDocumentCount = 30;
        db = demoShop(engine(), dir.path(), options);
        ASSERT_TRUE(db);
    }

    // dir is declared before db, so db is destroyed first and the database is closed before its
    // folder is removed.
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
};

// A product belongs to a category when its 编码 starts with the category's 编码, which is the LIKE
// c.编码 || '%' test. An empty result therefore means every product has a leaf ('是') prefix.
TEST_P(DemoDataTest, EveryProductSitsInALeafCategoryOfATwoLevelTree) {
    EXPECT_EQ(
        rows(*db, QStringLiteral("SELECT p.编码 FROM 商品 p WHERE NOT EXISTS (SELECT 1 FROM "
                                 "类别 c WHERE c.未级标志='是' AND p.编码 LIKE c.编码 || '%')")),
        QList<QStringList>());
    // Leaves hang under top-level parents marked 否; every parent has children.
    EXPECT_EQ(rows(*db, QStringLiteral("SELECT c.编码 FROM 类别 c WHERE c.未级标志='是' AND NOT "
                                       "EXISTS (SELECT 1 FROM 类别 p WHERE p.编码=c.父项编码 AND "
                                       "p.未级标志='否' AND p.父项编码='0')")),
              QList<QStringList>());
    // An empty result means no 否 category lacks a child that names it through 父项编码.
    EXPECT_EQ(rows(*db, QStringLiteral("SELECT p.编码 FROM 类别 p WHERE p.未级标志='否' AND NOT "
                                       "EXISTS (SELECT 1 FROM 类别 c WHERE c.父项编码=p.编码)")),
              QList<QStringList>());
}

// A product without 换算数 sells in one unit only, so it must have no 柜组 and a one-character 单位. For
// the others, the base unit must close 柜组 with factor 1. Each pack unit in 换算数 must then convert
// alike when read from 柜组 as the till does and when derived from 大包装, 小包装 and 单位 as saving does.
// For the soda sample both ways give 48 for 箱 and 12 for 件.
TEST_P(DemoDataTest, PackUnitsConvertAlikeAtTheTillAndAtSaving) {
    const auto products =
        rows(*db, QStringLiteral("SELECT 编码, 单位, 换算数, 柜组, 大包装, 小包装 FROM 商品"));
    ASSERT_FALSE(products.isEmpty());
    for (const QStringList& p : products) {
        const QString& unit = p[1];
        const QString& packUnits = p[2];
        const QString& ratio = p[3];
        const QString base = unit.left(1);
        if (packUnits.isEmpty()) {
            EXPECT_TRUE(ratio.isEmpty() && unit.size() == 1) << p.join(' ').toStdString();
            continue;
        }
        EXPECT_TRUE(ratio.endsWith(base)) << p.join(' ').toStdString();
        EXPECT_EQ(ratioFactor(ratio, base), 1) << p.join(' ').toStdString();
        for (QChar pack : packUnits) {
            EXPECT_EQ(ratioFactor(ratio, pack), savedFactor(pack, unit, p[4], p[5].toDouble()))
                << p.join(' ').toStdString() << " unit " << QString(pack).toStdString();
        }
    }
}

// 备注 holds the scanned code and must be unique across 商品. It must be a valid EAN-13, or a
// five-digit number of at least 10000 on a product sold by 斤. toInt returns 0 for text that is not
// digits, so such text never passes as a scale code.
TEST_P(DemoDataTest, BarcodesAreUniqueEansOrFiveDigitScaleCodes) {
    QSet<QString> seen;
    for (const QStringList& p : rows(*db, QStringLiteral("SELECT 备注, 单位, 编码 FROM 商品"))) {
        EXPECT_FALSE(seen.contains(p[0])) << p[0].toStdString();
        seen.insert(p[0]);
        const bool scaleCode = p[0].size() == 5 && p[0].toInt() >= 10000;
        EXPECT_TRUE(validEan13(p[0]) || (scaleCode && p[1] == QStringLiteral("斤")))
            << p.join(' ').toStdString();
    }
}

// Every product needs a 门店仓库 row in 库存, a row in 库存2 and a row in the double-quoted table "门店仓库".
TEST_P(DemoDataTest, StockRowsCoverEveryProductAtItsCost) {
    const QString missing = QStringLiteral(
        "SELECT p.编码 FROM 商品 p WHERE NOT EXISTS (SELECT 1 FROM 库存 s WHERE s.编码=p.编码 AND "
        "s.货位='门店仓库') OR NOT EXISTS (SELECT 1 FROM 库存2 s WHERE s.编码=p.编码) OR NOT "
        "EXISTS (SELECT 1 FROM \"门店仓库\" s WHERE s.编码=p.编码)");
    EXPECT_EQ(rows(*db, missing), QList<QStringList>());
    // The stock value 金额 must equal 数量 times the product's 进价 to within half a cent; for example,
    // 12 units at 1.25 give 15.00.
    for (const QStringList& s :
         rows(*db, QStringLiteral("SELECT s.数量, s.金额, p.进价 FROM \"门店仓库\" s, 商品 p WHERE "
                                  "s.编码=p.编码"))) {
        EXPECT_NEAR(s[1].toDouble(), s[0].toDouble() * s[2].toDouble(), 0.005)
            << s.join(' ').toStdString();
    }
}

// Column names are spliced in with arg because they come from these fixed tables, while the code
// is bound as a parameter. scalar's result is dereferenced directly, so every sample product must
// exist. The pen's empty 大包装 is what makes savedFactor read 单位 for 盒.
TEST_P(DemoDataTest, SampleProductsAreAsDocumented) {
    const struct {
        const char* code;
        const char* column;
        const char* value;
    } texts[] = {
        {DemoData::kBiscuitCode, "单位", "包"},  {DemoData::kSodaCode, "单位", "瓶/12"},
        {DemoData::kSodaCode, "换算数", "件箱"}, {DemoData::kSodaCode, "柜组", "箱4件12瓶"},
        {DemoData::kSodaCode, "大包装", "箱"},   {DemoData::kPenCode, "单位", "支/10"},
        {DemoData::kPenCode, "换算数", "盒"},    {DemoData::kPenCode, "柜组", "盒10支"},
        {DemoData::kPenCode, "大包装", ""},      {DemoData::kRetiredCode, "淘汰否", "是"},
        {DemoData::kAppleCode, "单位", "斤"},    {DemoData::kAppleCode, "备注", "10001"},
    };
    for (const auto& c : texts) {
        EXPECT_EQ(
            db->scalar(QStringLiteral("SELECT %1 FROM 商品 WHERE 编码=?").arg(c.column), {c.code})
                ->toString(),
            QString::fromUtf8(c.value))
            << c.code << ' ' << c.column;
    }
    const struct {
        const char* code;
        const char* column;
        double value;
    } numbers[] = {
        {DemoData::kBiscuitCode, "售价", 6.8}, {DemoData::kSodaCode, "售价", 3.5},
        {DemoData::kSodaCode, "小包装", 48},   {DemoData::kPenCode, "售价", 2},
        {DemoData::kAppleCode, "售价", 6.98},
    };
    for (const auto& c : numbers) {
        EXPECT_DOUBLE_EQ(
            db->scalar(QStringLiteral("SELECT %1 FROM 商品 WHERE 编码=?").arg(c.column), {c.code})
                ->toDouble(),
            c.value)
            << c.code << ' ' << c.column;
    }
}

// This repeats the scan lookup: only products whose 淘汰否 is 否 are searched by 备注. So the retired
// barcode must find nothing, and each other sample must find its own product and no second one.
TEST_P(DemoDataTest, ScannedSampleBarcodesFindTheirProductOnly) {
    const struct {
        const char* barcode;
        const char* code;  // empty: a discontinued product is not found
    } cases[] = {
        {DemoData::kBiscuitBarcode, DemoData::kBiscuitCode},
        {DemoData::kSodaBarcode, DemoData::kSodaCode},
        {DemoData::kPenBarcode, DemoData::kPenCode},
        {DemoData::kAppleLabelCode, DemoData::kAppleCode},
        {DemoData::kRetiredBarcode, ""},
    };
    for (const auto& c : cases) {
        QStringList found;
        QSqlQuery q = db->exec(QStringLiteral("SELECT 编码 FROM 商品 WHERE 淘汰否='否' AND 备注=?"),
                               {c.barcode});
        while (q.next()) {
            found << q.value(0).toString();
        }
        const QStringList expected =
            *c.code ? QStringList{QString::fromUtf8(c.code)} : QStringList();
        EXPECT_EQ(found, expected) << c.barcode;
    }
}

// Each operator must have a row in 权限密码, and ASSERT stops the test otherwise. Operator 888 has an
// empty password.
TEST_P(DemoDataTest, OperatorsSignOnWithTheirPasswordsAndRights) {
    const struct {
        const char* number;
        const char* password;
        const char* frontDesk;
    } cases[] = {
        {"888", "", "1"},
        {DemoData::kCashierNo, DemoData::kCashierPassword, "1"},
        {DemoData::kNoRightNo, DemoData::kNoRightPassword, "0"},
    };
    for (const auto& c : cases) {
        QSqlQuery q =
            db->exec(QStringLiteral("SELECT 密码, POS前台销售 FROM 权限密码 WHERE 工号=?"),
                     {QString::fromUtf8(c.number)});
        ASSERT_TRUE(q.next()) << c.number;
        EXPECT_EQ(q.value(0).toString(), QString::fromUtf8(c.password)) << c.number;
        EXPECT_EQ(q.value(1).toString(), QString::fromUtf8(c.frontDesk)) << c.number;
    }
}

// A card's 会员售价 names its level, and the discount is looked up in 会员活动 under that level followed
// by 折扣. The plain card's level has no such row, so scalar returns an empty result, which a
// discount of 0 expects.
TEST_P(DemoDataTest, MemberLevelsFindTheirDiscounts) {
    const struct {
        const char* card;
        double discount;  // 0: the level has no discount row
    } cases[] = {
        {DemoData::kGoldCard, 0.95},
        {DemoData::kSilverCard, 0.98},
        {DemoData::kPlainCard, 0},
    };
    for (const auto& c : cases) {
        const QString level =
            db->scalar(QStringLiteral("SELECT 会员售价 FROM 会员 WHERE 卡号=?"), {c.card})
                ->toString();
        const auto discount = db->scalar(
            QStringLiteral("SELECT 折扣 FROM 会员活动 WHERE 会员类型=?"), {level + "折扣"});
        EXPECT_EQ(discount.has_value(), c.discount > 0) << c.card;
        if (discount) {
            EXPECT_DOUBLE_EQ(discount->toDouble(), c.discount) << c.card;
        }
    }
    // Levels are four characters: the till keeps the first 8 GBK bytes.
    EXPECT_EQ(rows(*db, QStringLiteral("SELECT 卡号 FROM 会员 WHERE length(会员售价)<>4")),
              QList<QStringList>());
}

// The join groups each 销售主 with its 销售子 lines, so a document without lines would not be listed.
// The number must be POS followed by the digits of the dialect's text of 时间, with every separator
// removed. The header total must match the sum of the lines within 0.005, 审核标志 must be 1, and line
// numbering must start at 1.
TEST_P(DemoDataTest, SaleDocumentsAreApprovedPosDocumentsWhoseLinesAddUp) {
    const auto documents = rows(
        *db, QStringLiteral("SELECT m.单号, m.审核标志, %1, m.金额合计, sum(s.金额), min(s.序号) "
                            "FROM 销售主 m, 销售子 s WHERE s.单号=m.单号 GROUP BY m.单号, "
                            "m.审核标志, m.时间, m.金额合计")
                 .arg(db->dialect().dateTimeText(QStringLiteral("m.时间"))));
    ASSERT_FALSE(documents.isEmpty());
    static const QRegularExpression notDigit(QStringLiteral("\\D"));
    for (const QStringList& d : documents) {
        EXPECT_EQ(d[0], QStringLiteral("POS") + QString(d[2]).remove(notDigit));
        EXPECT_EQ(d[1], QStringLiteral("1"));
        EXPECT_NEAR(d[3].toDouble(), d[4].toDouble(), 0.005) << d[0].toStdString();
        EXPECT_EQ(d[5], QStringLiteral("1"));
    }
    // No sale line may name a product that is missing or retired.
    EXPECT_EQ(rows(*db, QStringLiteral("SELECT s.编码 FROM 销售子 s WHERE NOT EXISTS (SELECT 1 "
                                       "FROM 商品 p WHERE p.编码=s.编码 AND p.淘汰否='否')")),
              QList<QStringList>());
}

// Runs every DemoDataTest case once for each engine in kAllEngines, and engineName gives the case
// names.
INSTANTIATE_TEST_SUITE_P(Engines, DemoDataTest, kAllEngines, engineName);

// The two shops are built in separate folders. ORDER BY 1, 2 fixes the row order, so only a
// difference in content fails the comparison.
TEST(DemoDataSeed, SameOptionsGiveTheSameShopRowForRow) {
    DemoOptions options;
    options.productCount = 600;
    options.saleDocumentCount = 20;
    QTemporaryDir first;
    QTemporaryDir second;
    auto a = demoShop(Engine::Sqlite, first.path(), options);
    auto b = demoShop(Engine::Sqlite, second.path(), options);
    ASSERT_TRUE(a && b);
    for (const char* table : {"商品", "库存", "会员", "销售主", "销售子"}) {
        const QString sql = QStringLiteral("SELECT * FROM %1 ORDER BY 1, 2").arg(table);
        EXPECT_EQ(rows(*a, sql), rows(*b, sql)) << table;
    }
}

// At 10000 products, grouping by 备注 must not find a barcode shared by two products.
TEST(DemoDataSeed, ManyProductsStillGetUniqueCodesAndBarcodes) {
    DemoOptions options;
    options.productCount = 10000;
    QTemporaryDir dir;
    auto db = demoShop(Engine::Sqlite, dir.path(), options);
    ASSERT_TRUE(db);
    EXPECT_EQ(rows(*db, QStringLiteral("SELECT 备注 FROM 商品 GROUP BY 备注 HAVING count(*)>1")),
              QList<QStringList>());
}

}  // namespace

namespace {

// The benchmark's catalogue: a third level under the 20 second-level categories.
TEST(DemoDataSeed, ACategoryCountMakesAThreeLevelTreeWithEveryProductInALastLevel) {
    // With categoryCount 200 there must be exactly 200 category rows, 174 of them six-character
    // leaves, and every product must still fall under a leaf prefix.
    DemoOptions options;
    options.productCount = 5000;
    options.categoryCount = 200;
    QTemporaryDir dir;
    auto db = demoShop(Engine::Sqlite, dir.path(), options);
    ASSERT_TRUE(db);
    EXPECT_EQ(rows(*db, QStringLiteral("SELECT count(*) FROM 类别")),
              QList<QStringList>{{QStringLiteral("200")}});
    EXPECT_EQ(rows(*db, QStringLiteral("SELECT count(*) FROM 类别 WHERE length(编码)=6 AND "
                                       "未级标志='是'")),
              QList<QStringList>{{QStringLiteral("174")}});
    EXPECT_EQ(
        rows(*db, QStringLiteral("SELECT p.编码 FROM 商品 p WHERE NOT EXISTS (SELECT 1 FROM "
                                 "类别 c WHERE c.未级标志='是' AND p.编码 LIKE c.编码 || '%')")),
        QList<QStringList>());
    // The first sub-category of 饼干糕点 holds about a fifth of its products.
    const int all = rows(*db, QStringLiteral("SELECT count(*) FROM 商品 WHERE 编码 LIKE '0101%'"))
                        .value(0)
                        .value(0)
                        .toInt();
    const int first =
        rows(*db, QStringLiteral("SELECT count(*) FROM 商品 WHERE 编码 LIKE '010100%'"))
            .value(0)
            .value(0)
            .toInt();
    // first divided by all must lie between 0.18 and 0.22; for example, 50 of 250 gives exactly
    // 0.2.
    EXPECT_NEAR(double(first) / all, 0.2, 0.02);
    // The biscuit sample code must still match exactly one product in the three-level tree.
    EXPECT_TRUE(rows(*db, QStringLiteral("SELECT 编码 FROM 商品 WHERE 编码='%1'")
                              .arg(QLatin1String(DemoData::kBiscuitCode)))
                    .size() == 1);
}

}  // namespace
