/*
 * Order statistics over the stored nanosecond values: min and max scan them unsorted, percentile
 * sorts a copy on each call, and the Ms forms divide those results by a million. An empty set
 * gives 0 from every method.
 */
#include "samples.h"

#include <algorithm>
#include <cmath>

namespace {

double toMs(qint64 nanoseconds) {
    return double(nanoseconds) / 1e6;
}

}  // namespace

std::vector<qint64> Samples::sorted() const {
    std::vector<qint64> values = m_values;
    std::sort(values.begin(), values.end());
    return values;
}

qint64 Samples::min() const {
    return isEmpty() ? 0 : *std::min_element(m_values.begin(), m_values.end());
}

qint64 Samples::max() const {
    return isEmpty() ? 0 : *std::max_element(m_values.begin(), m_values.end());
}

qint64 Samples::percentile(double percent) const {
    if (isEmpty()) {
        return 0;
    }
    const std::vector<qint64> values = sorted();
    // Nearest rank: 25 values at p90 give rank ceil(22.5) = 23, so index 22; the clamp sends a
    // rank of 0 to the first value and a rank past the end to the last.
    const auto rank = qint64(std::ceil(percent / 100.0 * double(values.size())));
    const auto index = std::clamp<qint64>(rank - 1, 0, qint64(values.size()) - 1);
    return values[size_t(index)];
}

double Samples::minMs() const {
    return toMs(min());
}

double Samples::maxMs() const {
    return toMs(max());
}

double Samples::percentileMs(double percent) const {
    return toMs(percentile(percent));
}
