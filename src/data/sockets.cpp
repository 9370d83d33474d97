/*
 * Lists the process's socket descriptors from /proc/self/fd; theNewTcpSocket compares them with an
 * earlier list to find the one connected TCP socket opened since.
 */
#include "data/sockets.h"

#include "data/serverprobe.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>

namespace sockets {

QSet<int> open() {
    QSet<int> found;
    DIR* const folder = ::opendir("/proc/self/fd");
    if (!folder) {
        return found;
    }
    while (const dirent* entry = ::readdir(folder)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        struct stat status {};
        // The directory's own descriptor is skipped, and entries that are not plain numbers or not
        // sockets are ignored.
        if (end != entry->d_name && *end == '\0' && fd != ::dirfd(folder) &&
            ::fstat(int(fd), &status) == 0 && S_ISSOCK(status.st_mode)) {
            found.insert(int(fd));
        }
    }
    ::closedir(folder);
    return found;
}

int theNewTcpSocket(const QSet<int>& before) {
    int found = -1;
    for (const int fd : open()) {
        // peerOf keeps only connected IPv4 or IPv6 sockets; sockets present in `before` are
        // ignored.
        if (before.contains(fd) || !peerOf(fd)) {
            continue;
        }
        if (found >= 0) {
            // A second new candidate makes the result ambiguous, so neither is returned.
            return -1;
        }
        found = fd;
    }
    return found;
}

}  // namespace sockets
