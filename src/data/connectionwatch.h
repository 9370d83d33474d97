#pragma once

#include "data/serverprobe.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>

// Keeps a call on a PostgreSQL connection from waiting for a server that no longer answers.
// The driver's calls block until the server replies; a server whose packets are held (a
// frozen host, a proxy or firewall that stops forwarding without a reset) would hold the till
// for good. While a call has waited longer than `patience`, a thread of its own asks the
// server on a second connection whether it still answers (serverprobe.h); when it does not
// within `probeBudget`, the connection's socket is shut, so the waiting call returns at once
// with a lost connection. A slow statement on a server that answers is left to finish.
class ConnectionWatch {
public:
    ConnectionWatch(std::chrono::milliseconds patience, std::chrono::milliseconds probeBudget);
    ~ConnectionWatch();
    ConnectionWatch(const ConnectionWatch&) = delete;
    ConnectionWatch& operator=(const ConnectionWatch&) = delete;

    // One call on the connection, watched while it lasts; calls inside it are part of it. A
    // null watch watches nothing.
    class Call {
    public:
        explicit Call(ConnectionWatch* watch);
        ~Call();
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;

    private:
        ConnectionWatch* m_watch;
    };

    // The connection's socket, -1 while there is none. Set between calls only. The server it
    // leads to is kept for serverAnswers() after the connection is gone.
    void setSocket(int fd);
    // The server to ask before a connection to it has ever been made (one not reached at open).
    void setServer(const ServerAddress& server);
    // Whether the socket was shut because the server stopped answering (until setSocket).
    bool cutOff() const { return m_cutOff.load(); }
    // Whether the server of the last connection answers within `budget` (before connecting
    // to it again); true when no server is known.
    bool serverAnswers(std::chrono::milliseconds budget);

private:
    void callStarts();
    void callEnds();
    void run();
    bool overdue(std::uint64_t& call);
    void checkServer(std::uint64_t call, int fd);
    std::optional<ServerAddress> server();

    const std::chrono::milliseconds m_patience;
    const std::chrono::milliseconds m_probeBudget;
    std::atomic<int> m_fd{-1};
    // Odd while a call is under way; each call moves it on by two.
    std::atomic<std::uint64_t> m_call{0};
    std::atomic<std::int64_t> m_callStartedNs{0};
    std::atomic<bool> m_cutOff{false};
    // Calls inside calls, on the connection's own thread.
    int m_nesting = 0;
    std::mutex m_mutex;
    std::optional<ServerAddress> m_server;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
};
