#pragma once

#include "delayedstream.h"
#include "proxycounts.h"

#include <sys/socket.h>

#include <vector>

struct pollfd;

// One client's connection through the proxy: the accepted socket, the socket to the target
// (made when the proxy is not holding), and the stream each way.
class ProxyLink {
public:
    // `clientPort`: the client's own port, by which its counts are told apart.
    ProxyLink(int clientFd, quint16 clientPort);
    ~ProxyLink();
    ProxyLink(const ProxyLink&) = delete;
    ProxyLink& operator=(const ProxyLink&) = delete;

    // Starts connecting to the target if not done yet; false when that failed at once.
    bool connectTarget(const sockaddr_storage& target, socklen_t length);

    // The sockets to watch and what for; nothing while the proxy holds.
    void watch(std::vector<pollfd>& fds, DelayedStream::Clock::time_point now);
    // Reads what the watched sockets hold, counting it. False when the link is over (a peer
    // gone, the target refused).
    bool take(const pollfd* client, const pollfd* target, DelayedStream::Clock::duration delay,
              ProxyCounts& counts);
    // Writes what is due. False when the link is over (both sides ended, a peer gone).
    bool flush(DelayedStream::Clock::time_point now);
    quint16 clientPort() const { return m_clientPort; }
    // The earliest moment a piece is due.
    std::optional<DelayedStream::Clock::time_point> nextDue() const;

private:
    bool finishConnect();
    bool readSide(const pollfd* side, DelayedStream& stream, DelayedStream::Clock::duration delay,
                  bool fromClient, ProxyCounts& counts);

    int m_client = -1;
    quint16 m_clientPort = 0;
    int m_target = -1;
    bool m_connecting = false;
    DelayedStream m_toTarget;
    DelayedStream m_toClient;
    // The client has sent since the target last answered.
    bool m_awaitingAnswer = false;
};
