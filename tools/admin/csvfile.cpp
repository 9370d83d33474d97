/*
 * Reads a CSV file into a header and records. The bytes are decoded as a whole, as UTF-8 when they
 * are valid UTF-8 and otherwise as GBK. A single pass over the characters then splits fields and
 * records with a small quoting state machine, noting the line each record starts on. read adds
 * opening the file and refuses a file that yields no header.
 */
#include "csvfile.h"

#include "platform/gbk.h"

#include <QFile>
#include <QStringDecoder>

namespace {

QString decode(const QByteArray& bytes, QString* encoding) {
    // Stateless: the decoder keeps nothing between calls, and any invalid sequence anywhere sends
    // the whole file to GBK. The byte-order mark is only removed on the UTF-8 path.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError()) {
        *encoding = QStringLiteral("UTF-8");
        if (text.startsWith(QChar(0xFEFF))) {
            text.remove(0, 1);
        }
        return text;
    }
    *encoding = QStringLiteral("GBK");
    return gbk::decode(bytes);
}

}  // namespace

CsvFile CsvFile::parse(const QByteArray& bytes) {
    CsvFile file;
    const QString text = decode(bytes, &file.encoding);
    CsvRecord record;
    QString field;
    bool quoted = false;
    // Anything between two line ends, a blank or a pair of quotes included, makes a record:
    // only a line with nothing on it is passed over.
    bool touched = false;
    int line = 1;
    record.line = 1;
    // The pending field is always appended, so "a,b," gives three fields, the last empty. The next
    // record starts on `line`, which the caller has already advanced.
    const auto endRecord = [&] {
        record.fields << field;
        field.clear();
        if (touched) {
            if (file.header.isEmpty() && file.records.isEmpty()) {
                file.header = record.fields;
            } else {
                file.records << record;
            }
        }
        record = CsvRecord{line, {}};
        touched = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A quote or a blank sets `touched`; only line-end characters outside quotes do not, which
        // is how empty lines are skipped.
        const bool lineEnd = !quoted && (c == u'\n' || c == u'\r');
        touched = touched || !lineEnd;
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                if (c == u'\n') {
                    ++line;
                }
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            record.fields << field;
            field.clear();
        } else if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            continue;
        } else if (c == u'\n' || c == u'\r') {
            ++line;
            endRecord();
        } else {
            field += c;
        }
    }
    // Closes a last record that has no line end after it; after a final newline `touched` is
    // false, so no empty record is added.
    if (touched) {
        endRecord();
    }
    return file;
}

std::optional<CsvFile> CsvFile::read(const QString& path, QString* error) {
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: cannot read: %2").arg(path, in.errorString());
        return std::nullopt;
    }
    CsvFile file = parse(in.readAll());
    // A file of only empty lines, or of no bytes, ends here.
    if (file.header.isEmpty()) {
        *error = QStringLiteral("%1: empty file, no header row").arg(path);
        return std::nullopt;
    }
    return file;
}
