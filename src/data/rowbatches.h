#pragma once

#include <QList>
#include <QString>

// How many rows each statement of a batched write or read carries. A fixed set of sizes
// (powers of two up to kMaxRows) keeps the statement texts few, so every one of them stays
// prepared on the connection: 100 rows go as 64 + 32 + 4.
namespace rowbatches {

inline constexpr int kMaxRows = 64;

// The sizes, largest first, that add up to `count`.
QList<int> sizes(int count);
// "?,?,?" for `count` placeholders, or `count` copies of `one` joined by commas.
QString placeholders(int count, const QString& one = QStringLiteral("?"));

}  // namespace rowbatches
