#include "devices/code128.h"
#include "devices/receiptbytes.h"

#include "platform/gbk.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <numeric>

namespace {

// The barcode of `text` as a picture (plain PBM, `pixels` to a module, quiet zones white), read
// back by a barcode reader of its own (zbarimg): what a scanner at the till would read.
QString scanned(const QString& text, int pixels) {
    const QVector<int> widths = code128::widths(text);
    QString row = QString(code128::kQuietModules * pixels, u'0');
    for (qsizetype i = 0; i < widths.size(); ++i) {
        row += QString(widths.at(i) * pixels, i % 2 == 0 ? u'1' : u'0');
    }
    row += QString(code128::kQuietModules * pixels, u'0');
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("barcode.pbm"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    constexpr int kHeight = 40;
    file.write(QStringLiteral("P1\n%1 %2\n").arg(row.size()).arg(kHeight).toLatin1());
    for (int y = 0; y < kHeight; ++y) {
        file.write(row.toLatin1() + '\n');
    }
    file.close();
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"),
               {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sdisable"),
                QStringLiteral("-Scode128.enable"), path});
    EXPECT_TRUE(zbar.waitForFinished(20000)) << "zbarimg (package zbar-tools) did not run";
    return QString::fromLatin1(zbar.readAllStandardOutput()).trimmed();
}

// Document numbers as the tills make them (the database's stamp, a claimed one with three more
// digits, a till's own with its station and sequence) and texts that test the code sets.
TEST(Code128, EveryReceiptNumberReadsBackAsItself) {
    const QStringList texts = {
        QStringLiteral("POS20240105143025"),      // 14 digits: all in code set C
        QStringLiteral("POS20240105143025001"),   // 17 digits: one in B, then C
        QStringLiteral("POS202401051430250700"),  // 18 digits
        QStringLiteral("12345678"),               // begins in code set C
        QStringLiteral("A1B22C333D4444{x}"),      // short runs stay in B, braces too
        QStringLiteral("pos-7"),
    };
    for (const QString& text : texts) {
        EXPECT_EQ(scanned(text, 3), text);
        // Every symbol is 11 modules wide, the stop pattern 13.
        const QVector<int> widths = code128::widths(text);
        const int symbols = int(code128::symbols(text).size());
        EXPECT_EQ(std::accumulate(widths.begin(), widths.end(), 0), 11 * (symbols - 1) + 13)
            << text.toStdString();
    }
}

TEST(Code128, AReceiptNumberFitsTheRollAtTwoDotsAModule) {
    for (const QString& number :
         {QStringLiteral("POS20240105143025"), QStringLiteral("POS20240105143025001"),
          QStringLiteral("POS202401051430250700")}) {
        EXPECT_EQ(receiptbytes::moduleDots(number), 2) << number.toStdString();
        // The bars within the print; the quiet zones reach into the roll's margins.
        EXPECT_LE((code128::modules(number) - 2 * code128::kQuietModules) * 2,
                  receiptbytes::kPrintDots);
    }
}

TEST(Code128, TextsABarcodeCannotCarryHaveNone) {
    for (const QString& text : {QString(), QStringLiteral("退货"), QStringLiteral("A\tB")}) {
        EXPECT_TRUE(code128::symbols(text).isEmpty());
        EXPECT_TRUE(code128::widths(text).isEmpty());
        EXPECT_TRUE(code128::escPos(text, 2, 80).isEmpty());
    }
}

// GS k 73 with the code sets named: the printer makes start, check symbol and stop itself. A
// claimed number's 17 digits: one stays in code set B, the other 16 go two a byte in C.
TEST(Code128, ThePrinterIsGivenTheNumberInCodeSetsBAndC) {
    const QByteArray expected = QByteArray(
        "\x1B\x61\x01"  // centred
        "\x1D\x68\x50"  // 80 dots high
        "\x1D\x77\x02"  // 2 dots a module
        "\x1D\x48\x02"  // the text beneath
        "\x1D\x6B\x49\x10"
        "{BPOS2{C"
        "\x02\x28\x0A\x33\x2B\x02\x32\x01"
        "\n\x1B\x61\x00",
        36);
    EXPECT_EQ(code128::escPos(QStringLiteral("POS20240105143025001"), 2, 80).toHex(' '),
              expected.toHex(' '));
}

TEST(ReceiptBytes, TheBarcodeComesBetweenTheBodyAndThePaymentNote) {
    const QString number = QStringLiteral("POS20240105143025");
    const QByteArray bytes = receiptbytes::encode({QStringLiteral("单号:240105143025")}, number,
                                                  {QStringLiteral("收款： 10 找零：1")});
    const QByteArray body = gbk::encode(QStringLiteral("单号:240105143025")) + '\n';
    const QByteArray note = gbk::encode(QStringLiteral("收款： 10 找零：1")) + '\n';
    EXPECT_EQ(bytes.toHex(' '),
              (QByteArray("\x1B\x40\x1C\x26", 4) + body + code128::escPos(number, 2, 80) + note +
               QByteArray("\x1B\x64\x04\x1D\x56\x01", 6))
                  .toHex(' '));
    EXPECT_TRUE(
        bytes.contains(QByteArray("\x1D\x6B\x49\x0E{BPOS{C\x14\x18\x01\x05\x0E\x1E\x19", 18)));
}

}  // namespace
