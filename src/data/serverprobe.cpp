/*
 * Checks whether a PostgreSQL server still answers, using a fresh non-blocking TCP connection that
 * sends an SSLRequest and waits for one byte, all within one deadline. peerOf takes the address
 * from a connected socket and addressOf from a host name; serverAnswers then probes that address.
 */
#include "data/serverprobe.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// The protocol's SSLRequest: length 8, then 1234 and 5679 as two 16-bit halves.
constexpr std::uint32_t kSslRequestCode = 80877103;

int millisecondsLeft(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // Clamped at zero, because a negative poll timeout would wait without end.
    return left > 0 ? int(left) : 0;
}

bool waitFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        pollfd pfd{fd, events, 0};
        const int ready = ::poll(&pfd, 1, millisecondsLeft(deadline));
        if (ready > 0) {
            return true;
        }
        // Only an interrupted poll is retried, with the time left recomputed from the deadline; a
        // timeout or any other error counts as not ready.
        if (ready == 0 || errno != EINTR) {
            return false;
        }
    }
}

bool connectWithin(int fd, const sockaddr_storage& address, socklen_t length,
                   Clock::time_point deadline) {
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0) {
        return true;
    }
    // A non-blocking connect usually returns EINPROGRESS; writability then signals that it
    // finished, and SO_ERROR tells whether it succeeded.
    if (errno != EINPROGRESS || !waitFor(fd, POLLOUT, deadline)) {
        return false;
    }
    int error = 0;
    socklen_t size = sizeof error;
    return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
}

bool asksAndHearsBack(int fd, Clock::time_point deadline) {
    std::uint32_t request[2] = {htonl(8), htonl(kSslRequestCode)};
    // MSG_NOSIGNAL turns a peer that already closed into a failed send instead of SIGPIPE.
    if (::send(fd, request, sizeof request, MSG_NOSIGNAL) != ssize_t(sizeof request)) {
        return false;
    }
    char answer = 0;
    // Any single byte counts as an answer; its value is not checked.
    return waitFor(fd, POLLIN, deadline) && ::recv(fd, &answer, 1, 0) == 1;
}

}  // namespace

std::optional<ServerAddress> peerOf(int connectedSocket) {
    ServerAddress server;
    server.length = sizeof server.address;
    // Only IPv4 and IPv6 peers are accepted, so a Unix socket or an unconnected socket gives none.
    if (connectedSocket < 0 ||
        ::getpeername(connectedSocket, reinterpret_cast<sockaddr*>(&server.address),
                      &server.length) != 0 ||
        (server.address.ss_family != AF_INET && server.address.ss_family != AF_INET6)) {
        return std::nullopt;
    }
    return server;
}

bool serverAnswers(const ServerAddress& server, std::chrono::milliseconds budget) {
    const int probe =
        ::socket(server.address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (probe < 0) {
        // When no probe socket can be made, the server is taken as answering.
        return true;
    }
    const Clock::time_point deadline = Clock::now() + budget;
    // One deadline covers both the connect and the reply, so the whole probe stays within
    // `budget`.
    const bool answered = connectWithin(probe, server.address, server.length, deadline) &&
                          asksAndHearsBack(probe, deadline);
    ::close(probe);
    return answered;
}

std::optional<ServerAddress> addressOf(const char* host, int port) {
    if (host == nullptr || host[0] == '\0' || host[0] == '/') {
        return std::nullopt;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (::getaddrinfo(host, service.c_str(), &hints, &found) != 0 || found == nullptr) {
        return std::nullopt;
    }
    ServerAddress server;
    // Only the resolver's first address is kept, and it is copied before freeaddrinfo releases the
    // list.
    std::memcpy(&server.address, found->ai_addr, found->ai_addrlen);
    server.length = found->ai_addrlen;
    ::freeaddrinfo(found);
    return server;
}
