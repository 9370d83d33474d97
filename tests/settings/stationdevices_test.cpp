/*
 * Tests StationDevices, the devices page for station.ini. of reads a StationSettings into fields:
 * port devices, the printer kind and the fields of each kind. problem names the first field that
 * cannot be saved, and applyTo writes the fields back into a StationSettings without touching its
 * other settings. The printer kind is derived from two stored texts, the page printer and the
 * direct receipt printer. Static candidate lists scan a device folder for parallel and serial
 * ports.
 */
#include "settings/stationdevices.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Kind = StationDevices::PrinterKind;

// Each kind of receipt printer as station.ini holds it: read into the page's fields, written
// back unchanged (so that an untouched page saves nothing), and written over other settings.
// Choosing the page printer clears a direct receipt printer; choosing a direct one keeps the
// page printer and, but for a device, the line speed.
TEST(StationDevices, ThePrinterSettingsReadAsTheirKindAndAreWrittenBack) {
    // Kind trace: both texts empty gives Default, and a printer name gives Named. A printer path
    // ending in pdf, in any letter case, gives PdfFile. A receipt printer under /dev gives Device,
    // and a dotted address with an optional colon and port gives Network. When a direct kind wins,
    // the page printer text is still read into the name or PDF field.
    const struct {
        const char* printer;
        const char* receiptPrinter;
        const char* baud;
        Kind kind;
        const char* name;
        const char* pdf;
        const char* device;
        const char* address;
        const char* port;
        const char* printerOverOld;  // Printer after writing over "OLD"
        const char* baudOverOld;     // ReceiptPrinterBaud after writing over "2400"
    } cases[] = {
        {"", "", "9600", Kind::Default, "", "", "", "", "", "", "2400"},
        {"EPSON_TM_T88", "", "9600", Kind::Named, "EPSON_TM_T88", "", "", "", "", "EPSON_TM_T88",
         "2400"},
        {"/tmp/小票.PDF", "", "9600", Kind::PdfFile, "", "/tmp/小票.PDF", "", "", "",
         "/tmp/小票.PDF", "2400"},
        {"EPSON_TM_T88", "/dev/usb/lp0", "9600", Kind::Device, "EPSON_TM_T88", "", "/dev/usb/lp0",
         "", "", "OLD", "9600"},
        {"", "/dev/ttyUSB0", "19200", Kind::Device, "", "", "/dev/ttyUSB0", "", "", "OLD", "19200"},
        {"/tmp/小票.pdf", "192.168.1.50", "9600", Kind::Network, "", "/tmp/小票.pdf", "",
         "192.168.1.50", "", "OLD", "2400"},
        {"", "192.168.1.50:9101", "115200", Kind::Network, "", "", "", "192.168.1.50", "9101",
         "OLD", "2400"},
    };
    for (const auto& c : cases) {
        const QString label = QString::fromUtf8(c.printer) + u'|' + c.receiptPrinter;
        StationSettings station;
        station.printer = QString::fromUtf8(c.printer);
        station.receiptPrinter = QString::fromLatin1(c.receiptPrinter);
        station.receiptPrinterBaud = QString::fromLatin1(c.baud);
        // com[1] is set in every case to show that port devices pass through of and applyTo
        // whatever the printer kind.
        station.com[1] = QStringLiteral("/dev/ttyUSB0");
        const StationDevices devices = StationDevices::of(station);
        EXPECT_EQ(devices.printerKind, c.kind) << label.toStdString();
        EXPECT_EQ(devices.printerName, QString::fromUtf8(c.name)) << label.toStdString();
        EXPECT_EQ(devices.pdfFile, QString::fromUtf8(c.pdf)) << label.toStdString();
        EXPECT_EQ(devices.receiptDevice, QString::fromLatin1(c.device)) << label.toStdString();
        EXPECT_EQ(devices.receiptBaud, QString::fromLatin1(c.baud)) << label.toStdString();
        EXPECT_EQ(devices.networkAddress, QString::fromLatin1(c.address)) << label.toStdString();
        EXPECT_EQ(devices.networkPort, QString::fromLatin1(c.port)) << label.toStdString();
        EXPECT_EQ(devices.com[1], QStringLiteral("/dev/ttyUSB0"));
        EXPECT_FALSE(devices.problem()) << label.toStdString();

        // Applying to the station it was read from must give an equal station, which is what lets
        // an untouched page skip writing station.ini.
        StationSettings unchanged = station;
        devices.applyTo(unchanged);
        EXPECT_EQ(unchanged, station) << label.toStdString();

        // Writing over other values shows what each kind overwrites. Default clears the printer,
        // Named and PdfFile write it, and Device and Network keep OLD. Only Device writes its
        // speed over 2400, and receiptPrinter always ends equal to the source, which is empty for
        // the page kinds.
        StationSettings written;
        written.com[1] = station.com[1];
        written.printer = QStringLiteral("OLD");
        written.receiptPrinter = QStringLiteral("10.9.9.9:1");
        written.receiptPrinterBaud = QStringLiteral("2400");
        devices.applyTo(written);
        EXPECT_EQ(written.printer, QString::fromUtf8(c.printerOverOld)) << label.toStdString();
        EXPECT_EQ(written.receiptPrinter, station.receiptPrinter) << label.toStdString();
        EXPECT_EQ(written.receiptPrinterBaud, QString::fromLatin1(c.baudOverOld))
            << label.toStdString();
    }
}

// The page's fields, trimmed, make ReceiptPrinter: a device path, or "address[:port]".
TEST(StationDevices, ADirectReceiptPrinterIsWrittenFromItsTrimmedFields) {
    const struct {
        Kind kind;
        const char* device;
        const char* address;
        const char* port;
        const char* receiptPrinter;
    } cases[] = {
        {Kind::Device, " /dev/usb/lp1 ", "10.0.0.1", "", "/dev/usb/lp1"},
        {Kind::Network, "/dev/usb/lp1", " 10.0.0.7 ", "", "10.0.0.7"},
        {Kind::Network, "", "10.0.0.7", " 9100 ", "10.0.0.7:9100"},
    };
    for (const auto& c : cases) {
        StationDevices devices = StationDevices::of(StationSettings());
        devices.printerKind = c.kind;
        devices.receiptDevice = QString::fromLatin1(c.device);
        // Several rows fill the device field and the address field together; only the chosen
        // kind's fields may reach receiptPrinter.
        devices.receiptBaud = QStringLiteral(" 38400 ");
        devices.networkAddress = QString::fromLatin1(c.address);
        devices.networkPort = QString::fromLatin1(c.port);
        ASSERT_FALSE(devices.problem()) << c.receiptPrinter;
        StationSettings station;
        devices.applyTo(station);
        EXPECT_EQ(station.receiptPrinter, QString::fromLatin1(c.receiptPrinter));
        // Reading the written text back must give the same kind, so a device path and the
        // address[:port] form are both recognised by of.
        EXPECT_EQ(StationDevices::of(station).printerKind, c.kind) << c.receiptPrinter;
    }
}

// What the page holds goes into the station's settings; the secrets and the date form stay.
TEST(StationDevices, ApplyingChangesOnlyTheDevices) {
    StationSettings station;
    station.databasePassword = QStringLiteral("secret");
    station.shortDateFormat = QStringLiteral("yyyy/M/d");
    StationDevices devices = StationDevices::of(station);
    devices.lpt[2] = QStringLiteral(" /dev/usb/lp0 ");
    devices.printerKind = Kind::Named;
    devices.printerName = QStringLiteral(" 前台打印机 ");
    // The PDF file is set, but the kind is Named, so only the trimmed name is written to the
    // printer.
    devices.pdfFile = QStringLiteral("/tmp/ignored.pdf");
    devices.applyTo(station);
    EXPECT_EQ(station.lpt[2], QStringLiteral("/dev/usb/lp0"));
    EXPECT_EQ(station.printer, QStringLiteral("前台打印机"));
    EXPECT_EQ(station.databasePassword, QStringLiteral("secret"));
    EXPECT_EQ(station.shortDateFormat, QStringLiteral("yyyy/M/d"));
}

// Builds a change that chooses a direct device with the given path and line speed; the speed
// defaults to 9600 when omitted.
std::function<void(StationDevices&)> device(const char* path, const char* baud = "9600") {
    return [=](StationDevices& d) {
        d.printerKind = Kind::Device;
        d.receiptDevice = QString::fromLatin1(path);
        d.receiptBaud = QString::fromLatin1(baud);
    };
}

// Builds a change that chooses a network printer with the given address and port texts, both
// untrimmed.
std::function<void(StationDevices&)> network(const char* address, const char* port) {
    return [=](StationDevices& d) {
        d.printerKind = Kind::Network;
        d.networkAddress = QString::fromLatin1(address);
        d.networkPort = QString::fromLatin1(port);
    };
}

// The cases show these rules. Port devices may be empty but otherwise must be absolute. A Named
// printer needs a name not ending in .pdf. A PDF path must be absolute, end in .pdf and lie in an
// existing folder, though the file itself need not exist. A device needs an absolute path and an
// accepted speed. An address must be four dotted numbers up to 255 with no port, and a port, if
// given, must be 1 to 65535 without a sign. Fields of a kind not chosen are not checked.
TEST(StationDevices, WhatCannotBeSavedIsNamed) {
    QTemporaryDir dir;
    const QString folder = dir.path();
    // field names the offending member, or a port label for a port entry: com[2] is reported as
    // COM3 and lpt[3] as LPT4, so the label is the index plus one.
    const struct {
        const char* label;
        std::function<void(StationDevices&)> change;
        const char* field;  // empty: nothing wrong
    } cases[] = {
        {"defaults", [](StationDevices&) {}, ""},
        {"empty port", [](StationDevices& d) { d.lpt[0].clear(); }, ""},
        {"relative port", [](StationDevices& d) { d.com[2] = QStringLiteral("ttyUSB0"); }, "COM3"},
        {"relative parallel", [](StationDevices& d) { d.lpt[3] = QStringLiteral("lp0"); }, "LPT4"},
        {"named without a name", [](StationDevices& d) { d.printerKind = Kind::Named; },
         "printerName"},
        {"a printer named like a file",
         [](StationDevices& d) {
             d.printerKind = Kind::Named;
             d.printerName = QStringLiteral("receipt.pdf");
         },
         "printerName"},
        {"pdf without a file", [](StationDevices& d) { d.printerKind = Kind::PdfFile; }, "pdfFile"},
        {"pdf relative",
         [](StationDevices& d) {
             d.printerKind = Kind::PdfFile;
             d.pdfFile = QStringLiteral("receipt.pdf");
         },
         "pdfFile"},
        {"pdf not a pdf",
         [folder](StationDevices& d) {
             d.printerKind = Kind::PdfFile;
             d.pdfFile = folder + QStringLiteral("/receipt.txt");
         },
         "pdfFile"},
        {"pdf in a missing folder",
         [folder](StationDevices& d) {
             d.printerKind = Kind::PdfFile;
             d.pdfFile = folder + QStringLiteral("/missing/receipt.pdf");
         },
         "pdfFile"},
        {"pdf in a folder that is there",
         [folder](StationDevices& d) {
             d.printerKind = Kind::PdfFile;
             d.pdfFile = folder + QStringLiteral("/receipt.pdf");
         },
         ""},
        {"device without a path", [](StationDevices& d) { d.printerKind = Kind::Device; },
         "receiptDevice"},
        {"device relative", device("usb/lp0"), "receiptDevice"},
        {"usb device", device("/dev/usb/lp0"), ""},
        {"serial device at 115200", device("/dev/ttyUSB0", "115200"), ""},
        {"speed the line cannot run at", device("/dev/ttyS0", "1200"), "receiptBaud"},
        {"speed not a number", device("/dev/ttyS0", "fast"), "receiptBaud"},
        {"no speed", device("/dev/ttyS0", ""), "receiptBaud"},
        {"network without an address", network("", ""), "networkAddress"},
        {"network by name", network("printer.local", ""), "networkAddress"},
        {"short address", network("192.168.1", ""), "networkAddress"},
        {"address out of range", network("192.168.1.300", ""), "networkAddress"},
        {"port typed into the address", network("192.168.1.50:9100", ""), "networkAddress"},
        {"address with the default port", network(" 192.168.1.50 ", ""), ""},
        {"lowest port", network("192.168.1.50", "1"), ""},
        {"highest port", network("192.168.1.50", " 65535 "), ""},
        {"port 0", network("192.168.1.50", "0"), "networkPort"},
        {"port too high", network("192.168.1.50", "65536"), "networkPort"},
        {"negative port", network("192.168.1.50", "-1"), "networkPort"},
        {"port with a sign", network("192.168.1.50", "+9100"), "networkPort"},
        {"port not a number", network("192.168.1.50", "raw"), "networkPort"},
        {"fields of a kind not chosen",
         [](StationDevices& d) {
             d.receiptDevice = QStringLiteral("lp0");
             d.receiptBaud = QStringLiteral("1");
             d.networkAddress = QStringLiteral("printer");
             d.networkPort = QStringLiteral("0");
         },
         ""},
    };
    for (const auto& c : cases) {
        // Each case starts from what an empty StationSettings reads as, which must raise no
        // problem itself, and then applies one change.
        StationDevices devices = StationDevices::of(StationSettings());
        c.change(devices);
        const auto problem = devices.problem();
        // Any problem that is reported must also carry a message for the user.
        EXPECT_EQ(problem ? problem->field : QString(), QString::fromUtf8(c.field)) << c.label;
        if (problem) {
            EXPECT_FALSE(problem->message.isEmpty()) << c.label;
        }
    }
}

TEST(StationDevices, CandidatesAreTheMachinesPortDevices) {
    QTemporaryDir dev;
    // The scan goes by names, so plain empty files in a temporary folder are enough for it to
    // find.
    ASSERT_TRUE(QDir(dev.path()).mkdir(QStringLiteral("usb")));
    for (const char* name : {"lp0", "lp1", "lpx", "usb/lp0", "ttyS0", "ttyS1", "ttyUSB0", "ttyACM0",
                             "tty0", "ttyprintk", "null"}) {
        QFile file(dev.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name;
    }
    const QString d = dev.path() + QLatin1Char('/');
    // Parallel candidates are lp followed by a number plus the usb/lp entries, as full sorted
    // paths; lpx does not match.
    EXPECT_EQ(StationDevices::parallelCandidates(dev.path()),
              (QStringList{d + "lp0", d + "lp1", d + "usb/lp0"}));
    // Serial candidates are the ttyS, ttyUSB and ttyACM names in plain character order, while
    // tty0, ttyprintk and null are left out.
    EXPECT_EQ(StationDevices::serialCandidates(dev.path()),
              (QStringList{d + "ttyACM0", d + "ttyS0", d + "ttyS1", d + "ttyUSB0"}));
    // The receipt printer list includes ports of both kinds.
    EXPECT_TRUE(StationDevices::receiptPrinterCandidates(dev.path()).contains(d + "usb/lp0"));
    EXPECT_TRUE(StationDevices::receiptPrinterCandidates(dev.path()).contains(d + "ttyUSB0"));
}

}  // namespace
