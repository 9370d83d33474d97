/*
 * Checks receipt encoding and the raw delivery of its bytes. receiptbytes::encode turns lines into
 * one byte block: a fixed prefix, the GBK text of each line and a fixed trailer. rawprinter::send
 * writes such a block to a target given as a path or an address. It reports failure through its
 * bool result plus an error string. Delivery is checked against a pseudo-terminal, a named pipe
 * and a local TCP listener, each reading back what arrived. Refusals are checked for regular
 * files, links to them, directories, absent paths, a silent listener and malformed addresses.
 */
#include "devices/rawprinter.h"
#include "devices/receiptbytes.h"

#include "platform/gbk.h"
#include "support/fifoport.h"
#include "support/pseudoterminal.h"
#include "support/tcplistener.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The lines mix Chinese and ASCII, so the expected block holds GBK's two-byte characters beside
// single-byte ones.
const QStringList kReceipt = {QStringLiteral("       演示商店"),
                              QStringLiteral("商品名称    单位  数量 单价 金额"),
                              QStringLiteral("矿泉水      瓶    2.0 3.50  7.0")};

TEST(ReceiptBytes, ResetChineseModeGbkLinesFeedAndCut) {
    // Each line's GBK bytes are followed by a single '\n'. The explicit lengths 4 and 6 take
    // exactly the prefix and trailer bytes.
    const QByteArray expected = QByteArray("\x1B\x40\x1C\x26", 4) + gbk::encode(kReceipt[0]) +
                                '\n' + gbk::encode(kReceipt[1]) + '\n' + gbk::encode(kReceipt[2]) +
                                '\n' + QByteArray("\x1B\x64\x04\x1D\x56\x01", 6);
    EXPECT_EQ(receiptbytes::encode(kReceipt).toHex(' '), expected.toHex(' '));
    // A Chinese character is its two GBK bytes: 演 is D1 DD.
    EXPECT_TRUE(receiptbytes::encode({QStringLiteral("演")}).contains("\xD1\xDD\n"));
}

TEST(RawPrinter, ASerialPrinterGetsTheBytes) {
    PseudoTerminal printer;
    // ASSERT ends the test when the pseudo-terminal could not be opened, so nothing is sent to an
    // empty path.
    ASSERT_TRUE(printer.isOpen());
    const QByteArray bytes = receiptbytes::encode(kReceipt);
    QString error;
    ASSERT_TRUE(rawprinter::send(printer.path(), bytes, 9600, 1000, &error)) << error.toStdString();
    // Reads exactly as many bytes as were sent and compares them as hex.
    EXPECT_EQ(printer.read(bytes.size()).toHex(' '), bytes.toHex(' '));
}

TEST(RawPrinter, APrinterOnAPipeGetsTheBytes) {
    QTemporaryDir dir;
    // The pipe is named lp0 inside a temporary directory, so it goes away with the directory.
    const FifoPort printer(dir.filePath(QStringLiteral("lp0")));
    ASSERT_TRUE(printer.isOpen());
    const QByteArray bytes = receiptbytes::encode(kReceipt);
    QString error;
    ASSERT_TRUE(rawprinter::send(printer.path(), bytes, 9600, 1000, &error)) << error.toStdString();
    EXPECT_EQ(printer.take().toHex(' '), bytes.toHex(' '));
}

// A receipt printer set to a file that is no device (a mistyped path, a link to a shop's
// file) is refused, and the file is left as it was rather than overwritten by the receipt.
TEST(RawPrinter, AFileThatIsNoDeviceIsRefusedAndLeftAlone) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("stock.csv"));
    // 10 KiB of 'k' is more than the 3000-byte receipt sent below. A truncation or an overwrite of
    // the file's start would therefore change what is read back.
    const QByteArray kept(10 * 1024, 'k');
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(kept);
    }
    const QString link = dir.filePath(QStringLiteral("lp0"));
    // The symbolic link has a device-like name but resolves to the regular file. It is expected to
    // be refused just like the file itself.
    ASSERT_TRUE(QFile::link(file, link));
    const std::pair<QString, QString> cases[] = {
        {file, QStringLiteral("not a device")},
        {link, QStringLiteral("not a device")},
        {dir.path(), QStringLiteral("Is a directory")},
    };
    for (const auto& [target, reason] : cases) {
        QString error;
        // The directory case expects the system's own 'Is a directory' text. The file and the link
        // expect the printer's 'not a device' wording.
        EXPECT_FALSE(rawprinter::send(target, QByteArray(3000, 'r'), 9600, 1000, &error))
            << target.toStdString();
        EXPECT_TRUE(error.contains(reason)) << target.toStdString() << ": " << error.toStdString();
    }
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), kept);
}

TEST(RawPrinter, ANetworkPrinterGetsTheBytes) {
    TcpListener printer;
    ASSERT_GT(printer.port(), 0);
    const QByteArray bytes = receiptbytes::encode(kReceipt);
    QString error;
    ASSERT_TRUE(rawprinter::send(printer.address(), bytes, 9600, 1000, &error))
        << error.toStdString();
    EXPECT_EQ(printer.received().toHex(' '), bytes.toHex(' '));
}

// Each way a printer can be missing ends in a refusal that says why, and none takes longer than
// the second it is given (the bound below only catches a send that hangs).
TEST(RawPrinter, APrinterThatIsNotThereIsGivenUpWithTheReason) {
    QTemporaryDir dir;
    // This listener is built with false and is expected to lead send to 'did not answer' rather
    // than deliver.
    const TcpListener silent(false);
    struct Case {
        QString target;
        QString reason;
    };
    // The usb subdirectory does not exist. A host without a port counts as a malformed address,
    // and so does port 99999, which is above the 65535 limit of TCP ports.
    const Case cases[] = {
        {QStringLiteral("127.0.0.1:%1").arg(silent.port()), QStringLiteral("did not answer")},
        {dir.filePath(QStringLiteral("usb/lp0")), QStringLiteral("No such file or directory")},
        {QStringLiteral("printer.shop.lan"), QStringLiteral("not a printer address")},
        {QStringLiteral("127.0.0.1:99999"), QStringLiteral("not a printer address")},
    };
    for (const Case& c : cases) {
        QString error;
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(rawprinter::send(c.target, "x", 9600, 1000, &error)) << c.target.toStdString();
        EXPECT_TRUE(error.contains(c.reason))
            << c.target.toStdString() << ": " << error.toStdString();
        EXPECT_LT(clock.elapsed(), 5000) << c.target.toStdString();
    }
    // Failing to reach an absent device must not create it as a file along the way.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("usb/lp0"))));
}

}  // namespace
