#pragma once

#include <QtGlobal>

#include <vector>

// The durations of one figure, in nanoseconds, and the order statistics the report prints; or
// the counts of one figure (round trips), read through the plain statistics.
// Percentiles are nearest-rank: p99 of 1,000 samples is the 990th smallest.
class Samples {
public:
    void add(qint64 nanoseconds) { m_values.push_back(nanoseconds); }
    int count() const { return int(m_values.size()); }
    bool isEmpty() const { return m_values.empty(); }

    double minMs() const;
    double maxMs() const;
    // percent in (0, 100].
    double percentileMs(double percent) const;

    qint64 min() const;
    qint64 max() const;
    qint64 percentile(double percent) const;

private:
    std::vector<qint64> sorted() const;
    std::vector<qint64> m_values;
};
