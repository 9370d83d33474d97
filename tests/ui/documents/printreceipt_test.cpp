/*
 * Checks PrintReceipt sending the receipt body file and the payment note file to a receipt printer
 * reached over TCP. SetUp writes both files GBK-encoded with CR LF line ends. Each test points
 * StationSettings.receiptPrinter at a TcpListener and checks either the bytes it received or, for
 * a listener that does not answer, the cashier's message and the log entry. PrintReceipt returns
 * true in every case here, the unanswered printer included.
 */
#include "ui/documents/printreceipt.h"

#include "devices/receiptbytes.h"
#include "platform/gbk.h"
#include "platform/stationsettings.h"
#include "support/recorders.h"
#include "support/recordinglog.h"
#include "support/tcplistener.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class PrintReceiptTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Both files end their lines in CR LF. The expected lines carry no CR, and the note's line
        // holding a single space is still kept as a line.
        write(body(), QStringLiteral("   演示商店\r\n矿泉水      瓶    2.0 3.50  7.0\r\n"));
        write(note(), QStringLiteral("收款： 10 找零：3\r\n \r\n"));
    }

    QString body() const { return dir.filePath(QStringLiteral("output.txt")); }
    QString note() const { return dir.filePath(QStringLiteral("output1.txt")); }
    static void write(const QString& path, const QString& text) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(gbk::encode(text));
    }

    QTemporaryDir dir;
    StationSettings station;
    RecordingMessages messages;
};

TEST_F(PrintReceiptTest, TheReceiptPrinterGetsBothFilesAndACut) {
    TcpListener printer;
    station.receiptPrinter = printer.address();
    // A page printer path is set as well, so the test can show it goes unused: no file appears
    // there.
    station.printer = dir.filePath(QStringLiteral("never.pdf"));
    EXPECT_TRUE(PrintReceipt(body(), note(), station, messages));
    EXPECT_EQ(printer.received(),
              receiptbytes::encode({QStringLiteral("   演示商店"),
                                    QStringLiteral("矿泉水      瓶    2.0 3.50  7.0"),
                                    QStringLiteral("收款： 10 找零：3"), QStringLiteral(" ")}));
    EXPECT_TRUE(messages.all().isEmpty());
    EXPECT_FALSE(QFile::exists(station.printer)) << "not the page printer as well";
}

// The sale's number goes to the printer as a CODE128 barcode the printer draws itself, between
// the receipt body and the payment note.
TEST_F(PrintReceiptTest, TheReceiptPrinterDrawsTheDocumentNumberAsABarcode) {
    TcpListener printer;
    station.receiptPrinter = printer.address();
    const QString number = QStringLiteral("POS20240105143025");
    // Passing the document number adds a barcode block between the body's lines and the note's
    // lines.
    EXPECT_TRUE(PrintReceipt(body(), note(), station, messages, number));
    const QByteArray expected =
        QByteArray("\x1B\x40\x1C\x26", 4) + gbk::encode(QStringLiteral("   演示商店")) + '\n' +
        gbk::encode(QStringLiteral("矿泉水      瓶    2.0 3.50  7.0")) + '\n' +
        QByteArray(
            "\x1B\x61\x01\x1D\x68\x50\x1D\x77\x02\x1D\x48\x02"
            "\x1D\x6B\x49\x0E{BPOS{C\x14\x18\x01\x05\x0E\x1E\x19\n\x1B\x61\x00",
            34) +
        gbk::encode(QStringLiteral("收款： 10 找零：3")) + '\n' + QByteArray(" \n") +
        QByteArray("\x1B\x64\x04\x1D\x56\x01", 6);
    // The received and expected bytes are compared as spaced hex, so a mismatch shows the exact
    // byte where they part.
    EXPECT_EQ(printer.received().toHex(' '), expected.toHex(' '));
}

// The customer is not kept waiting for a printer that is off: the cashier is told, the log
// keeps it, and the settlement goes on.
TEST_F(PrintReceiptTest, APrinterThatDoesNotAnswerIsReportedAndTheSaleGoesOn) {
    // Built with false, the listener accepts no answer from the printer side, standing for a
    // printer that is switched off.
    const TcpListener silent(false);
    station.receiptPrinter = silent.address();
    RecordingLog log;
    EXPECT_TRUE(PrintReceipt(body(), note(), station, messages));
    // Exactly one message reaches the cashier and names the printer's address. Exactly one log
    // error begins with the device text for that address.
    ASSERT_EQ(messages.errors.size(), 1);
    EXPECT_TRUE(messages.errors.first().contains(silent.address()));
    ASSERT_EQ(log.errors().size(), 1);
    EXPECT_TRUE(log.errors().first().startsWith(
        QStringLiteral("device: receipt printer %1: did not answer").arg(silent.address())));
}

}  // namespace
