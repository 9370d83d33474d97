#include "platform/gbktable.h"

#include <QStringDecoder>
#include <QtDebug>

#include <iconv.h>

#include <functional>

namespace {

using SequenceDecoder = std::function<char16_t(const char* bytes, int count)>;

// One GBK sequence read by Qt's converter; 0 when it is not a single assigned character.
SequenceDecoder qtDecoder() {
    auto decoder = std::make_shared<QStringDecoder>("GBK", QStringConverter::Flag::Stateless);
    if (!decoder->isValid()) {
        return {};
    }
    return [decoder](const char* bytes, int count) -> char16_t {
        const QString text = decoder->decode(QByteArrayView(bytes, count));
        decoder->resetState();
        if (text.size() != 1 || text.at(0) == QChar::ReplacementCharacter) {
            return 0;
        }
        return text.at(0).unicode();
    };
}

SequenceDecoder iconvDecoder() {
    const char* utf16 = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? "UTF-16LE" : "UTF-16BE";
    iconv_t handle = iconv_open(utf16, "GBK");
    if (handle == reinterpret_cast<iconv_t>(-1)) {
        handle = iconv_open(utf16, "CP936");
    }
    if (handle == reinterpret_cast<iconv_t>(-1)) {
        return {};
    }
    auto owner = std::shared_ptr<void>(handle, [](void* h) { iconv_close(h); });
    return [owner](const char* bytes, int count) -> char16_t {
        const auto h = static_cast<iconv_t>(owner.get());
        iconv(h, nullptr, nullptr, nullptr, nullptr);
        char16_t out[2] = {0, 0};
        char* in = const_cast<char*>(bytes);
        size_t inLeft = size_t(count);
        char* outPtr = reinterpret_cast<char*>(out);
        size_t outLeft = sizeof(out);
        if (iconv(h, &in, &inLeft, &outPtr, &outLeft) == size_t(-1) || inLeft != 0 ||
            outLeft != sizeof(char16_t)) {
            return 0;
        }
        return out[0];
    };
}

SequenceDecoder decoderFor(GbkTable::Engine engine) {
    return engine == GbkTable::Engine::Qt ? qtDecoder() : iconvDecoder();
}

}  // namespace

GbkTable::GbkTable(Engine engine) : m_engine(engine) {
    for (char16_t ch = 0; ch < 0x80; ++ch) {
        m_codes[ch] = ch;
    }
}

const GbkTable& GbkTable::instance() {
    static const std::unique_ptr<GbkTable> table = [] {
        for (Engine engine : {Engine::Qt, Engine::Iconv}) {
            if (auto built = build(engine)) {
                return built;
            }
        }
        // Without a converter only ASCII survives; every other character becomes "?".
        qWarning("No GBK converter on this system: non-ASCII text is written as \"?\"");
        return std::unique_ptr<GbkTable>(new GbkTable(Engine::Iconv));
    }();
    return *table;
}

bool GbkTable::available(Engine engine) {
    return bool(decoderFor(engine));
}

// The tables come from the decoding direction: every assigned code maps to exactly one
// character, so encoding through the table always reads back as the same character. The
// encoders' one-way "best fit" guesses and ICU's habit of silently dropping invisible
// characters are thereby left out; such characters become "?" like any other.
std::unique_ptr<GbkTable> GbkTable::build(Engine engine) {
    const SequenceDecoder decode = decoderFor(engine);
    if (!decode) {
        return nullptr;
    }
    std::unique_ptr<GbkTable> table(new GbkTable(engine));
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        const char c = char(byte);
        table->addSingle(uchar(byte), decode(&c, 1));
    }
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (!isTrail(uchar(trail))) {
                continue;
            }
            const char bytes[2] = {char(lead), char(trail)};
            table->addPair(uchar(lead), uchar(trail), decode(bytes, 2));
        }
    }
    return table;
}

char16_t GbkTable::pair(uchar lead, uchar trail) const {
    if (!isLead(lead) || !isTrail(trail)) {
        return 0;
    }
    return m_pairs[(lead - 0x81) * kTrailCount + (trail - 0x40)];
}

void GbkTable::addPair(uchar lead, uchar trail, char16_t ch) {
    // Surrogates cannot stand for a character of their own; ASCII keeps its single byte.
    if (ch < 0x80 || QChar::isSurrogate(ch)) {
        return;
    }
    m_pairs[(lead - 0x81) * kTrailCount + (trail - 0x40)] = ch;
    if (m_codes[ch] == 0) {
        m_codes[ch] = quint16(lead << 8 | trail);
    }
}

void GbkTable::addSingle(uchar byte, char16_t ch) {
    if (ch < 0x80 || QChar::isSurrogate(ch)) {
        return;
    }
    m_highSingles[byte - 0x80] = ch;
    if (m_codes[ch] == 0) {
        m_codes[ch] = byte;
    }
}
