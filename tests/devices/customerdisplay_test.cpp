/*
 * Tests the customer display against four pseudo-terminals that stand in for the COM ports, so
 * each byte the display writes can be read back from the other end. `station.com[i]` holds the
 * path of `lines[i]`, so `com_init(n, baud)` with a port number n reaches `lines[n-1]`. A display
 * is opened with `com_init`, sends one update per `ShowOnCustomerDisplay(value, mode)` call and
 * lets the port go again with `com_rest`, on moving to another port, or when it is destroyed.
 * Updates sent while no port is open are dropped. A line that nobody reads marks the display
 * stalled and is reported once through `onStall`.
 */
#include "devices/customerdisplay.h"
#include "support/pseudoterminal.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>

namespace {

// The expected bytes come from the same `displayFrames` the display uses, so these tests check
// which frames arrive, in what order and on which line, not how a frame is laid out.
QByteArray frames(const char* value, char mode) {
    return displayFrames(QByteArray(value), mode);
}

class CustomerDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        for (auto& line : lines) {
            line = std::make_unique<PseudoTerminal>();
            ASSERT_TRUE(line->isOpen());
        }
        // Only after every pseudo-terminal opened are their paths handed to the station, so each
        // COM slot names a live line.
        for (size_t i = 0; i < station.com.size(); ++i) {
            station.com[i] = lines[i]->path();
        }
    }

    // A path inside the temporary folder that nothing creates; the fallback test checks that
    // opening it does not make it appear.
    QString missingDevice() const { return dir.filePath(QStringLiteral("ttyS9")); }

    QTemporaryDir dir;
    std::array<std::unique_ptr<PseudoTerminal>, 4> lines;
    StationSettings station;
};

TEST_F(CustomerDisplayTest, SettlementUpdatesArriveInOrder) {
    CustomerDisplay display(station);
    ASSERT_TRUE(display.com_init(1, 2400));
    display.ShowOnCustomerDisplay(QStringLiteral("25"), QStringLiteral("2"));
    display.ShowOnCustomerDisplay(QStringLiteral("3"), QStringLiteral("3"));
    display.ShowOnCustomerDisplay(QStringLiteral("30"), QStringLiteral("3"));
    display.ShowOnCustomerDisplay(QStringLiteral("5"), QStringLiteral("4"));

    // The four updates go out back to back in call order; none of them is merged or dropped.
    const QByteArray expected =
        frames("25", '2') + frames("3", '3') + frames("30", '3') + frames("5", '4');
    EXPECT_EQ(lines[0]->read(expected.size()).toHex(' '), expected.toHex(' '));
}

TEST_F(CustomerDisplayTest, ChineseValueGoesOutAsGbk) {
    CustomerDisplay display(station);
    ASSERT_TRUE(display.com_init(1, 2400));
    display.ShowOnCustomerDisplay(QStringLiteral("单价"), QStringLiteral("1"));
    const QByteArray expected = frames("\xB5\xA5\xBC\xDB", '1');
    EXPECT_EQ(lines[0]->read(expected.size()).toHex(' '), expected.toHex(' '));
}

TEST_F(CustomerDisplayTest, UnknownModeSendsNeitherFrame) {
    CustomerDisplay display(station);
    ASSERT_TRUE(display.com_init(1, 2400));
    // Mode "5" and an empty mode send nothing. Reading exactly the size of the one expected frame
    // set would therefore show any stray bytes from those calls as a mismatch.
    display.ShowOnCustomerDisplay(QStringLiteral("9.99"), QStringLiteral("5"));
    display.ShowOnCustomerDisplay(QStringLiteral("9.99"), QString());
    display.ShowOnCustomerDisplay(QStringLiteral("1.00"), QStringLiteral("1"));
    const QByteArray expected = frames("1.00", '1');
    EXPECT_EQ(lines[0]->read(expected.size()).toHex(' '), expected.toHex(' '));
}

// The line was left cooked, with CR turned into LF and 7 bits with parity: the display must
// set it up itself.
TEST_F(CustomerDisplayTest, LineIsRaw8N1AtTheRequestedSpeed) {
    // The settings are made on the slave end, which is the line the display opens. Starting from a
    // cooked, 7-bit, parity setup proves that `com_init` sets every flag itself rather than
    // inheriting them.
    const int slave = lines[0]->slave();
    termios cooked{};
    ASSERT_EQ(::tcgetattr(slave, &cooked), 0);
    cooked.c_oflag |= OPOST | OCRNL;
    cooked.c_lflag |= ICANON | ECHO;
    // CSIZE and CLOCAL are cleared first, so CS7 replaces the size bits instead of being ORed onto
    // them.
    cooked.c_cflag = (cooked.c_cflag & ~tcflag_t(CSIZE | CLOCAL)) | CS7 | PARENB | CSTOPB;
    ASSERT_EQ(::tcsetattr(slave, TCSANOW, &cooked), 0);

    const std::pair<int, speed_t> speeds[] = {{2400, B2400}, {9600, B9600}, {115200, B115200}};
    for (const auto& [baud, constant] : speeds) {
        // Each speed gets a new display on the same line. The one from the previous pass has
        // already been destroyed, which frees the port.
        CustomerDisplay display(station);
        ASSERT_TRUE(display.com_init(1, baud)) << baud;
        termios tio{};
        ASSERT_EQ(::tcgetattr(slave, &tio), 0);
        EXPECT_EQ(::cfgetospeed(&tio), constant) << baud;
        EXPECT_EQ(::cfgetispeed(&tio), constant) << baud;
        EXPECT_EQ(tio.c_cflag & CSIZE, tcflag_t(CS8));
        EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
        EXPECT_EQ(tio.c_cflag & (CLOCAL | CREAD), tcflag_t(CLOCAL | CREAD));
        EXPECT_EQ(tio.c_oflag & OPOST, 0u);
        EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG), 0u);
        EXPECT_EQ(tio.c_iflag & (IXON | IXOFF), 0u);

        display.ShowOnCustomerDisplay(QStringLiteral("12.50"), QStringLiteral("1"));
        const QByteArray expected = frames("12.50", '1');
        EXPECT_EQ(lines[0]->read(expected.size()).toHex(' '), expected.toHex(' ')) << baud;
    }
}

TEST_F(CustomerDisplayTest, RefusesPortsAndSpeedsItCannotServe) {
    // Port numbers 0, 5 and -1 are refused, and so are speeds such as 1200, 2401, 14400 and
    // 230400, while 2400, 9600 and 115200 are accepted above. A refused call must leave the
    // display closed.
    const std::pair<int, int> refused[] = {{0, 2400}, {5, 2400},  {-1, 2400}, {1, 0},     {1, 1200},
                                           {1, 2401}, {1, -2400}, {2, 14400}, {1, 230400}};
    for (const auto& [port, speed] : refused) {
        CustomerDisplay display(station);
        EXPECT_FALSE(display.com_init(port, speed)) << port << " at " << speed;
        EXPECT_FALSE(display.isOpen());
    }
}

TEST_F(CustomerDisplayTest, PortThatCannotBeOpenedFallsBackToPortTwo) {
    const QString regularFile = dir.filePath(QStringLiteral("not-a-line"));
    {
        QFile file(regularFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep");
    }
    // A missing path, a regular file, a folder and an empty name each fail on port one, yet port
    // two still opens and receives the frames.
    const QString unusable[] = {missingDevice(), regularFile, dir.path(), QString()};
    for (const QString& device : unusable) {
        station.com[0] = device;
        CustomerDisplay display(station);
        EXPECT_FALSE(display.com_init(1, 2400)) << device.toStdString();
        ASSERT_TRUE(display.com_init(2, 2400)) << device.toStdString();
        display.ShowOnCustomerDisplay(QStringLiteral("0.0"), QStringLiteral("1"));
        const QByteArray expected = frames("0.0", '1');
        EXPECT_EQ(lines[1]->read(expected.size()).toHex(' '), expected.toHex(' '));
    }
    EXPECT_FALSE(QFile::exists(missingDevice()));
    QFile file(regularFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("keep"));
}

// Whatever is sent while no port is open would reach the line ahead of the frames sent after
// the port is opened again.
TEST_F(CustomerDisplayTest, NothingIsSentWhileClosed) {
    CustomerDisplay display(station);
    // This is sent before any port is opened. Because the final read takes exactly the size of
    // `frames("7", '2')`, any of these bytes arriving would show up as a mismatch.
    display.com_send("never");
    ASSERT_TRUE(display.com_init(1, 2400));
    // After the release, both the raw "late" send and the 8.88 update must also vanish.
    display.com_rest();
    EXPECT_FALSE(display.isOpen());
    display.com_send("late");
    display.ShowOnCustomerDisplay(QStringLiteral("8.88"), QStringLiteral("2"));

    ASSERT_TRUE(display.com_init(1, 2400));
    display.ShowOnCustomerDisplay(QStringLiteral("7"), QStringLiteral("2"));
    const QByteArray expected = frames("7", '2');
    EXPECT_EQ(lines[0]->read(expected.size()).toHex(' '), expected.toHex(' '));
}

// One display at a time on a line, as a COM port refuses a second opener: the port is free
// again after com_rest, after moving to another port and when the display is gone.
TEST_F(CustomerDisplayTest, PortIsHeldUntilReleased) {
    CustomerDisplay other(station);
    {
        CustomerDisplay display(station);
        ASSERT_TRUE(display.com_init(1, 2400));
        // A second opener is refused while the first display holds line one.
        EXPECT_FALSE(other.com_init(1, 2400));
        display.com_rest();
        EXPECT_TRUE(other.com_init(1, 2400));

        ASSERT_TRUE(display.com_init(2, 2400));
        EXPECT_FALSE(other.com_init(2, 2400));
        // Moving the display to port three frees port two for the other display.
        ASSERT_TRUE(display.com_init(3, 2400));
        EXPECT_TRUE(other.com_init(2, 2400));
        EXPECT_FALSE(other.com_init(3, 2400));
    }
    // Destroying the display at the end of the scope frees port three.
    EXPECT_TRUE(other.com_init(3, 2400));

    other.ShowOnCustomerDisplay(QStringLiteral("1"), QStringLiteral("4"));
    const QByteArray expected = frames("1", '4');
    EXPECT_EQ(lines[2]->read(expected.size()).toHex(' '), expected.toHex(' '));
}

}  // namespace

namespace {

// Nobody reads the display's line: the frames fill its buffer. Selling goes on at once, the
// stall is reported once, and the frames go out again once the line is read.
TEST_F(CustomerDisplayTest, StalledLineIsReportedOnceAndNeverHoldsTheTill) {
    QStringList reports;
    QElapsedTimer clock;
    {
        CustomerDisplay display(station);
        // Each stall report is collected here, so the test can count how often the display
        // reported.
        display.onStall([&reports](const QString& text) { reports << text; });
        ASSERT_TRUE(display.com_init(1, 2400));
        clock.start();
        // Far more than a pseudo-terminal buffers.
        for (int i = 0; i < 20000 && !display.stalled(); ++i) {
            display.ShowOnCustomerDisplay(QStringLiteral("12345.67"), QStringLiteral("1"));
        }
        ASSERT_TRUE(display.stalled());
        const qint64 toStall = clock.elapsed();
        clock.restart();
        for (int i = 0; i < 1000; ++i) {
            display.ShowOnCustomerDisplay(QStringLiteral("1"), QStringLiteral("2"));
        }
        // A thousand updates within a second shows that a stalled line is skipped and never waited
        // on.
        EXPECT_LT(clock.elapsed(), 1000) << "a stalled line is passed over without waiting";
        EXPECT_LT(toStall, 5000);
        EXPECT_EQ(reports.size(), 1);
        EXPECT_TRUE(reports.value(0).contains(lines[0]->path()));

        // The display reads again: the next update reaches it whole.
        lines[0]->discardPending();
        display.ShowOnCustomerDisplay(QStringLiteral("8.8"), QStringLiteral("3"));
        EXPECT_FALSE(display.stalled());
        const QByteArray expected = frames("8.8", '3');
        EXPECT_TRUE(lines[0]->readThrough(expected).endsWith(expected));

        // Released while nobody reads: the release does not wait for the line to empty.
        for (int i = 0; i < 20000 && !display.stalled(); ++i) {
            display.ShowOnCustomerDisplay(QStringLiteral("12345.67"), QStringLiteral("1"));
        }
        clock.restart();
    }
    // The destructor returns within about `kReleaseWaitMs` and does not wait for the line to
    // drain. The second stall adds no report, so the count stays at one.
    EXPECT_LT(clock.elapsed(), 2 * CustomerDisplay::kReleaseWaitMs);
    EXPECT_EQ(reports.size(), 1) << "reported once per run";
}

}  // namespace
