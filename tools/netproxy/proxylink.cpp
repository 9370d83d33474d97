/*
 * Drives one proxied connection: the client socket, a non-blocking connect to the target, and two
 * DelayedStreams, one from client to target and one from target to client. In each round, watch
 * appends exactly two pollfd entries, take reads into the streams what poll reported and counts
 * it, and flush writes what is due and reports whether the link goes on. m_connecting holds from
 * an EINPROGRESS connect until take sees the target socket ready with SO_ERROR zero; until then
 * the target is neither read nor written.
 */
#include "proxylink.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace {

// POLLHUP and POLLERR also lead to a read, so a hang-up or error shows up as recv returning 0 or
// failing.
constexpr short kGone = POLLIN | POLLHUP | POLLERR;

// Each piece leaves as it is written, not gathered up by Nagle's rule for a later write.
void sendAtOnce(int fd) {
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

}  // namespace

ProxyLink::ProxyLink(int clientFd, quint16 clientPort)
    : m_client(clientFd), m_clientPort(clientPort) {
    sendAtOnce(m_client);
}

ProxyLink::~ProxyLink() {
    ::close(m_client);
    if (m_target >= 0) {
        ::close(m_target);
    }
}

bool ProxyLink::connectTarget(const sockaddr_storage& target, socklen_t length) {
    if (m_target >= 0) {
        return true;
    }
    m_target = ::socket(target.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_target < 0) {
        return false;
    }
    sendAtOnce(m_target);
    if (::connect(m_target, reinterpret_cast<const sockaddr*>(&target), length) == 0) {
        return true;
    }
    // A non-blocking connect normally reports EINPROGRESS; any other errno means the target
    // refused at once.
    m_connecting = errno == EINPROGRESS;
    return m_connecting;
}

void ProxyLink::watch(std::vector<pollfd>& fds, DelayedStream::Clock::time_point now) {
    // The client is read only while m_toTarget has room, and written only when m_toClient has a
    // piece due.
    const short client =
        short((m_toTarget.wantsRead() ? POLLIN : 0) | (m_toClient.hasDue(now) ? POLLOUT : 0));
    short target = 0;
    // While connecting, only writability is watched; poll reports it when the connect completes or
    // fails.
    if (m_connecting) {
        target = POLLOUT;
    } else if (m_target >= 0) {
        target =
            short((m_toClient.wantsRead() ? POLLIN : 0) | (m_toTarget.hasDue(now) ? POLLOUT : 0));
    }
    // A socket watched for nothing would still wake the loop on a hang-up, again and again.
    fds.push_back({client != 0 ? m_client : -1, client, 0});
    fds.push_back({target != 0 ? m_target : -1, target, 0});
}

bool ProxyLink::finishConnect() {
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(m_target, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
        return false;
    }
    m_connecting = false;
    return true;
}

bool ProxyLink::readSide(const pollfd* side, DelayedStream& stream,
                         DelayedStream::Clock::duration delay, bool fromClient,
                         ProxyCounts& counts) {
    // A null side, a slot without an fd, or a slot with no event means there is nothing to read.
    if (side == nullptr || side->fd < 0 || (side->revents & kGone) == 0) {
        return true;
    }
    qint64 bytes = 0;
    const DelayedStream::Read read = stream.readFrom(side->fd, delay, &bytes);
    if (read == DelayedStream::Read::Failed) {
        return false;
    }
    if (read != DelayedStream::Read::Data) {
        return true;
    }
    if (fromClient) {
        ++counts.packetsToServer;
        counts.bytesToServer += bytes;
        m_awaitingAnswer = true;
    } else {
        ++counts.packetsToClient;
        counts.bytesToClient += bytes;
        // A burst counts once: if the client sends two pieces and the target answers in three,
        // packetsToServer gains 2, packetsToClient gains 3 and roundTrips gains 1.
        if (m_awaitingAnswer) {
            ++counts.roundTrips;
            m_awaitingAnswer = false;
        }
    }
    return true;
}

bool ProxyLink::take(const pollfd* client, const pollfd* target,
                     DelayedStream::Clock::duration delay, ProxyCounts& counts) {
    // Any event on the target while connecting, whether POLLOUT or an error, settles the connect;
    // SO_ERROR tells which.
    if (m_connecting && target != nullptr && target->fd >= 0 && target->revents != 0 &&
        !finishConnect()) {
        return false;
    }
    // The target is not read while still connecting, since its POLLOUT then does not mean data has
    // arrived.
    const pollfd* targetReadable = m_connecting ? nullptr : target;
    return readSide(client, m_toTarget, delay, true, counts) &&
           readSide(targetReadable, m_toClient, delay, false, counts);
}

bool ProxyLink::flush(DelayedStream::Clock::time_point now) {
    // Before the target connects, the link ends only when the client has closed having sent
    // nothing, because anything it sent cannot leave yet.
    if (m_target < 0 || m_connecting) {
        // Nothing can reach the target yet, and nothing has come from it.
        return !m_toTarget.finished();
    }
    if (!m_toTarget.writeDue(m_target, now) || !m_toClient.writeDue(m_client, now)) {
        return false;
    }
    // Ends once both directions have passed the end on; writeDue has already shut each side for
    // writing by then.
    return !(m_toTarget.finished() && m_toClient.finished());
}

std::optional<DelayedStream::Clock::time_point> ProxyLink::nextDue() const {
    const auto toTarget = m_toTarget.nextDue();
    const auto toClient = m_toClient.nextDue();
    if (toTarget && toClient) {
        return std::min(*toTarget, *toClient);
    }
    return toTarget ? toTarget : toClient;
}
