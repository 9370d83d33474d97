#include "ui/documents/printslipfiles.h"

#include "devices/code128.h"
#include "devices/receiptbytes.h"
#include "platform/gbk.h"
#include "platform/stationsettings.h"

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QMarginsF>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace {

// Lines are placed in printer dots, 36 apart and 3 from the top, as on the receipt printers
// the layout was made for. The job is printed at those printers' resolution, 203 dpi (8 dots a
// millimetre), whatever the printer at hand, so a laser printer or the PDF file shows the receipt
// as the roll does.
constexpr int kDotsPerInch = 203;
constexpr int kTopDots = 3;
constexpr int kLineDots = 36;

// The receipt is laid out in 32 columns counted in GBK bytes: a Chinese character takes two.
// Every character is put on that grid: a column is 12 dots, so 32 columns are 384 dots, 48 mm,
// the printable width of 58 mm paper. Chinese characters are 24 dots to the em, two columns;
// the fixed-width font's Latin letters are wider than half of that (0.6 em), so they are drawn
// narrowed to one column. 24 dots from ascent to descent stay clear of the 36-dot line pitch.
constexpr int kColumnDots = 12;
constexpr int kFontDots = 24;
// A barcode takes the place of four lines: a gap and its bars in three, its text on the fourth.
constexpr int kBarcodeLines = 4;
constexpr int kBarcodeGapDots = 12;
constexpr int kPrintDots = 32 * kColumnDots;

// The print buffer is a word-wrapping box 481 pixels wide in a 12-pixel font of 6-pixel
// columns: 80 columns.
constexpr int kBufferColumns = 481 / 6;

// A PDF stands for the roll: 58 mm wide, the 48 mm of print in the middle (wider when a line
// needs it), as long as the receipt.
constexpr double kRollWidthMm = 58;
constexpr double kPdfMarginMm = 5;
constexpr double kMmPerInch = 25.4;

QFont receiptFont() {
    QFont font(QStringLiteral("WenQuanYi Micro Hei Mono"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    // Kerning or hinting would move characters off their columns.
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// One file line as the buffer box shows it: broken after the last blank that fits where there
// is one, anywhere else (between Chinese characters) where there is not. Blanks at a break stay
// at the end of the row they follow.
QStringList wrapped(QString rest) {
    QStringList rows;
    while (gbk::byteLength(rest) > kBufferColumns) {
        qsizetype cut = gbk::leftBytes(rest, kBufferColumns).size();
        if (rest.at(cut) != u' ') {
            const qsizetype blank = rest.left(cut).lastIndexOf(u' ');
            cut = blank > 0 ? blank + 1 : std::max<qsizetype>(cut, 1);
        }
        while (cut < rest.size() && rest.at(cut) == u' ') {
            ++cut;
        }
        rows << rest.left(cut);
        rest = rest.mid(cut);
    }
    if (!rest.isEmpty() || rows.isEmpty()) {
        rows << rest;
    }
    return rows;
}

QStringList bufferLines(const QStringList& lines) {
    QStringList buffer;
    for (const QString& line : lines) {
        buffer << wrapped(line);
    }
    return buffer;
}

// The printer the station names: a PDF file, a printer by name, or the default printer. False
// when there is no such printer (Qt then falls back to a PDF without a file).
bool choosePrinter(QPrinter& printer, const QString& setting) {
    if (setting.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(setting);
        return true;
    }
    if (!setting.isEmpty()) {
        if (QPrinterInfo::printerInfo(setting).isNull()) {
            return false;
        }
        printer.setPrinterName(setting);
    }
    return printer.outputFormat() == QPrinter::NativeFormat;
}

void fitPdfPage(QPrinter& printer, const QStringList& lines, int extraRows) {
    qreal widestDots = 0;
    for (const QString& line : lines) {
        widestDots = std::max<qreal>(widestDots, gbk::byteLength(line) * kColumnDots);
    }
    const double mmPerDot = kMmPerInch / kDotsPerInch;
    const double width = std::max(kRollWidthMm, widestDots * mmPerDot + 2 * kPdfMarginMm);
    const qsizetype rows = std::max<qsizetype>(lines.size() + extraRows, 1);
    const double length = (kTopDots + kLineDots * rows) * mmPerDot + 2 * kPdfMarginMm;
    printer.setPageSize(QPageSize(QSizeF(width, std::max(length, width)), QPageSize::Millimeter,
                                  QStringLiteral("receipt"), QPageSize::ExactMatch));
    printer.setPageMargins(QMarginsF(kPdfMarginMm, kPdfMarginMm, kPdfMarginMm, kPdfMarginMm),
                           QPageLayout::Millimeter);
}

// The receipt font for Chinese characters (two columns) and the same face narrowed so that a
// Latin letter, digit or sign takes one column.
struct ReceiptFonts {
    QFont wide;
    QFont narrow;
};

ReceiptFonts receiptFonts(QPrinter& printer) {
    ReceiptFonts fonts{receiptFont(), QFont()};
    fonts.wide.setPixelSize(kFontDots);
    fonts.narrow = fonts.wide;
    const qreal latin = QFontMetricsF(fonts.wide, &printer).horizontalAdvance(u'0');
    if (latin > kColumnDots) {
        fonts.narrow.setStretch(int(100 * kColumnDots / latin));
    }
    return fonts;
}

// Each character at the column its GBK bytes put it in.
void paintLine(QPainter& painter, int baseline, const QString& line, const ReceiptFonts& fonts) {
    int column = 0;
    for (const QChar c : line) {
        const QString character(c);
        const int columns = gbk::byteLength(character);
        if (c != u' ') {
            painter.setFont(columns == 2 ? fonts.wide : fonts.narrow);
            painter.drawText(QPoint(column * kColumnDots, baseline), character);
        }
        column += columns;
    }
}

// The barcode in the place of the lines from `row`: its bars, centred on the print, below a small
// gap, and the text centred on the last of those lines.
void paintBarcode(QPainter& painter, int row, const QString& text, const ReceiptFonts& fonts,
                  int ascent) {
    const int module = receiptbytes::moduleDots(text);
    const QVector<int> widths = code128::widths(text);
    int x = (kPrintDots - (code128::modules(text) - 2 * code128::kQuietModules) * module) / 2;
    const int top = kTopDots + kLineDots * row + kBarcodeGapDots;
    for (qsizetype i = 0; i < widths.size(); ++i) {
        if (i % 2 == 0) {
            painter.fillRect(QRect(x, top, widths.at(i) * module, receiptbytes::kBarcodeDots),
                             Qt::black);
        }
        x += widths.at(i) * module;
    }
    const QString centred = QString((32 - int(text.size())) / 2, u' ') + text;
    paintLine(painter, kTopDots + kLineDots * (row + kBarcodeLines - 1) + ascent, centred, fonts);
}

// The body's lines, the barcode in the place of kBarcodeLines lines, then the note's lines.
bool paint(QPrinter& printer, const QStringList& body, const QString& barcode,
           const QStringList& note) {
    const ReceiptFonts fonts = receiptFonts(printer);
    QPainter painter;
    if (!painter.begin(&printer)) {
        return false;
    }
    // A line's position is the top of its characters; Qt places text by its base line.
    painter.setFont(fonts.wide);
    const int ascent = painter.fontMetrics().ascent();
    int row = 0;
    for (const QString& line : body) {
        paintLine(painter, kTopDots + kLineDots * row++ + ascent, line, fonts);
    }
    if (!barcode.isEmpty()) {
        paintBarcode(painter, row, barcode, fonts, ascent);
        row += kBarcodeLines;
    }
    for (const QString& line : note) {
        paintLine(painter, kTopDots + kLineDots * row++ + ascent, line, fonts);
    }
    return painter.end();
}

// The body's lines, the barcode of `barcode` (none when it cannot be one), the note's lines, as
// one job `documentName` on the station's printer.
bool printSlip(const QStringList& bodyLines, const QString& barcode, const QStringList& noteLines,
               const StationSettings& station, const QString& documentName) {
    const QStringList body = bufferLines(bodyLines);
    const QStringList note = bufferLines(noteLines);
    const QString bars = code128::symbols(barcode).isEmpty() ? QString() : barcode;
    QPrinter printer(QPrinter::HighResolution);
    if (!choosePrinter(printer, station.printer)) {
        return false;
    }
    printer.setResolution(kDotsPerInch);
    printer.setDocName(documentName);
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        fitPdfPage(printer, body + note, bars.isEmpty() ? 0 : kBarcodeLines);
    }
    return paint(printer, body, bars, note);
}

}  // namespace

std::optional<QStringList> slipFileLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    QString text = gbk::decode(file.readAll());
    if (text.isEmpty()) {
        return QStringList();
    }
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n'))) {
        lines.removeLast();
    }
    return lines;
}

bool PrintSlipFiles(const QString& firstFile, const QString& secondFile,
                    const StationSettings& station, const QString& barcode) {
    const auto first = slipFileLines(firstFile);
    const auto second = slipFileLines(secondFile);
    if (!first || !second) {
        return false;
    }
    return printSlip(*first, barcode, *second, station, QStringLiteral("收银小票"));
}

bool PrintSlipLines(const QStringList& body, const QString& barcode, const QStringList& note,
                    const StationSettings& station, const QString& documentName) {
    return printSlip(body, barcode, note, station, documentName);
}

bool PrintSlipLines(const QStringList& slip, const StationSettings& station,
                    const QString& documentName) {
    return PrintSlipLines(slip, QString(), QStringList(), station, documentName);
}
