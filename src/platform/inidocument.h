#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

// An INI file held as its lines, so that a change rewrites one line and leaves every other
// byte as it was. Lines end in CRLF, LF or a lone CR; a file that is not text of one-byte
// units (UTF-16, a binary file) is unreadable. Names of sections and keys compare without ASCII
// case and without the blanks around them; a value is trimmed and loses quotes that wholly enclose
// it; the first section of a name and the first key of a name in it are the ones read and written.
class IniDocument {
public:
    enum class Encoding { Gbk, Utf8 };
    enum class LoadResult { Loaded, Missing, Unreadable };

    // `lineEnd` ends the lines this document adds; lines read keep their own.
    IniDocument(Encoding encoding, QStringView commentMarks, QByteArrayView lineEnd);

    LoadResult load(const QString& path);
    void setBytes(const QByteArray& bytes);
    QByteArray bytes() const;

    // nullopt when the section or the key is not there; a key with nothing after "=" is "".
    std::optional<QString> value(QStringView section, QStringView key) const;
    // Replaces the key's line, or adds "key=value" after the last key of the section (creating
    // the section at the end when needed). False, and nothing changed, for a name or value
    // that a line cannot hold (empty name, line break, "=" in a key, "]" in a section).
    bool setValue(QStringView section, QStringView key, QStringView value);
    // Written atomically: a new file replaces the old in one step, so the old one stays whole
    // if anything fails. The file gets `permissions` when given (a file that holds passwords,
    // made its owner's alone at every write, whatever mode it had); otherwise an existing file
    // keeps its own. An existing file that nobody may write is read-only and is not replaced,
    // also for a user whom permissions do not bind. On failure `error` (when given) says why.
    bool save(const QString& path,
              QFileDevice::Permissions permissions = QFileDevice::Permissions(),
              QString* error = nullptr) const;

    // The value as a line must hold it so that reading gives `value` back: quoted when it has
    // blanks at either end or is itself wholly quoted.
    static QString quotedIfNeeded(const QString& value);
    static bool isBlank(QChar ch) { return ch == u' ' || ch == u'\t' || ch == u'\r'; }
    static QStringView trimmed(QStringView text);

private:
    struct Line {
        QByteArray text;  // without the line end
        QByteArray end;   // "\r\n", "\n", "\r" or "" for a last line without one
    };
    enum class Kind { Other, Section, Key };
    struct Parsed {
        Kind kind = Kind::Other;
        QStringView name;
        QStringView value;
    };

    Parsed parse(const QString& decoded) const;
    QString decode(const QByteArray& bytes) const;
    QByteArray encode(QStringView text) const;
    // Index of the section's header line, or -1.
    qsizetype findSection(QStringView section) const;
    void insertLine(qsizetype index, const QByteArray& text);

    Encoding m_encoding;
    QString m_commentMarks;
    QByteArray m_lineEnd;
    // A UTF-8 byte-order mark the file began with, kept apart from its first line.
    QByteArray m_byteOrderMark;
    std::vector<Line> m_lines;
};
