#pragma once

#include <QList>
#include <QString>

#include <utility>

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
    // Several keys of one section in one write: the file is replaced whole or not at all.
    // False when it cannot be written; `error` (when given) then names the file and says why.
    bool writeAll(const QString& section, const QList<std::pair<QString, QString>>& entries,
                  QString* error = nullptr) const;

private:
    QString m_path;
};
