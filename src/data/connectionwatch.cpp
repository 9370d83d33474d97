#include "data/connectionwatch.h"

#include <sys/socket.h>

namespace {

using Clock = std::chrono::steady_clock;

// How often the watching thread looks at the call under way.
constexpr std::chrono::milliseconds kLookEvery{100};

std::int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

}  // namespace

ConnectionWatch::ConnectionWatch(std::chrono::milliseconds patience,
                                 std::chrono::milliseconds probeBudget)
    : m_patience(patience), m_probeBudget(probeBudget), m_thread([this] { run(); }) {}

ConnectionWatch::~ConnectionWatch() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void ConnectionWatch::setSocket(int fd) {
    // Never while the watching thread shuts the socket it saw: the number may be reused.
    std::lock_guard lock(m_mutex);
    m_fd.store(fd);
    m_cutOff.store(false);
    if (const auto peer = peerOf(fd)) {
        m_server = peer;
    }
}

void ConnectionWatch::setServer(const ServerAddress& server) {
    std::lock_guard lock(m_mutex);
    m_server = server;
}

std::optional<ServerAddress> ConnectionWatch::server() {
    std::lock_guard lock(m_mutex);
    return m_server;
}

bool ConnectionWatch::serverAnswers(std::chrono::milliseconds budget) {
    const std::optional<ServerAddress> known = server();
    return !known || ::serverAnswers(*known, budget);
}

ConnectionWatch::Call::Call(ConnectionWatch* watch) : m_watch(watch) {
    if (m_watch && m_watch->m_nesting++ == 0) {
        m_watch->callStarts();
    }
}

ConnectionWatch::Call::~Call() {
    if (m_watch && --m_watch->m_nesting == 0) {
        m_watch->callEnds();
    }
}

void ConnectionWatch::callStarts() {
    m_callStartedNs.store(nowNs());
    m_call.fetch_add(1);
}

void ConnectionWatch::callEnds() {
    m_call.fetch_add(1);
}

void ConnectionWatch::run() {
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        m_wake.wait_for(lock, kLookEvery);
        std::uint64_t call = 0;
        const int fd = m_fd.load();
        if (m_stop || fd < 0 || !overdue(call)) {
            continue;
        }
        lock.unlock();
        checkServer(call, fd);
        lock.lock();
    }
}

// A call is under way and has waited past the patience; `call` names it.
bool ConnectionWatch::overdue(std::uint64_t& call) {
    call = m_call.load();
    if (call % 2 == 0) {
        return false;
    }
    const std::int64_t waited = nowNs() - m_callStartedNs.load();
    return waited > std::chrono::nanoseconds(m_patience).count();
}

void ConnectionWatch::checkServer(std::uint64_t call, int fd) {
    if (serverAnswers(m_probeBudget)) {
        // Alive but slow (a long statement, a lock another till holds): ask again later.
        m_callStartedNs.store(nowNs());
        return;
    }
    // Only the call that was waiting when the question went out, on the same socket.
    std::lock_guard lock(m_mutex);
    if (m_call.load() == call && m_fd.load() == fd) {
        m_cutOff.store(true);
        ::shutdown(fd, SHUT_RDWR);
    }
}
