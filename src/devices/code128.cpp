#include "devices/code128.h"

#include <numeric>

namespace code128 {

namespace {

// Bar and space widths of every symbol value (0-105) and of the stop pattern (106).
const char* const kPatterns[] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312",  "132212",
    "221213", "221312", "231212", "112232", "122132", "122231", "113222", "123122",  "123221",
    "223211", "221132", "221231", "213212", "223112", "312131", "311222", "321122",  "321221",
    "312212", "322112", "322211", "212123", "212321", "232121", "111323", "131123",  "131321",
    "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331",  "132131",
    "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311",  "213131",
    "311123", "311321", "331121", "312113", "312311", "332111", "314111", "221411",  "431111",
    "111224", "111422", "121124", "121421", "141122", "141221", "112214", "112412",  "122114",
    "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",  "111242",
    "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211",  "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113",  "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232", "2331112",
};

constexpr int kCodeC = 99;   // in code set B: go on in code set C
constexpr int kCodeB = 100;  // in code set C: go on in code set B
constexpr int kStartB = 104;
constexpr int kStartC = 105;
constexpr int kStop = 106;
constexpr int kRunForCodeC = 4;

enum class Set { B, C };

// One stretch of the text in one code set.
struct Run {
    Set set;
    QString text;
};

bool printable(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e) {
            return false;
        }
    }
    return !text.isEmpty();
}

int digitsFrom(const QString& text, qsizetype at) {
    int count = 0;
    while (at + count < text.size() && text.at(at + count).isDigit()) {
        ++count;
    }
    return count;
}

// Digit runs long enough go in code set C, an odd run's first digit staying in code set B.
QList<Run> runs(const QString& text) {
    QList<Run> all;
    const auto add = [&all](Set set, const QString& part) {
        if (!all.isEmpty() && all.last().set == set) {
            all.last().text += part;
        } else {
            all.append({set, part});
        }
    };
    qsizetype at = 0;
    while (at < text.size()) {
        const int digits = digitsFrom(text, at);
        if (digits >= kRunForCodeC) {
            const int single = digits % 2;
            if (single) {
                add(Set::B, text.mid(at, 1));
            }
            add(Set::C, text.mid(at + single, digits - single));
            at += digits;
        } else {
            add(Set::B, text.mid(at, 1));
            ++at;
        }
    }
    return all;
}

QVector<int> values(const Run& run) {
    QVector<int> data;
    if (run.set == Set::C) {
        for (qsizetype i = 0; i + 1 < run.text.size(); i += 2) {
            data.append(run.text.mid(i, 2).toInt());
        }
    } else {
        for (const QChar c : run.text) {
            data.append(c.unicode() - 0x20);
        }
    }
    return data;
}

}  // namespace

QVector<int> symbols(const QString& text) {
    if (!printable(text)) {
        return {};
    }
    const QList<Run> parts = runs(text);
    QVector<int> all = {parts.first().set == Set::C ? kStartC : kStartB};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            all.append(parts.at(i).set == Set::C ? kCodeC : kCodeB);
        }
        all += values(parts.at(i));
    }
    int check = all.first();
    for (qsizetype i = 1; i < all.size(); ++i) {
        check += int(i) * all.at(i);
    }
    all.append(check % 103);
    all.append(kStop);
    return all;
}

QVector<int> widths(const QString& text) {
    QVector<int> all;
    for (const int symbol : symbols(text)) {
        for (const char* width = kPatterns[symbol]; *width; ++width) {
            all.append(*width - '0');
        }
    }
    return all;
}

int modules(const QString& text) {
    const QVector<int> bars = widths(text);
    return bars.isEmpty() ? 0 : std::accumulate(bars.begin(), bars.end(), 2 * kQuietModules);
}

// GS k 73 takes the data with its code sets named ("{B", "{C"); the printer adds the start,
// the check symbol and the stop.
QByteArray escPos(const QString& text, int moduleDots, int heightDots) {
    if (!printable(text)) {
        return {};
    }
    QByteArray data;
    for (const Run& run : runs(text)) {
        data += run.set == Set::C ? QByteArrayLiteral("{C") : QByteArrayLiteral("{B");
        if (run.set == Set::C) {
            for (const int pair : values(run)) {
                data += char(pair);
            }
        } else {
            data += run.text.toLatin1().replace('{', "{{");
        }
    }
    QByteArray bytes;
    bytes += QByteArrayLiteral("\x1B\x61\x01");                 // ESC a 1: centred
    bytes += QByteArrayLiteral("\x1D\x68") + char(heightDots);  // GS h
    bytes += QByteArrayLiteral("\x1D\x77") + char(moduleDots);  // GS w
    bytes += QByteArrayLiteral("\x1D\x48\x02");                 // GS H 2: the text below
    bytes += QByteArrayLiteral("\x1D\x6B\x49") + char(data.size()) + data;  // GS k 73 n d...
    bytes += QByteArrayLiteral("\n\x1B\x61\x00");                           // ESC a 0: left again
    return bytes;
}

}  // namespace code128
