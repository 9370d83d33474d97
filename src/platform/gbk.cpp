/*
 * Converts between Qt text and GBK bytes, and measures and cuts text by GBK byte counts, all
 * through lookups in the shared GbkTable. Text that is pure ASCII skips the table in both
 * directions, because its bytes and its characters are the same. byteLength and midBytes step
 * through the text one character at a time with the same width rule that encode follows, so a
 * count taken here matches the size of the encoded bytes.
 */
#include "platform/gbk.h"

#include "platform/gbktable.h"

namespace gbk {

namespace {

bool isAscii(const QString& text) {
    for (QChar ch : text) {
        if (ch.unicode() >= 0x80) {
            return false;
        }
    }
    return true;
}

bool isAscii(const QByteArray& bytes) {
    for (char byte : bytes) {
        if (uchar(byte) >= 0x80) {
            return false;
        }
    }
    return true;
}

// A character outside the BMP is one surrogate pair in the text but one "?" in GBK.
qsizetype unitLength(const QString& text, qsizetype pos) {
    if (text.at(pos).isHighSurrogate() && pos + 1 < text.size() &&
        text.at(pos + 1).isLowSurrogate()) {
        return 2;
    }
    return 1;
}

int byteWidth(const GbkTable& table, const QString& text, qsizetype pos, qsizetype units) {
    const char16_t ch = text.at(pos).unicode();
    // A surrogate pair always encodes as one "?" and ASCII as itself, so neither needs the table;
    // this mirrors the branches of encode.
    if (ch < 0x80 || units == 2) {
        return 1;
    }
    return table.code(ch) > 0xFF ? 2 : 1;
}

}  // namespace

QByteArray encode(const QString& text) {
    if (isAscii(text)) {
        return text.toLatin1();
    }
    const GbkTable& table = GbkTable::instance();
    QByteArray out;
    // At most two bytes per UTF-16 unit, so one allocation is enough.
    out.reserve(text.size() * 2);
    for (qsizetype pos = 0; pos < text.size();) {
        const qsizetype units = unitLength(text, pos);
        const char16_t ch = text.at(pos).unicode();
        // A pair gets code 0 so that it falls to the "?" branch; a lone surrogate has no code in
        // the table and ends there too.
        const quint16 code = units == 2 ? 0 : table.code(ch);
        if (ch < 0x80) {
            out.append(char(ch));
        } else if (code == 0) {
            out.append('?');
        } else if (code <= 0xFF) {
            out.append(char(code));
        } else {
            // Lead byte first: code 0xB0A1 is written as 0xB0, then 0xA1.
            out.append(char(code >> 8));
            out.append(char(code & 0xFF));
        }
        pos += units;
    }
    return out;
}

QString decode(const QByteArray& bytes) {
    if (isAscii(bytes)) {
        return QString::fromLatin1(bytes);
    }
    const GbkTable& table = GbkTable::instance();
    QString out;
    // Each byte yields at most one character, so the byte count bounds the result.
    out.reserve(bytes.size());
    for (qsizetype pos = 0; pos < bytes.size();) {
        const uchar byte = uchar(bytes.at(pos));
        char16_t ch = 0;
        if (GbkTable::isLead(byte) && pos + 1 < bytes.size() &&
            GbkTable::isTrail(uchar(bytes.at(pos + 1)))) {
            ch = table.pair(byte, uchar(bytes.at(pos + 1)));
            pos += 2;
        } else {
            // A lead byte without its trail byte stands alone, so the byte after it survives.
            ch = table.single(byte);
            pos += 1;
        }
        // A zero from the table means an unassigned code, except for byte 0, which is the
        // character U+0000 itself; any other unassigned byte or pair becomes U+FFFD.
        out.append(ch != 0 || byte == 0 ? QChar(ch) : QChar(QChar::ReplacementCharacter));
    }
    return out;
}

int byteLength(const QString& text) {
    const GbkTable& table = GbkTable::instance();
    int length = 0;
    for (qsizetype pos = 0; pos < text.size();) {
        const qsizetype units = unitLength(text, pos);
        length += byteWidth(table, text, pos, units);
        pos += units;
    }
    return length;
}

QString leftBytes(const QString& text, int count) {
    return midBytes(text, 0, count);
}

QString midBytes(const QString& text, int start, int count) {
    if (count <= 0) {
        return QString();
    }
    const GbkTable& table = GbkTable::instance();
    // A negative start counts as 0; 64-bit arithmetic keeps from + count from overflowing an int.
    const qint64 from = qMax(start, 0);
    const qint64 to = from + count;
    qint64 offset = 0;
    qsizetype first = -1;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype units = unitLength(text, pos);
        const int width = byteWidth(table, text, pos, units);
        // The first character that starts at or after `from` opens the result. For "a中b" with
        // start 2 and count 2, the offsets are 0, 1 and 3: "中" starts at 1, so it is skipped, and
        // the result is "b".
        if (offset >= from && first < 0) {
            first = pos;
        }
        // The first character that would end past `to` stops the walk, so a character that
        // straddles the cut is left out.
        if (offset + width > to) {
            break;
        }
        offset += width;
        pos += units;
    }
    // first stays -1 when the text ends before byte `from`, or when one character covers the whole
    // range, as "中" does with start 1 and count 1.
    if (first < 0) {
        return QString();
    }
    return text.mid(first, pos - first);
}

}  // namespace gbk
