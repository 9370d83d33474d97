#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One record of a CSV file and the line it starts on (1 is the header).
struct CsvRecord {
    int line = 0;
    QStringList fields;
};

// A CSV file as shops' spreadsheets save it: comma-separated, fields in double quotes where
// they hold commas, quotes ("" inside) or line breaks, CR LF or LF line ends. UTF-8 (with or
// without a byte-order mark) or GBK: a file that is not valid UTF-8 is read as GBK. Empty lines
// are passed over; a line with blanks or quotes on it is a record of its own. The first record
// is the header.
struct CsvFile {
    QString encoding;  // "UTF-8" or "GBK"
    QStringList header;
    QList<CsvRecord> records;

    // nullopt with `error` naming the file when it cannot be read or has no header.
    static std::optional<CsvFile> read(const QString& path, QString* error);
    static CsvFile parse(const QByteArray& bytes);
};
