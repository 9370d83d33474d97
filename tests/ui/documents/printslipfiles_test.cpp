#include "ui/documents/printslipfiles.h"

#include "platform/gbk.h"
#include "platform/stationsettings.h"

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// 36 printer dots at 203 dpi, in PDF points.
constexpr double kLinePitchPoints = 36 * 72.0 / 203;

// One printed line as pdftotext finds it: the top of its words and their text.
struct PrintedLine {
    double top = 0;
    double left = 0;
    QString text;
};

// The PDF as the words pdftotext reads from it (with their boxes), grouped into lines.
struct PrintedPage {
    int pages = 0;
    QList<PrintedLine> lines;

    // Each line by its slot: 0 for the first line, n for the line n pitches below it.
    QMap<int, QString> bySlot() const {
        QMap<int, QString> slots;
        for (const PrintedLine& line : lines) {
            const double offset = (line.top - lines.first().top) / kLinePitchPoints;
            slots.insert(int(std::lround(offset)), line.text);
        }
        return slots;
    }
};

// What pdftotext -bbox says of the PDF: the page's size and every word's box, in points.
QString boxes(const QString& pdf) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    EXPECT_FALSE(tool.isEmpty()) << "pdftotext (poppler-utils) is needed to read receipts back";
    QProcess process;
    process.start(tool, {QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                         pdf, QStringLiteral("-")});
    EXPECT_TRUE(process.waitForFinished());
    return QString::fromUtf8(process.readAllStandardOutput());
}

struct PrintedWord {
    double left = 0;
    double top = 0;
    double right = 0;
    QString text;
};

QList<PrintedWord> readWords(const QString& html) {
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)"[^>]*>([^<]*)</word>)re"));
    QList<PrintedWord> words;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto match = it.next();
        words.append({match.captured(1).toDouble(), match.captured(2).toDouble(),
                      match.captured(3).toDouble(), match.captured(4)});
    }
    return words;
}

PrintedPage readPdf(const QString& pdf) {
    PrintedPage page;
    const QString html = boxes(pdf);
    page.pages = int(html.count(QStringLiteral("<page ")));
    static const QRegularExpression word(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>([^<]*)</word>)re"));
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto match = it.next();
        const double top = match.captured(2).toDouble();
        if (page.lines.isEmpty() || std::abs(page.lines.last().top - top) > 0.5) {
            page.lines.append({top, match.captured(1).toDouble(), match.captured(3)});
        } else {
            page.lines.last().text += QLatin1Char(' ') + match.captured(3);
        }
    }
    return page;
}

class PrintSlipFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        station.printer = pdf();
    }

    QString path(const QString& name) const { return dir.filePath(name); }
    QString pdf() const { return path(QStringLiteral("receipt.pdf")); }
    QString body() const { return path(QStringLiteral("output.txt")); }
    QString note() const { return path(QStringLiteral("output1.txt")); }

    void write(const QString& file, const QByteArray& bytes) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    void write(const QString& file, const QString& text) { write(file, gbk::encode(text)); }

    QTemporaryDir dir;
    StationSettings station;
};

TEST_F(PrintSlipFilesTest, BodyThenNoteOnOnePageLineByLine) {
    struct Case {
        const char* what;
        QString body;
        QString note;
        QMap<int, QString> slots;
    };
    const Case cases[] = {
        {"CR LF files",
         QStringLiteral("   演示商店\r\n-------------------------------\r\n"
                        "矿泉水          瓶  2.0 3.50  7.0\r\n"),
         QStringLiteral("收款： 30 找零：5\r\n \r\n谢谢惠顾\r\n \r\n"),
         {{0, QStringLiteral("演示商店")},
          {1, QStringLiteral("-------------------------------")},
          {2, QStringLiteral("矿泉水 瓶 2.0 3.50 7.0")},
          {3, QStringLiteral("收款： 30 找零：5")},
          {5, QStringLiteral("谢谢惠顾")}}},
        {"bare line feeds, no end after the last line",
         QStringLiteral("面包\n\n合计金额:  25"),
         QStringLiteral("收款： 25 找零：0"),
         {{0, QStringLiteral("面包")},
          {2, QStringLiteral("合计金额: 25")},
          {3, QStringLiteral("收款： 25 找零：0")}}},
        {"an empty receipt body",
         QString(),
         QStringLiteral("收款： 25 找零：0\r\n"),
         {{0, QStringLiteral("收款： 25 找零：0")}}},
    };
    for (const Case& c : cases) {
        write(body(), c.body);
        write(note(), c.note);
        ASSERT_TRUE(PrintSlipFiles(body(), note(), station)) << c.what;
        const PrintedPage page = readPdf(pdf());
        EXPECT_EQ(page.pages, 1) << c.what;
        EXPECT_EQ(page.bySlot(), c.slots) << c.what;
    }
}

// The sale's number is printed as a barcode picture a scanner reads (checked with a barcode
// reader of its own on the page drawn from the PDF), with the number beneath it, between the
// body and the payment note; the note moves down by the barcode's four lines.
TEST_F(PrintSlipFilesTest, TheDocumentNumberIsABarcodePictureWithItsTextBetweenBodyAndNote) {
    const QString number = QStringLiteral("POS20240105143025001");
    write(body(), QStringLiteral("   演示商店\r\n单号:240105143025001\r\n"));
    write(note(), QStringLiteral("收款： 30 找零：5\r\n"));
    ASSERT_TRUE(PrintSlipFiles(body(), note(), station, number));
    const PrintedPage page = readPdf(pdf());
    EXPECT_EQ(page.bySlot(), (QMap<int, QString>{{0, QStringLiteral("演示商店")},
                                                 {1, QStringLiteral("单号:240105143025001")},
                                                 {5, number},
                                                 {6, QStringLiteral("收款： 30 找零：5")}}));

    QProcess render;
    render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"),
                                              QStringLiteral("-gray"), pdf(), path("page")});
    ASSERT_TRUE(render.waitForFinished(30000));
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"),
               {QStringLiteral("--raw"), QStringLiteral("-q"), path("page-1.pgm")});
    ASSERT_TRUE(zbar.waitForFinished(30000)) << "zbarimg (package zbar-tools) did not run";
    EXPECT_EQ(QString::fromLatin1(zbar.readAllStandardOutput()).trimmed(), number);
}

// Lines go 36 dots apart at 203 dpi, 3 dots from the top of the printable area, all from its
// left edge; an 8-point line is lower than that pitch, so no two lines touch.
TEST_F(PrintSlipFilesTest, LinesStandApartFromTheLeftEdge) {
    write(body(), QStringLiteral("矿泉水\r\n面包\r\n"));
    write(note(), QStringLiteral("收款： 30 找零：5\r\n"));
    ASSERT_TRUE(PrintSlipFiles(body(), note(), station));
    const PrintedPage page = readPdf(pdf());
    ASSERT_EQ(page.bySlot().keys(), (QList<int>{0, 1, 2}));
    for (qsizetype i = 1; i < page.lines.size(); ++i) {
        EXPECT_NEAR(page.lines[i].top - page.lines[i - 1].top, kLinePitchPoints, 0.01);
        EXPECT_NEAR(page.lines[i].left, page.lines[0].left, 0.5);
    }
}

// The print buffer is a box of 481 pixels in the 12-pixel font: 40 Chinese characters, or as
// many whole words as fit.
TEST_F(PrintSlipFilesTest, LongLinesGoOnAtTheBufferWidth) {
    const QString chinese = QString(40, QChar(0x8c22)) + QString(10, QChar(0x60e0));
    const QString words = QStringLiteral(
        "thank you for shopping with us today and please come back again soon to see our new "
        "goods and the offers of the week");
    write(body(), chinese + QStringLiteral("\r\n"));
    write(note(), words + QStringLiteral("\r\n"));
    ASSERT_TRUE(PrintSlipFiles(body(), note(), station));
    const PrintedPage page = readPdf(pdf());
    ASSERT_GE(page.lines.size(), 4);
    EXPECT_EQ(page.lines[0].text, QString(40, QChar(0x8c22)));
    EXPECT_EQ(page.lines[1].text, QString(10, QChar(0x60e0)));
    QStringList wordRows;
    for (qsizetype i = 2; i < page.lines.size(); ++i) {
        wordRows << page.lines[i].text;
    }
    EXPECT_GT(wordRows.size(), 1);
    EXPECT_EQ(wordRows.join(QLatin1Char(' ')), words) << "no word is split";
    EXPECT_EQ(page.bySlot().lastKey(), page.lines.size() - 1) << "wrapped rows take slots";
}

// The receipt counts columns in GBK bytes, two for a Chinese character. Every column is 1.5 mm,
// so each word starts where its byte count puts it, and 32 columns are the 48 mm that 58 mm
// paper prints, in the middle of the 58 mm page.
TEST_F(PrintSlipFilesTest, ColumnsLineUpAndThirtyTwoFillFiftyEightMillimetrePaper) {
    const QStringList body = {
        QStringLiteral("商品名称    单位  数量 单价 金额"),
        QStringLiteral("矿泉水550ml 瓶    2.0  3.50  7.0"),
        QStringLiteral("12345678901234567890123456789012"),
        QStringLiteral("合计金额:  25    折扣:   0"),
    };
    write(this->body(), body.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    write(note(), QStringLiteral("收款： 30 找零：5\r\n"));
    ASSERT_TRUE(PrintSlipFiles(this->body(), note(), station));
    const QString html = boxes(pdf());
    const QList<PrintedWord> words = readWords(html);

    constexpr double kColumn = 1.5 * 72 / 25.4;
    const auto full = std::find_if(words.begin(), words.end(), [](const PrintedWord& w) {
        return w.text == QStringLiteral("12345678901234567890123456789012");
    });
    ASSERT_NE(full, words.end());
    EXPECT_NEAR(full->right - full->left, 32 * kColumn, 0.5);
    static const QRegularExpression pageWidth(QStringLiteral(R"re(<page width="([\d.]+)")re"));
    const double width = pageWidth.match(html).captured(1).toDouble();
    // The PDF gives its page in whole points.
    EXPECT_NEAR(width, 58 * 72 / 25.4, 1);
    EXPECT_NEAR(full->left, (width - 32 * kColumn) / 2, 1) << "the print is in the middle";

    for (const QString& line : body) {
        qsizetype from = 0;
        for (const QString& text : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const qsizetype at = line.indexOf(text, from);
            from = at + text.size();
            const int column = gbk::byteLength(line.left(at));
            const auto printed =
                std::find_if(words.begin(), words.end(), [&](const PrintedWord& w) {
                    return w.text == text &&
                           std::abs(w.left - (full->left + column * kColumn)) < 0.3;
                });
            EXPECT_NE(printed, words.end()) << text.toStdString() << " not at column " << column
                                            << " of: " << line.toStdString();
        }
    }
}

TEST_F(PrintSlipFilesTest, NothingIsPrintedWithoutBothFilesOrAPrinter) {
    struct Case {
        const char* what;
        bool body;
        bool note;
        QString printer;
    };
    const Case cases[] = {
        {"no receipt body", false, true, pdf()},
        {"no payment note", true, false, pdf()},
        {"a PDF in a folder that does not exist", true, true,
         path(QStringLiteral("gone/receipt.pdf"))},
        {"a printer that does not exist", true, true, QStringLiteral("NoSuchPrinter")},
    };
    for (const Case& c : cases) {
        QFile::remove(body());
        QFile::remove(note());
        if (c.body) {
            write(body(), QStringLiteral("面包\r\n"));
        }
        if (c.note) {
            write(note(), QStringLiteral("收款： 5 找零：0\r\n"));
        }
        station.printer = c.printer;
        EXPECT_FALSE(PrintSlipFiles(body(), note(), station)) << c.what;
        EXPECT_FALSE(QFile::exists(c.printer)) << c.what;
    }
}

}  // namespace
