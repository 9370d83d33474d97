/*
 * Tests reading weighing-scale labels: cutting fields by byte position, placing the decimal point,
 * recognising a label by its identifier, and reading its barcode, amount and price. It also tests
 * entering labels through the code box on each database engine. The pure functions get case
 * tables. The entry tests seed two bulk products and give the rig's code entry the example layout,
 * under which 281239505 splits into identifier 28, barcode 123 and amount 950, read as 9.50. A
 * scanned label adds a bulk line carrying the label's amount instead of one computed from quantity
 * and price.
 */
#include "sale/scalelabel.h"

#include "sale/saleentryrig.h"

#include <array>
#include <limits>

namespace {

// Cut counts bytes from 1, a Chinese character taking two, and never splits one. From byte 2 of
// A苹果9, 2 or 3 bytes give only the first Chinese character, while a start at byte 3, inside it,
// gives nothing.
TEST(ScaleLabelCut, CountsBytesFromOneAndStopsAtTheEnds) {
    const struct {
        const char* text;
        qint64 start;
        qint64 count;
        const char* cut;
    } cases[] = {
        {"281239505", 1, 2, "28"},
        {"281239505", 3, 3, "123"},
        {"281239505", 0, 2, "28"},  // a start below 1 counts as 1, the count is kept
        {"281239505", -5, 3, "281"},
        {"281239505", 9, 5, "5"},  // a count past the end stops there
        {"281239505", 10, 1, ""},  // a start beyond the end
        {"281239505", 3, 0, ""},
        {"281239505", 3, -1, ""},
        {"281239505", 1, std::numeric_limits<qint64>::max(), "281239505"},
        {"", 1, 2, ""},
        {"A苹果9", 2, 2, "苹"},  // a Chinese character is two bytes
        {"A苹果9", 2, 3, "苹"},  // and is never split
        {"A苹果9", 3, 2, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scalelabel::Cut(QString::fromUtf8(c.text), c.start, c.count),
                  QString::fromUtf8(c.cut))
            << c.text << " " << c.start << " " << c.count;
    }
    // range takes inclusive positions, so 6..8 cuts three bytes, 950, and an end before the start
    // gives an empty string.
    EXPECT_EQ(scalelabel::range(QStringLiteral("281239505"), 6, 8), QStringLiteral("950"));
    EXPECT_EQ(scalelabel::range(QStringLiteral("281239505"), 6, 5), QString());
    // Both positions 0, as the keys default: the start counts as 1, the count stays 1.
    EXPECT_EQ(scalelabel::range(QStringLiteral("281239505"), 0, 0), QStringLiteral("2"));
    // The extreme int positions still yield the whole text: the start counts as 1 and the cut runs
    // to the end.
    EXPECT_EQ(scalelabel::range(QStringLiteral("281239505"), std::numeric_limits<int>::min(),
                                std::numeric_limits<int>::max()),
              QStringLiteral("281239505"));
}

// The point goes before the last two characters whatever they are; a single character just gets a
// point in front. Nothing here checks for digits, so 9a5 becomes 9.a5.
TEST(ScaleLabelDecimalReading, PutsAPointBeforeTheLastTwoCharacters) {
    const struct {
        const char* field;
        const char* reading;
    } cases[] = {
        {"950", "9.50"}, {"99", ".99"},       {"5", ".5"},     {"0950", "09.50"},
        {"", ""},        {"12345", "123.45"}, {"9a5", "9.a5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scalelabel::decimalReading(QString::fromUtf8(c.field)),
                  QString::fromUtf8(c.reading))
            << c.field;
    }
}

// The layout of the worked example: identifier 28 at 1..2, barcode 3..5, amount 6..8.
ScaleLabelSettings exampleLayout() {
    ScaleLabelSettings settings;
    settings.enabled = true;
    settings.prefixStart = 1;
    settings.prefixLength = 2;
    settings.prefix = QStringLiteral("28");
    settings.codeFrom = 3;
    settings.codeTo = 5;
    // The price positions are left as ScaleLabelSettings sets them; the field tests set them per
    // case.
    settings.amountFrom = 6;
    settings.amountTo = 8;
    return settings;
}

// A label needs the scale function on, a nonzero identifier length and the identifier at
// prefixStart for prefixLength bytes. A start of 0 counts as 1, and a text too short to hold the
// identifier, such as 2, is not a label.
TEST(ScaleLabelRecognition, OnlyTheConfiguredIdentifierAtItsPlaceMarksALabel) {
    const struct {
        bool enabled;
        int start;
        int length;
        const char* prefix;
        const char* text;
        bool label;
    } cases[] = {
        {true, 1, 2, "28", "281239505", true},  {false, 1, 2, "28", "281239505", false},
        {true, 1, 2, "28", "291239505", false}, {true, 1, 2, "28", "2", false},
        {true, 1, 0, "28", "281239505", false},  // 识别码2 = 0: nothing is a label
        {true, 1, 0, "", "281239505", false},    // not even with an empty identifier
        {true, 2, 3, "812", "281239505", true},  // 识别码2 is a length, not an end
        {true, 0, 2, "28", "281239505", true},  {true, 20, 2, "28", "281239505", false},
        {true, 1, 1, "A", "A123", true},  // the default identifier
    };
    for (const auto& c : cases) {
        ScaleLabelSettings settings = exampleLayout();
        settings.enabled = c.enabled;
        settings.prefixStart = c.start;
        settings.prefixLength = c.length;
        settings.prefix = QString::fromUtf8(c.prefix);
        EXPECT_EQ(scalelabel::isScaleLabel(settings, QString::fromUtf8(c.text)), c.label)
            << c.text << " " << c.start << " " << c.length << " " << c.prefix;
    }
}

// An empty price range, whether 0..0 or beyond the text, reads 0, and so does an empty amount
// range. Any non-digit in the amount or price range, sign, space or exponent included, rejects the
// whole label. Price 9..12 of 281239505 cuts just 5, read .5.
TEST(ScaleLabelFields, AmountAndPriceAreReadFromDigitsOnly) {
    const struct {
        int priceFrom;
        int priceTo;
        const char* text;
        std::optional<std::array<const char*, 3>> fields;  // barcode, amount, price
    } cases[] = {
        {0, 0, "281239505", std::array{"123", "9.50", "0"}},
        {6, 8, "281239505", std::array{"123", "9.50", "9.50"}},
        {9, 12, "281239505", std::array{"123", "9.50", ".5"}},
        {20, 22, "281239505", std::array{"123", "9.50", "0"}},  // an empty price range
        {0, 0, "28123", std::array{"123", "0", "0"}},           // an empty amount range
        {0, 0, "2812399", std::array{"123", ".99", "0"}},
        {0, 0, "281239x05", std::nullopt},
        {0, 0, "28123-95", std::nullopt},
        {0, 0, "28123 95", std::nullopt},
        {0, 0, "281231e5", std::nullopt},
        {6, 8, "28123950", std::array{"123", "9.50", "9.50"}},
        {9, 10, "281239505x", std::nullopt},  // a letter in the price range
    };
    for (const auto& c : cases) {
        ScaleLabelSettings settings = exampleLayout();
        settings.priceFrom = c.priceFrom;
        settings.priceTo = c.priceTo;
        // read returns no value for a rejected label, so the case's expected fields must be absent
        // too.
        const auto fields = scalelabel::read(settings, QString::fromUtf8(c.text));
        ASSERT_EQ(fields.has_value(), c.fields.has_value()) << c.text;
        if (fields) {
            EXPECT_EQ(fields->barcode, QString::fromUtf8((*c.fields)[0])) << c.text;
            EXPECT_EQ(fields->amount, QString::fromUtf8((*c.fields)[1])) << c.text;
            EXPECT_EQ(fields->price, QString::fromUtf8((*c.fields)[2])) << c.text;
        }
    }
}

// Labels entered through the code box, on each engine. The scale goods: S123 散装苹果 (barcode
// 123, 售价 12 a 斤) and S124 散装香蕉 (barcode 124), besides the sale test products.
class ScaleLabelEntryTest : public SaleDataTest {
protected:
    void SetUp() override {
        // Seeding after the base SetUp adds the two scale goods to the 17 sale test products, 19
        // in all.
        SaleDataTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        folder->seed(QStringLiteral(
            "INSERT INTO 商品 (编码,条码,品名,单位,售价,换算数,柜组,备注,淘汰否) VALUES\n"
            "('S123','PG','散装苹果','斤',12,'','','123','否'),\n"
            "('S124','XJ','散装香蕉','斤',6,'','','124','否');"));
        // The rig is built after seeding, and its code entry takes the example layout, so 28 at
        // bytes 1..2 marks a label.
        rig = std::make_unique<SaleEntryRig>(*folder);
        rig->codeEntry.setScaleLabels(exampleLayout());
    }
    std::unique_ptr<SaleEntryRig> rig;
};

TEST_P(ScaleLabelEntryTest, TheWorkedExampleAddsABulkLineWithTheLabelsAmount) {
    rig->scan(QStringLiteral("6901002"));  // 6.80
    rig->scan(QStringLiteral("281239505"));
    EXPECT_EQ(rig->line(2),
              (QStringList{"S123", "斤", "1", "1.00", "0.00", "9.50", "散装苹果", "散装"}));
    EXPECT_EQ(rig->actions.total, QStringLiteral("16.3"));
    EXPECT_EQ(rig->lines.lastRow(), 3);
    EXPECT_EQ(qMakePair(rig->grid.CurRow(), rig->grid.CurCol()), qMakePair(3, 1));
    // The label's price is not the product's: nothing is sent to the display for it.
    EXPECT_EQ(rig->actions.displayed, (QList<QPair<QString, QString>>{{"6.80", "1"}}));
    EXPECT_EQ(rig->actions.calls.mid(rig->actions.calls.size() - 2),
              (QStringList{"clearCodeBox", "focusCodeBox"}));
    EXPECT_TRUE(folder->messages.all().isEmpty());

    ScaleLabelSettings withPrice = exampleLayout();
    withPrice.priceFrom = 6;
    withPrice.priceTo = 8;
    rig->codeEntry.setScaleLabels(withPrice);
    rig->scan(QStringLiteral("281239505"));
    EXPECT_EQ(rig->line(3),
              (QStringList{"S123", "斤", "1", "1.00", "9.50", "9.50", "散装苹果", "散装"}));
    EXPECT_EQ(rig->actions.total, QStringLiteral("25.8"));
}

TEST_P(ScaleLabelEntryTest, LabelsAreNeverMergedAndNothingRecomputesTheirAmount) {
    rig->scan(QStringLiteral("281239505"));
    // Identical labels are kept as separate lines, and the three lines total 9.50 + 9.50 + 0 = 19.
    rig->scan(QStringLiteral("281239505"));  // two identical labels give two lines
    rig->scan(QStringLiteral("28124 "));     // an empty amount range gives 0
    EXPECT_EQ(rig->lines.lastRow(), 4);
    EXPECT_EQ(rig->line(2), rig->line(1));
    EXPECT_EQ(rig->line(3),
              (QStringList{"S124", "斤", "1", "1.00", "0.00", "0.00", "散装香蕉", "散装"}));
    EXPECT_EQ(rig->actions.total, QStringLiteral("19"));

    // A changed quantity or price leaves the label's amount, in the amount step and in the
    // recalculation.
    rig->lines.change(1, [](SaleLine& line) {
        line.quantity = 3.0;
        line.price = 4.0;
    });
    rig->grid.placeCursor(SaleLines::Quantity, 1);
    rig->grid.moveTo(SaleLines::Discount, 1);
    rig->grid.RecalcLines();
    EXPECT_EQ(rig->cell(1, SaleLines::Amount), QStringLiteral("9.50"));
    EXPECT_EQ(rig->actions.total, QStringLiteral("19"));
}

TEST_P(ScaleLabelEntryTest, AReturnedLabelLowersTheTotal) {
    rig->scan(QStringLiteral("6901002"));
    // In return mode the label's line gets quantity -1 and amount -9.50, so the total is 6.80 -
    // 9.50 = -2.7.
    rig->grid.setReturnMode(true);
    rig->scan(QStringLiteral("281239505"));
    EXPECT_EQ(rig->line(2),
              (QStringList{"S123", "斤", "-1", "1.00", "0.00", "-9.50", "散装苹果", "散装"}));
    EXPECT_EQ(rig->actions.total, QStringLiteral("-2.7"));
}

TEST_P(ScaleLabelEntryTest, ABarcodeOfAProductOnTheSaleIsNotAddedToItsBulkLine) {
    folder->seed(QStringLiteral("UPDATE 商品 SET 备注='6901003' WHERE 编码='P003';"));
    ScaleLabelSettings settings = exampleLayout();
    // P003 now has barcode 6901003, and the layout puts it at bytes 3..9 with the amount 500 at
    // 10..12, read 5.00. A plain scan of that barcode then adds a separate ordinary line at 2.00,
    // not to the bulk line.
    settings.codeTo = 9;  // the barcode 6901003 at 3..9, the amount after it
    settings.amountFrom = 10;
    settings.amountTo = 12;
    rig->codeEntry.setScaleLabels(settings);
    rig->scan(QStringLiteral("286901003500"));
    rig->scan(QStringLiteral("6901003"));
    EXPECT_EQ(rig->lines.lastRow(), 3);
    EXPECT_EQ(rig->line(1),
              (QStringList{"P003", "支", "1", "1.00", "0.00", "5.00", "牙刷", "散装"}));
    EXPECT_EQ(rig->line(2), (QStringList{"P003", "支", "1", "1.00", "2.00", "2.00", "牙刷", ""}));
}

TEST_P(ScaleLabelEntryTest, BadLabelsAddNothing) {
    const struct {
        const char* label;
        const char* message;
    } cases[] = {
        {"289999505", "此商品条形码还未登记!"},  // no product has barcode 999
        {"28", "此商品条形码还未登记!"},         // positions beyond the text
        {"28'; delete from 商品; --", "此商品条形码还未登记!"},
        {"281239x5", "电子秤条码的金额或单价无法识别!"},  // a letter in the amount
        {"281231e5", "电子秤条码的金额或单价无法识别!"},
        {"28123-95", "电子秤条码的金额或单价无法识别!"},
    };
    rig->scan(QStringLiteral("6901002"));
    for (const auto& c : cases) {
        folder->messages.clear();
        rig->actions.calls.clear();
        rig->scan(QString::fromUtf8(c.label));
        EXPECT_EQ(folder->messages.shown, QStringList{QString::fromUtf8(c.message)}) << c.label;
        EXPECT_EQ(rig->actions.calls, (QStringList{"clearCodeBox", "focusCodeBox"})) << c.label;
        EXPECT_EQ(rig->lines.lastRow(), 2) << c.label;
        EXPECT_EQ(rig->line(2), QStringList(8)) << c.label;
        EXPECT_EQ(rig->actions.total, QStringLiteral("6.8")) << c.label;
    }
    // The table still holds 19 products, so the label text containing a delete statement was only
    // looked up as a barcode.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from 商品"))->toInt(), 19);
}

TEST_P(ScaleLabelEntryTest, WithoutTheScaleFunctionALabelIsAnOrdinaryBarcode) {
    // With the scale function off, 123 matches S123 as an ordinary barcode at its 12.00 price. The
    // label text is no known barcode, so it only raises the unregistered message.
    ScaleLabelSettings off = exampleLayout();
    off.enabled = false;
    rig->codeEntry.setScaleLabels(off);
    rig->scan(QStringLiteral("123"));  // a barcode, not a label: the product itself
    EXPECT_EQ(rig->line(1),
              (QStringList{"S123", "斤", "1", "1.00", "12.00", "12.00", "散装苹果", ""}));
    rig->scan(QStringLiteral("281239505"));
    EXPECT_EQ(folder->messages.shown, QStringList{QStringLiteral("此商品条形码还未登记!")});
    EXPECT_EQ(rig->lines.lastRow(), 2);
}

// Runs the entry tests once per engine in kAllEngines, named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, ScaleLabelEntryTest, kAllEngines, engineName);

}  // namespace
