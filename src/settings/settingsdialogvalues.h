#pragma once

#include "settings/possettings.h"
#include "settings/stationdevices.h"

#include <QString>
#include <QStringList>

// What the settings dialog shows of posset.ini: the controls as values. Loading turns the stored
// texts into them, saving turns them back into the texts every key is written with.
struct SettingsDialogValues {
    enum class PortType { Parallel, Serial };

    // The scale positions are spinners from 0 to 100.
    static constexpr int kMaxPosition = 100;

    bool printReceipt = false;        // 结账完打印小票
    bool openDrawer = false;          // 结账完开启钱箱
    bool displayEnabled = false;      // 开启顾客显示屏
    bool blankLinesForStamp = false;  // 留空白盖发票章 (hidden)
    bool width58 = false;             // 58 mm chosen; otherwise the hidden 76 mm choice
    QString title1;
    QString title2;
    QString footer1;
    QString companyName;  // 销售单脚注2
    PortType portType = PortType::Parallel;
    QString parallelPort;  // the entry chosen in the parallel list; empty for none
    QString serialPort;    // the entry chosen in the serial list; empty for none
    int codeFrom = 0;
    int codeTo = 0;
    int amountFrom = 0;
    int amountTo = 0;
    int priceFrom = 0;
    int priceTo = 0;
    int prefixStart = 0;
    int prefixLength = 0;
    QString prefixText = QStringLiteral("A");
    bool scaleEnabled = false;

    static const QStringList& parallelPorts();  // LPT1 .. LPT4
    static const QStringList& serialPorts();    // COM1 .. COM4

    // The dialog's loading rules. A position that is not a whole number shows 0 and its key is
    // added to `unreadableKeys`; one outside 0 to 100 stands at the nearer end, as the spinner
    // would put it. A port type other than "1" or "0" (a new file) shows parallel.
    static SettingsDialogValues fromStored(const PosSettingsValues& stored,
                                           QStringList* unreadableKeys);
    // Every key as saving writes it: the port of the list shown, with its type.
    PosSettingsValues toStored() const;

    // The port the shown list holds; empty when nothing is chosen in it.
    QString shownPort() const;
    // The printer port is asked for only where the drawer uses it: not with a receipt printer
    // fed directly, which takes the drawer's pulse itself.
    bool portMissing(const StationDevices& devices) const;

    static QString noPortText();
    static QString restartText();
    // The message for positions that could not be read, naming the file and the keys.
    static QString unreadableText(const QString& file, const QStringList& keys);
};
