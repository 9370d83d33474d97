#include "data/rowbatches.h"

#include <gtest/gtest.h>

namespace {

QStringList keys(int count) {
    QStringList out;
    for (int i = 0; i < count; ++i) {
        out.append(QStringLiteral("K%1").arg(i));
    }
    return out;
}

// Every key is asked, a read takes as few statements as the largest size allows, and each
// statement has a power-of-two size padded with a key already asked.
TEST(RowBatches, KeyBatchesAskEveryKeyInFewStatementsOfFewSizes) {
    const struct {
        int keys;
        QList<int> sizes;
    } cases[] = {
        {0, {}}, {1, {1}}, {3, {4}}, {64, {64}}, {100, {128}}, {256, {256}}, {300, {256, 64}},
    };
    for (const auto& c : cases) {
        const QStringList asked = keys(c.keys);
        const QList<QVariantList> batches = rowbatches::keyBatches(asked);
        QList<int> sizes;
        QSet<QString> seen;
        for (const QVariantList& batch : batches) {
            sizes.append(int(batch.size()));
            for (const QVariant& key : batch) {
                EXPECT_TRUE(asked.contains(key.toString())) << c.keys;
                seen.insert(key.toString());
            }
        }
        EXPECT_EQ(sizes, c.sizes) << c.keys;
        EXPECT_EQ(seen.size(), c.keys);
    }
}

}  // namespace
