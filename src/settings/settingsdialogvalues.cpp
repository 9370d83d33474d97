/*
 * Converts between the raw posset.ini texts and the settings dialog's control values. fromStored()
 * reads a switch as on only for exactly "1", though the scale switch is on for anything but "0".
 * It matches the stored port against both fixed port lists and parses and clamps the eight scale
 * positions through the shared kPositions table. toStored() turns every control back into the
 * texts saving writes, through the same table; the remaining helpers decide whether a port must be
 * chosen and supply the dialog's messages.
 */
#include "settings/settingsdialogvalues.h"

#include <algorithm>

namespace {

const QString kOn = QStringLiteral("1");
const QString kOff = QStringLiteral("0");
const QString kParallel = QStringLiteral("1");
const QString kSerial = QStringLiteral("0");

QString switchText(bool on) {
    return on ? kOn : kOff;
}

// The list's entry equal to the stored value, as a drop-down list finds it (without case);
// empty when there is none.
QString entryOf(const QStringList& list, const QString& value) {
    for (const QString& entry : list) {
        // The stored value is trimmed before comparing, so " com2" finds "COM2", and the list's
        // own spelling is what is kept.
        if (entry.compare(value.trimmed(), Qt::CaseInsensitive) == 0) {
            return entry;
        }
    }
    return QString();
}

// Each position: its key, the stored text and the spinner's value.
struct Position {
    const QString& key;
    QString PosSettingsValues::*stored;
    int SettingsDialogValues::*shown;
};
// One table drives both directions through member pointers, so loading and saving cover the same
// eight positions in the same order; a new position needs a row here and a field in each struct.
const Position kPositions[] = {
    {posset::kCodeFrom, &PosSettingsValues::codeFrom, &SettingsDialogValues::codeFrom},
    {posset::kCodeTo, &PosSettingsValues::codeTo, &SettingsDialogValues::codeTo},
    {posset::kAmountFrom, &PosSettingsValues::amountFrom, &SettingsDialogValues::amountFrom},
    {posset::kAmountTo, &PosSettingsValues::amountTo, &SettingsDialogValues::amountTo},
    {posset::kPriceFrom, &PosSettingsValues::priceFrom, &SettingsDialogValues::priceFrom},
    {posset::kPriceTo, &PosSettingsValues::priceTo, &SettingsDialogValues::priceTo},
    {posset::kPrefixStart, &PosSettingsValues::prefixStart, &SettingsDialogValues::prefixStart},
    {posset::kPrefixLength, &PosSettingsValues::prefixLength, &SettingsDialogValues::prefixLength},
};

}  // namespace

const QStringList& SettingsDialogValues::parallelPorts() {
    static const QStringList ports = {"LPT1", "LPT2", "LPT3", "LPT4"};
    return ports;
}

const QStringList& SettingsDialogValues::serialPorts() {
    static const QStringList ports = {"COM1", "COM2", "COM3", "COM4"};
    return ports;
}

SettingsDialogValues SettingsDialogValues::fromStored(const PosSettingsValues& stored,
                                                      QStringList* unreadableKeys) {
    SettingsDialogValues v;
    v.printReceipt = stored.printReceipt == kOn;
    v.displayEnabled = stored.displayEnabled == kOn;
    v.openDrawer = stored.openDrawer == kOn;
    v.blankLinesForStamp = stored.blankLinesForStamp == kOn;
    v.width58 = stored.receiptWidth == QStringLiteral("58");
    v.title1 = stored.title1;
    v.title2 = stored.title2;
    v.footer1 = stored.footer1;
    v.companyName = stored.footer2;
    // Only the exact text "0" picks serial; "1", an empty default or anything else shows parallel.
    v.portType = stored.printerType == kSerial ? PortType::Serial : PortType::Parallel;
    // Both lists are searched with the same port, so a COM value fills only serialPort and an LPT
    // value only parallelPort; the other stays empty.
    v.serialPort = entryOf(serialPorts(), stored.printerPort);
    v.parallelPort = entryOf(parallelPorts(), stored.printerPort);
    for (const Position& p : kPositions) {
        const std::optional<int> position = PosSettings::position(p.key, stored.*p.stored);
        if (!position && unreadableKeys) {
            unreadableKeys->append(p.key);
        }
        // Example: "250" stands at 100, while "abc" shows 0 and, when unreadableKeys is given, is
        // listed there.
        v.*p.shown = std::clamp(position.value_or(0), 0, kMaxPosition);
    }
    v.prefixText = stored.prefixText;
    v.scaleEnabled = stored.scaleEnabled != kOff;
    return v;
}

PosSettingsValues SettingsDialogValues::toStored() const {
    PosSettingsValues stored;
    stored.title1 = title1;
    stored.title2 = title2;
    stored.footer1 = footer1;
    stored.footer2 = companyName;
    stored.printReceipt = switchText(printReceipt);
    stored.displayEnabled = switchText(displayEnabled);
    stored.openDrawer = switchText(openDrawer);
    stored.blankLinesForStamp = switchText(blankLinesForStamp);
    // Always one of the two widths, so a stored width other than 58 or 76 becomes "76" on the next
    // save.
    stored.receiptWidth = width58 ? QStringLiteral("58") : QStringLiteral("76");
    stored.printerType = portType == PortType::Parallel ? kParallel : kSerial;
    // Only the list matching portType is saved; the other list's choice is dropped, and no choice
    // saves an empty port.
    stored.printerPort = shownPort();
    for (const Position& p : kPositions) {
        stored.*p.stored = QString::number(this->*p.shown);
    }
    stored.prefixText = prefixText;
    stored.scaleEnabled = switchText(scaleEnabled);
    return stored;
}

QString SettingsDialogValues::shownPort() const {
    return (portType == PortType::Parallel ? parallelPort : serialPort).trimmed();
}

bool SettingsDialogValues::portMissing(const StationDevices& devices) const {
    // Example: with no port chosen, a receipt printer set to /dev/usb/lp0 or to an IP address is
    // accepted, but with only the office printer the dialog asks for a port.
    return shownPort().isEmpty() && !devices.receiptPrinterFedDirectly();
}

QString SettingsDialogValues::noPortText() {
    return QStringLiteral("请选择打印机端口!");
}

QString SettingsDialogValues::restartText() {
    return QStringLiteral("变更设置后，请重启前台系统，方可生效!");
}

QString SettingsDialogValues::unreadableText(const QString& file, const QStringList& keys) {
    return QStringLiteral("设置文件 %1 中以下位置不是整数，已按 0 显示，保存后改为所显示的值：%2")
        .arg(file, keys.join(QStringLiteral("、")));
}
