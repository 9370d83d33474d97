#include "platform/gbk.h"
#include "platform/gbktable.h"

#include <gtest/gtest.h>

namespace {

struct Encoding {
    const char16_t* text;
    const char* hex;  // the GBK bytes
    bool roundTrips;  // false where a character became "?"
};

const Encoding kEncodings[] = {
    {u"", "", true},
    {u"abc 123", "61626320313233", true},
    {u"中文", "d6d0cec4", true},
    {u"a中b", "61d6d062", true},
    {u"箱盒个", "cfe4bad0b8f6", true},
    {u"全角Ａ　·", "c8abbdc7a3c1a1a1a1a4", true},
    {u"€5", "8035", true},  // the code page's single-byte euro sign
    {u"a😀b", "613f62", false},
    {u"\u200Dx", "3f78", false},  // an invisible joiner still takes its "?"
    {u"\xD800z", "3f7a", false},  // a lone surrogate
    {u"한", "3f", false},         // Hangul is not in GBK
};

QString text(const char16_t* utf16) {
    return QString::fromUtf16(utf16);
}

TEST(Gbk, EncodesEachCharacterOrQuestionMark) {
    for (const Encoding& row : kEncodings) {
        const QString input = text(row.text);
        const QByteArray expected = QByteArray::fromHex(row.hex);
        SCOPED_TRACE(input.toStdString());
        EXPECT_EQ(gbk::encode(input).toHex(), expected.toHex());
        EXPECT_EQ(gbk::byteLength(input), expected.size());
        if (row.roundTrips) {
            EXPECT_EQ(gbk::decode(expected), input);
        }
    }
}

TEST(Gbk, DecodesBrokenBytesWithoutLosingTheNextCharacter) {
    const struct {
        const char* hex;
        const char16_t* text;
    } rows[] = {
        {"d6", u"\uFFFD"},             // lead byte at the end
        {"d620d0", u"\uFFFD \uFFFD"},  // lead byte before a byte that cannot follow it
        {"61d6d0", u"a中"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.hex);
        EXPECT_EQ(gbk::decode(QByteArray::fromHex(row.hex)), text(row.text));
    }
}

struct Cut {
    const char16_t* text;
    int start;
    int count;
    const char16_t* expected;
};

TEST(Gbk, LeftBytesNeverSplitsACharacter) {
    const Cut rows[] = {
        {u"中文abc", 0, 3, u"中"}, {u"中文abc", 0, 4, u"中文"}, {u"中文abc", 0, 5, u"中文a"},
        {u"a中", 0, 2, u"a"},      {u"a中", 0, 3, u"a中"},      {u"a中", 0, 99, u"a中"},
        {u"😀ab", 0, 2, u"😀a"},     {u"abc", 0, 0, u""},         {u"abc", 0, -1, u""},
        {u"箱盒个", 0, 1, u""},
    };
    for (const Cut& row : rows) {
        SCOPED_TRACE(text(row.text).toStdString() + " " + std::to_string(row.count));
        EXPECT_EQ(gbk::leftBytes(text(row.text), row.count), text(row.expected));
    }
}

TEST(Gbk, MidBytesSkipsACharacterTheStartFallsInside) {
    const Cut rows[] = {
        {u"中文abc", 1, 4, u"文a"},  {u"中文abc", 2, 3, u"文a"}, {u"中文abc", 2, 1, u""},
        {u"中文abc", 4, 99, u"abc"}, {u"中文abc", 7, 2, u""},    {u"中文abc", -3, 2, u"中"},
        {u"箱盒个", 2, 2, u"盒"},    {u"箱盒个", 3, 2, u""},     {u"a中b", 1, 3, u"中b"},
    };
    for (const Cut& row : rows) {
        SCOPED_TRACE(text(row.text).toStdString() + " " + std::to_string(row.start) + "," +
                     std::to_string(row.count));
        EXPECT_EQ(gbk::midBytes(text(row.text), row.start, row.count), text(row.expected));
    }
}

// Whatever the cut, the result's bytes are the leading bytes of the whole text's bytes, and
// at most one byte short of the count.
TEST(Gbk, EveryLeftCutIsAPrefixOfTheBytes) {
    const QString mixed = text(u"a中b😀文€cd\u200D单位");
    const QByteArray whole = gbk::encode(mixed);
    for (int count = 0; count <= whole.size() + 1; ++count) {
        SCOPED_TRACE(count);
        const QString cut = gbk::leftBytes(mixed, count);
        const QByteArray bytes = gbk::encode(cut);
        EXPECT_TRUE(mixed.startsWith(cut));
        EXPECT_EQ(bytes, whole.left(bytes.size()));
        EXPECT_LE(bytes.size(), count);
        EXPECT_GE(bytes.size(), qMin(count, int(whole.size())) - 1);
        EXPECT_EQ(gbk::byteLength(cut), bytes.size());
    }
}

// The system's two converters must not disagree on any code both of them know; otherwise a
// file written on one machine would read differently on another.
TEST(Gbk, ConvertersAgreeOnEveryCodeTheyShare) {
    if (!GbkTable::available(GbkTable::Engine::Qt) ||
        !GbkTable::available(GbkTable::Engine::Iconv)) {
        GTEST_SKIP() << "only one GBK converter on this system";
    }
    const auto qt = GbkTable::build(GbkTable::Engine::Qt);
    const auto iconv = GbkTable::build(GbkTable::Engine::Iconv);
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            const char16_t a = qt->pair(uchar(lead), uchar(trail));
            const char16_t b = iconv->pair(uchar(lead), uchar(trail));
            if (a != 0 && b != 0) {
                ASSERT_EQ(a, b) << std::hex << lead << trail;
            }
        }
    }
    for (const Encoding& row : kEncodings) {
        for (QChar ch : text(row.text)) {
            EXPECT_EQ(qt->code(ch.unicode()), iconv->code(ch.unicode())) << int(ch.unicode());
        }
    }
}

}  // namespace
