/*
 * Checks SettingsDialogValues, which turns the stored texts of posset.ini (PosSettingsValues) into
 * the typed state of the settings dialog and back again. fromStored parses the switches, the
 * receipt width, the port type and port, and the scale positions, and lists the keys whose
 * positions it could not read. toStored writes the dialog state back as texts, taking the printer
 * port from the field of the port type shown. portMissing decides from the station's receipt
 * printer kind whether an empty port has to be reported.
 */
#include "settings/settingsdialogvalues.h"

#include <gtest/gtest.h>

namespace {

using PortType = SettingsDialogValues::PortType;

// The keys of a file that does not exist, as the dialog reads them.
PosSettingsValues noFile() {
    // Every switch and position is "0" and the prefix is A, while the printer type and port stay
    // empty, matching what PosSettings::dialogValues returns for a missing file.
    PosSettingsValues v;
    for (QString* off :
         {&v.printReceipt, &v.displayEnabled, &v.openDrawer, &v.blankLinesForStamp, &v.receiptWidth,
          &v.codeFrom, &v.codeTo, &v.amountFrom, &v.amountTo, &v.priceFrom, &v.priceTo,
          &v.prefixStart, &v.prefixLength, &v.scaleEnabled}) {
        *off = QStringLiteral("0");
    }
    v.prefixText = QStringLiteral("A");
    return v;
}

TEST(SettingsDialogValues, ANewFileShowsEverythingOffAndParallelWithNoPort) {
    QStringList unreadable;
    const SettingsDialogValues v = SettingsDialogValues::fromStored(noFile(), &unreadable);
    EXPECT_TRUE(unreadable.isEmpty());
    EXPECT_FALSE(v.printReceipt || v.openDrawer || v.displayEnabled || v.blankLinesForStamp);
    EXPECT_FALSE(v.width58);
    EXPECT_EQ(v.portType, PortType::Parallel);
    EXPECT_EQ(v.parallelPort, QString());
    EXPECT_EQ(v.serialPort, QString());
    // shownPort gives the port of the shown port type, which is empty here because neither field
    // was filled.
    EXPECT_EQ(v.shownPort(), QString());
    EXPECT_EQ(v.prefixText, QStringLiteral("A"));
    EXPECT_FALSE(v.scaleEnabled);
    EXPECT_EQ(v.codeFrom + v.codeTo + v.amountFrom + v.amountTo + v.priceFrom + v.priceTo +
                  v.prefixStart + v.prefixLength,
              0);
}

TEST(SettingsDialogValues, SwitchesWidthAndScaleFollowTheirOwnRules) {
    const struct {
        const char* stored;
        bool switchOn;  // the four switches: exactly "1"
        bool width58;   // exactly "58"
        bool scaleOn;   // anything but exactly "0"
    } cases[] = {
        {"1", true, false, true},    {"0", false, false, false}, {"", false, false, true},
        {"58", false, true, true},   {"76", false, false, true}, {" 1", false, false, true},
        {"yes", false, false, true},
    };
    for (const auto& c : cases) {
        PosSettingsValues stored = noFile();
        const QString text = QString::fromUtf8(c.stored);
        // The same text goes into all four switches, the width and the scale switch, so each row
        // checks every rule against one input; the " 1" row shows that these rules do not trim.
        stored.printReceipt = stored.openDrawer = stored.displayEnabled =
            stored.blankLinesForStamp = text;
        stored.receiptWidth = stored.scaleEnabled = text;
        const SettingsDialogValues v = SettingsDialogValues::fromStored(stored, nullptr);
        EXPECT_EQ(v.printReceipt, c.switchOn) << c.stored;
        EXPECT_EQ(v.openDrawer, c.switchOn) << c.stored;
        EXPECT_EQ(v.displayEnabled, c.switchOn) << c.stored;
        EXPECT_EQ(v.blankLinesForStamp, c.switchOn) << c.stored;
        EXPECT_EQ(v.width58, c.width58) << c.stored;
        EXPECT_EQ(v.scaleEnabled, c.scaleOn) << c.stored;
    }
}

TEST(SettingsDialogValues, PortTypeAndPortChooseTheListsEntries) {
    // Type 1 means parallel and 0 means serial, and any other type shows parallel. The port goes
    // into the parallel or serial field by its own form (LPT or COM, uppercased) whatever the
    // type, and a name of neither form, such as PRN, goes into neither field. Saving takes the
    // port from the field of the shown type, so a mismatched pair saves an empty port.
    const struct {
        const char* type;
        const char* port;
        PortType shownType;
        const char* parallel;
        const char* serial;
        const char* savedType;
        const char* savedPort;
    } cases[] = {
        {"1", "LPT2", PortType::Parallel, "LPT2", "", "1", "LPT2"},
        {"0", "COM2", PortType::Serial, "", "COM2", "0", "COM2"},
        {"0", "com3", PortType::Serial, "", "COM3", "0", "COM3"},
        // Serial with a parallel port stored: nothing chosen in the list shown.
        {"0", "LPT1", PortType::Serial, "LPT1", "", "0", ""},
        // Neither "1" nor "0": parallel is shown, and saving stores what is shown.
        {"", "LPT3", PortType::Parallel, "LPT3", "", "1", "LPT3"},
        {"2", "COM1", PortType::Parallel, "", "COM1", "1", ""},
        {"1", "PRN", PortType::Parallel, "", "", "1", ""},
    };
    for (const auto& c : cases) {
        PosSettingsValues stored = noFile();
        stored.printerType = QString::fromUtf8(c.type);
        stored.printerPort = QString::fromUtf8(c.port);
        const SettingsDialogValues v = SettingsDialogValues::fromStored(stored, nullptr);
        const std::string label = std::string(c.type) + "/" + c.port;
        EXPECT_EQ(v.portType, c.shownType) << label;
        EXPECT_EQ(v.parallelPort, c.parallel) << label;
        EXPECT_EQ(v.serialPort, c.serial) << label;
        const PosSettingsValues saved = v.toStored();
        EXPECT_EQ(saved.printerType, c.savedType) << label;
        EXPECT_EQ(saved.printerPort, c.savedPort) << label;
    }
}

TEST(SettingsDialogValues, PositionsThatAreNoWholeNumbersShowZeroAndAreNamed) {
    PosSettingsValues stored = noFile();
    stored.prefixStart = QStringLiteral("abc");
    stored.priceTo = QStringLiteral("1.5");
    stored.codeFrom = QStringLiteral(" 7 ");
    stored.codeTo = QStringLiteral("150");
    stored.amountFrom = QStringLiteral("-3");
    stored.amountTo = QString();
    QStringList unreadable;
    const SettingsDialogValues v = SettingsDialogValues::fromStored(stored, &unreadable);
    // Unreadable keys are listed in the dialog's field order, not the order they were set in, and
    // an empty text counts as unreadable.
    EXPECT_EQ(unreadable, (QStringList{posset::kAmountTo, posset::kPriceTo, posset::kPrefixStart}));
    EXPECT_EQ(v.prefixStart, 0);
    EXPECT_EQ(v.priceTo, 0);
    EXPECT_EQ(v.amountTo, 0);
    // Surrounding spaces are trimmed before parsing, so 7 is read and not listed.
    EXPECT_EQ(v.codeFrom, 7);
    EXPECT_EQ(v.codeTo, 100);  // the spinner's end
    // -3 is a whole number, so it is not listed, but it is raised to 0, just as 150 is lowered to
    // 100.
    EXPECT_EQ(v.amountFrom, 0);
}

TEST(SettingsDialogValues, SavingWritesEveryKeyAsTheDialogShowsIt) {
    SettingsDialogValues v;
    v.printReceipt = true;
    v.displayEnabled = true;
    v.width58 = true;
    v.title1 = QStringLiteral(" 欢迎 ");
    v.companyName = QStringLiteral("演示商店");
    v.portType = PortType::Serial;
    v.serialPort = QStringLiteral("COM4");
    v.parallelPort = QStringLiteral("LPT1");
    v.codeFrom = 3;
    v.codeTo = 7;
    v.prefixLength = 2;
    v.prefixText = QStringLiteral("28");
    v.scaleEnabled = true;
    const PosSettingsValues s = v.toStored();
    // This list follows the field order of PosSettingsValues, not the key order written to
    // posset.ini.
    const QStringList got = {s.printReceipt, s.displayEnabled, s.openDrawer,   s.blankLinesForStamp,
                             s.receiptWidth, s.title1,         s.title2,       s.footer1,
                             s.footer2,      s.printerType,    s.printerPort,  s.codeFrom,
                             s.codeTo,       s.amountFrom,     s.amountTo,     s.priceFrom,
                             s.priceTo,      s.prefixStart,    s.prefixLength, s.prefixText,
                             s.scaleEnabled};
    // Serial saves type 0 and the serial field's COM4, ignoring the parallel LPT1; title 1 keeps
    // its spaces; positions left unset save as 0.
    EXPECT_EQ(got,
              (QStringList{"1", "1", "0", "0", "58", " 欢迎 ", "",  "",  "演示商店", "0", "COM4",
                           "3", "7", "0", "0", "0",  "0",      "0", "2", "28",       "1"}));
    v.width58 = false;
    // Any width other than 58 saves as 76.
    EXPECT_EQ(v.toStored().receiptWidth, QStringLiteral("76"));
}

// The printer port is asked for only where the drawer uses it: a receipt printer fed directly
// takes the drawer's pulse itself.
TEST(SettingsDialogValues, ThePortIsMissingOnlyWhereTheDrawerUsesIt) {
    using Kind = StationDevices::PrinterKind;
    // Default uses the parallel field here and reports it missing when empty. A Named printer on
    // serial with a lone space counts as missing, so the field is trimmed. A PDF file with COM2
    // set is fine. Device and Network are never reported missing, even with both fields empty.
    const struct {
        Kind printer;
        PortType type;
        const char* parallel;
        const char* serial;
        bool missing;
    } cases[] = {
        {Kind::Default, PortType::Parallel, "", "", true},
        {Kind::Default, PortType::Parallel, "LPT1", "", false},
        {Kind::Named, PortType::Serial, "LPT1", " ", true},
        {Kind::PdfFile, PortType::Serial, "", "COM2", false},
        {Kind::Device, PortType::Parallel, "", "", false},
        {Kind::Network, PortType::Parallel, "", "", false},
        {Kind::Network, PortType::Serial, "LPT2", "", false},
    };
    for (const auto& c : cases) {
        SettingsDialogValues v;
        v.portType = c.type;
        v.parallelPort = QString::fromLatin1(c.parallel);
        v.serialPort = QString::fromLatin1(c.serial);
        StationDevices devices;
        devices.printerKind = c.printer;
        EXPECT_EQ(v.portMissing(devices), c.missing)
            << int(c.printer) << " " << c.parallel << "/" << c.serial;
    }
}

}  // namespace
