#include "platform/profilefile.h"

#include "platform/gbk.h"
#include "platform/inidocument.h"

namespace {

// A value never comes back longer than the 2048-byte buffer, less its terminating NUL, that
// the readers of these files have always used.
constexpr int kMaxValueBytes = 2047;

// The settings file keeps the form it has always had: GBK bytes and CRLF line ends.
IniDocument document() {
    return IniDocument(IniDocument::Encoding::Gbk, u";", "\r\n");
}

}  // namespace

ProfileFile::ProfileFile(QString path) : m_path(std::move(path)) {}

QString ProfileFile::read(const QString& section, const QString& key,
                          const QString& defaultValue) const {
    IniDocument ini = document();
    if (ini.load(m_path) != IniDocument::LoadResult::Loaded) {
        return defaultValue;
    }
    const std::optional<QString> value = ini.value(section, key);
    if (!value) {
        return defaultValue;
    }
    return gbk::leftBytes(*value, kMaxValueBytes);
}

bool ProfileFile::write(const QString& section, const QString& key, const QString& value) const {
    IniDocument ini = document();
    // An unreadable file is left alone rather than replaced by one holding this key only.
    if (ini.load(m_path) == IniDocument::LoadResult::Unreadable) {
        return false;
    }
    return ini.setValue(section, key, value) && ini.save(m_path);
}
