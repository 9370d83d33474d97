/*
 * Runs the proxy. start resolves the target, then opens a loopback listener on a port the system
 * picks and an eventfd, and finally starts a thread that loops in serve. Other threads edit
 * Settings through change: it writes m_asked under m_mutex, wakes the loop through the eventfd and
 * waits on m_taken until takeSettings has copied the settings. Each round of runOnce polls the
 * eventfd, the listener and two slots per link, accepts clients, reads into the links' streams and
 * then flushes what is due. Counts go into m_counts and m_tripsByPort under the same mutex, so
 * counts and roundTripsOf can read them from any thread.
 */
#include "netproxy.h"

#include "proxylink.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

using Clock = DelayedStream::Clock;

// ppoll's timeout: until `due`, or for ever.
timespec* untilDue(std::optional<Clock::time_point> due, timespec& storage) {
    if (!due) {
        return nullptr;
    }
    // A due time already past gives a zero timeout, so ppoll returns at once: a piece due 3 ms ago
    // gives a wait of 0.
    const auto wait = std::max(Clock::duration::zero(), *due - Clock::now());
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count();
    // For example, a wait of 1.5 s is 1500000000 ns, which gives tv_sec 1 and tv_nsec 500000000.
    storage.tv_sec = time_t(ns / 1000000000);
    storage.tv_nsec = long(ns % 1000000000);
    return &storage;
}

std::optional<Clock::time_point> earlier(std::optional<Clock::time_point> a,
                                         std::optional<Clock::time_point> b) {
    if (a && b) {
        return std::min(*a, *b);
    }
    // With one time or none set, returns the one that is set, or nullopt, which untilDue turns
    // into no timeout.
    return a ? a : b;
}

quint16 portOf(const sockaddr_storage& address) {
    if (address.ss_family == AF_INET) {
        return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    }
    if (address.ss_family == AF_INET6) {
        return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    }
    // Any other family gives port 0, so all such clients share one entry in m_tripsByPort.
    return 0;
}

}  // namespace

NetProxy::NetProxy(QString targetHost, quint16 targetPort)
    : m_targetHost(std::move(targetHost)), m_targetPort(targetPort) {}

NetProxy::~NetProxy() {
    if (m_thread.joinable()) {
        {
            std::lock_guard lock(m_mutex);
            // Setting m_stopping under the mutex ends any change call waiting on m_taken and makes
            // serve return at the top of its next round; wake breaks the ppoll the thread may be
            // in.
            m_stopping = true;
        }
        m_taken.notify_all();
        wake();
        m_thread.join();
    }
    // Links are destroyed only after the thread has joined, which closes their sockets before the
    // listener and eventfd are closed.
    m_links.clear();
    for (const int fd : {m_listener, m_wake}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

bool NetProxy::start(QString* error) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int looked = ::getaddrinfo(m_targetHost.toUtf8().constData(),
                                     QByteArray::number(m_targetPort).constData(), &hints, &found);
    if (looked != 0 || found == nullptr) {
        *error = QStringLiteral("cannot resolve %1: %2")
                     .arg(m_targetHost, QString::fromUtf8(::gai_strerror(looked)));
        return false;
    }
    // Only the first address getaddrinfo returns is used; the listener below is IPv4 loopback
    // whatever family the target has.
    std::memcpy(&m_target, found->ai_addr, found->ai_addrlen);
    m_targetLength = found->ai_addrlen;
    ::freeaddrinfo(found);

    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 in address lets the system pick a free port; getsockname reads the chosen one back
    // into address.
    socklen_t length = sizeof address;
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(m_listener, SOMAXCONN) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        *error = QStringLiteral("cannot listen on 127.0.0.1: ") +
                 QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    m_port = ntohs(address.sin_port);
    m_wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_wake < 0) {
        *error = QStringLiteral("cannot make an eventfd: ") +
                 QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // The thread starts last, once every fd it uses exists; after a failed start it never runs,
    // and the destructor closes whatever fds were opened.
    m_thread = std::thread([this] { serve(); });
    return true;
}

void NetProxy::setDelay(std::chrono::microseconds each) {
    change([each](Settings& settings) { settings.delay = each; });
}

void NetProxy::hold() {
    change([](Settings& settings) { settings.holding = true; });
}

void NetProxy::release() {
    change([](Settings& settings) { settings.holding = false; });
}

void NetProxy::closeAll() {
    // This is a counter rather than a flag, so takeSettings sees a difference even when two
    // requests come before it takes them, and it closes the links once.
    change([](Settings& settings) { ++settings.closeRequests; });
}

ProxyCounts NetProxy::counts() const {
    std::lock_guard lock(m_mutex);
    return m_counts;
}

// The serving thread takes the change at the top of its next round, and the caller waits for
// that, so nothing read after the call returns is handled by the old settings.
void NetProxy::change(const std::function<void(Settings&)>& edit) {
    std::unique_lock lock(m_mutex);
    edit(m_asked);
    const quint64 mine = ++m_changesAsked;
    // Before start, or after a failed one, no loop takes changes, so the change counts as taken at
    // once and takeSettings in serve picks it up later.
    if (!m_thread.joinable()) {
        m_changesTaken = mine;
        return;
    }
    // The mutex is dropped around wake, and the wait's predicate is checked before blocking, so a
    // change taken in between is not missed.
    lock.unlock();
    wake();
    lock.lock();
    // m_stopping ends the wait, so a change made during destruction does not block for ever.
    m_taken.wait(lock, [&] { return m_changesTaken >= mine || m_stopping; });
}

void NetProxy::wake() {
    const quint64 one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wake, &one, sizeof one);
}

bool NetProxy::takeSettings(Settings& current) {
    std::lock_guard lock(m_mutex);
    // The counters are compared before copying, so only a request made since the last take closes
    // the links.
    const bool closeAll = m_asked.closeRequests != current.closeRequests;
    current = m_asked;
    // current now holds every change asked so far, so all of them count as taken.
    m_changesTaken = m_changesAsked;
    m_taken.notify_all();
    return closeAll;
}

void NetProxy::addCounts(const ProxyCounts& more, const std::map<quint16, qint64>& tripsByPort) {
    std::lock_guard lock(m_mutex);
    m_counts.add(more);
    for (const auto& [port, trips] : tripsByPort) {
        m_tripsByPort[port] += trips;
    }
}

qint64 NetProxy::roundTripsOf(quint16 clientPort) const {
    std::lock_guard lock(m_mutex);
    const auto found = m_tripsByPort.find(clientPort);
    return found == m_tripsByPort.end() ? 0 : found->second;
}

void NetProxy::serve() {
    Settings settings;
    takeSettings(settings);
    for (;;) {
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping) {
                return;
            }
        }
        if (takeSettings(settings)) {
            // Destroying a link closes both its sockets, which each peer sees as the connection
            // closing.
            m_links.clear();
        }
        runOnce(settings);
    }
}

void NetProxy::acceptClients(bool holding) {
    for (;;) {
        sockaddr_storage peer{};
        socklen_t peerLength = sizeof peer;
        // Accepts until accept4 fails; on the non-blocking listener that includes having no client
        // left to accept.
        const int client = ::accept4(m_listener, reinterpret_cast<sockaddr*>(&peer), &peerLength,
                                     SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (client < 0) {
            return;
        }
        auto link = std::make_unique<ProxyLink>(client, portOf(peer));
        // While holding, the target is not contacted; runOnce connects such links after the
        // release.
        if (!holding && !link->connectTarget(m_target, m_targetLength)) {
            continue;  // the target refuses: the client sees its connection closed
        }
        ProxyCounts accepted;
        accepted.connections = 1;
        addCounts(accepted);
        m_links.push_back(std::move(link));
    }
}

// One round: wait for a socket, the wake-up or the next piece due, then serve what is ready.
void NetProxy::runOnce(const Settings& settings) {
    const Clock::time_point now = Clock::now();
    // fds[0] is the eventfd and fds[1] the listener; link i then watches fds[2+2i] for its client
    // and fds[3+2i] for its target, an order the reading loop depends on.
    std::vector<pollfd> fds{{m_wake, POLLIN, 0}, {m_listener, POLLIN, 0}};
    std::optional<Clock::time_point> due;
    // While holding, no link socket is watched and due stays empty, so ppoll waits only for a
    // wake-up or a new client.
    if (!settings.holding) {
        for (auto it = m_links.begin(); it != m_links.end();) {
            // Connections accepted while holding reach the target now.
            if (!(*it)->connectTarget(m_target, m_targetLength)) {
                // The link is erased before it pushes any pollfd, so the index pairing with fds
                // stays intact.
                it = m_links.erase(it);
                continue;
            }
            (*it)->watch(fds, now);
            due = earlier(due, (*it)->nextDue());
            ++it;
        }
    }
    timespec timeout{};
    if (::ppoll(fds.data(), fds.size(), untilDue(due, timeout), nullptr) < 0 && errno != EINTR) {
        return;
    }
    if (fds[0].revents != 0) {
        quint64 count = 0;
        [[maybe_unused]] const ssize_t taken = ::read(m_wake, &count, sizeof count);
        // The links are not read this round; the next round rebuilds fds under the new settings.
        return;  // the settings may have changed: take them before anything else
    }
    // This is taken before acceptClients appends new links, which have no entries in fds: with 3
    // links watched, only indices 0 to 2 are read even if a fourth is accepted.
    const size_t watchedLinks = settings.holding ? 0 : m_links.size();
    if (fds[1].revents != 0) {
        acceptClients(settings.holding);
    }
    if (settings.holding) {
        return;
    }
    // Everything read is counted before any of it is passed on: whoever has an answer finds it
    // in the counts.
    ProxyCounts counts;
    std::map<quint16, qint64> tripsByPort;
    const auto delay = std::chrono::duration_cast<Clock::duration>(settings.delay);
    for (size_t i = 0; i < watchedLinks; ++i) {
        const size_t watched = 2 + 2 * i;
        // Each link's round trips are found from the change in the shared counts.roundTrips across
        // its take, so they can be split by client port.
        const qint64 tripsBefore = counts.roundTrips;
        const quint16 port = m_links[i]->clientPort();
        if (!m_links[i]->take(&fds[watched], &fds[watched + 1], delay, counts)) {
            // A link that ended is reset rather than erased, so later indices still match fds; the
            // nulls are erased after flushing.
            m_links[i].reset();
        }
        if (counts.roundTrips != tripsBefore) {
            tripsByPort[port] += counts.roundTrips - tripsBefore;
        }
    }
    addCounts(counts, tripsByPort);
    // The time is taken after reading, so pieces read this round with zero delay are already due
    // and leave in this round.
    const Clock::time_point written = Clock::now();
    for (auto& link : m_links) {
        if (link && !link->flush(written)) {
            link.reset();
        }
    }
    // Removes in one pass every link reset above.
    std::erase(m_links, nullptr);
}
