#include "settings/stationdevices.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Kind = StationDevices::PrinterKind;

TEST(StationDevices, ThePrinterSettingReadsAsItsKindAndIsWrittenBack) {
    const struct {
        const char* printer;
        Kind kind;
        const char* name;
        const char* pdf;
    } cases[] = {
        {"", Kind::Default, "", ""},
        {"EPSON_TM_T88", Kind::Named, "EPSON_TM_T88", ""},
        {"/tmp/小票.PDF", Kind::PdfFile, "", "/tmp/小票.PDF"},
    };
    for (const auto& c : cases) {
        StationSettings station;
        station.printer = QString::fromUtf8(c.printer);
        station.com[1] = QStringLiteral("/dev/ttyUSB0");
        const StationDevices devices = StationDevices::of(station);
        EXPECT_EQ(devices.printerKind, c.kind) << c.printer;
        EXPECT_EQ(devices.printerName, QString::fromUtf8(c.name)) << c.printer;
        EXPECT_EQ(devices.pdfFile, QString::fromUtf8(c.pdf)) << c.printer;
        EXPECT_EQ(devices.com[1], QStringLiteral("/dev/ttyUSB0"));

        StationSettings written;
        written.printer = QStringLiteral("something else");
        devices.applyTo(written);
        EXPECT_EQ(written, station) << c.printer;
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
    devices.pdfFile = QStringLiteral("/tmp/ignored.pdf");
    devices.applyTo(station);
    EXPECT_EQ(station.lpt[2], QStringLiteral("/dev/usb/lp0"));
    EXPECT_EQ(station.printer, QStringLiteral("前台打印机"));
    EXPECT_EQ(station.databasePassword, QStringLiteral("secret"));
    EXPECT_EQ(station.shortDateFormat, QStringLiteral("yyyy/M/d"));
}

TEST(StationDevices, WhatCannotBeSavedIsNamed) {
    QTemporaryDir dir;
    const QString folder = dir.path();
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
    };
    for (const auto& c : cases) {
        StationDevices devices = StationDevices::of(StationSettings());
        c.change(devices);
        const auto problem = devices.problem();
        EXPECT_EQ(problem ? problem->field : QString(), QString::fromUtf8(c.field)) << c.label;
        if (problem) {
            EXPECT_FALSE(problem->message.isEmpty()) << c.label;
        }
    }
}

TEST(StationDevices, CandidatesAreTheMachinesPortDevices) {
    QTemporaryDir dev;
    ASSERT_TRUE(QDir(dev.path()).mkdir(QStringLiteral("usb")));
    for (const char* name : {"lp0", "lp1", "lpx", "usb/lp0", "ttyS0", "ttyS1", "ttyUSB0", "ttyACM0",
                             "tty0", "ttyprintk", "null"}) {
        QFile file(dev.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name;
    }
    const QString d = dev.path() + QLatin1Char('/');
    EXPECT_EQ(StationDevices::parallelCandidates(dev.path()),
              (QStringList{d + "lp0", d + "lp1", d + "usb/lp0"}));
    EXPECT_EQ(StationDevices::serialCandidates(dev.path()),
              (QStringList{d + "ttyACM0", d + "ttyS0", d + "ttyS1", d + "ttyUSB0"}));
}

}  // namespace
