/*
 * Holds an INI file as raw byte lines, each with its own line end, and decodes a line only when it
 * is looked at, so every line left unchanged is written back byte for byte. load or setBytes
 * splits the bytes into lines. value, setValue and findSection decode each line on demand and pass
 * it to parse, which sorts it into section header, key or other. setValue replaces or inserts
 * single lines through insertLine, and bytes and save join the byte-order mark and the lines back
 * together.
 */
#include "platform/inidocument.h"

#include "platform/gbk.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// save treats an existing file with none of these bits as read-only, whoever runs the program.
constexpr QFileDevice::Permissions kAnyWrite =
    QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;

// Only ASCII letters fold, so other characters in a name must match exactly.
char16_t lowerAscii(QChar ch) {
    const char16_t c = ch.unicode();
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

bool sameName(QStringView a, QStringView b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i])) {
            return false;
        }
    }
    return true;
}

bool isQuote(QChar ch) {
    return ch == u'"' || ch == u'\'';
}

// Two characters at least, so that a lone quote is not both the opening and the closing one;
// "'a\"" does not count, since its ends differ.
bool isWhollyQuoted(QStringView text) {
    return text.size() >= 2 && isQuote(text.front()) && text.back() == text.front();
}

bool hasLineBreak(QStringView text) {
    return text.contains(u'\n') || text.contains(u'\r');
}

const QByteArray kUtf8ByteOrderMark("\xEF\xBB\xBF");

// GBK and UTF-8 text never holds a NUL byte; UTF-16 text (a file saved by an editor in
// "Unicode") holds one in every Latin letter, or begins with its own byte-order mark.
bool isSingleByteText(const QByteArray& content) {
    return !content.contains('\0') && !content.startsWith("\xFF\xFE") &&
           !content.startsWith("\xFE\xFF");
}

}  // namespace

IniDocument::IniDocument(Encoding encoding, QStringView commentMarks, QByteArrayView lineEnd)
    : m_encoding(encoding),
      m_commentMarks(commentMarks.toString()),
      m_lineEnd(lineEnd.toByteArray()) {}

IniDocument::LoadResult IniDocument::load(const QString& path) {
    m_lines.clear();
    QFile file(path);
    if (!file.exists()) {
        return LoadResult::Missing;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        return LoadResult::Unreadable;
    }
    const QByteArray content = file.readAll();
    // On failure the document stays empty, because the lines were cleared above.
    if (file.error() != QFileDevice::NoError || !isSingleByteText(content)) {
        return LoadResult::Unreadable;
    }
    setBytes(content);
    return LoadResult::Loaded;
}

void IniDocument::setBytes(const QByteArray& bytes) {
    m_lines.clear();
    // The mark is no part of the first line: decoded as GBK, its last byte and the "[" after
    // it would read as one character, and the first section would be lost.
    m_byteOrderMark = bytes.startsWith(kUtf8ByteOrderMark) ? kUtf8ByteOrderMark : QByteArray();
    qsizetype start = m_byteOrderMark.size();
    while (start < bytes.size()) {
        qsizetype end = start;
        while (end < bytes.size() && bytes.at(end) != '\n' && bytes.at(end) != '\r') {
            ++end;
        }
        // CRLF is one end of two bytes, a lone CR or LF is one, and a last line without an end
        // gets "". For "a\r\n\rb" the lines are "a"+"\r\n", ""+"\r" and "b"+"". Empty input gives
        // no lines.
        const qsizetype endLength = end == bytes.size() ? 0 : (bytes.mid(end, 2) == "\r\n" ? 2 : 1);
        m_lines.push_back({bytes.mid(start, end - start), bytes.mid(end, endLength)});
        start = end + endLength;
    }
}

// The inverse of setBytes: for a document that has not been changed, this returns exactly the
// bytes it was given.
QByteArray IniDocument::bytes() const {
    QByteArray out = m_byteOrderMark;
    for (const Line& line : m_lines) {
        out += line.text;
        out += line.end;
    }
    return out;
}

std::optional<QString> IniDocument::value(QStringView section, QStringView key) const {
    const qsizetype header = findSection(trimmed(section));
    if (header < 0) {
        return std::nullopt;
    }
    const QStringView wanted = trimmed(key);
    for (qsizetype i = header + 1; i < qsizetype(m_lines.size()); ++i) {
        const QString decoded = decode(m_lines[i].text);
        const Parsed line = parse(decoded);
        if (line.kind == Kind::Section) {
            // The section ends at the next header. Only the first section of that name is
            // searched, because findSection returns the first match.
            break;
        }
        if (line.kind == Kind::Key && sameName(line.name, wanted)) {
            // The value is a view into `decoded`, so it is copied out before that string goes
            // away.
            return line.value.toString();
        }
    }
    return std::nullopt;
}

bool IniDocument::setValue(QStringView section, QStringView key, QStringView value) {
    const QStringView sectionName = trimmed(section);
    const QStringView keyName = trimmed(key);
    // Refuses names that would not read back: a "]" would end the header early, a "=" would split
    // the key, and a key that starts with "[" or a comment mark would read as a header or a
    // comment.
    if (sectionName.isEmpty() || sectionName.contains(u']') || hasLineBreak(sectionName) ||
        keyName.isEmpty() || keyName.contains(u'=') || keyName.front() == u'[' ||
        m_commentMarks.contains(keyName.front()) || hasLineBreak(keyName) || hasLineBreak(value)) {
        return false;
    }
    const QByteArray text = encode(keyName.toString() + u'=' + value.toString());
    const qsizetype header = findSection(sectionName);
    if (header < 0) {
        // The new section goes at the end; insertLine first gives a former last line without an
        // end its line end.
        insertLine(qsizetype(m_lines.size()), encode(u'[' + sectionName.toString() + u']'));
        insertLine(qsizetype(m_lines.size()), text);
        return true;
    }
    qsizetype lastKey = header;
    for (qsizetype i = header + 1; i < qsizetype(m_lines.size()); ++i) {
        const QString decoded = decode(m_lines[i].text);
        const Parsed line = parse(decoded);
        if (line.kind == Kind::Section) {
            break;
        }
        if (line.kind == Kind::Key) {
            if (sameName(line.name, keyName)) {
                m_lines[i].text = text;
                return true;
            }
            // If the section has no keys, lastKey stays at the header, so the new key goes
            // directly below it.
            lastKey = i;
        }
    }
    // After the last key, so that blank lines and comments leading into the next section stay
    // with that section.
    insertLine(lastKey + 1, text);
    return true;
}

bool IniDocument::save(const QString& path, QFileDevice::Permissions permissions,
                       QString* error) const {
    // Always returns false, so each failure can return its result directly.
    const auto fail = [error](const QString& reason) {
        if (error) {
            *error = reason;
        }
        return false;
    };
    const QFileInfo existing(path);
    const bool isNew = !existing.exists();
    // QSaveFile replaces the file instead of writing into it, so the old file's own write bits
    // would not stop it; this check is what keeps such a file.
    if (!isNew && existing.isFile() && !(existing.permissions() & kAnyWrite)) {
        return fail(QStringLiteral("the file is read-only"));
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return fail(file.errorString());
    }
    // Set on the new file before a byte is written and before it takes the old one's place:
    // a file that was readable by others does not keep a password readable for a moment.
    if (permissions && !file.setPermissions(permissions)) {
        // Cancelling discards the new file, and the old one stays as it was.
        file.cancelWriting();
        return fail(file.errorString());
    }
    const QByteArray content = bytes();
    if (file.write(content) != content.size()) {
        file.cancelWriting();
        return fail(file.errorString());
    }
    // commit puts the new file in place of the old; if it fails, the false from fail is the
    // result.
    return file.commit() || fail(file.errorString());
}

// For example, " a" becomes "\" a\"", and "\"x\"" becomes "\"\"x\"\"", from which parse strips one
// pair to give "\"x\"" back.
QString IniDocument::quotedIfNeeded(const QString& value) {
    if (value.isEmpty()) {
        return value;
    }
    if (isBlank(value.front()) || isBlank(value.back()) || isWhollyQuoted(value)) {
        return u'"' + value + u'"';
    }
    return value;
}

QStringView IniDocument::trimmed(QStringView text) {
    while (!text.isEmpty() && isBlank(text.front())) {
        text = text.sliced(1);
    }
    while (!text.isEmpty() && isBlank(text.back())) {
        text.chop(1);
    }
    return text;
}

IniDocument::Parsed IniDocument::parse(const QString& decoded) const {
    QStringView text = trimmed(decoded);
    // A comment mark counts only at the start of a line, after blanks; a mark later in the line is
    // part of the value.
    if (text.isEmpty() || m_commentMarks.contains(text.front())) {
        return {};
    }
    if (text.front() == u'[') {
        const qsizetype close = text.lastIndexOf(u']');
        // Without a "]" the rest of the line is the name, so "[abc" gives "abc", and "[a]b" gives
        // "a".
        const QStringView name = close > 0 ? text.sliced(1, close - 1) : text.sliced(1);
        return {Kind::Section, trimmed(name), {}};
    }
    const qsizetype equals = text.indexOf(u'=');
    // The first "=" splits the line, so "k=a=b" gives the value "a=b". A line without "=", or one
    // that starts with "=", is neither a key nor a header.
    if (equals <= 0) {
        return {};
    }
    const QStringView name = trimmed(text.first(equals));
    QStringView value = trimmed(text.sliced(equals + 1));
    // Quotes are removed after trimming, so the blanks inside them stay: k = " a " gives " a ".
    if (isWhollyQuoted(value)) {
        value = value.sliced(1, value.size() - 2);
    }
    if (name.isEmpty()) {
        return {};
    }
    return {Kind::Key, name, value};
}

QString IniDocument::decode(const QByteArray& bytes) const {
    return m_encoding == Encoding::Gbk ? gbk::decode(bytes) : QString::fromUtf8(bytes);
}

QByteArray IniDocument::encode(QStringView text) const {
    return m_encoding == Encoding::Gbk ? gbk::encode(text.toString()) : text.toUtf8();
}

// A linear scan that decodes every line on each call; the first matching header wins.
qsizetype IniDocument::findSection(QStringView section) const {
    for (qsizetype i = 0; i < qsizetype(m_lines.size()); ++i) {
        const QString decoded = decode(m_lines[i].text);
        const Parsed line = parse(decoded);
        if (line.kind == Kind::Section && sameName(line.name, section)) {
            return i;
        }
    }
    return -1;
}

void IniDocument::insertLine(qsizetype index, const QByteArray& text) {
    // A last line that has no end gets the document's line end before anything follows it;
    // otherwise the two would join into one line.
    if (index > 0 && m_lines[index - 1].end.isEmpty()) {
        m_lines[index - 1].end = m_lineEnd;
    }
    // An added line always ends with m_lineEnd, so after an addition the file ends with a line end
    // even if it had none.
    m_lines.insert(m_lines.begin() + index, Line{text, m_lineEnd});
}
