/*
 * Turns the station settings' printer and port entries into the editable device choices the
 * settings dialog shows, checks them and writes them back. of() picks one printer kind: a receipt
 * printer entry, when present, wins over the office printer and is a device when it starts with
 * "/", a network address otherwise; applyTo() writes the chosen kind's fields back, trimmed.
 * problem() returns the first entry that would not work, with the field to point at and a message.
 * The candidate lists scan a /dev-style folder for parallel and serial devices to offer in
 * drop-downs.
 */
#include "settings/stationdevices.h"

#include "devices/serialport.h"

#include <QDir>
#include <QFileInfo>

#include <arpa/inet.h>

namespace {

const QString kPdfSuffix = QStringLiteral(".pdf");

bool isPdfName(const QString& name) {
    return name.endsWith(kPdfSuffix, Qt::CaseInsensitive);
}

// As the receipt printer's transport tells them apart: a path is a device, anything else an
// address.
bool isDevicePath(const QString& target) {
    return target.startsWith(u'/');
}

// Dotted decimal only: the transport never looks a name up, and a short form such as "10.1"
// is more likely a typing slip than meant.
bool isIpv4Address(const QString& text) {
    in_addr address{};
    return ::inet_pton(AF_INET, text.toLatin1().constData(), &address) == 1;
}

bool isPortNumber(const QString& text) {
    // At most five ASCII digits, so toInt cannot overflow; the range check then rejects "0" and
    // "65536".
    if (text.isEmpty() || text.size() > 5) {
        return false;
    }
    for (const QChar c : text) {
        if (c < u'0' || c > u'9') {
            return false;
        }
    }
    const int port = text.toInt();
    return port >= 1 && port <= 65535;
}

// Device files matching `patterns` in `folder`, as full paths.
QStringList devicesIn(const QString& folder, const QStringList& patterns) {
    QStringList paths;
    const QDir dir(folder);
    // QDir::System is needed because device nodes are not regular files; names come sorted, and a
    // missing folder gives an empty list.
    for (const QString& name : dir.entryList(patterns, QDir::System | QDir::Files, QDir::Name)) {
        paths << dir.filePath(name);
    }
    return paths;
}

std::optional<StationDevices::Problem> portProblem(const char* kind,
                                                   const std::array<QString, 4>& paths) {
    // Example: LPT2 set to "lp1" sits at index 1 and reports port "LPT2" with /dev/lp0 as the
    // sample path; empty entries are allowed.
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
    // Empty means the default printer; a name ending in .pdf, in any letter case, means printing
    // into that file.
    if (printer.isEmpty()) {
        devices.printerKind = PrinterKind::Default;
    } else if (isPdfName(printer)) {
        devices.printerKind = PrinterKind::PdfFile;
        devices.pdfFile = printer;
    } else {
        devices.printerKind = PrinterKind::Named;
        devices.printerName = printer;
    }
    devices.receiptBaud = station.receiptPrinterBaud;
    const QString receiptPrinter = station.receiptPrinter.trimmed();
    if (receiptPrinter.isEmpty()) {
        return devices;
    }
    // A receipt printer overrides the kind chosen above, though printerName or pdfFile stays
    // filled.
    if (isDevicePath(receiptPrinter)) {
        devices.printerKind = PrinterKind::Device;
        devices.receiptDevice = receiptPrinter;
        return devices;
    }
    devices.printerKind = PrinterKind::Network;
    const qsizetype colon = receiptPrinter.lastIndexOf(u':');
    devices.networkAddress = receiptPrinter.left(colon).trimmed();
    devices.networkPort = colon < 0 ? QString() : receiptPrinter.mid(colon + 1).trimmed();
    return devices;
}

bool StationDevices::receiptPrinterFedDirectly() const {
    return printerKind == PrinterKind::Device || printerKind == PrinterKind::Network;
}

// Ports are written back trimmed, then only the fields of the chosen kind: the office kinds clear
// the receipt printer, while Device and Network leave station.printer as it was.
void StationDevices::applyTo(StationSettings& station) const {
    for (size_t i = 0; i < lpt.size(); ++i) {
        station.lpt[i] = lpt[i].trimmed();
        station.com[i] = com[i].trimmed();
    }
    switch (printerKind) {
        case PrinterKind::Default:
            station.printer.clear();
            station.receiptPrinter.clear();
            break;
        case PrinterKind::Named:
            station.printer = printerName.trimmed();
            station.receiptPrinter.clear();
            break;
        case PrinterKind::PdfFile:
            station.printer = pdfFile.trimmed();
            station.receiptPrinter.clear();
            break;
        case PrinterKind::Device:
            station.receiptPrinter = receiptDevice.trimmed();
            station.receiptPrinterBaud = receiptBaud.trimmed();
            break;
        case PrinterKind::Network: {
            const QString address = networkAddress.trimmed();
            const QString port = networkPort.trimmed();
            // An empty port writes the bare address, matching how of() reads a text with no colon.
            station.receiptPrinter = port.isEmpty() ? address : address + u':' + port;
            break;
        }
    }
}

// Checks run in a fixed order and stop at the first problem: parallel ports, serial ports, then
// the chosen printer kind.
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
        // The containing folder, e.g. /home/pos/out for /home/pos/out/r.pdf, must already exist.
        const QString folder = QFileInfo(file).absolutePath();
        if (!QFileInfo(folder).isDir()) {
            return Problem{QStringLiteral("pdfFile"),
                           QStringLiteral("PDF 文件所在的文件夹不存在：%1").arg(folder)};
        }
    }
    if (printerKind == PrinterKind::Device) {
        return receiptDeviceProblem();
    }
    if (printerKind == PrinterKind::Network) {
        return networkPrinterProblem();
    }
    return std::nullopt;
}

std::optional<StationDevices::Problem> StationDevices::receiptDeviceProblem() const {
    const QString device = receiptDevice.trimmed();
    if (device.isEmpty()) {
        return Problem{QStringLiteral("receiptDevice"),
                       QStringLiteral("请选择或输入小票打印机所在的设备!")};
    }
    if (!QDir::isAbsolutePath(device)) {
        return Problem{
            QStringLiteral("receiptDevice"),
            QStringLiteral("小票打印机的设备须写完整路径（以 / 开头），如 /dev/usb/lp0!")};
    }
    // The rate must be one that serialport::speeds() offers, compared as text after trimming, so
    // "9600 " passes but "09600" does not.
    if (!baudRates().contains(receiptBaud.trimmed())) {
        return Problem{QStringLiteral("receiptBaud"), QStringLiteral("请选择串口速率!")};
    }
    return std::nullopt;
}

std::optional<StationDevices::Problem> StationDevices::networkPrinterProblem() const {
    if (!isIpv4Address(networkAddress.trimmed())) {
        return Problem{QStringLiteral("networkAddress"),
                       QStringLiteral("请输入网络小票打印机的 IP 地址，如 192.168.1.100!")};
    }
    const QString port = networkPort.trimmed();
    // An empty port passes; the message tells the user it then means 9100.
    if (!port.isEmpty() && !isPortNumber(port)) {
        return Problem{QStringLiteral("networkPort"),
                       QStringLiteral("端口须为 1 到 65535 之间的数字，不填为 9100!")};
    }
    return std::nullopt;
}

QStringList StationDevices::parallelCandidates(const QString& devFolder) {
    // Parallel devices first, directly in the folder and then under its usb subfolder, e.g.
    // /dev/lp0 before /dev/usb/lp0.
    return devicesIn(devFolder, {QStringLiteral("lp[0-9]*")}) +
           devicesIn(devFolder + QStringLiteral("/usb"), {QStringLiteral("lp[0-9]*")});
}

QStringList StationDevices::serialCandidates(const QString& devFolder) {
    return devicesIn(devFolder, {QStringLiteral("ttyS[0-9]*"), QStringLiteral("ttyUSB[0-9]*"),
                                 QStringLiteral("ttyACM[0-9]*")});
}

QStringList StationDevices::receiptPrinterCandidates(const QString& devFolder) {
    // Offered for the receipt printer: every parallel candidate, then every serial one, since such
    // a printer may sit on either.
    return parallelCandidates(devFolder) + serialCandidates(devFolder);
}

QStringList StationDevices::baudRates() {
    QStringList rates;
    for (const int baud : serialport::speeds()) {
        rates << QString::number(baud);
    }
    return rates;
}
