/*
 * Decides whether the substring index can narrow a text search and, where it can, merges the
 * dialect's candidate condition into a keyset listing. lookupRun picks the piece of each LIKE
 * pattern that the index looks up.
 */
#include "data/textindex.h"

#include "data/database.h"

#include <algorithm>

namespace {

constexpr qsizetype kShortestRun = 3;
constexpr qsizetype kLongestRun = 24;

bool isWildcard(char32_t ch) {
    return ch == U'%' || ch == U'_';
}

}  // namespace

namespace textindex {

bool serves(Database& db, const QList<TextTerm>& terms) {
    const bool lookedUp = std::any_of(terms.begin(), terms.end(), [](const TextTerm& term) {
        return !lookupRun(term.pattern).isEmpty();
    });
    // The pattern check runs first, so the probe query is sent only when some term could be looked
    // up.
    return lookedUp && db.exists(db.dialect().textIndexProbe());
}

void narrow(Database& db, KeysetQuery& listing, const QList<TextTerm>& terms) {
    if (!serves(db, terms)) {
        return;
    }
    if (const std::optional<BoundCondition> condition = db.dialect().textCandidates(terms)) {
        // The listing's own condition is parenthesised, so an OR inside it stays apart from the
        // added AND.
        listing.where = listing.where.isEmpty()
                            ? condition->sql
                            : QStringLiteral("(%1) AND %2").arg(listing.where, condition->sql);
        listing.params << condition->params;
    }
    // Set even when the dialect gives no condition, so a server still reads the matching rows
    // before ordering them.
    listing.filterFirst = true;
}

// Counted in characters (code points), as the trigrams are.
QString lookupRun(const QString& pattern) {
    const QList<uint> points = pattern.toUcs4();
    qsizetype bestStart = 0;
    qsizetype bestLength = 0;
    qsizetype start = 0;
    // Runs to points.size() inclusive so the last run is closed too. For "%abc_de%" the runs are
    // "", "abc", "de" and "", giving "abc"; with the strict >, the first of equal runs wins.
    for (qsizetype i = 0; i <= points.size(); ++i) {
        if (i == points.size() || isWildcard(points.at(i))) {
            if (i - start > bestLength) {
                bestStart = start;
                bestLength = i - start;
            }
            start = i + 1;
        }
    }
    if (bestLength < kShortestRun) {
        return QString();
    }
    const QList<uint> run = points.mid(bestStart, qMin(bestLength, kLongestRun));
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(run.constData()), run.size());
}

}  // namespace textindex
