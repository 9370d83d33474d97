#include "netproxy/netproxy.h"
#include "support/echoserver.h"
#include "support/loopbacksocket.h"

#include <QByteArray>
#include <QElapsedTimer>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Long enough for any loaded machine to deliver what is due; only a failing test waits it out.
constexpr int kPatienceMs = 10000;
// How long a held proxy must stay silent: a proxy that forwards at all answers far sooner.
constexpr int kSilenceMs = 300;

// A client connection to the proxy.
class Client {
public:
    explicit Client(quint16 port) : m_fd(loopback::connect(port)) {}
    ~Client() { ::close(m_fd); }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    bool connected() const { return m_fd >= 0; }
    // This end's port, as the proxy sees the client.
    quint16 localPort() const {
        sockaddr_in own{};
        socklen_t length = sizeof own;
        return ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&own), &length) == 0
                   ? ntohs(own.sin_port)
                   : 0;
    }
    bool send(const QByteArray& bytes) {
        return ::send(m_fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size();
    }
    // Bytes until `count` have come or `waitMs` passed without any; nullopt when the
    // connection ended or failed first.
    std::optional<QByteArray> receive(qsizetype count, int waitMs = kPatienceMs) {
        QByteArray got;
        while (got.size() < count) {
            pollfd in{m_fd, POLLIN, 0};
            if (::poll(&in, 1, waitMs) <= 0) {
                return got;
            }
            char buffer[65536];
            const ssize_t read = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (read <= 0) {
                return std::nullopt;
            }
            got.append(buffer, read);
        }
        return got;
    }
    // A message sent and its echo read back whole.
    bool roundTrip(const QByteArray& message) {
        return send(message) && receive(message.size()) == message;
    }

private:
    int m_fd = -1;
};

class NetProxyTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GT(m_echo.port(), 0);
        m_proxy = std::make_unique<NetProxy>(QStringLiteral("127.0.0.1"), quint16(m_echo.port()));
        QString error;
        ASSERT_TRUE(m_proxy->start(&error)) << error.toStdString();
        ASSERT_GT(m_proxy->port(), 0);
    }

    EchoServer m_echo;
    std::unique_ptr<NetProxy> m_proxy;
};

QByteArray pattern(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i) {
        bytes[i] = char((i * 7 + i / 251) & 0xff);
    }
    return bytes;
}

TEST_F(NetProxyTest, ForwardsEveryByteInOrderAndCountsAnsweredBursts) {
    Client client(m_proxy->port());
    ASSERT_TRUE(client.connected());
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(client.roundTrip(QByteArray("message ") + QByteArray::number(i)));
    }
    const ProxyCounts counts = m_proxy->counts();
    EXPECT_EQ(counts.connections, 1);
    EXPECT_EQ(counts.roundTrips, 20);
    EXPECT_GE(counts.packetsToServer, 20);
    EXPECT_GE(counts.packetsToClient, 20);

    // Four megabytes in one go: more than the proxy queues, so it must wait for room.
    const QByteArray large = pattern(4 * 1024 * 1024 + 17);
    ASSERT_TRUE(client.send(large.left(large.size() / 2)));
    const auto firstHalf = client.receive(large.size() / 2);
    ASSERT_TRUE(client.send(large.mid(large.size() / 2)));
    const auto secondHalf = client.receive(large.size() - large.size() / 2);
    ASSERT_TRUE(firstHalf && secondHalf);
    EXPECT_TRUE(*firstHalf + *secondHalf == large);
    const ProxyCounts after = m_proxy->counts().since(counts);
    EXPECT_EQ(after.bytesToServer, large.size());
    EXPECT_EQ(after.bytesToClient, large.size());
}

// A program with several connections (a till's screen and its booking worker) has each counted
// alone, told apart by the client's port.
TEST_F(NetProxyTest, CountsTheRoundTripsOfEachConnectionApart) {
    Client screen(m_proxy->port());
    Client worker(m_proxy->port());
    ASSERT_TRUE(screen.connected() && worker.connected());
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE((i % 4 == 0 ? screen : worker).roundTrip(QByteArray::number(i)));
    }
    EXPECT_EQ(m_proxy->roundTripsOf(screen.localPort()), 2);
    EXPECT_EQ(m_proxy->roundTripsOf(worker.localPort()), 6);
    EXPECT_EQ(m_proxy->counts().roundTrips, 8);
    EXPECT_EQ(m_proxy->roundTripsOf(1), 0) << "a port no client has";
}

TEST_F(NetProxyTest, DelaysEveryPacketEachWayAndKeepsTheirOrder) {
    Client client(m_proxy->port());
    ASSERT_TRUE(client.connected());
    ASSERT_TRUE(client.roundTrip("before"));
    m_proxy->setDelay(100ms);
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(client.roundTrip("delayed"));
    EXPECT_GE(timer.elapsed(), 200) << "a round trip crosses the delay twice";

    // Many small pieces sent at once come back whole and in their order.
    QByteArray sent;
    for (int i = 0; i < 200; ++i) {
        const QByteArray piece = QByteArray::number(i) + ',';
        ASSERT_TRUE(client.send(piece));
        sent += piece;
    }
    EXPECT_EQ(client.receive(sent.size()), sent);

    m_proxy->setDelay(0us);
    EXPECT_TRUE(client.roundTrip("passed through again"));
}

TEST_F(NetProxyTest, HoldsOpenAndNewConnectionsSilentUntilReleased) {
    Client open(m_proxy->port());
    ASSERT_TRUE(open.connected());
    ASSERT_TRUE(open.roundTrip("before the hold"));
    const ProxyCounts before = m_proxy->counts();
    m_proxy->hold();
    ASSERT_TRUE(open.send("held"));
    Client later(m_proxy->port());
    ASSERT_TRUE(later.connected()) << "a held proxy still takes connections";
    ASSERT_TRUE(later.send("held too"));
    EXPECT_EQ(open.receive(4, kSilenceMs), QByteArray()) << "no answer and no reset while held";
    EXPECT_EQ(later.receive(8, kSilenceMs), QByteArray());
    EXPECT_EQ(m_proxy->counts().since(before).bytesToServer, 0);

    m_proxy->release();
    EXPECT_EQ(open.receive(4), QByteArray("held"));
    EXPECT_EQ(later.receive(8), QByteArray("held too"));
    EXPECT_TRUE(open.roundTrip("after the release"));
}

TEST_F(NetProxyTest, HoldKeepsWhatADelayHadQueued) {
    Client client(m_proxy->port());
    ASSERT_TRUE(client.connected());
    m_proxy->setDelay(200ms);
    ASSERT_TRUE(client.send("queued"));
    // Long enough for the proxy to read it into its queue, not for the delay to pass.
    ::usleep(50000);
    m_proxy->hold();
    EXPECT_EQ(client.receive(6, kSilenceMs), QByteArray());
    m_proxy->setDelay(0us);
    m_proxy->release();
    EXPECT_EQ(client.receive(6), QByteArray("queued"));
}

TEST_F(NetProxyTest, ClosesEveryConnectionAndServesNewOnes) {
    Client first(m_proxy->port());
    Client second(m_proxy->port());
    ASSERT_TRUE(first.roundTrip("one"));
    ASSERT_TRUE(second.roundTrip("two"));
    m_proxy->closeAll();
    EXPECT_EQ(first.receive(1), std::nullopt);
    EXPECT_EQ(second.receive(1), std::nullopt);
    Client third(m_proxy->port());
    EXPECT_TRUE(third.roundTrip("three"));
    EXPECT_EQ(m_proxy->counts().connections, 3);
}

TEST(NetProxy, ClosesTheClientWhenTheTargetRefuses) {
    quint16 closedPort = 0;
    {
        // A port that was free a moment ago: nothing listens there now.
        EchoServer gone;
        closedPort = quint16(gone.port());
    }
    NetProxy proxy(QStringLiteral("127.0.0.1"), closedPort);
    QString error;
    ASSERT_TRUE(proxy.start(&error)) << error.toStdString();
    Client client(proxy.port());
    ASSERT_TRUE(client.connected());
    client.send("anyone?");
    EXPECT_EQ(client.receive(1), std::nullopt);
}

TEST(NetProxy, NamesATargetItCannotResolve) {
    NetProxy proxy(QStringLiteral("no-such-host.invalid"), 5432);
    QString error;
    EXPECT_FALSE(proxy.start(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("no-such-host.invalid"))) << error.toStdString();
}

}  // namespace
