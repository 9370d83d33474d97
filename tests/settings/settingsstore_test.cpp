/*
 * Tests SettingsStore, which loads the dialog values from posset.ini in an account-set folder and
 * the station settings from station.ini in the program folder, and saves both. The fixture lays
 * out a program folder holding an account set ZT001 whose posset.ini stores parallel type 1 with
 * port LPT2. A save writes station.ini only when the station settings differ from the file, and it
 * checks station.ini before posset.ini, so a refused save leaves both files as they were.
 */
#include "settings/settingsstore.h"

#include "platform/envguard.h"
#include "platform/gbk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir(programFolder()).mkdir(QStringLiteral("ZT001")));
        QFile pos(posFile());
        ASSERT_TRUE(pos.open(QIODevice::WriteOnly));
        // Written in GBK with CRLF, as the back office writes it, so the load goes through the
        // same decoding as real files.
        pos.write(
            gbk::encode(QStringLiteral("[currensys]\r\n打印机类型=1\r\n打印机端口=LPT2\r\n")));
    }

    QString programFolder() const { return m_dir.path() + QLatin1Char('/'); }
    QString accountSetFolder() const { return programFolder() + QStringLiteral("ZT001/"); }
    QString posFile() const { return accountSetFolder() + QStringLiteral("posset.ini"); }
    QString stationFile() const { return programFolder() + QStringLiteral("station.ini"); }

    QTemporaryDir m_dir;
    // Holds FRONTDESK_STATION_INI at an empty value for each test, under which the store is
    // expected to use station.ini in the program folder.
    EnvGuard m_station{"FRONTDESK_STATION_INI", ""};
};

TEST_F(SettingsStoreTest, LoadsBothFilesAndSavesBoth) {
    SettingsStore store(accountSetFolder(), programFolder());
    EXPECT_EQ(store.posFile(), posFile());
    EXPECT_EQ(store.stationFile(), stationFile());
    SettingsStore::Loaded loaded = store.load();
    EXPECT_EQ(loaded.values.parallelPort, QStringLiteral("LPT2"));
    EXPECT_EQ(loaded.station, StationSettings());
    // Loading creates station.ini with default settings when it does not exist yet.
    ASSERT_TRUE(QFile::exists(stationFile()));

    loaded.values.parallelPort = QStringLiteral("LPT3");
    // lpt[2] holds the device behind LPT3, which is why devicePath of LPT3 reads it back.
    loaded.station.lpt[2] = QStringLiteral("/dev/usb/lp0");
    QString error;
    ASSERT_TRUE(store.save(loaded.values, loaded.station, &error)) << error.toStdString();
    EXPECT_EQ(PosSettings(accountSetFolder()).drawerPort(), QStringLiteral("LPT3"));
    EXPECT_EQ(StationSettings::load(programFolder()).devicePath(QStringLiteral("LPT3")),
              QStringLiteral("/dev/usb/lp0"));
}

// The station file is written only when its devices changed: a read-only one does not stop
// a save that leaves it alone, and stops (before posset.ini is touched) one that does not.
TEST_F(SettingsStoreTest, AReadOnlyStationFileStopsOnlyASaveThatChangesIt) {
    SettingsStore store(accountSetFolder(), programFolder());
    SettingsStore::Loaded loaded = store.load();
    // The owner may only read. The next save changes only the port in posset.ini, so the station
    // file is left alone and the save succeeds.
    ASSERT_TRUE(QFile::setPermissions(stationFile(), QFileDevice::ReadOwner));
    const QByteArray station = bytesOf(stationFile());

    loaded.values.parallelPort = QStringLiteral("LPT4");
    QString error;
    ASSERT_TRUE(store.save(loaded.values, loaded.station, &error)) << error.toStdString();
    const QByteArray pos = bytesOf(posFile());
    EXPECT_TRUE(pos.contains("=LPT4")) << pos.toStdString();

    loaded.values.parallelPort = QStringLiteral("LPT1");
    loaded.station.com[0] = QStringLiteral("/dev/ttyUSB0");
    EXPECT_FALSE(store.save(loaded.values, loaded.station, &error));
    // The message names the station file, and posset.ini still holds LPT4 from the first save,
    // unchanged.
    EXPECT_EQ(error, "Unable to write to " + stationFile() + ": the file is read-only");
    EXPECT_EQ(bytesOf(stationFile()), station);
    EXPECT_EQ(bytesOf(posFile()), pos);
}

TEST_F(SettingsStoreTest, AReadOnlySettingsFileIsLeftAsItWas) {
    SettingsStore store(accountSetFolder(), programFolder());
    SettingsStore::Loaded loaded = store.load();
    ASSERT_TRUE(QFile::setPermissions(posFile(), QFileDevice::ReadOwner));
    const QByteArray pos = bytesOf(posFile());
    loaded.values.printReceipt = true;
    QString error;
    EXPECT_FALSE(store.save(loaded.values, loaded.station, &error));
    EXPECT_EQ(error, "Unable to write to " + posFile() + ": the file is read-only");
    EXPECT_EQ(bytesOf(posFile()), pos);
}

}  // namespace
