#include "platform/profilefile.h"

#include "platform/eventlog.h"
#include "platform/gbk.h"
#include "platform/inidocument.h"

#include <QSet>

namespace {

// A value never comes back longer than the 2048-byte buffer, less its terminating NUL, that
// the readers of these files have always used.
constexpr int kMaxValueBytes = 2047;

// The settings file keeps the form it has always had: GBK bytes and CRLF line ends.
IniDocument document() {
    return IniDocument(IniDocument::Encoding::Gbk, u";", "\r\n");
}

// Every key of a file that cannot be read falls back to its reader's default: the maintainer
// learns why from the log, once a run for each file rather than at every key.
void reportUnreadable(const QString& path) {
    static QSet<QString> reported;
    if (reported.contains(path)) {
        return;
    }
    reported.insert(path);
    eventlog::error(QStringLiteral("program"),
                    QStringLiteral("settings file %1 cannot be read (not GBK text, or not "
                                   "readable): its keys read as their defaults")
                        .arg(path));
}

}  // namespace

ProfileFile::ProfileFile(QString path) : m_path(std::move(path)) {}

QString ProfileFile::read(const QString& section, const QString& key,
                          const QString& defaultValue) const {
    IniDocument ini = document();
    const IniDocument::LoadResult loaded = ini.load(m_path);
    if (loaded == IniDocument::LoadResult::Unreadable) {
        reportUnreadable(m_path);
    }
    if (loaded != IniDocument::LoadResult::Loaded) {
        return defaultValue;
    }
    const std::optional<QString> value = ini.value(section, key);
    if (!value) {
        return defaultValue;
    }
    return gbk::leftBytes(*value, kMaxValueBytes);
}

bool ProfileFile::write(const QString& section, const QString& key, const QString& value) const {
    return writeAll(section, {{key, value}});
}

bool ProfileFile::writeAll(const QString& section,
                           const QList<std::pair<QString, QString>>& entries,
                           QString* error) const {
    const auto fail = [this, error](const QString& reason) {
        if (error) {
            *error = QStringLiteral("Unable to write to %1: %2").arg(m_path, reason);
        }
        return false;
    };
    IniDocument ini = document();
    // An unreadable file is left alone rather than replaced by one holding these keys only.
    if (ini.load(m_path) == IniDocument::LoadResult::Unreadable) {
        return fail(QStringLiteral("the file cannot be read"));
    }
    for (const auto& [key, value] : entries) {
        if (!ini.setValue(section, key, value)) {
            return fail(QStringLiteral("%1 cannot hold this value").arg(key));
        }
    }
    QString reason;
    return ini.save(m_path, QFileDevice::Permissions(), &reason) || fail(reason);
}
