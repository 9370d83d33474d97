#pragma once

#include <QString>

#include <array>
#include <optional>

// Program-level settings of this workstation (not of an account set): the things Windows
// would have supplied (short-date form, port devices, printer) and the secrets that must not
// be built into the program. One INI file in the program folder, `station.ini`, or the file
// named by $FRONTDESK_STATION_INI. Created with its defaults, readable by its owner only.
struct StationSettings {
    QString shortDateFormat = QStringLiteral("yyyy-MM-dd");
    QString cataloguePassword = QStringLiteral("QWxe5276");
    QString databaseUser = QStringLiteral("kvmtro");
    QString databasePassword = QStringLiteral("kvmtro");
    // How a till whose data source names a PostgreSQL driver reaches the server the data
    // source names: "libpq" (Qt's own driver) or "odbc" (the data source's ODBC driver).
    QString databaseClient = QStringLiteral("libpq");
    // Device paths standing in for LPT1..LPT4 and COM1..COM4.
    std::array<QString, 4> lpt{"/dev/lp0", "/dev/lp1", "/dev/lp2", "/dev/lp3"};
    std::array<QString, 4> com{"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"};
    // Empty: the default printer. A name ending in ".pdf": print into that file.
    QString printer;
    // A receipt printer fed directly, instead of `printer`: a device path (/dev/usb/lp0,
    // /dev/lp0, /dev/ttyUSB0) or a network printer's IP address, "host" or "host:port" (raw
    // TCP, port 9100). Empty: receipts go to `printer`.
    QString receiptPrinter;
    // The line speed of a receipt printer on a serial line.
    QString receiptPrinterBaud = QStringLiteral("9600");
    // An installed till only: another folder for the catalogue, the account sets, the station
    // settings and the log than the user's data folder. Read from the user's data folder.
    QString dataFolder;
    // A till on a server: its station number, 1 to 99, unique among the tills of the database.
    // It is part of every document number and code the till makes, so that tills never make
    // the same one, online or offline. Empty until the till has been given one.
    QString stationNumber;

    // The file in use: $FRONTDESK_STATION_INI, else programFolder + "station.ini".
    static QString filePath(const QString& programFolder);
    // Reads the file; a missing file is created with the defaults (mode 0600). A file that
    // cannot be read gives the defaults, an entry in the event log and, in `problem` (when
    // given), a sentence for the maintainer naming the file.
    static StationSettings load(const QString& programFolder, QString* problem = nullptr);
    // Replaces the file whole, keeping keys it does not know; `error` (when given) says why not.
    bool save(const QString& path, QString* error = nullptr) const;

    // The station number when it is one (1..99).
    std::optional<int> station() const;

    // "LPT1" -> lpt[0], "com2" -> com[1]; any other name gives an empty path.
    QString devicePath(const QString& portName) const;

    bool operator==(const StationSettings&) const = default;
};
