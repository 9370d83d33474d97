/*
 * Splits batched reads and writes into a few fixed statement sizes, so the statement texts repeat.
 */
#include "data/rowbatches.h"

#include <QStringList>

namespace rowbatches {

QList<int> sizes(int count) {
    QList<int> result;
    while (count > 0) {
        int size = kMaxRows;
        // Halves 64 until the size fits: for 100 rows this gives 64, then 32 for the remaining 36,
        // then 4. A count of zero or less gives no sizes.
        while (size > count) {
            size /= 2;
        }
        result.append(size);
        count -= size;
    }
    return result;
}

QList<QVariantList> keyBatches(const QStringList& keys) {
    QList<QVariantList> batches;
    for (qsizetype next = 0; next < keys.size(); next += kMaxKeys) {
        const qsizetype count = qMin<qsizetype>(kMaxKeys, keys.size() - next);
        QVariantList batch(keys.begin() + next, keys.begin() + next + count);
        qsizetype padded = 1;
        while (padded < count) {
            padded *= 2;
        }
        // The last batch is padded with copies of its last key up to a power of two: 300 keys go
        // as 256 and 64, with 44 real keys in the second. No keys give no batches.
        while (batch.size() < padded) {
            batch.append(batch.last());
        }
        batches.append(batch);
    }
    return batches;
}

QString placeholders(int count, const QString& one) {
    QStringList parts;
    parts.reserve(count);
    for (int i = 0; i < count; ++i) {
        parts.append(one);
    }
    return parts.join(QLatin1Char(','));
}

}  // namespace rowbatches
