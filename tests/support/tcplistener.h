#pragma once

#include "support/loopbacksocket.h"

#include <QByteArray>
#include <QString>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

// A network receipt printer on 127.0.0.1 for tests: it listens on a free port and, when
// `accepting`, takes one connection and keeps what arrives until the sender closes. Without
// accepting it only holds its queue, which one waiting connection fills (backlog 0): a further
// connection then waits for an answer that never comes, as a printer that is off would leave it.
class TcpListener {
public:
    explicit TcpListener(bool accepting = true) {
        m_fd = loopback::listen(0, &m_port);
        if (m_fd < 0) {
            return;
        }
        if (accepting) {
            m_reader = std::thread([this] { readOne(); });
        } else {
            // The one connection the queue holds.
            m_filler = loopback::connect(m_port);
        }
    }
    ~TcpListener() {
        ::shutdown(m_fd, SHUT_RDWR);
        if (m_reader.joinable()) {
            m_reader.join();
        }
        if (m_filler >= 0) {
            ::close(m_filler);
        }
        ::close(m_fd);
    }
    TcpListener(const TcpListener&) = delete;
    TcpListener& operator=(const TcpListener&) = delete;

    int port() const { return m_port; }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    // What the one connection sent; waits for its end.
    QByteArray received() {
        if (m_reader.joinable()) {
            m_reader.join();
        }
        return m_received;
    }

private:
    void readOne() {
        pollfd pfd{m_fd, POLLIN, 0};
        if (::poll(&pfd, 1, 10000) <= 0) {
            return;
        }
        const int client = ::accept(m_fd, nullptr, nullptr);
        if (client < 0) {
            return;
        }
        char buffer[4096];
        for (;;) {
            pollfd in{client, POLLIN, 0};
            if (::poll(&in, 1, 10000) <= 0) {
                break;
            }
            const ssize_t got = ::read(client, buffer, sizeof buffer);
            if (got <= 0) {
                break;
            }
            m_received.append(buffer, got);
        }
        ::close(client);
    }

    int m_fd = -1;
    int m_filler = -1;
    int m_port = 0;
    std::thread m_reader;
    QByteArray m_received;
};
