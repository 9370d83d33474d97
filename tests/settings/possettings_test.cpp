/*
 * Exercises PosSettings against a posset.ini in a temporary account-set folder. The fixture writes
 * the file in GBK with CRLF line ends, and the tests read it back through the typed readers,
 * dialogValues and read, and check what writeAll puts on disk. Readers take values only from the
 * [currensys] section, trim them, drop one matched pair of enclosing quotes, and use each reader's
 * own default when a key is absent. Every reader opens the file again on each call. writeAll
 * either rewrites the file in GBK or, on failure, leaves it byte for byte as it was.
 */
#include "settings/possettings.h"

#include "platform/gbk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each test gets its own empty temporary directory, removed with the fixture, so no test sees
// another test's posset.ini.
class PosSettingsTest : public ::testing::Test {
protected:
    // The trailing slash matters because filePath is expected to be exactly this folder text
    // followed by the file name.
    QString folder() const { return dir.path() + QStringLiteral("/"); }
    QString file() const { return folder() + QStringLiteral("posset.ini"); }

    // Writes the file as the back office would: GBK bytes, Windows line ends.
    void writeFile(const QString& text) {
        // Truncate so a later writeFile in the same test replaces the whole file instead of
        // leaving an older, longer tail behind, which the loop in the position test relies on.
        QFile out(file());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QString crlf = text;
        // Callers pass text with bare \n line ends, and each one becomes \r\n, matching the line
        // ends the back office writes.
        crlf.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        out.write(gbk::encode(crlf));
    }
    // An unreadable or missing file yields an empty string, so it compares equal to an empty file.
    QString fileText() const {
        QFile in(file());
        return in.open(QIODevice::ReadOnly) ? gbk::decode(in.readAll()) : QString();
    }

    QTemporaryDir dir;
};

TEST_F(PosSettingsTest, FileLiesInTheAccountSetFolder) {
    EXPECT_EQ(PosSettings(folder()).filePath(), file());
}

TEST_F(PosSettingsTest, WithoutAFileEveryReaderUsesItsDefault) {
    const PosSettings settings(folder());
    EXPECT_FALSE(settings.printReceipt());
    EXPECT_FALSE(settings.openDrawer());
    EXPECT_TRUE(settings.displayEnabled());  // the sale screen drives the display by default
    EXPECT_EQ(settings.receiptTitle1(), QString());
    EXPECT_EQ(settings.receiptTitle2(), QString());
    EXPECT_EQ(settings.receiptFooter1(), QString());
    EXPECT_EQ(settings.companyName(), QString());
    // The drawer port is the only text reader with a non-empty default; the dialog's printerPort
    // default is empty instead.
    EXPECT_EQ(settings.drawerPort(), QStringLiteral("LPT1"));

    // The scale label defaults are off, prefix A and zero for every position, whether the file or
    // only the key is missing.
    const ScaleLabelSettings scale = settings.scaleLabel();
    EXPECT_FALSE(scale.enabled);
    EXPECT_EQ(scale.prefix, QStringLiteral("A"));
    for (int value : {scale.prefixStart, scale.prefixLength, scale.codeFrom, scale.codeTo,
                      scale.amountFrom, scale.amountTo, scale.priceFrom, scale.priceTo}) {
        EXPECT_EQ(value, 0);
    }
    EXPECT_FALSE(QFile::exists(file()));  // reading creates nothing
}

TEST_F(PosSettingsTest, WithoutAFileTheDialogShowsItsOwnDefaults) {
    // dialogValues returns the stored texts unparsed, so its defaults are strings, and two of them
    // differ from the typed readers: the display switch is "0" and the port is empty.
    const PosSettingsValues v = PosSettings(folder()).dialogValues();
    EXPECT_EQ(v.printReceipt, QStringLiteral("0"));
    EXPECT_EQ(v.displayEnabled, QStringLiteral("0"));  // unlike the sale screen's "1"
    EXPECT_EQ(v.openDrawer, QStringLiteral("0"));
    EXPECT_EQ(v.blankLinesForStamp, QStringLiteral("0"));
    EXPECT_EQ(v.receiptWidth, QStringLiteral("0"));
    EXPECT_EQ(v.title1, QString());
    EXPECT_EQ(v.title2, QString());
    EXPECT_EQ(v.footer1, QString());
    EXPECT_EQ(v.footer2, QString());
    EXPECT_EQ(v.printerType, QString());
    EXPECT_EQ(v.printerPort, QString());  // unlike the drawer's "LPT1"
    for (const QString& position : {v.codeFrom, v.codeTo, v.amountFrom, v.amountTo, v.priceFrom,
                                    v.priceTo, v.prefixStart, v.prefixLength}) {
        EXPECT_EQ(position, QStringLiteral("0"));
    }
    EXPECT_EQ(v.prefixText, QStringLiteral("A"));
    EXPECT_EQ(v.scaleEnabled, QStringLiteral("0"));
}

TEST_F(PosSettingsTest, StoredValuesAreRead) {
    // Key mapping shown here: the second footer key feeds companyName, the printer port key feeds
    // drawerPort, and the code-mark character key feeds the scale prefix.
    writeFile(
        QStringLiteral("[currensys]\n"
                       "是否打印小票=1\n开钱箱=1\n顾客显示屏开启=0\n"
                       "销售单标题1=欢迎光临\n销售单标题2=谢谢惠顾\n"
                       "销售单脚注1=请保留小票\n销售单脚注2=演示商店\n"
                       "打印机类型=0\n打印机端口=COM2\n"
                       "识别码1=1\n识别码2=2\n识别码字符=28\n"
                       "电子秤条码1=3\n电子秤条码2=7\n电子总金额1=8\n电子总金额2=12\n"
                       "电子单价1=13\n电子单价2=17\n启用电子秤功能=1\n"));
    const PosSettings settings(folder());
    EXPECT_TRUE(settings.printReceipt());
    EXPECT_TRUE(settings.openDrawer());
    EXPECT_FALSE(settings.displayEnabled());
    EXPECT_EQ(settings.receiptTitle1(), QStringLiteral("欢迎光临"));
    EXPECT_EQ(settings.receiptTitle2(), QStringLiteral("谢谢惠顾"));
    EXPECT_EQ(settings.receiptFooter1(), QStringLiteral("请保留小票"));
    EXPECT_EQ(settings.companyName(), QStringLiteral("演示商店"));
    EXPECT_EQ(settings.drawerPort(), QStringLiteral("COM2"));

    const ScaleLabelSettings scale = settings.scaleLabel();
    EXPECT_TRUE(scale.enabled);
    // prefixStart and prefixLength come from the two numbered code-mark keys, 1 and 2 in this
    // file.
    EXPECT_EQ(scale.prefixStart, 1);
    EXPECT_EQ(scale.prefixLength, 2);
    EXPECT_EQ(scale.prefix, QStringLiteral("28"));
    EXPECT_EQ(scale.codeFrom, 3);
    EXPECT_EQ(scale.codeTo, 7);
    EXPECT_EQ(scale.amountFrom, 8);
    EXPECT_EQ(scale.amountTo, 12);
    EXPECT_EQ(scale.priceFrom, 13);
    EXPECT_EQ(scale.priceTo, 17);
}

TEST_F(PosSettingsTest, OnlyExactlyOneSwitchesOn) {
    // A yes written in another form, true, 11 and an empty value all read as off, because the
    // switch readers compare the text with exactly 1.
    writeFile(
        QStringLiteral("[currensys]\n是否打印小票=是\n开钱箱=true\n顾客显示屏开启=11\n"
                       "启用电子秤功能=\n"));
    const PosSettings settings(folder());
    EXPECT_FALSE(settings.printReceipt());
    EXPECT_FALSE(settings.openDrawer());
    EXPECT_FALSE(settings.displayEnabled());
    const ScaleLabelSettings scale = settings.scaleLabel();
    EXPECT_FALSE(scale.enabled);
    // The dialog sees the stored text and decides itself (it ticks the box unless "0").
    EXPECT_EQ(settings.dialogValues().scaleEnabled, QString());
}

// A key that is present but empty is not treated as absent: drawerPort gives empty instead of
// LPT1, the display goes off instead of its default on, and the prefix is empty instead of A.
TEST_F(PosSettingsTest, KeyPresentWithEmptyValueReadsEmptyNotTheDefault) {
    writeFile(QStringLiteral("[currensys]\n打印机端口=\n顾客显示屏开启=\n识别码字符=\n"));
    const PosSettings settings(folder());
    EXPECT_EQ(settings.drawerPort(), QString());
    EXPECT_FALSE(settings.displayEnabled());
    EXPECT_EQ(settings.dialogValues().displayEnabled, QString());
    EXPECT_EQ(settings.dialogValues().prefixText, QString());
    const ScaleLabelSettings scale = settings.scaleLabel();
    EXPECT_EQ(scale.prefix, QString());
}

TEST_F(PosSettingsTest, SpacesAroundAValueAndEnclosingQuotesAreDropped) {
    // Trace: a space before = still matches the key, the first title loses its outer spaces, a
    // double-quoted value keeps the spaces inside the quotes, single quotes are dropped too, and
    // an opening quote with no partner stays as text.
    writeFile(
        QStringLiteral("[currensys]\n"
                       "销售单标题1 =   欢迎光临   \n"
                       "销售单标题2=\"  谢谢惠顾  \"\n"
                       "销售单脚注1='单引号'\n"
                       "销售单脚注2=\"未配对\n"
                       "打印机端口=  LPT2 \n"
                       "识别码1=  12  \n"));
    const PosSettings settings(folder());
    EXPECT_EQ(settings.receiptTitle1(), QStringLiteral("欢迎光临"));
    EXPECT_EQ(settings.receiptTitle2(), QStringLiteral("  谢谢惠顾  "));
    EXPECT_EQ(settings.receiptFooter1(), QStringLiteral("单引号"));
    EXPECT_EQ(settings.companyName(), QStringLiteral("\"未配对"));
    EXPECT_EQ(settings.drawerPort(), QStringLiteral("LPT2"));
    const ScaleLabelSettings scale = settings.scaleLabel();
    EXPECT_EQ(scale.prefixStart, 12);
}

TEST_F(PosSettingsTest, OtherSectionsAreNotRead) {
    // The same keys under another section name are ignored, so each reader falls back to its
    // default.
    writeFile(QStringLiteral("[other]\n打印机端口=COM3\n是否打印小票=1\n"));
    const PosSettings settings(folder());
    EXPECT_EQ(settings.drawerPort(), QStringLiteral("LPT1"));
    EXPECT_FALSE(settings.printReceipt());
}

TEST_F(PosSettingsTest, APositionThatIsNoWholeNumberReadsAsZero) {
    // This array and the values array below must list the eight positions in the same order, or
    // the index comparison checks the wrong field.
    const QString keys[] = {posset::kCodeFrom,    posset::kCodeTo,      posset::kAmountFrom,
                            posset::kAmountTo,    posset::kPriceFrom,   posset::kPriceTo,
                            posset::kPrefixStart, posset::kPrefixLength};
    for (const QString& key : keys) {
        // The bad texts are a decimal, a number with trailing letters, an empty value and a number
        // too large for an int; each must read as 0.
        for (const QString& bad : {QStringLiteral("1.5"), QStringLiteral("3a"), QString(),
                                   QStringLiteral("99999999999")}) {
            // Every other key holds 7, so only the bad one may read as 0.
            QString text = QStringLiteral("[currensys]\n");
            // The whole file is rebuilt each round so that only the key under test holds the bad
            // text and every other key holds 7.
            for (const QString& other : keys) {
                text += other + QLatin1Char('=') + (other == key ? bad : QStringLiteral("7")) +
                        QLatin1Char('\n');
            }
            writeFile(text);
            const ScaleLabelSettings scale = PosSettings(folder()).scaleLabel();
            const int values[] = {scale.codeFrom,    scale.codeTo,      scale.amountFrom,
                                  scale.amountTo,    scale.priceFrom,   scale.priceTo,
                                  scale.prefixStart, scale.prefixLength};
            for (size_t i = 0; i < std::size(keys); ++i) {
                EXPECT_EQ(values[i], keys[i] == key ? 0 : 7)
                    << key.toStdString() << "=" << bad.toStdString() << " read "
                    << keys[i].toStdString();
            }
        }
    }
}

TEST_F(PosSettingsTest, SignedWholeNumbersAreIntegers) {
    // An explicit minus or plus sign still parses as a whole number; no range check turns -1 into
    // 0.
    writeFile(QStringLiteral("[currensys]\n电子单价1=-1\n电子单价2=+5\n"));
    const ScaleLabelSettings scale = PosSettings(folder()).scaleLabel();
    EXPECT_EQ(scale.priceFrom, -1);
    EXPECT_EQ(scale.priceTo, 5);
}

TEST_F(PosSettingsTest, PositionReadsOneDialogBox) {
    // position parses one dialog text box on its own. On failure it returns an empty result and
    // fills error with text naming the key, so the dialog can say which box is wrong.
    EXPECT_EQ(PosSettings::position(posset::kCodeFrom, QStringLiteral("7")), 7);
    QString error;
    EXPECT_FALSE(PosSettings::position(posset::kCodeTo, QStringLiteral("七"), &error));
    EXPECT_TRUE(error.contains(posset::kCodeTo)) << error.toStdString();
}

TEST_F(PosSettingsTest, ReadersSeeTheFileAsItIsWhenCalled) {
    // The object is built before the file exists and queried after it is written, so a reader that
    // kept the first result would still return false.
    const PosSettings settings(folder());
    EXPECT_FALSE(settings.openDrawer());
    writeFile(QStringLiteral("[currensys]\n开钱箱=1\n"));
    EXPECT_TRUE(settings.openDrawer());
}

// Sample dialog values with deliberate spaces: the title keeps them when written, while the port
// and the scale fields are written trimmed, as the next test shows.
PosSettingsValues sampleValues() {
    PosSettingsValues v;
    v.printReceipt = QStringLiteral("1");
    v.displayEnabled = QStringLiteral("0");
    v.openDrawer = QStringLiteral("1");
    v.blankLinesForStamp = QStringLiteral("0");
    v.receiptWidth = QStringLiteral("76");
    v.title1 = QStringLiteral("  欢迎光临 ");
    v.title2 = QStringLiteral("谢谢惠顾");
    v.footer1 = QStringLiteral("请保留小票");
    v.footer2 = QStringLiteral("演示商店");
    v.printerType = QStringLiteral("0");
    v.printerPort = QStringLiteral(" COM2 ");
    v.codeFrom = QStringLiteral("3");
    v.codeTo = QStringLiteral("5");
    v.amountFrom = QStringLiteral("6");
    v.amountTo = QStringLiteral("8");
    v.priceFrom = QStringLiteral("0");
    v.priceTo = QStringLiteral("0");
    v.prefixStart = QStringLiteral(" 1");
    v.prefixLength = QStringLiteral("2 ");
    v.prefixText = QStringLiteral(" 28 ");
    v.scaleEnabled = QStringLiteral("1");
    return v;
}

TEST_F(PosSettingsTest, WriteAllWritesEveryKeyInTheDialogsOrder) {
    const PosSettings settings(folder());
    QString error;
    ASSERT_TRUE(settings.writeAll(sampleValues(), &error)) << error.toStdString();
    // The file is written with CRLF, and removing every \r lets the expected text use \n. Title 1
    // keeps its spaces, while port, prefix start, length and text lose theirs.
    EXPECT_EQ(fileText().remove(QLatin1Char('\r')).toStdString(),
              "[currensys]\n"
              "销售单标题1=  欢迎光临 \n"
              "销售单标题2=谢谢惠顾\n"
              "销售单脚注1=请保留小票\n"
              "销售单脚注2=演示商店\n"
              "是否打印小票=1\n"
              "顾客显示屏开启=0\n"
              "开钱箱=1\n"
              "留空白行盖发票章=0\n"
              "小票宽度=76\n"
              "打印机类型=0\n"
              "打印机端口=COM2\n"
              "电子秤条码1=3\n"
              "电子秤条码2=5\n"
              "电子总金额1=6\n"
              "电子总金额2=8\n"
              "电子单价1=0\n"
              "电子单价2=0\n"
              "识别码1=1\n"
              "识别码2=2\n"
              "识别码字符=28\n"
              "启用电子秤功能=1\n");
}

TEST_F(PosSettingsTest, WrittenValuesReadBack) {
    const PosSettings settings(folder());
    ASSERT_TRUE(settings.writeAll(sampleValues()));
    const PosSettingsValues v = settings.dialogValues();
    EXPECT_EQ(v.title1, QStringLiteral("欢迎光临"));  // the reader trims what the box held
    EXPECT_EQ(v.printerType, QStringLiteral("0"));
    // The port was written trimmed, so both the dialog text and drawerPort give COM2.
    EXPECT_EQ(v.printerPort, QStringLiteral("COM2"));
    EXPECT_EQ(v.receiptWidth, QStringLiteral("76"));
    EXPECT_EQ(v.prefixText, QStringLiteral("28"));
    EXPECT_EQ(settings.drawerPort(), QStringLiteral("COM2"));
    EXPECT_TRUE(settings.printReceipt());
    EXPECT_FALSE(settings.displayEnabled());
    const ScaleLabelSettings scale = settings.scaleLabel();
    EXPECT_TRUE(scale.enabled);
    EXPECT_EQ(scale.prefixStart, 1);
    EXPECT_EQ(scale.prefixLength, 2);
    EXPECT_EQ(scale.codeTo, 5);
}

TEST_F(PosSettingsTest, WriteAllReplacesKeysAndKeepsTheRest) {
    // A leading comment line, another section and an unknown key inside [currensys] must all
    // survive; only the keys writeAll knows are replaced.
    writeFile(
        QStringLiteral("; back office notes\n[other]\nx=1\n[currensys]\n打印机端口=LPT3\n"
                       "自定义=保留\n"));
    PosSettingsValues v = sampleValues();
    v.printerType = QStringLiteral("1");
    v.printerPort = QStringLiteral("LPT1");
    ASSERT_TRUE(PosSettings(folder()).writeAll(v));
    const QString text = fileText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("; back office notes\r\n[other]\r\nx=1\r\n")))
        << text.toStdString();
    // Exactly one port key is left after writing: the old LPT3 line is replaced, not followed by a
    // second entry.
    EXPECT_EQ(text.count(QStringLiteral("打印机端口=")), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("打印机端口=LPT1\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("自定义=保留\r\n")));
    // read is the general accessor taking a key and a default, used here for a key no typed reader
    // covers.
    EXPECT_EQ(PosSettings(folder()).read(QStringLiteral("自定义"), QString()),
              QStringLiteral("保留"));
}

TEST_F(PosSettingsTest, FileIsWrittenInGbk) {
    ASSERT_TRUE(PosSettings(folder()).writeAll(sampleValues()));
    QFile in(file());
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    EXPECT_TRUE(bytes.contains(gbk::encode(QStringLiteral("销售单脚注2=演示商店"))));
    // The UTF-8 bytes of the shop name must be absent, which shows the text was not also stored in
    // UTF-8.
    EXPECT_FALSE(bytes.contains(QStringLiteral("演示商店").toUtf8()));
}

TEST_F(PosSettingsTest, AFailedWriteLeavesTheFileAsItWas) {
    writeFile(QStringLiteral("[currensys]\n打印机端口=LPT3\n"));
    PosSettingsValues v = sampleValues();
    v.footer1 = QStringLiteral("两行\n脚注");  // a line cannot hold it, and it comes third
    QString error;
    // The two titles come before footer 1 in the write order and are valid, yet the file must stay
    // untouched, so writeAll rejects everything before replacing the file.
    EXPECT_FALSE(PosSettings(folder()).writeAll(v, &error));
    EXPECT_TRUE(error.contains(file())) << error.toStdString();
    // The CRLF text from writeFile is still there, which proves the original bytes were kept.
    EXPECT_EQ(fileText(), QStringLiteral("[currensys]\r\n打印机端口=LPT3\r\n"));
}

TEST_F(PosSettingsTest, WriteToAMissingFolderFailsNamingTheFile) {
    // The folder does not exist; writeAll must fail without creating it.
    const PosSettings settings(folder() + QStringLiteral("missing/"));
    QString error;
    EXPECT_FALSE(settings.writeAll(sampleValues(), &error));
    EXPECT_TRUE(error.contains(settings.filePath())) << error.toStdString();
    EXPECT_FALSE(QDir(folder() + QStringLiteral("missing")).exists());
}

}  // namespace
