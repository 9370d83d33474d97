#include "settings/stationdevices.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kPdfSuffix = QStringLiteral(".pdf");

bool isPdfName(const QString& name) {
    return name.endsWith(kPdfSuffix, Qt::CaseInsensitive);
}

// Device files matching `patterns` in `folder`, as full paths.
QStringList devicesIn(const QString& folder, const QStringList& patterns) {
    QStringList paths;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(patterns, QDir::System | QDir::Files, QDir::Name)) {
        paths << dir.filePath(name);
    }
    return paths;
}

std::optional<StationDevices::Problem> portProblem(const char* kind,
                                                   const std::array<QString, 4>& paths) {
    for (size_t i = 0; i < paths.size(); ++i) {
        const QString path = paths[i].trimmed();
        if (!path.isEmpty() && !QDir::isAbsolutePath(path)) {
            const QString port = QLatin1String(kind) + QString::number(i + 1);
            return StationDevices::Problem{
                port, QStringLiteral("%1 的设备须写完整路径（以 / 开头），如 /dev/%2!")
                          .arg(port, QLatin1String(*kind == 'L' ? "lp0" : "ttyS0"))};
        }
    }
    return std::nullopt;
}

}  // namespace

StationDevices StationDevices::of(const StationSettings& station) {
    StationDevices devices;
    devices.lpt = station.lpt;
    devices.com = station.com;
    const QString printer = station.printer.trimmed();
    if (printer.isEmpty()) {
        devices.printerKind = PrinterKind::Default;
    } else if (isPdfName(printer)) {
        devices.printerKind = PrinterKind::PdfFile;
        devices.pdfFile = printer;
    } else {
        devices.printerKind = PrinterKind::Named;
        devices.printerName = printer;
    }
    return devices;
}

void StationDevices::applyTo(StationSettings& station) const {
    for (size_t i = 0; i < lpt.size(); ++i) {
        station.lpt[i] = lpt[i].trimmed();
        station.com[i] = com[i].trimmed();
    }
    switch (printerKind) {
        case PrinterKind::Default:
            station.printer.clear();
            break;
        case PrinterKind::Named:
            station.printer = printerName.trimmed();
            break;
        case PrinterKind::PdfFile:
            station.printer = pdfFile.trimmed();
            break;
    }
}

std::optional<StationDevices::Problem> StationDevices::problem() const {
    if (auto found = portProblem("LPT", lpt)) {
        return found;
    }
    if (auto found = portProblem("COM", com)) {
        return found;
    }
    if (printerKind == PrinterKind::Named) {
        const QString name = printerName.trimmed();
        if (name.isEmpty()) {
            return Problem{QStringLiteral("printerName"), QStringLiteral("请选择打印机!")};
        }
        // Such a name would be taken for a file to print into.
        if (isPdfName(name)) {
            return Problem{QStringLiteral("printerName"),
                           QStringLiteral("打印机名称不能以 .pdf 结尾!")};
        }
    }
    if (printerKind == PrinterKind::PdfFile) {
        const QString file = pdfFile.trimmed();
        if (!QDir::isAbsolutePath(file) || !isPdfName(file)) {
            return Problem{QStringLiteral("pdfFile"),
                           QStringLiteral("请输入以 .pdf 结尾的完整文件路径!")};
        }
        const QString folder = QFileInfo(file).absolutePath();
        if (!QFileInfo(folder).isDir()) {
            return Problem{QStringLiteral("pdfFile"),
                           QStringLiteral("PDF 文件所在的文件夹不存在：%1").arg(folder)};
        }
    }
    return std::nullopt;
}

QStringList StationDevices::parallelCandidates(const QString& devFolder) {
    return devicesIn(devFolder, {QStringLiteral("lp[0-9]*")}) +
           devicesIn(devFolder + QStringLiteral("/usb"), {QStringLiteral("lp[0-9]*")});
}

QStringList StationDevices::serialCandidates(const QString& devFolder) {
    return devicesIn(devFolder, {QStringLiteral("ttyS[0-9]*"), QStringLiteral("ttyUSB[0-9]*"),
                                 QStringLiteral("ttyACM[0-9]*")});
}
