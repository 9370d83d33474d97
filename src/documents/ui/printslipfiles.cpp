#include "documents/ui/printslipfiles.h"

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
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <optional>

namespace {

// Lines are placed in printer dots, 36 apart and 3 from the top, as on the receipt printers
// the layout was made for. The job is printed at those printers' resolution, 203 dpi (8 dots a
// millimetre), whatever the printer at hand: 36 dots are then 4.5 mm, 12.8 points, for lines of
// 8 points (about 28 dots from ascent to descent), so they never overlap, and a laser printer or
// the PDF file shows the receipt as the roll does.
constexpr int kDotsPerInch = 203;
constexpr int kTopDots = 3;
constexpr int kLineDots = 36;
constexpr int kPrintPoints = 8;

// The print buffer is a word-wrapping box 481 pixels wide in the 12-pixel receipt font.
constexpr int kBufferWidthPixels = 481;
constexpr int kBufferFontPixels = 12;

// A PDF stands for the roll: 80 mm wide (wider when a line needs it), as long as the receipt.
constexpr double kRollWidthMm = 80;
constexpr double kPdfMarginMm = 3;
constexpr double kMmPerInch = 25.4;

QFont receiptFont() {
    QFont font;
    font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Micro Hei")});
    return font;
}

// Every line of a GBK text file, whatever its line ends; a final line end opens no new line.
std::optional<QStringList> fileLines(const QString& path) {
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

// One file line as the buffer box shows it: broken at a word boundary where there is one,
// anywhere else (between Chinese characters) where there is not.
QStringList wrapped(const QString& line, const QFont& bufferFont) {
    QTextLayout layout(line, bufferFont);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList rows;
    layout.beginLayout();
    for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine()) {
        row.setLineWidth(kBufferWidthPixels);
        rows << line.mid(row.textStart(), row.textLength());
    }
    layout.endLayout();
    return rows;
}

QStringList bufferLines(const QStringList& lines) {
    QFont font = receiptFont();
    font.setPixelSize(kBufferFontPixels);
    QStringList buffer;
    for (const QString& line : lines) {
        buffer << wrapped(line, font);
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

void fitPdfPage(QPrinter& printer, const QStringList& lines, const QFont& font) {
    const QFontMetricsF metrics(font, &printer);
    qreal widestDots = 0;
    for (const QString& line : lines) {
        widestDots = std::max(widestDots, metrics.horizontalAdvance(line));
    }
    const double mmPerDot = kMmPerInch / kDotsPerInch;
    const double width = std::max(kRollWidthMm, widestDots * mmPerDot + 2 * kPdfMarginMm);
    const qsizetype rows = std::max<qsizetype>(lines.size(), 1);
    const double length = (kTopDots + kLineDots * rows) * mmPerDot + 2 * kPdfMarginMm;
    printer.setPageSize(QPageSize(QSizeF(width, std::max(length, width)), QPageSize::Millimeter,
                                  QStringLiteral("receipt"), QPageSize::ExactMatch));
    printer.setPageMargins(QMarginsF(kPdfMarginMm, kPdfMarginMm, kPdfMarginMm, kPdfMarginMm),
                           QPageLayout::Millimeter);
}

bool paint(QPrinter& printer, const QStringList& lines, const QFont& font) {
    QPainter painter;
    if (!painter.begin(&printer)) {
        return false;
    }
    painter.setFont(font);
    // A line's position is the top of its characters; Qt places text by its base line.
    const int ascent = painter.fontMetrics().ascent();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        painter.drawText(QPoint(0, kTopDots + kLineDots * int(i) + ascent), lines.at(i));
    }
    return painter.end();
}

}  // namespace

bool PrintSlipFiles(const QString& firstFile, const QString& secondFile,
                    const StationSettings& station) {
    const auto first = fileLines(firstFile);
    const auto second = fileLines(secondFile);
    if (!first || !second) {
        return false;
    }
    const QStringList lines = bufferLines(*first + *second);

    QPrinter printer(QPrinter::HighResolution);
    if (!choosePrinter(printer, station.printer)) {
        return false;
    }
    printer.setResolution(kDotsPerInch);
    printer.setDocName(QStringLiteral("收银小票"));
    QFont font = receiptFont();
    font.setPointSize(kPrintPoints);
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        fitPdfPage(printer, lines, font);
    }
    return paint(printer, lines, font);
}
