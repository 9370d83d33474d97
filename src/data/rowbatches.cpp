#include "data/rowbatches.h"

#include <QStringList>

namespace rowbatches {

QList<int> sizes(int count) {
    QList<int> result;
    while (count > 0) {
        int size = kMaxRows;
        while (size > count) {
            size /= 2;
        }
        result.append(size);
        count -= size;
    }
    return result;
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
