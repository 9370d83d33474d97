/*
 * Tests ShiftSlip, the printed shift summary. A slip's fields are filled in, `count` tallies the
 * shift's documents, and `lines` lays everything out in receipt columns: labels on the left,
 * amounts right-aligned with two decimals. `write` saves given lines to a file as GBK text with
 * CRLF endings and reports a failed write through its error text.
 */
#include "operators/shiftslip.h"

#include "platform/gbk.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Of the three documents passed to `count`, the 80 and 0 totals count as sales and the −12.5 as a
// return, giving 2 and 1 on the slip. Takings and difference are set by hand: 100 − 67.5 − 10 =
// 22.5.
ShiftSlip handover() {
    ShiftSlip slip;
    slip.handedOver = true;
    slip.station = QStringLiteral("07 till-1");
    slip.operatorName = QStringLiteral("张三");
    slip.successor = QStringLiteral("李四");
    slip.shiftStart = QStringLiteral("2024-01-01 08:00:00");
    slip.shiftEnd = QStringLiteral("2024-01-02 17:30:00");
    slip.count(
        {{QStringLiteral("2024-01-02 09:00:00"), QStringLiteral("POS1"), QStringLiteral("80")},
         {QStringLiteral("2024-01-02 10:00:00"), QStringLiteral("POS2"), QStringLiteral("0")},
         {QStringLiteral("2024-01-02 11:00:00"), QStringLiteral("POS3"), QStringLiteral("-12.5")}});
    slip.takings = QStringLiteral("67.5");
    slip.cash = QStringLiteral("100");
    slip.previousFloat = QStringLiteral("10");
    slip.newFloat = QStringLiteral("20");
    slip.difference = QStringLiteral("22.5");
    slip.printedAt = QStringLiteral("2024-01-02 17:30:05");
    return slip;
}

// Every line must fit 32 GBK bytes, where each Chinese character takes two bytes. Amounts are
// padded on the left to end at the same column.
TEST(ShiftSlip, AHandoverInTheReceiptsColumns) {
    const QStringList lines = handover().lines();
    EXPECT_EQ(lines, (QStringList{
                         "            交 班 单",
                         "-------------------------------",
                         "收银台:07 till-1",
                         "交班人:张三",
                         "接班人:李四",
                         "从:2024-01-01 08:00:00",
                         "到:2024-01-02 17:30:00",
                         "-------------------------------",
                         "销售单数:                      2",
                         "退货单数:                      1",
                         "收款金额:                  67.50",
                         "交班金额(点钞):           100.00",
                         "备用金额(上班留):          10.00",
                         "接班备用金:                20.00",
                         "交接班差额:                22.50",
                         "-------------------------------",
                         "打印时间:2024-01-02 17:30:05",
                     }));
    for (const QString& line : lines) {
        EXPECT_LE(gbk::byteLength(line), 32) << line.toStdString();
    }
}

// The X slip says it hands nothing over; a text that is no number is printed as it is, and a
// value too long for its row is kept whole.
TEST(ShiftSlip, AnXSlipAndFiguresThatAreNoNumbers) {
    ShiftSlip slip = handover();
    slip.handedOver = false;
    slip.successor.clear();
    slip.cash = QStringLiteral("1.2.3");
    slip.previousFloat = QStringLiteral("123456789012345");
    const QStringList lines = slip.lines();
    // Without a handover the title changes and the successor row stays, left empty.
    EXPECT_EQ(lines[0], QStringLiteral("        当班小结(未交班)"));
    EXPECT_EQ(lines[4], QStringLiteral("接班人:"));
    // A text that does not parse is printed as typed, still right-aligned.
    EXPECT_EQ(lines[11], QStringLiteral("交班金额(点钞):            1.2.3"));
    // Too wide for the row, the value gets a single space after the label and is not cut, yet it
    // still gains its ".00".
    EXPECT_EQ(lines[12], QStringLiteral("备用金额(上班留): 123456789012345.00"));
}

// Every line, the last included, ends in CRLF and the text is GBK-encoded. A path in a missing
// directory fails, and the error names that path.
TEST(ShiftSlip, IsWrittenAsGbkTextWithCrLf) {
    QTemporaryDir dir;
    const QString path = dir.filePath(ShiftSlip::kFileName);
    QString error;
    ASSERT_TRUE(ShiftSlip::write(path, {QStringLiteral("交 班 单"), QStringLiteral("a")}, &error));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), gbk::encode(QStringLiteral("交 班 单\r\na\r\n")));

    EXPECT_FALSE(ShiftSlip::write(dir.filePath(QStringLiteral("gone/slip.txt")), {}, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("gone/slip.txt"))) << error.toStdString();
}

}  // namespace
