#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

// How many rows each statement of a batched write or read carries. A fixed set of sizes
// (powers of two up to kMaxRows) keeps the statement texts few, so every one of them stays
// prepared on the connection: 100 rows go as 64 + 32 + 4.
namespace rowbatches {

inline constexpr int kMaxRows = 64;

// The sizes, largest first, that add up to `count`.
QList<int> sizes(int count);

// A read by key takes up to kMaxKeys keys a statement, and its last statement is padded up to a
// power of two by repeating a key (a key asked twice finds its rows once): 100 lines of a sale
// are read in one round trip, with as few statement texts as the writes have.
inline constexpr int kMaxKeys = 256;
// The keys of each statement of such a read, padded.
QList<QVariantList> keyBatches(const QStringList& keys);
// "?,?,?" for `count` placeholders, or `count` copies of `one` joined by commas.
QString placeholders(int count, const QString& one = QStringLiteral("?"));

}  // namespace rowbatches
