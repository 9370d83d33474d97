#pragma once

#include "proxycounts.h"

#include <QString>

#include <sys/socket.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class ProxyLink;

// A TCP proxy on 127.0.0.1 for tools and tests that need a network between a client and a
// server on one machine: it listens on a free port and forwards every connection to a target.
// From any thread it can be made to delay every packet by a time each way (a round trip then
// costs twice that more), to hold (accept connections, read and forward nothing, keep every
// socket open, as a network that stops answering), to release what it held, and to drop every
// connection. It counts packets, bytes and round trips (ProxyCounts). One thread of its own
// serves every connection.
class NetProxy {
public:
    NetProxy(QString targetHost, quint16 targetPort);
    ~NetProxy();
    NetProxy(const NetProxy&) = delete;
    NetProxy& operator=(const NetProxy&) = delete;

    // Resolves the target, listens and starts serving; false with `error` when it cannot.
    bool start(QString* error);
    QString host() const { return QStringLiteral("127.0.0.1"); }
    quint16 port() const { return m_port; }

    // Each of these takes effect before it returns: what is read afterwards obeys it.
    // Every packet read from now on leaves `each` later, in its order; zero passes at once.
    void setDelay(std::chrono::microseconds each);
    // Nothing more is read or forwarded (what waits stays queued); new connections are accepted
    // and reach the target only after the release.
    void hold();
    void release();
    // Closes every connection; new ones are served as before.
    void closeAll();

    ProxyCounts counts() const;
    // The round trips of the connection whose client end has this port (its own side of the
    // socket), so that one connection of a program with several is counted alone.
    qint64 roundTripsOf(quint16 clientPort) const;

private:
    struct Settings {
        std::chrono::microseconds delay{0};
        bool holding = false;
        quint64 closeRequests = 0;
    };

    void change(const std::function<void(Settings&)>& edit);
    void wake();
    void serve();
    // Takes the settings asked for; true when they ask to close every connection.
    bool takeSettings(Settings& current);
    void acceptClients(bool holding);
    void runOnce(const Settings& settings);
    void addCounts(const ProxyCounts& more, const std::map<quint16, qint64>& tripsByPort = {});

    QString m_targetHost;
    quint16 m_targetPort;
    sockaddr_storage m_target{};
    socklen_t m_targetLength = 0;
    int m_listener = -1;
    int m_wake = -1;
    quint16 m_port = 0;
    std::thread m_thread;
    std::vector<std::unique_ptr<ProxyLink>> m_links;

    mutable std::mutex m_mutex;
    std::condition_variable m_taken;
    Settings m_asked;
    quint64 m_changesAsked = 0;
    quint64 m_changesTaken = 0;
    bool m_stopping = false;
    ProxyCounts m_counts;
    std::map<quint16, qint64> m_tripsByPort;
};
