#pragma once

#include "platform/stationsettings.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The devices of this workstation as the settings dialog's station page edits them: the device
// file each port name LPT1..LPT4 and COM1..COM4 stands for, and where receipts are printed. They
// live in station.ini beside the program, for every account set of this computer.
//
// Receipts go to the page printer (station setting Printer: the default one, a system printer
// by name, or a PDF file) unless a receipt printer is fed directly (ReceiptPrinter: a device
// path, or a network printer's address). Choosing the page printer clears ReceiptPrinter;
// choosing a direct one leaves Printer as it was, for the day the direct one is switched off.
//
// To add a kind of receipt printer: a value of PrinterKind, the field it needs, its rule in
// problem(), and its place in of() and applyTo().
struct StationDevices {
    enum class PrinterKind {
        Default,  // the system's default printer
        Named,    // a system printer by name
        PdfFile,  // into a PDF file, for a receipt preview
        Device,   // a receipt printer on a device file, fed directly
        Network,  // a network receipt printer's raw port, fed directly
    };

    std::array<QString, 4> lpt;
    std::array<QString, 4> com;
    PrinterKind printerKind = PrinterKind::Default;
    QString printerName;
    QString pdfFile;
    QString receiptDevice;
    // The line speed, for a receipt printer on a serial line; kept for the other devices.
    QString receiptBaud;
    QString networkAddress;
    // Empty: the printer's raw port, 9100.
    QString networkPort;

    // What a field holds that cannot be saved, and which field it is: "LPT1" .. "COM4" for a
    // port, "printerName", "pdfFile", "receiptDevice", "receiptBaud", "networkAddress" or
    // "networkPort".
    struct Problem {
        QString field;
        QString message;
    };

    static StationDevices of(const StationSettings& station);
    // The receipt printer is fed directly (a device or a network printer): the drawer wired to
    // it opens through it, and the printer port of posset.ini is not used.
    bool receiptPrinterFedDirectly() const;
    // Writes these devices into `station`, leaving its other settings as they are.
    void applyTo(StationSettings& station) const;
    std::optional<Problem> problem() const;

    // Device files under `devFolder` that may stand for a parallel port (lp*, usb/lp*) or a
    // serial one (ttyS*, ttyUSB*, ttyACM*), sorted.
    static QStringList parallelCandidates(const QString& devFolder = QStringLiteral("/dev"));
    static QStringList serialCandidates(const QString& devFolder = QStringLiteral("/dev"));
    // Both of the above: the devices a receipt printer may be on.
    static QStringList receiptPrinterCandidates(const QString& devFolder = QStringLiteral("/dev"));
    // The line speeds a receipt printer on a serial line may run at, slowest first.
    static QStringList baudRates();

private:
    std::optional<Problem> receiptDeviceProblem() const;
    std::optional<Problem> networkPrinterProblem() const;
};
