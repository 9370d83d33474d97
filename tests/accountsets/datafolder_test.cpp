/*
 * Tests where the shop's data folder lives and how it is filled on first start. installedTemplate
 * is expected to find usr/share/frontdesk/template only beside an installed usr/bin, and never for
 * a build folder with its own catalogue. locate takes FRONTDESK_DATA_DIR first, then the
 * DataFolder entry of station.ini in the user folder, then frontdesk under XDG_DATA_HOME, always
 * ending with a slash. prepare copies the template, points the demo's catalogue path at the new
 * folder and hides the folder from group and others; later runs add only missing files. Every test
 * works inside a temporary directory.
 */
#include "accountsets/datafolder.h"

#include "accountsets/catalogue.h"
#include "platform/envguard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Makes parent folders first. An ASSERT here only leaves this helper and not the calling test, and
// the QFile closes when it goes out of scope.
void writeFile(const QString& path, const QByteArray& bytes) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Returns "<missing>" rather than empty bytes, so a missing file never matches an expected empty
// content.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString& relative) const { return dir.filePath(relative); }

    // A package's template: a catalogue listing the demo set where the package was built, the
    // demo set's database and a sign-on picture.
    QString makeTemplate() {
        // Laid out as an installed package: the template sits under share, next to the bin folder.
        const QString templ = path(QStringLiteral("usr/share/frontdesk/template/"));
        EXPECT_TRUE(QDir().mkpath(templ));
        QString error;
        std::unique_ptr<Catalogue> catalogue =
            Catalogue::create(templ + QStringLiteral("myztdb.mdb"), &error);
        EXPECT_TRUE(catalogue) << error.toStdString();
        AccountSetRow demo;
        demo.ztcode = QStringLiteral("ZT001");
        demo.ztname = QStringLiteral("演示账套");
        // The path from where the package was built; prepare must rewrite it to the user's folder.
        demo.ztadpath = QStringLiteral("/build/program/ZT001/");
        catalogue->insert(demo);
        writeFile(templ + QStringLiteral("ZT001/SMDT.db"), "demo shop");
        writeFile(templ + QStringLiteral("image/login_0.jpg"), "picture");
        return templ;
    }

    QTemporaryDir dir;
};

TEST_F(DataFolderTest, OnlyAnInstalledProgramHasATemplate) {
    const QString templ = makeTemplate();
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("usr/bin"))));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("opt/bin"))));
    EXPECT_EQ(DataFolder::installedTemplate(path(QStringLiteral("usr/bin"))), templ);
    // A build folder holds its own catalogue beside the executable.
    writeFile(path(QStringLiteral("build/program/myztdb.mdb")), "");
    EXPECT_EQ(DataFolder::installedTemplate(path(QStringLiteral("build/program"))), QString());
    EXPECT_EQ(DataFolder::installedTemplate(path(QStringLiteral("opt/bin"))), QString());
}

TEST_F(DataFolderTest, TheEnvironmentThenTheStationSettingThenTheUsersFolder) {
    const EnvGuard xdg("XDG_DATA_HOME", path(QStringLiteral("home/.local/share")).toUtf8());
    const EnvGuard noStationFile("FRONTDESK_STATION_INI", QByteArray());
    const QString user = path(QStringLiteral("home/.local/share/frontdesk/"));
    {
        // Empty inside this block, so the station setting and the user folder decide.
        const EnvGuard unset("FRONTDESK_DATA_DIR", QByteArray());
        EXPECT_EQ(DataFolder::locate(), user);
        writeFile(user + QStringLiteral("station.ini"),
                  "[station]\nDataFolder=" + path(QStringLiteral("srv/till")).toUtf8() + "\n");
        // A trailing slash is added to the configured folder.
        EXPECT_EQ(DataFolder::locate(), path(QStringLiteral("srv/till/")));
    }
    const EnvGuard env("FRONTDESK_DATA_DIR", path(QStringLiteral("tmp/till")).toUtf8());
    EXPECT_EQ(DataFolder::locate(), path(QStringLiteral("tmp/till/")));
}

TEST_F(DataFolderTest, FirstStartCopiesTheTemplateAndLaterStartsKeepTheShopsFiles) {
    const QString templ = makeTemplate();
    const QString folder = path(QStringLiteral("home/.local/share/frontdesk/"));
    QString error;
    ASSERT_TRUE(DataFolder::prepare(folder, templ, &error)) << error.toStdString();
    EXPECT_EQ(readFile(folder + QStringLiteral("ZT001/SMDT.db")), "demo shop");
    EXPECT_EQ(readFile(folder + QStringLiteral("image/login_0.jpg")), "picture");
    // Neither group nor others may read the prepared folder.
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions());
    {
        std::unique_ptr<Catalogue> catalogue =
            Catalogue::open(folder + QStringLiteral("myztdb.mdb"), &error);
        ASSERT_TRUE(catalogue) << error.toStdString();
        EXPECT_EQ(catalogue->findByCode(QStringLiteral("ZT001"))->ztadpath,
                  folder + QStringLiteral("ZT001/"));
    }

    // The shop has sold and lost a picture; the package has grown a file.
    writeFile(folder + QStringLiteral("ZT001/SMDT.db"), "the shop's sales");
    QFile::remove(folder + QStringLiteral("image/login_0.jpg"));
    writeFile(templ + QStringLiteral("image/close_0.jpg"), "new picture");
    // A second prepare keeps the shop's sales, brings back the lost picture, adds the package's
    // new file and leaves no .partial file.
    ASSERT_TRUE(DataFolder::prepare(folder, templ, &error)) << error.toStdString();
    EXPECT_EQ(readFile(folder + QStringLiteral("ZT001/SMDT.db")), "the shop's sales");
    EXPECT_EQ(readFile(folder + QStringLiteral("image/login_0.jpg")), "picture");
    EXPECT_EQ(readFile(folder + QStringLiteral("image/close_0.jpg")), "new picture");
    EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("*.partial")}, QDir::Files).isEmpty());
}

TEST_F(DataFolderTest, AFolderThatCannotBeMadeIsNamed) {
    const QString templ = makeTemplate();
    // A file where a folder is needed makes the folder impossible; the error must name it.
    writeFile(path(QStringLiteral("blocked")), "a file, not a folder");
    QString error;
    EXPECT_FALSE(DataFolder::prepare(path(QStringLiteral("blocked/frontdesk/")), templ, &error));
    EXPECT_TRUE(error.contains(path(QStringLiteral("blocked/frontdesk")))) << error.toStdString();
}

}  // namespace
