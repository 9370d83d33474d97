/*
 * Reads and writes the front-desk settings in one section of the account set's posset.ini, through
 * a ProfileFile built from the folder path. Each typed reader calls read() with its own default
 * and converts the text, so a switch is on only when the stored text is exactly "1". scaleLabel()
 * turns the eight scale positions into integers through position(), the same parse the settings
 * dialog uses. dialogValues() and writeAll() carry every key as raw text, the pair the dialog
 * loads from and saves to.
 */
#include "settings/possettings.h"

#include "platform/numbers.h"

#include <utility>

namespace {

// The stored switch texts; any other text, even " 1" with a space, counts as off in the readers
// below.
const QString kOn = QStringLiteral("1");
const QString kOff = QStringLiteral("0");

}  // namespace

PosSettings::PosSettings(const QString& accountSetFolder)
    : m_file(accountSetFolder + posset::kFileName) {}

QString PosSettings::read(const QString& key, const QString& defaultValue) const {
    return m_file.read(posset::kSection, key, defaultValue);
}

bool PosSettings::printReceipt() const {
    return read(posset::kPrintReceipt, kOff) == kOn;
}

bool PosSettings::openDrawer() const {
    return read(posset::kOpenDrawer, kOff) == kOn;
}

bool PosSettings::displayEnabled() const {
    // Default on: a file without this key turns the customer display on, while dialogValues()
    // reads the same missing key as "0".
    return read(posset::kDisplayEnabled, kOn) == kOn;
}

QString PosSettings::receiptTitle1() const {
    return read(posset::kTitle1, QString());
}

QString PosSettings::receiptTitle2() const {
    return read(posset::kTitle2, QString());
}

QString PosSettings::receiptFooter1() const {
    return read(posset::kFooter1, QString());
}

QString PosSettings::companyName() const {
    return read(posset::kFooter2, QString());
}

QString PosSettings::drawerPort() const {
    return read(posset::kPrinterPort, QStringLiteral("LPT1"));
}

// Parses only the text it is given and touches no file, so fromStored can apply the same rule to
// texts already read; error is filled only on failure, and only when a pointer is passed.
std::optional<int> PosSettings::position(const QString& key, const QString& text, QString* error) {
    const std::optional<int> value = num::parseInt(text);
    if (!value && error) {
        *error = QStringLiteral("'%1' is not a valid integer value (%2, %3)")
                     .arg(text, posset::kFileName, key);
    }
    return value;
}

ScaleLabelSettings PosSettings::scaleLabel() const {
    ScaleLabelSettings settings;
    // Each entry pairs a key with the field it fills, so one loop reads all eight; the keys are
    // held by reference to the namespace constants, which outlive the array.
    const std::pair<const QString&, int*> positions[] = {
        {posset::kCodeFrom, &settings.codeFrom},
        {posset::kCodeTo, &settings.codeTo},
        {posset::kAmountFrom, &settings.amountFrom},
        {posset::kAmountTo, &settings.amountTo},
        {posset::kPriceFrom, &settings.priceFrom},
        {posset::kPriceTo, &settings.priceTo},
        {posset::kPrefixStart, &settings.prefixStart},
        {posset::kPrefixLength, &settings.prefixLength},
    };
    // The settings dialog's reading, so that the till and the dialog agree on every position.
    for (const auto& [key, target] : positions) {
        *target = position(key, read(key, kOff)).value_or(0);
    }
    // Unlike the positions, the identifier text is taken as stored, untrimmed, with "A" only when
    // the key is missing.
    settings.prefix = read(posset::kPrefixText, QStringLiteral("A"));
    settings.enabled = read(posset::kScaleEnabled, kOff) == kOn;
    return settings;
}

// Raw texts with the dialog's defaults; turning them into control values is left to
// SettingsDialogValues::fromStored.
PosSettingsValues PosSettings::dialogValues() const {
    PosSettingsValues v;
    v.printReceipt = read(posset::kPrintReceipt, kOff);
    v.displayEnabled = read(posset::kDisplayEnabled, kOff);
    v.openDrawer = read(posset::kOpenDrawer, kOff);
    v.blankLinesForStamp = read(posset::kBlankLinesForStamp, kOff);
    v.receiptWidth = read(posset::kReceiptWidth, kOff);
    v.title1 = read(posset::kTitle1, QString());
    v.title2 = read(posset::kTitle2, QString());
    v.footer1 = read(posset::kFooter1, QString());
    v.footer2 = read(posset::kFooter2, QString());
    v.printerType = read(posset::kPrinterType, QString());
    v.printerPort = read(posset::kPrinterPort, QString());
    v.codeFrom = read(posset::kCodeFrom, kOff);
    v.codeTo = read(posset::kCodeTo, kOff);
    v.amountFrom = read(posset::kAmountFrom, kOff);
    v.amountTo = read(posset::kAmountTo, kOff);
    v.priceFrom = read(posset::kPriceFrom, kOff);
    v.priceTo = read(posset::kPriceTo, kOff);
    v.prefixStart = read(posset::kPrefixStart, kOff);
    v.prefixLength = read(posset::kPrefixLength, kOff);
    v.prefixText = read(posset::kPrefixText, QStringLiteral("A"));
    v.scaleEnabled = read(posset::kScaleEnabled, kOff);
    return v;
}

bool PosSettings::writeAll(const PosSettingsValues& v, QString* error) const {
    // The dialog's order of writing; the receipt texts as typed, every other value trimmed.
    const QList<std::pair<QString, QString>> entries = {
        {posset::kTitle1, v.title1},
        {posset::kTitle2, v.title2},
        {posset::kFooter1, v.footer1},
        {posset::kFooter2, v.footer2},
        {posset::kPrintReceipt, v.printReceipt.trimmed()},
        {posset::kDisplayEnabled, v.displayEnabled.trimmed()},
        {posset::kOpenDrawer, v.openDrawer.trimmed()},
        {posset::kBlankLinesForStamp, v.blankLinesForStamp.trimmed()},
        {posset::kReceiptWidth, v.receiptWidth.trimmed()},
        {posset::kPrinterType, v.printerType.trimmed()},
        {posset::kPrinterPort, v.printerPort.trimmed()},
        {posset::kCodeFrom, v.codeFrom.trimmed()},
        {posset::kCodeTo, v.codeTo.trimmed()},
        {posset::kAmountFrom, v.amountFrom.trimmed()},
        {posset::kAmountTo, v.amountTo.trimmed()},
        {posset::kPriceFrom, v.priceFrom.trimmed()},
        {posset::kPriceTo, v.priceTo.trimmed()},
        {posset::kPrefixStart, v.prefixStart.trimmed()},
        {posset::kPrefixLength, v.prefixLength.trimmed()},
        {posset::kPrefixText, v.prefixText.trimmed()},
        {posset::kScaleEnabled, v.scaleEnabled.trimmed()},
    };
    // The result and error are ProfileFile's own; no value is range-checked here, so a position is
    // written as given.
    return m_file.writeAll(posset::kSection, entries, error);
}
