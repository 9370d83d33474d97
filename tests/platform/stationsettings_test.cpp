/*
 * Tests StationSettings, a value type holding a station's date format, passwords, database user,
 * four LPT and four COM device paths and printer. load takes the program folder, reads the ini
 * file there or writes one with the defaults, and reports a file it cannot read. save takes a
 * path, keeps keys it does not know, leaves the file at mode 0600 and refuses a read-only or
 * unreadable file with a message naming it. FRONTDESK_STATION_INI names another file instead, and
 * the fixture empties it so every test uses its own temporary folder.
 */
#include "platform/stationsettings.h"
#include "envguard.h"
#include "support/recordinglog.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

int modeOf(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

class StationSettingsTest : public ::testing::Test {
protected:
    // The trailing slash matters: filePath appends "station.ini" directly to the folder it is
    // given.
    QString folder() const { return m_dir.path() + u'/'; }
    QString path() const { return folder() + QStringLiteral("station.ini"); }

    QTemporaryDir m_dir;
    // Emptied so that a value in the environment running the tests cannot send load to some other
    // file.
    EnvGuard m_unset{"FRONTDESK_STATION_INI", ""};
};

TEST_F(StationSettingsTest, FileIsTheVariablesElseInTheProgramFolder) {
    EXPECT_EQ(StationSettings::filePath(folder()), path());
    const EnvGuard named("FRONTDESK_STATION_INI", "/tmp/elsewhere.ini");
    EXPECT_EQ(StationSettings::filePath(folder()), "/tmp/elsewhere.ini");
}

TEST_F(StationSettingsTest, MissingFileIsCreatedWithTheDefaultsForItsOwnerOnly) {
    // A missing file gives the defaults and is created, and loading that new file again gives the
    // same defaults.
    const StationSettings loaded = StationSettings::load(folder());
    EXPECT_EQ(loaded, StationSettings());
    ASSERT_TRUE(QFile::exists(path()));
    EXPECT_EQ(modeOf(path()), 0600);
    EXPECT_EQ(StationSettings::load(folder()), StationSettings());
}

TEST_F(StationSettingsTest, ValuesRoundTrip) {
    StationSettings settings;
    // Each value is an edge case: spaces at both ends, quote characters, Chinese text, an empty
    // port and quoted text. The round trip must give every one of them back unchanged.
    settings.shortDateFormat = QStringLiteral("yyyy/M/d");
    settings.cataloguePassword = QStringLiteral(" padded secret ");
    settings.databaseUser = QStringLiteral("收银员");
    settings.databasePassword = QStringLiteral("\"quoted\"");
    settings.lpt = {"/tmp/lp0", "", "/dev/usb/lp0", "'x'"};
    settings.com = {"/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/pts/7", "/dev/ttyS3"};
    settings.printer = QStringLiteral("/tmp/receipt.pdf");
    ASSERT_TRUE(settings.save(path()));
    EXPECT_EQ(modeOf(path()), 0600);
    EXPECT_EQ(StationSettings::load(folder()), settings);
}

TEST_F(StationSettingsTest, MissingKeyGivesItsDefaultAndEmptyReadsEmpty) {
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Section and key names match without regard to case. Keys that are absent keep their
        // defaults, while "Printer=" gives an empty printer rather than the default one. COM2
        // lands in com[1], since the port number minus one is the index.
        file.write("; this station\n[Station]\ndatabaseuser = bob\nPrinter=\nCOM2=/dev/ttyUSB9\n");
    }
    StationSettings expected;
    expected.databaseUser = QStringLiteral("bob");
    expected.printer = QString();
    expected.com[1] = QStringLiteral("/dev/ttyUSB9");
    EXPECT_EQ(StationSettings::load(folder()), expected);
}

TEST_F(StationSettingsTest, SaveKeepsKeysItDoesNotKnowAndNeverAReadOnlyFile) {
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // "Future" is a key StationSettings has no field for; save must still carry it over.
        file.write("[station]\nFuture=kept\nLPT1=/dev/usb/lp0\n");
    }
    StationSettings settings = StationSettings::load(folder());
    EXPECT_EQ(settings.lpt[0], "/dev/usb/lp0");
    settings.com[1] = QStringLiteral("/dev/ttyUSB0");
    ASSERT_TRUE(settings.save(path()));
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    file.close();
    EXPECT_TRUE(saved.contains("Future=kept\n")) << saved.toStdString();
    EXPECT_EQ(StationSettings::load(folder()), settings);

    // With only the owner's read bit set, save fails with the read-only message and the bytes stay
    // exactly as saved before.
    ASSERT_TRUE(QFile::setPermissions(path(), QFileDevice::ReadOwner));
    settings.com[1] = QStringLiteral("/dev/ttyUSB1");
    QString error;
    EXPECT_FALSE(settings.save(path(), &error));
    EXPECT_EQ(error, "Unable to write to " + path() + ": the file is read-only");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), saved);
}

// However the file's lines end, and with or without a byte-order mark, its keys are read.
TEST_F(StationSettingsTest, EveryKindOfLineEndIsRead) {
    StationSettings expected;
    expected.databaseUser = QStringLiteral("bob");
    expected.com[1] = QStringLiteral("/dev/ttyUSB9");
    // Two marks times three line ends make six files, and each must load the same two values.
    for (const QByteArray& mark : {QByteArray(), QByteArray("\xEF\xBB\xBF")}) {
        for (const char* end : {"\n", "\r\n", "\r"}) {
            {
                QFile file(path());
                ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
                file.write(
                    mark +
                    QByteArray("[station]%DatabaseUser=bob%COM2=/dev/ttyUSB9%").replace("%", end));
            }
            EXPECT_EQ(StationSettings::load(folder()), expected)
                << mark.toHex().constData() << " " << QByteArray(end).toHex().constData();
        }
    }
}

// A file the till cannot read (saved as UTF-16 by an editor) gives the defaults, but not
// silently: the log and the maintainer's message name it. It is never written over.
TEST_F(StationSettingsTest, AFileThatCannotBeReadIsNamedAndLeftAlone) {
    const QString text = QStringLiteral("[station]\r\nDatabaseUser=bob\r\n");
    // UTF-16 little-endian text with its byte-order mark, which load cannot take as a settings
    // file.
    const QByteArray utf16 =
        QByteArray("\xFF\xFE") +
        QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(utf16);
    }
    RecordingLog log;
    QString problem;
    // The defaults are returned, the problem text names the file, and exactly one error is logged.
    EXPECT_EQ(StationSettings::load(folder(), &problem), StationSettings());
    EXPECT_TRUE(problem.contains(path())) << problem.toStdString();
    ASSERT_EQ(log.errors().size(), 1);
    EXPECT_TRUE(log.errors().first().contains(path())) << log.errors().first().toStdString();

    QString error;
    // Even a save of the defaults is refused, so the UTF-16 bytes remain as they were.
    EXPECT_FALSE(StationSettings().save(path(), &error));
    EXPECT_EQ(error, "Unable to write to " + path() + ": the file cannot be read");
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), utf16);
}

// A file that others could read before keeps the passwords from them once the till writes it.
TEST_F(StationSettingsTest, EverySaveLeavesTheFileToItsOwnerOnly) {
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[station]\nDatabaseUser=bob\n");
    }
    // The file is reloaded and saved at each starting mode, and each save must end at 0600.
    for (const int mode : {0644, 0666, 0640, 0604}) {
        ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), mode_t(mode)), 0);
        StationSettings settings = StationSettings::load(folder());
        settings.databasePassword = QStringLiteral("new secret");
        ASSERT_TRUE(settings.save(path()));
        EXPECT_EQ(modeOf(path()), 0600) << std::oct << mode;
    }
}

// Only LPT1 to LPT4 and COM1 to COM4 map to a path, in any case and with spaces trimmed. Zero,
// five, ten, a missing number, a colon, full-width letters or other names all give an empty path.
TEST_F(StationSettingsTest, DevicePathByPortName) {
    StationSettings settings;
    settings.lpt = {"l1", "l2", "l3", "l4"};
    settings.com = {"c1", "c2", "c3", "c4"};
    const struct {
        const char* port;
        const char* path;
    } rows[] = {
        {"LPT1", "l1"},   {"lpt2", "l2"}, {"Lpt4", "l4"}, {"COM1", "c1"},  {"com4", "c4"},
        {" COM3 ", "c3"}, {"LPT0", ""},   {"LPT5", ""},   {"COM10", ""},   {"COM", ""},
        {"", ""},         {"PRN", ""},    {"LPT1:", ""},  {"ＣＯＭ1", ""},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(settings.devicePath(QString::fromUtf8(row.port)), row.path) << row.port;
    }
}

}  // namespace
