/*
 * Rewrites one 4 KiB block at offset 0 of a probe file 21 times, forcing its data to disk with
 * fdatasync each time. It then removes the file and returns the median in milliseconds. A failed
 * open gives -1; a failed round stops the loop and keeps the rounds already timed.
 */
#include "synccost.h"

#include <QElapsedTimer>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

double SyncCost::medianMs(const QString& folder) {
    constexpr int kRounds = 21;
    const QString path = folder + QStringLiteral("sync-probe");
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) {
        return -1;
    }
    const std::vector<char> block(4096, 'x');
    std::vector<qint64> times;
    for (int i = 0; i < kRounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        const bool ok = ::pwrite(fd, block.data(), block.size(), 0) == ssize_t(block.size()) &&
                        ::fdatasync(fd) == 0;
        if (!ok) {
            break;
        }
        times.push_back(timer.nsecsElapsed());
    }
    ::close(fd);
    QFile::remove(path);
    if (times.empty()) {
        return -1;
    }
    // nth_element puts the middle value in place without a full sort; with 21 times, that is the
    // 11th smallest.
    std::nth_element(times.begin(), times.begin() + long(times.size() / 2), times.end());
    return double(times[times.size() / 2]) / 1e6;
}
