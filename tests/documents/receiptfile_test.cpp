/*
 * Checks the GBK byte layout of the receipt and payment-note files, and the settlement arithmetic
 * that feeds them. Receipt columns are measured in encoded bytes, where each Chinese character
 * takes two and ASCII one, so padding and cutting depend on byte counts. The pure layout tests
 * call ReceiptFile and PaymentNote directly. ReceiptFileTest saves a real sale on each engine and
 * reads the written file back.
 */
#include "support/salebench.h"

#include "documents/paymentnote.h"
#include "documents/receiptfile.h"
#include "documents/settlementamounts.h"
#include "platform/gbk.h"
#include "salemodel/salelines.h"
#include "settings/possettings.h"

#include "platform/numbers.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

QByteArray bytes(const QString& text) {
    // Expected bytes go through the same GBK encoder, so widths are compared in bytes rather than
    // characters.
    return gbk::encode(text);
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    // A missing file yields a visible marker, so the comparison fails with a readable value
    // instead of empty bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

ReceiptHeading heading(const QString& company) {
    // Only the company name varies between tests; the operator "7", number, date and time are
    // fixed.
    return {company,
            QStringLiteral("欢迎光临"),
            QString(),
            QStringLiteral("7"),
            SaleBench::kNumber,
            QStringLiteral("2024-01-05"),
            QStringLiteral("14:31:00")};
}

// The spaces match floor((32 − bytes) / 2) with a floor of 0. For example, 10 bytes give 11
// spaces, 11 give 10, 31 give 0, 34 would be negative and give 0, and an empty name gives 16.
TEST(ReceiptLayout, CompanyNameIsCentredByItsLengthInBytes) {
    const struct {
        QString company;
        int spaces;
    } cases[] = {
        {QStringLiteral("演示商店甲"), 11},                         // 10 bytes
        {QStringLiteral("演示商店甲A"), 10},                        // 11 bytes
        {QStringLiteral("演示商店甲演示商店甲演示商店甲A"), 0},     // 31 bytes
        {QStringLiteral("演示商店甲演示商店甲演示商店甲演示"), 0},  // 34 bytes
        {QString(), 16},
    };
    for (const auto& c : cases) {
        // The first line is split at '\n', so its expected value ends in the '\r' of the CRLF.
        const QByteArray first = ReceiptFile::headingLines(heading(c.company)).split('\n').value(0);
        EXPECT_EQ(first, QByteArray(c.spaces, ' ') + bytes(c.company) + '\r')
            << c.company.toStdString();
    }
}

TEST(ReceiptLayout, HeadingCarriesOperatorNumberDocumentNumberAndMoment) {
    EXPECT_EQ(ReceiptFile::headingLines(heading(QStringLiteral("演示商店甲"))),
              bytes(QStringLiteral("           演示商店甲\r\n"
                                   "欢迎光临\r\n"
                                   "\r\n"
                                   "-------------------------------\r\n"
                                   "收银员:7         \r\n"
                                   "单号:240105143025\r\n"
                                   "日期:2024-01-05  时间:14:31:00\r\n"
                                   "-------------------------------\r\n"
                                   "商品名称    单位  数量 单价 金额\r\n")));
}

TEST(ReceiptLayout, ItemLineKeepsItsColumnsInBytes) {
    const struct {
        QStringList item;  // name, unit, quantity, price, amount
        QByteArray line;
    } cases[] = {
        // 8 bytes of name are padded to 12; 2 x 3.50 = 7.00 prints as 2.0, 3.50 and 7.0.
        {{"可口可乐", "瓶", "2", "3.50", "7.00"}, bytes("可口可乐    瓶  2.0 3.50  7.0\r\n")},
        // 7 bytes (odd): the 12-byte field and one more space.
        {{"矿泉水5", "瓶", "1", "2.00", "2.00"}, bytes("矿泉水5      瓶  1.0 2.00  2.0\r\n")},
        // A price wider than its field is printed whole and shifts the amount.
        {{"面包", "个", "1", "123.45", "123.45"}, bytes("面包        个  1.0123.45123.5\r\n")},
        {{"面包", "", "-1", "5.50", "-5.50"}, bytes("面包          -1.0 5.50 -5.5\r\n")},
        {{"面包", "个", "2.25", "0.125", "0.05"}, bytes("面包        个  2.3 0.13  0.1\r\n")},
        // A name cut inside a double-byte character keeps its first byte; odd length adds a
        // space so the unit still starts at byte 14.
        {{"A特级进口矿泉水大瓶装", "瓶", "1", "9.00", "9.00"},
         bytes("A特级进口矿").append(bytes("泉").left(1)) + bytes(" 瓶  1.0 9.00  9.0\r\n")},
    };
    // Values are printed rounded to the shown places: 2.25 prints as 2.3, 0.125 as 0.13 and 0.05
    // as 0.1. A negative quantity and an empty unit keep the column positions.
    for (const auto& c : cases) {
        EXPECT_EQ(ReceiptFile::itemLine(c.item[0], c.item[1], *num::parse(c.item[2]),
                                        *num::parse(c.item[3]), *num::parse(c.item[4])),
                  c.line)
            << c.item.join(' ').toStdString();
    }
}

TEST(ReceiptLayout, ClosingLineRightAlignsTotalAndDiscount) {
    // The total and discount are right-aligned in four bytes, so 9 prints as "   9". A missing
    // discount prints as "   0", while 0.95 fills the field exactly.
    EXPECT_EQ(ReceiptFile::closingLines(12.5, std::nullopt),
              bytes("-------------------------------\r\n合计金额:12.5    折扣:   0\r\n"));
    EXPECT_EQ(ReceiptFile::closingLines(9, 0.95).split('\n')[1],
              bytes("合计金额:   9    折扣:0.95\r"));
}

TEST(PaymentNoteLayout, PaidChangeFooterAndBlankLines) {
    // Change is paid minus due, so 30 paid on 25 due gives 5.
    EXPECT_EQ(SettlementAmounts::change(25, 30), 5);
    // The paid text keeps the spaces it was given. The footer goes on the third line and is
    // followed by four lines of a single space.
    EXPECT_EQ(PaymentNote::content(QStringLiteral(" 30 "), QStringLiteral("5"),
                                   QStringLiteral("谢谢惠顾")),
              bytes("收款： 30 找零：5\r\n \r\n谢谢惠顾\r\n \r\n \r\n \r\n \r\n"));
    QTemporaryDir dir;
    const QString path = dir.filePath(PaymentNote::kFileName);
    ASSERT_TRUE(PaymentNote::write(path, QStringLiteral("30"), QStringLiteral("5"), QString()));
    // An empty footer leaves an empty third line, with no space in it.
    EXPECT_EQ(fileBytes(path), bytes("收款： 30 找零：5\r\n \r\n\r\n \r\n \r\n \r\n \r\n"));
    // Writing into a directory that does not exist returns false.
    EXPECT_FALSE(
        PaymentNote::write(dir.filePath(QStringLiteral("missing/")) + PaymentNote::kFileName,
                           QStringLiteral("30"), QStringLiteral("5"), QString()));
}

// Typed text that does not parse, such as "" or ".", gives neither a change nor coverage. 10.1 −
// 10 prints as 0.1, its shortest decimal form. Paying exactly the due amount counts as covering
// it.
TEST(SettlementArithmetic, ChangeIsShownInItsShortestDecimalForm) {
    const struct {
        double due;
        const char* paid;  // as typed
        std::optional<QString> change;
        bool covers;
    } cases[] = {
        {25, "30", QStringLiteral("5"), true},   {10, "10.1", QStringLiteral("0.1"), true},
        {25, "20", QStringLiteral("-5"), false}, {25, "25", QStringLiteral("0"), true},
        {25, "", std::nullopt, false},           {25, ".", std::nullopt, false},
    };
    for (const auto& c : cases) {
        const auto paid = SettlementAmounts::paid(QString::fromLatin1(c.paid));
        EXPECT_EQ(paid ? std::optional(num::general(SettlementAmounts::change(c.due, *paid)))
                       : std::nullopt,
                  c.change)
            << c.due << " " << c.paid;
        EXPECT_EQ(paid && SettlementAmounts::covers(c.due, *paid), c.covers)
            << c.due << " " << c.paid;
    }
}

class ReceiptFileTest : public SaleBenchTest {};

// kFooter2 supplies the centred company line and kTitle1 the greeting. The retired P40 line is not
// printed, and the P02 line with an empty amount prints 0.0, so the total is 7.
TEST_P(ReceiptFileTest, SaveWritesTheStoredLinesInGbk) {
    bench->writeSetting(posset::kFooter2, QStringLiteral("演示商店甲"));
    bench->writeSetting(posset::kTitle1, QStringLiteral("欢迎光临"));
    SaleRecord sale = bench->newSale();
    sale.total = 12.5;
    SaleBench::setLines(sale, {{"P01", "瓶", "2", "1.00", "3.50", "7.00", "矿泉水", ""},
                               {"P40", "个", "1", "1.00", "2.00", "2.00", "旧货", ""},
                               {"P02", "个", "1", "1.00", "5.50", "", "面包", ""}});
    bench->save(sale);
    EXPECT_EQ(fileBytes(bench->fixture.demoFolder() + ReceiptFile::kFileName),
              bytes("           演示商店甲\r\n"
                    "欢迎光临\r\n"
                    "\r\n"
                    "-------------------------------\r\n"
                    "收银员:7         \r\n"
                    "单号:240105143025\r\n"
                    "日期:2024-01-05  时间:14:31:00\r\n"
                    "-------------------------------\r\n"
                    "商品名称    单位  数量 单价 金额\r\n"
                    "矿泉水      瓶  2.0 3.50  7.0\r\n"
                    "面包        个  1.0 5.50  0.0\r\n"
                    "-------------------------------\r\n"
                    // the retired line is neither printed nor counted in the total
                    "合计金额:   7    折扣:   0\r\n"));
    // Index 7 is 金额 in the column order of SaleBench::lines.
    EXPECT_EQ(bench->lines(SaleBench::kNumber).value(1).value(7), "0")
        << "an empty amount is stored as 0";
}

// Every ReceiptFileTest case runs once for each engine in kAllEngines.
INSTANTIATE_TEST_SUITE_P(Engines, ReceiptFileTest, kAllEngines, engineName);

}  // namespace
