/*
 * Builds one JournalEntry full of awkward values and checks that it comes back unchanged through
 * toJson and fromJson, and that text which is not a sale yields no entry. The values are chosen to
 * stress the text form: a remark with quotes, decimals like 0.1 and 0.3, a very large total, a
 * dropped line, an empty line, and a sale moment with milliseconds.
 */
#include "offline/journalentry.h"

#include "support/salelinecells.h"

#include <gtest/gtest.h>

namespace {

JournalEntry entry() {
    JournalEntry entry;
    SaleRecord& sale = entry.sale;
    sale.header.number = QStringLiteral("POS202401051430250700");
    sale.header.started = QDateTime(QDate(2024, 1, 5), QTime(14, 30, 25));
    sale.header.operatorName = QStringLiteral("收银员甲");
    sale.header.salesperson = QStringLiteral("张");
    sale.header.remark = QStringLiteral("备注 \"引号\"");
    sale.header.received = 0.1;
    sale.header.member = {true, QStringLiteral("8001"), QStringLiteral("张三"),
                          QStringLiteral("金卡"), 0.95};
    sale.lines = {lineFromCells({"P01", "瓶", "2", "0.95", "3.50", "6.65", "矿泉水", ""}),
                  lineFromCells({"S1", "斤", "-1", "1.00", "0.00", "-9.50", "香蕉", "散装"}),
                  lineFromCells({"P40", "个", "1", "1.00", "2.00", "2.00", "旧货", ""}),
                  SaleLine()};
    // Marks the third line as dropped, so the whole-line comparison below also covers the mark
    // surviving the round trip.
    sale.lines[2].drop();
    // A total with fourteen significant digits checks that the number is written without being
    // rounded.
    sale.total = 123456789012.34;
    sale.reopened = true;
    sale.till = {QStringLiteral("门店仓库"), QStringLiteral("7"), QStringLiteral("收银员甲")};
    sale.codes = {QStringLiteral("SK202401051431000700"), QStringLiteral("ZDBM202401051431000700"),
                  QStringLiteral("YS202401051431000700")};
    entry.request.due = 0.3;
    entry.request.paid = 100;
    // The paid amount is kept as typed, trailing point included, beside its numeric value.
    entry.request.paidText = QStringLiteral("100.");
    entry.request.account = QStringLiteral("现金");
    // The 123 milliseconds must survive, because soldAt is compared whole after reading.
    entry.soldAt = QDateTime(QDate(2024, 1, 5), QTime(14, 31, 0, 123));
    return entry;
}

TEST(JournalEntry, ASaleComesBackFromItsTextAsItWasSold) {
    const JournalEntry written = entry();
    const std::optional<JournalEntry> read = JournalEntry::fromJson(written.toJson());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->sale.header.number, written.sale.header.number);
    EXPECT_EQ(read->sale.header.started, written.sale.header.started);
    EXPECT_EQ(read->sale.header.remark, written.sale.header.remark);
    EXPECT_EQ(read->sale.header.received, 0.1);
    EXPECT_EQ(read->sale.header.member.discount, 0.95);
    EXPECT_EQ(read->sale.header.member.cardNo, "8001");
    EXPECT_EQ(read->sale.lines, written.sale.lines) << "figures, empty figures and marks";
    EXPECT_EQ(read->sale.total, 123456789012.34);
    EXPECT_TRUE(read->sale.reopened);
    EXPECT_EQ(read->sale.till.operatorNo, "7");
    EXPECT_EQ(read->sale.codes, written.sale.codes);
    EXPECT_EQ(read->request.due, 0.3);
    EXPECT_EQ(read->request.paidText, "100.");
    EXPECT_EQ(read->soldAt, written.soldAt);
}

TEST(JournalEntry, TextThatIsNoSaleIsRefused) {
    // Covers empty text, a JSON array, an empty object, an object holding only soldAt, and text
    // that is not JSON.
    for (const char* text : {"", "[]", "{}", "{\"soldAt\":\"2024-01-05T14:31:00\"}", "not json"}) {
        EXPECT_FALSE(JournalEntry::fromJson(QByteArray(text))) << text;
    }
}

}  // namespace
