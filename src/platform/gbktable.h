#pragma once

#include <QtGlobal>

#include <array>
#include <memory>

// The GBK code page as two lookup tables, read once from the system's converter. Looking a
// character up is then a single array access: no converter state, no locking, no allocation,
// which the scanner path and the receipt layout rely on.
class GbkTable {
public:
    // The converter the tables are read from. Qt's converter exists when Qt was built with
    // ICU; glibc's iconv is the fallback.
    enum class Engine { Qt, Iconv };

    // The table in use, built on first use from the first engine that knows GBK.
    static const GbkTable& instance();
    static bool available(Engine engine);
    // Tests compare the engines; nullptr when the engine does not know GBK.
    static std::unique_ptr<GbkTable> build(Engine engine);

    Engine engine() const { return m_engine; }

    // The GBK code of a BMP character: below 0x100 one byte, else lead byte * 256 + trail
    // byte; 0 when GBK cannot hold the character (U+0000 itself is byte 0).
    quint16 code(char16_t ch) const { return m_codes[ch]; }
    // The character of a double-byte code, or 0 when the code is not assigned.
    char16_t pair(uchar lead, uchar trail) const;
    // The character of a byte 0x80..0xFF standing alone, or 0.
    char16_t single(uchar byte) const { return byte < 0x80 ? byte : m_highSingles[byte - 0x80]; }

    static bool isLead(uchar byte) { return byte >= 0x81 && byte <= 0xFE; }
    static bool isTrail(uchar byte) { return byte >= 0x40 && byte <= 0xFE && byte != 0x7F; }

private:
    explicit GbkTable(Engine engine);
    void addPair(uchar lead, uchar trail, char16_t ch);
    void addSingle(uchar byte, char16_t ch);

    static constexpr int kTrailCount = 0xFE - 0x40 + 1;
    static constexpr int kLeadCount = 0xFE - 0x81 + 1;

    Engine m_engine;
    std::array<quint16, 0x10000> m_codes{};
    std::array<char16_t, kLeadCount * kTrailCount> m_pairs{};
    std::array<char16_t, 0x80> m_highSingles{};
};
