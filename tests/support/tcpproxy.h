#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>

// A TCP proxy on 127.0.0.1 in front of a server on 127.0.0.1 `targetPort`, which can be told to
// hold every packet: nothing is read or passed on either way and nothing is refused; new
// connections wait in its queue unanswered, as a frozen server or a line that drops packets
// leaves them (the proxy's own kernel still acknowledges what arrives, which no timeout of the
// client's TCP can tell from a server that is merely slow). Told to forward again, it passes on
// what was held and what comes.
//
// It runs in a child process of its own, so that its sockets are not among the test's (the
// ODBC road finds its connection's socket as the one its open added). The child makes only
// system calls, no allocation, as is safe after fork() in a process with threads.
class TcpProxy {
public:
    explicit TcpProxy(int targetPort) {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = loopback(0);
        socklen_t length = sizeof address;
        int toChild[2] = {-1, -1};
        int fromChild[2] = {-1, -1};
        if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(m_listen, 64) != 0 ||
            ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
            ::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0) {
            return;
        }
        m_child = ::fork();
        if (m_child == 0) {
            ::close(toChild[1]);
            ::close(fromChild[0]);
            relayUntilClosed(m_listen, targetPort, toChild[0], fromChild[1]);
            ::_exit(0);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        ::close(m_listen);
        m_control = toChild[1];
        m_ack = fromChild[0];
        m_port = m_child > 0 ? ntohs(address.sin_port) : 0;
    }
    ~TcpProxy() {
        ::close(m_control);
        ::close(m_ack);
        if (m_child > 0) {
            ::waitpid(m_child, nullptr, 0);
        }
    }
    TcpProxy(const TcpProxy&) = delete;
    TcpProxy& operator=(const TcpProxy&) = delete;

    int port() const { return m_port; }
    // Both take effect before they return.
    void hold() { tell('h'); }
    void forward() { tell('f'); }

private:
    static constexpr std::size_t kMaxPairs = 64;

    void tell(char what) {
        char ack = 0;
        if (::write(m_control, &what, 1) == 1) {
            (void)::read(m_ack, &ack, 1);
        }
    }

    static sockaddr_in loopback(int port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(uint16_t(port));
        return address;
    }

    // The child's loop: the control pipe first, then (unless holding) new connections and the
    // pairs' data. Ends when the test closes the control pipe.
    static void relayUntilClosed(int listening, int targetPort, int control, int ack) {
        int clients[kMaxPairs];
        int servers[kMaxPairs];
        std::size_t pairs = 0;
        bool holding = false;
        for (;;) {
            pollfd watched[2 + 2 * kMaxPairs];
            watched[0] = {control, POLLIN, 0};
            watched[1] = {listening, short(holding ? 0 : POLLIN), 0};
            for (std::size_t i = 0; i < pairs; ++i) {
                watched[2 + 2 * i] = {clients[i], short(holding ? 0 : POLLIN), 0};
                watched[3 + 2 * i] = {servers[i], short(holding ? 0 : POLLIN), 0};
            }
            if (::poll(watched, 2 + 2 * pairs, -1) <= 0) {
                continue;
            }
            if (watched[0].revents) {
                char what = 0;
                if (::read(control, &what, 1) != 1) {
                    return;
                }
                holding = what == 'h';
                (void)::write(ack, &what, 1);
                continue;
            }
            std::size_t kept = 0;
            for (std::size_t i = 0; i < pairs; ++i) {
                if (relay(watched[2 + 2 * i], servers[i]) &&
                    relay(watched[3 + 2 * i], clients[i])) {
                    clients[kept] = clients[i];
                    servers[kept] = servers[i];
                    ++kept;
                } else {
                    ::close(clients[i]);
                    ::close(servers[i]);
                }
            }
            pairs = kept;
            if ((watched[1].revents & POLLIN) && pairs < kMaxPairs &&
                connectPair(listening, targetPort, clients[pairs], servers[pairs])) {
                ++pairs;
            }
        }
    }

    static bool connectPair(int listening, int targetPort, int& client, int& server) {
        client = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            return false;
        }
        server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_in target = loopback(targetPort);
        if (server < 0 ||
            ::connect(server, reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0) {
            ::close(client);
            if (server >= 0) {
                ::close(server);
            }
            return false;
        }
        return true;
    }

    static bool relay(const pollfd& from, int to) {
        if (!(from.revents & (POLLIN | POLLHUP | POLLERR))) {
            return true;
        }
        char buffer[16384];
        const ssize_t got = ::read(from.fd, buffer, sizeof buffer);
        if (got <= 0) {
            return false;
        }
        for (ssize_t sent = 0; sent < got;) {
            const ssize_t wrote = ::send(to, buffer + sent, std::size_t(got - sent), MSG_NOSIGNAL);
            if (wrote <= 0) {
                return false;
            }
            sent += wrote;
        }
        return true;
    }

    int m_listen = -1;
    int m_control = -1;
    int m_ack = -1;
    int m_port = 0;
    pid_t m_child = -1;
};
