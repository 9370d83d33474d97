#include "devices/cashdrawer.h"

#include "platform/profilefile.h"
#include "settings/possettings.h"
#include "support/fifoport.h"
#include "support/pseudoterminal.h"
#include "support/recordinglog.h"
#include "support/tcplistener.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

const QByteArray kPulse("\x1B\x70\x00\x3C\xFF", 5);

// An account-set folder and eight named pipes standing in for the port devices. The working
// folder is moved into the temporary folder too, so that a port name written as a file name
// relative to it would show up as a stray file.
class CashDrawerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("ZT001")));
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("dev")));
        for (size_t i = 0; i < station.lpt.size(); ++i) {
            station.lpt[i] = standIn(QStringLiteral("lp%1").arg(i));
            station.com[i] = standIn(QStringLiteral("ttyS%1").arg(i));
        }
        previousFolder = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(dir.path()));
    }
    void TearDown() override { QDir::setCurrent(previousFolder); }

    QString accountSetFolder() const { return dir.filePath(QStringLiteral("ZT001")) + '/'; }

    QString standIn(const QString& name) {
        ports.push_back(std::make_unique<FifoPort>(dir.filePath(QStringLiteral("dev/") + name)));
        EXPECT_TRUE(ports.back()->isOpen());
        return ports.back()->path();
    }

    // What each stand-in received since the last look, by its path.
    QMap<QString, QByteArray> received() const {
        QMap<QString, QByteArray> bytes;
        for (const auto& port : ports) {
            bytes.insert(port->path(), port->take());
        }
        return bytes;
    }

    void setPort(const QString& value) {
        ASSERT_TRUE(ProfileFile(accountSetFolder() + posset::kFileName)
                        .write(posset::kSection, posset::kPrinterPort, value));
    }

    static QByteArray contents(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }

    // Every file below the temporary folder with its contents (the pipes only by name).
    QMap<QString, QByteArray> tree() const {
        QMap<QString, QByteArray> files;
        QDirIterator it(dir.path(),
                        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            files.insert(path, it.fileInfo().isFile() ? contents(path) : QByteArray("<other>"));
        }
        return files;
    }

    QTemporaryDir dir;
    StationSettings station;
    std::vector<std::unique_ptr<FifoPort>> ports;
    QString previousFolder;
};

struct RouteCase {
    const char* name;
    std::optional<QString> setting;  // nullopt: no settings file at all
    bool parallel;
    size_t index;
};

class CashDrawerRouteTest : public CashDrawerTest,
                            public ::testing::WithParamInterface<RouteCase> {};

TEST_P(CashDrawerRouteTest, PulseReachesOnlyThePortTheSettingNames) {
    const RouteCase& route = GetParam();
    if (route.setting) {
        setPort(*route.setting);
    }
    const QString target = route.parallel ? station.lpt[route.index] : station.com[route.index];

    cashdrawer::OpenCashDrawer(PosSettings(accountSetFolder()).drawerPort(), station);

    const QMap<QString, QByteArray> bytes = received();
    for (auto it = bytes.begin(); it != bytes.end(); ++it) {
        EXPECT_EQ(it.value().toHex(' '), it.key() == target ? kPulse.toHex(' ') : "")
            << it.key().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Ports, CashDrawerRouteTest,
                         ::testing::Values(RouteCase{"NoSettingsFile", std::nullopt, true, 0},
                                           RouteCase{"Lpt2", QStringLiteral("LPT2"), true, 1},
                                           RouteCase{"LowerCaseCom3", QStringLiteral("com3"), false,
                                                     2},
                                           RouteCase{"Com4", QStringLiteral("COM4"), false, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CashDrawerTest, MissingKeyUsesLpt1) {
    ASSERT_TRUE(
        ProfileFile(accountSetFolder() + posset::kFileName)
            .write(QStringLiteral("currensys"), QStringLiteral("开钱箱"), QStringLiteral("1")));
    cashdrawer::OpenCashDrawer(PosSettings(accountSetFolder()).drawerPort(), station);
    EXPECT_EQ(received().value(station.lpt[0]).toHex(' '), kPulse.toHex(' '));
}

// No port to write to: nothing is written anywhere and no file appears, neither under the
// name itself nor under a port's device path.
TEST_F(CashDrawerTest, NoPortMeansNothingWritten) {
    const QString values[] = {
        QString(),
        QStringLiteral("LPT5"),
        QStringLiteral("COM0"),
        QStringLiteral("PRN"),
        QStringLiteral("LPT1:"),
        QStringLiteral("打印机"),
        station.lpt[0],
        dir.filePath(QStringLiteral("ZT001/drawer")),
    };
    for (const QString& value : values) {
        setPort(value);
        const QMap<QString, QByteArray> before = tree();
        cashdrawer::OpenCashDrawer(PosSettings(accountSetFolder()).drawerPort(), station);
        EXPECT_EQ(tree(), before) << value.toStdString();
        EXPECT_EQ(received().values(), QList<QByteArray>(ports.size())) << value.toStdString();
    }
}

// A device that is missing is not created, and one that is no device (a file put in the
// port's place, a link to one, a folder) is left as it was: writing the pulse there would
// overwrite a file. Silent at the till, but the log names the device and the reason.
TEST_F(CashDrawerTest, APortThatCannotTakeThePulseIsLeftAsItWas) {
    const QString file = dir.filePath(QStringLiteral("ZT001/sales.csv"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray(10000, 'x'));
    }
    const QString link = dir.filePath(QStringLiteral("dev/lp-link"));
    ASSERT_TRUE(QFile::link(file, link));
    const QString missing = QStringLiteral("No such file or directory");
    const QString noDevice = QStringLiteral("not a device");
    const std::pair<QString, QString> cases[] = {
        {dir.filePath(QStringLiteral("dev/lp9")), missing},
        {dir.filePath(QStringLiteral("absent/lp0")), missing},
        {file, noDevice},
        {link, noDevice},
        {dir.filePath(QStringLiteral("ZT001")), QStringLiteral("Is a directory")},
    };
    for (const auto& [device, reason] : cases) {
        station.lpt[0] = device;
        const QMap<QString, QByteArray> before = tree();
        RecordingLog log;
        const auto shut =
            cashdrawer::OpenCashDrawer(PosSettings(accountSetFolder()).drawerPort(), station);
        EXPECT_EQ(tree(), before) << device.toStdString();
        EXPECT_TRUE(shut) << device.toStdString();
        ASSERT_EQ(log.errors().size(), 1) << device.toStdString();
        EXPECT_TRUE(log.errors().first().startsWith(
            QStringLiteral("device: cash drawer: cannot open %1: %2").arg(device, reason)))
            << log.errors().first().toStdString();
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("dev/lp9"))));
    EXPECT_EQ(contents(file), QByteArray(10000, 'x'));
}

// A printer port nobody takes bytes from (here a pipe without a reader) refuses at once
// instead of holding the till until the printer comes back.
TEST_F(CashDrawerTest, PortThatIsNotReadyDoesNotHoldTheTill) {
    station.lpt[0] = dir.filePath(QStringLiteral("dev/busy"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(station.lpt[0]).constData(), 0600), 0);
    const auto shut =
        cashdrawer::OpenCashDrawer(PosSettings(accountSetFolder()).drawerPort(), station);
    EXPECT_EQ(shut, QStringLiteral("%1: No such device or address").arg(station.lpt[0]));
}

TEST_F(CashDrawerTest, AnOpenedDrawerHasNothingToTell) {
    EXPECT_EQ(cashdrawer::OpenCashDrawer(QStringLiteral("LPT1"), station), std::nullopt);
    EXPECT_EQ(received().value(station.lpt[0]).toHex(' '), kPulse.toHex(' '));
}

// The drawer wired to a receipt printer fed directly opens through that printer, on the
// network or on a device, and the printer port stays untouched.
TEST_F(CashDrawerTest, AReceiptPrinterFedDirectlyTakesThePulse) {
    TcpListener network;
    station.receiptPrinter = network.address();
    EXPECT_EQ(cashdrawer::OpenCashDrawer(QStringLiteral("LPT1"), station), std::nullopt);
    EXPECT_EQ(network.received().toHex(' '), kPulse.toHex(' '));

    PseudoTerminal line;
    station.receiptPrinter = line.path();
    EXPECT_EQ(cashdrawer::OpenCashDrawer(QStringLiteral("LPT1"), station), std::nullopt);
    EXPECT_EQ(line.readThrough(kPulse).toHex(' '), kPulse.toHex(' '));
    EXPECT_EQ(received().value(station.lpt[0]), QByteArray());
}

// A receipt printer that does not answer leaves the drawer shut within a second and says so;
// the printer port is not tried instead.
TEST_F(CashDrawerTest, AReceiptPrinterThatDoesNotAnswerIsTold) {
    TcpListener silent(false);
    station.receiptPrinter = silent.address();
    RecordingLog log;
    QElapsedTimer clock;
    clock.start();
    const auto shut = cashdrawer::OpenCashDrawer(QStringLiteral("LPT1"), station);
    EXPECT_LT(clock.elapsed(), 3000);
    ASSERT_TRUE(shut);
    EXPECT_TRUE(shut->startsWith(silent.address() + QStringLiteral(": "))) << shut->toStdString();
    EXPECT_EQ(log.errors().size(), 1);
    EXPECT_EQ(received().value(station.lpt[0]), QByteArray());
}

}  // namespace
