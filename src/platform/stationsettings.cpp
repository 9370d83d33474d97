/*
 * Reads and writes the station settings as one INI section, "station", through IniDocument. One
 * table of key names and member pointers drives both load() and save(), so both handle the same
 * text keys in the same order; the port paths are added as LPT1..LPT4 and COM1..COM4. load()
 * starts from the defaults and replaces only the keys the file holds, and it writes the defaults
 * out when the file is missing.
 */
#include "platform/stationsettings.h"

#include "platform/eventlog.h"
#include "platform/inidocument.h"

#include <QFile>

#include <utility>
#include <vector>

namespace {

const QString kSection = QStringLiteral("station");

// Both ";" and "#" start comments, the text is UTF-8, and lines end with a bare line feed.
IniDocument document() {
    return IniDocument(IniDocument::Encoding::Utf8, u";#", "\n");
}

// Every key with the member that holds it, in the order the file lists them.
std::vector<std::pair<QString, QString StationSettings::*>> textKeys() {
    return {
        {QStringLiteral("ShortDateFormat"), &StationSettings::shortDateFormat},
        {QStringLiteral("CataloguePassword"), &StationSettings::cataloguePassword},
        {QStringLiteral("DatabaseUser"), &StationSettings::databaseUser},
        {QStringLiteral("DatabasePassword"), &StationSettings::databasePassword},
        {QStringLiteral("DatabaseClient"), &StationSettings::databaseClient},
        {QStringLiteral("Printer"), &StationSettings::printer},
        {QStringLiteral("ReceiptPrinter"), &StationSettings::receiptPrinter},
        {QStringLiteral("ReceiptPrinterBaud"), &StationSettings::receiptPrinterBaud},
        {QStringLiteral("DataFolder"), &StationSettings::dataFolder},
        {QStringLiteral("StationNumber"), &StationSettings::stationNumber},
    };
}

QString portKey(const char* kind, size_t index) {
    // Ports are numbered from 1: index 0 gives "LPT1", index 3 gives "COM4".
    return QLatin1String(kind) + QString::number(index + 1);
}

// The owner alone may read the passwords.
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

}  // namespace

QString StationSettings::filePath(const QString& programFolder) {
    const QString fromEnvironment = qEnvironmentVariable("FRONTDESK_STATION_INI");
    // A variable that is set but empty counts as unset.
    if (!fromEnvironment.isEmpty()) {
        return fromEnvironment;
    }
    return programFolder + QStringLiteral("station.ini");
}

StationSettings StationSettings::load(const QString& programFolder, QString* problem) {
    const QString path = filePath(programFolder);
    StationSettings settings;
    IniDocument ini = document();
    switch (ini.load(path)) {
        case IniDocument::LoadResult::Missing: {
            QString error;
            // The defaults are returned whether or not the file could be created; a failure
            // reaches only the event log, not `problem`.
            if (!settings.save(path, &error)) {
                eventlog::error(QStringLiteral("program"),
                                QStringLiteral("station settings: cannot create: %1").arg(error));
            }
            return settings;
        }
        case IniDocument::LoadResult::Unreadable:
            // Every setting falls back to its default: the maintainer must learn why.
            eventlog::error(QStringLiteral("program"),
                            QStringLiteral("station settings: cannot read %1 (not UTF-8 text, "
                                           "or not readable), using the defaults")
                                .arg(path));
            if (problem) {
                *problem = QStringLiteral(
                               "无法读取本机设置文件 %1（须为可读的 UTF-8 文本），"
                               "本次按默认设置运行。")
                               .arg(path);
            }
            return settings;
        case IniDocument::LoadResult::Loaded:
            break;
    }
    const auto read = [&ini](const QString& key, QString& member) {
        // A key the file lacks leaves the member at the default it already holds.
        if (std::optional<QString> value = ini.value(kSection, key)) {
            member = std::move(*value);
        }
    };
    for (const auto& [key, member] : textKeys()) {
        read(key, settings.*member);
    }
    for (size_t i = 0; i < settings.lpt.size(); ++i) {
        read(portKey("LPT", i), settings.lpt[i]);
        read(portKey("COM", i), settings.com[i]);
    }
    return settings;
}

bool StationSettings::save(const QString& path, QString* error) const {
    IniDocument ini = document();
    // Loading first keeps the keys and sections the file already has; an unreadable file is
    // refused rather than overwritten.
    if (ini.load(path) == IniDocument::LoadResult::Unreadable) {
        if (error) {
            *error = QStringLiteral("Unable to write to %1: the file cannot be read").arg(path);
        }
        return false;
    }
    bool ok = true;
    const auto write = [&ini, &ok](const QString& key, const QString& value) {
        // Every key is still set after one fails, and `ok` remembers the failure; the file is then
        // not saved at all.
        ok = ini.setValue(kSection, key, IniDocument::quotedIfNeeded(value)) && ok;
    };
    for (const auto& [key, member] : textKeys()) {
        write(key, this->*member);
    }
    for (size_t i = 0; i < lpt.size(); ++i) {
        write(portKey("LPT", i), lpt[i]);
    }
    for (size_t i = 0; i < com.size(); ++i) {
        write(portKey("COM", i), com[i]);
    }
    // This reason stands when `ok` is false, because the short-circuit then skips ini.save(),
    // which never gets to set it.
    QString reason = QStringLiteral("a value cannot be held on one line");
    if (ok && ini.save(path, kOwnerOnly, &reason)) {
        return true;
    }
    if (error) {
        *error = QStringLiteral("Unable to write to %1: %2").arg(path, reason);
    }
    return false;
}

QString StationSettings::devicePath(const QString& portName) const {
    // ASCII only: no other letter may turn into one of these names by changing case.
    const QByteArray name = portName.trimmed().toLatin1().toUpper();
    if (name.size() != 4 || name.at(3) < '1' || name.at(3) > '4') {
        return QString();
    }
    // The last character, '1' to '4', gives index 0 to 3, inside both four-element arrays: "COM2"
    // gives com[1].
    const size_t index = size_t(name.at(3) - '1');
    if (name.startsWith("LPT")) {
        return lpt[index];
    }
    if (name.startsWith("COM")) {
        return com[index];
    }
    return QString();
}

std::optional<int> StationSettings::station() const {
    bool ok = false;
    // Surrounding blanks are ignored; text that is not a whole number, or a number outside 1..99
    // such as "0" or "100", gives nullopt.
    const int number = stationNumber.trimmed().toInt(&ok);
    return ok && number >= 1 && number <= 99 ? std::optional(number) : std::nullopt;
}
