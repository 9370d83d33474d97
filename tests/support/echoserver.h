#pragma once

#include "support/loopbacksocket.h"

#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <thread>
#include <vector>

// A TCP server on 127.0.0.1 for tests: it listens on a free port and sends every connection
// back what it receives, piece by piece as it arrives, until the connection ends.
class EchoServer {
public:
    EchoServer() {
        m_fd = loopback::listen(16, &m_port);
        if (m_fd >= 0) {
            m_acceptor = std::thread([this] { acceptAll(); });
        }
    }
    ~EchoServer() {
        ::shutdown(m_fd, SHUT_RDWR);
        if (m_acceptor.joinable()) {
            m_acceptor.join();
        }
        {
            std::lock_guard lock(m_mutex);
            for (const int client : m_clients) {
                ::shutdown(client, SHUT_RDWR);
            }
        }
        for (std::thread& echo : m_echoes) {
            echo.join();
        }
        for (const int client : m_clients) {
            ::close(client);
        }
        ::close(m_fd);
    }
    EchoServer(const EchoServer&) = delete;
    EchoServer& operator=(const EchoServer&) = delete;

    int port() const { return m_port; }

private:
    void acceptAll() {
        for (;;) {
            const int client = ::accept(m_fd, nullptr, nullptr);
            if (client < 0) {
                return;
            }
            std::lock_guard lock(m_mutex);
            m_clients.push_back(client);
            m_echoes.emplace_back([client] { echo(client); });
        }
    }
    static void echo(int client) {
        char buffer[65536];
        for (;;) {
            const ssize_t got = ::read(client, buffer, sizeof buffer);
            if (got <= 0) {
                break;
            }
            for (ssize_t sent = 0; sent < got;) {
                const ssize_t wrote =
                    ::send(client, buffer + sent, size_t(got - sent), MSG_NOSIGNAL);
                if (wrote <= 0) {
                    return;
                }
                sent += wrote;
            }
        }
        // The socket is closed with the server, so no other connection can take its number
        // while the server still knows it.
        ::shutdown(client, SHUT_WR);
    }

    int m_fd = -1;
    int m_port = 0;
    std::thread m_acceptor;
    std::mutex m_mutex;
    std::vector<int> m_clients;
    std::vector<std::thread> m_echoes;
};
