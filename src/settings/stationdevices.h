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
// To add a kind of receipt printer: a value of PrinterKind, the field it needs, its rule in
// problem(), and its place in of() and applyTo().
struct StationDevices {
    enum class PrinterKind {
        Default,  // the system's default printer
        Named,    // a system printer by name
        PdfFile,  // into a PDF file, for a receipt preview
    };

    std::array<QString, 4> lpt;
    std::array<QString, 4> com;
    PrinterKind printerKind = PrinterKind::Default;
    QString printerName;
    QString pdfFile;

    // What a field holds that cannot be saved, and which field it is: "LPT1" .. "COM4" for a
    // port, "printerName" or "pdfFile".
    struct Problem {
        QString field;
        QString message;
    };

    static StationDevices of(const StationSettings& station);
    // Writes these devices into `station`, leaving its other settings as they are.
    void applyTo(StationSettings& station) const;
    std::optional<Problem> problem() const;

    // Device files under `devFolder` that may stand for a parallel port (lp*, usb/lp*) or a
    // serial one (ttyS*, ttyUSB*, ttyACM*), sorted.
    static QStringList parallelCandidates(const QString& devFolder = QStringLiteral("/dev"));
    static QStringList serialCandidates(const QString& devFolder = QStringLiteral("/dev"));
};
