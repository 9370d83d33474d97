/*
 * Relays TCP traffic on a background thread that polls a self-pipe, the listening socket and every
 * forwarded socket. Each new client is paired with a fresh connection to the resolved target, and
 * bytes read from either end are written to the other. close() touches m_peers only after the
 * thread has joined, so the two never use it at the same time. The port picked by the first open()
 * stays in m_port, so a later open() binds that same port again.
 */
#pragma once

#include <QByteArray>
#include <QString>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <thread>
#include <vector>

// A port on 127.0.0.1 that passes every connection on to a server (the test's PostgreSQL), so
// that a till can be pointed at it and the server then taken out of its reach: close() cuts
// every connection through it and leaves the port closed (a new connection is refused, as by a
// server that went away); open() listens on the same port again.
class TcpForwarder {
public:
    TcpForwarder(const QString& host, int port) : m_target(resolve(host, port)) { open(); }
    ~TcpForwarder() { close(); }
    TcpForwarder(const TcpForwarder&) = delete;
    TcpForwarder& operator=(const TcpForwarder&) = delete;

    int port() const { return m_port; }
    bool isOpen() const { return m_listener >= 0; }

    bool open() {
        if (m_listener >= 0) {
            return true;
        }
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // SO_REUSEADDR lets a reopen bind the old port while the cut connections still linger in
        // TIME_WAIT.
        const int yes = 1;
        ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // m_port is 0 on the first open, so the kernel picks a free port; on a reopen it holds the
        // earlier port.
        address.sin_port = htons(quint16(m_port));
        socklen_t length = sizeof address;
        // getsockname reads back the port actually bound. Any failure leaves m_listener at -1, so
        // the forwarder stays closed.
        if (m_listener < 0 ||
            ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(m_listener, 16) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
            ::pipe2(m_wake, O_CLOEXEC) != 0) {
            closeFd(m_listener);
            return false;
        }
        m_port = ntohs(address.sin_port);
        // The thread starts only after every descriptor it polls exists.
        m_thread = std::thread([this] { run(); });
        return true;
    }

    void close() {
        if (m_listener < 0) {
            return;
        }
        // A byte on the wake pipe makes run() return. The join must come before m_peers and the
        // descriptors are touched here, because run() uses them.
        const char stop = 's';
        [[maybe_unused]] const ssize_t written = ::write(m_wake[1], &stop, 1);
        m_thread.join();
        // Both ends of each pair are keys, so closing the keys closes every forwarded socket
        // exactly once.
        for (auto& [from, to] : m_peers) {
            ::close(from);
        }
        m_peers.clear();
        // With the listener closed, new connections are refused, and m_listener at -1 is what
        // isOpen() and the next open() check.
        closeFd(m_listener);
        closeFd(m_wake[0]);
        closeFd(m_wake[1]);
    }

private:
    static sockaddr_in resolve(const QString& host, int port) {
        sockaddr_in address{};
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        if (::getaddrinfo(host.toUtf8().constData(), nullptr, &hints, &found) == 0 && found) {
            address = *reinterpret_cast<sockaddr_in*>(found->ai_addr);
            ::freeaddrinfo(found);
        }
        // The port is set after the copy, since getaddrinfo was given no service.
        address.sin_port = htons(quint16(port));
        return address;
    }

    static void closeFd(int& fd) {
        if (fd >= 0) {
            ::close(fd);
        }
        fd = -1;
    }

    void accept() {
        const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            return;
        }
        const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The connection to the target is made synchronously on the relay thread; if it fails, the
        // client is closed at once and sees its connection drop.
        if (server < 0 ||
            ::connect(server, reinterpret_cast<const sockaddr*>(&m_target), sizeof m_target) != 0) {
            ::close(client);
            if (server >= 0) {
                ::close(server);
            }
            return;
        }
        // Both directions are recorded, so run() can find the peer of whichever end is readable.
        m_peers[client] = server;
        m_peers[server] = client;
    }

    // Passes what arrived on `from` to its peer; false when either side has ended.
    bool pass(int from) {
        char buffer[16384];
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got <= 0) {
            return false;
        }
        // The loop is needed because write may send only part of the buffer.
        for (ssize_t sent = 0; sent < got;) {
            const ssize_t n = ::write(m_peers.at(from), buffer + sent, size_t(got - sent));
            if (n <= 0) {
                return false;
            }
            sent += n;
        }
        return true;
    }

    void run() {
        for (;;) {
            // The list is rebuilt each round because pairs come and go; index 0 is the wake pipe
            // and index 1 the listener, so pair sockets start at 2.
            std::vector<pollfd> fds{{m_wake[0], POLLIN, 0}, {m_listener, POLLIN, 0}};
            for (const auto& [fd, peer] : m_peers) {
                fds.push_back({fd, POLLIN, 0});
            }
            if (::poll(fds.data(), fds.size(), -1) < 0) {
                continue;
            }
            // A wake-up is handled first, so close() stops the thread even while data is flowing.
            if (fds[0].revents != 0) {
                return;
            }
            if (fds[1].revents != 0) {
                accept();
            }
            for (std::size_t i = 2; i < fds.size(); ++i) {
                const int fd = fds[i].fd;
                // An end whose peer failed earlier in this same round is already gone from m_peers
                // and is skipped.
                if (fds[i].revents == 0 || !m_peers.count(fd)) {
                    continue;
                }
                if (!pass(fd)) {
                    // The peer is looked up before anything is erased, and both keys are removed
                    // so the pair leaves the next poll.
                    const int peer = m_peers.at(fd);
                    m_peers.erase(fd);
                    m_peers.erase(peer);
                    ::close(fd);
                    ::close(peer);
                }
            }
        }
    }

    sockaddr_in m_target;
    int m_port = 0;
    int m_listener = -1;
    int m_wake[2] = {-1, -1};
    std::thread m_thread;
    // Each end of a forwarded connection, mapped to the other end.
    std::map<int, int> m_peers;
};
