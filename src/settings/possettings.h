#pragma once

#include "platform/profilefile.h"

#include <QString>

#include <optional>

// Key names of the front-desk settings file posset.ini, section currensys, as the file holds
// them.
namespace posset {

inline const QString kSection = QStringLiteral("currensys");
inline const QString kFileName = QStringLiteral("posset.ini");

inline const QString kPrintReceipt = QStringLiteral("是否打印小票");
inline const QString kOpenDrawer = QStringLiteral("开钱箱");
inline const QString kDisplayEnabled = QStringLiteral("顾客显示屏开启");
inline const QString kBlankLinesForStamp = QStringLiteral("留空白行盖发票章");
inline const QString kReceiptWidth = QStringLiteral("小票宽度");
inline const QString kTitle1 = QStringLiteral("销售单标题1");
inline const QString kTitle2 = QStringLiteral("销售单标题2");
inline const QString kFooter1 = QStringLiteral("销售单脚注1");
inline const QString kFooter2 = QStringLiteral("销售单脚注2");
inline const QString kPrinterType = QStringLiteral("打印机类型");
inline const QString kPrinterPort = QStringLiteral("打印机端口");
inline const QString kPrefixStart = QStringLiteral("识别码1");
inline const QString kPrefixLength = QStringLiteral("识别码2");
inline const QString kPrefixText = QStringLiteral("识别码字符");
inline const QString kCodeFrom = QStringLiteral("电子秤条码1");
inline const QString kCodeTo = QStringLiteral("电子秤条码2");
inline const QString kAmountFrom = QStringLiteral("电子总金额1");
inline const QString kAmountTo = QStringLiteral("电子总金额2");
inline const QString kPriceFrom = QStringLiteral("电子单价1");
inline const QString kPriceTo = QStringLiteral("电子单价2");
inline const QString kScaleEnabled = QStringLiteral("启用电子秤功能");

}  // namespace posset

// The weighing-scale label layout, read once by the sale screen when it is created. The eight
// positions are whole numbers, default 0 each; one that is not a whole number reads as 0 too.
struct ScaleLabelSettings {
    bool enabled = false;                  // 启用电子秤功能 is exactly "1" (default "0")
    int prefixStart = 0;                   // 识别码1: first position of the identifier
    int prefixLength = 0;                  // 识别码2: its length (a count, not an end position)
    QString prefix = QStringLiteral("A");  // 识别码字符
    int codeFrom = 0;                      // 电子秤条码1
    int codeTo = 0;                        // 电子秤条码2
    int amountFrom = 0;                    // 电子总金额1
    int amountTo = 0;                      // 电子总金额2
    int priceFrom = 0;                     // 电子单价1
    int priceTo = 0;                       // 电子单价2
};

// Every key as the settings dialog shows and saves it: the stored texts, unconverted.
struct PosSettingsValues {
    QString printReceipt;        // 是否打印小票
    QString displayEnabled;      // 顾客显示屏开启
    QString openDrawer;          // 开钱箱
    QString blankLinesForStamp;  // 留空白行盖发票章
    QString receiptWidth;        // 小票宽度
    QString title1;              // 销售单标题1
    QString title2;              // 销售单标题2
    QString footer1;             // 销售单脚注1
    QString footer2;             // 销售单脚注2 (shown as the company name)
    QString printerType;         // 打印机类型: "1" parallel, "0" serial
    QString printerPort;         // 打印机端口
    QString codeFrom;            // 电子秤条码1
    QString codeTo;              // 电子秤条码2
    QString amountFrom;          // 电子总金额1
    QString amountTo;            // 电子总金额2
    QString priceFrom;           // 电子单价1
    QString priceTo;             // 电子单价2
    QString prefixStart;         // 识别码1
    QString prefixLength;        // 识别码2
    QString prefixText;          // 识别码字符
    QString scaleEnabled;        // 启用电子秤功能
};

// The front-desk settings file of an account set: accountSetFolder + "posset.ini", section
// currensys, read with the profile-file rules (a missing file or key gives the reader's
// default; a key present with an empty value reads as empty). Every reader opens the file when
// it is called, so a reader gets what the file holds at that moment. Where two readers of a key
// use different defaults, each has its own function.
class PosSettings {
public:
    explicit PosSettings(const QString& accountSetFolder);

    QString filePath() const { return m_file.path(); }
    // One key of section currensys, with the given default.
    QString read(const QString& key, const QString& defaultValue) const;

    // Settlement: print the receipt and the payment note after a settlement (是否打印小票 is
    // "1"; default "0").
    bool printReceipt() const;
    // Settlement: open the cash drawer after a settlement (开钱箱 is "1"; default "0").
    bool openDrawer() const;
    // Sale screen when shown: send amounts to the customer display (顾客显示屏开启 is "1";
    // default "1", unlike the dialog's "0").
    bool displayEnabled() const;
    // Receipt heading and payment note texts (default empty each).
    QString receiptTitle1() const;   // 销售单标题1
    QString receiptTitle2() const;   // 销售单标题2
    QString receiptFooter1() const;  // 销售单脚注1, on the payment note
    QString companyName() const;     // 销售单脚注2, the receipt's first line
    // Cash drawer: the port the pulse goes to (打印机端口; default "LPT1", unlike the dialog's
    // empty default). An empty stored value stays empty.
    QString drawerPort() const;

    // Sale screen at creation: the scale-label layout. A stored position that is not a whole
    // number gives the reader's default 0, so the till opens and such a key marks no label.
    ScaleLabelSettings scaleLabel() const;

    // Settings dialog: every key as stored, with the dialog's defaults ("0" for the switches,
    // the width and the positions, "A" for the identifier, empty for the texts, the printer
    // type and the port).
    PosSettingsValues dialogValues() const;
    // The dialog's strict reading of one of the eight positions it shows in spinners; nullopt
    // when it is not a whole number, with `error` (when given) naming the key and the value,
    // e.g. "'abc' is not a valid integer value (posset.ini, 识别码1)".
    static std::optional<int> position(const QString& key, const QString& text,
                                       QString* error = nullptr);
    // Settings dialog, save: every key in the dialog's order, the four receipt texts as given,
    // every other value trimmed. The file is replaced whole in one step, so a save that fails
    // (false, `error` naming the file and the reason) leaves the file as it was.
    bool writeAll(const PosSettingsValues& values, QString* error = nullptr) const;

private:
    ProfileFile m_file;
};
