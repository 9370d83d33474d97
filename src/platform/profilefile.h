#pragma once

#include <QString>

// INI profile file with the Windows rules: section and key names compared without case,
// values trimmed, a value wholly in matching quotes loses them, at most 2047 bytes returned,
// a key present with an empty value reads as empty (not as the default). Writing replaces the
// key's line or appends it at the end of its section, creating file and section when needed.
// File bytes are GBK.
class ProfileFile {
public:
    explicit ProfileFile(QString path);

    const QString& path() const { return m_path; }
    QString read(const QString& section, const QString& key, const QString& defaultValue) const;
    // False when the file cannot be written.
    bool write(const QString& section, const QString& key, const QString& value) const;

private:
    QString m_path;
};
