#include "platform/profilefile.h"
#include "platform/gbk.h"
#include "support/recordinglog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

class ProfileFileTest : public ::testing::Test {
protected:
    QString path() const { return m_dir.filePath(QStringLiteral("posset.ini")); }
    // Lines given as text, stored in GBK with the given line end.
    void writeLines(const QStringList& lines, const char* end) {
        writeBytes(path(), gbk::encode(lines.join(QLatin1String(end)) + QLatin1String(end)));
    }

    QTemporaryDir m_dir;
};

const QStringList kSample = {
    QStringLiteral("; settings of the front desk"),
    QStringLiteral("[currensys]"),
    QStringLiteral("plain=abc"),
    QStringLiteral("  spaced  =   a b   "),
    QStringLiteral("double=\"a b\""),
    QStringLiteral("single=' x y '"),
    QStringLiteral("mismatched=\"abc'"),
    QStringLiteral("lonely=\""),
    QStringLiteral("empty="),
    QStringLiteral("tabbed=\tv\t"),
    QStringLiteral("Case=Upper"),
    QStringLiteral("dup=first"),
    QStringLiteral("dup=second"),
    QStringLiteral(";commented=no"),
    QStringLiteral("equals=a=b"),
    QStringLiteral("no equals sign"),
    QStringLiteral("销售单标题1=欢迎光临"),
    QStringLiteral(""),
    QStringLiteral("[other]"),
    QStringLiteral("elsewhere=there"),
};

TEST_F(ProfileFileTest, ReadsWithTheProfileRules) {
    const struct {
        const char* section;
        const char* key;
        const char* expected;
    } rows[] = {
        {"currensys", "plain", "abc"},
        {"currensys", "spaced", "a b"},
        {"currensys", "double", "a b"},
        {"currensys", "single", " x y "},
        {"currensys", "mismatched", "\"abc'"},
        {"currensys", "lonely", "\""},
        {"currensys", "empty", ""},  // present but empty: not the default
        {"currensys", "tabbed", "v"},
        {"currensys", "CASE", "Upper"},
        {"CurrenSys", " plain ", "abc"},
        {" currensys ", "plain", "abc"},
        {"currensys", "dup", "first"},
        {"currensys", "commented", "DEFAULT"},
        {"currensys", ";commented", "DEFAULT"},
        {"currensys", "equals", "a=b"},
        {"currensys", "no equals sign", "DEFAULT"},
        {"currensys", "销售单标题1", "欢迎光临"},
        {"currensys", "elsewhere", "DEFAULT"},
        {"other", "elsewhere", "there"},
        {"missing", "plain", "DEFAULT"},
        {"currensys", "missing", "DEFAULT"},
    };
    for (const char* end : {"\r\n", "\n", "\r"}) {
        writeLines(kSample, end);
        const ProfileFile file(path());
        for (const auto& row : rows) {
            EXPECT_EQ(file.read(QString::fromUtf8(row.section), QString::fromUtf8(row.key),
                                QStringLiteral("DEFAULT")),
                      QString::fromUtf8(row.expected))
                << row.section << "/" << row.key << " line end "
                << QByteArray(end).toHex().constData();
        }
    }
}

// A file saved by an editor that puts a UTF-8 byte-order mark first: decoded as GBK, the
// mark's last byte would take the "[" of the first section with it. Read as without it, and
// written back with it.
TEST_F(ProfileFileTest, AByteOrderMarkBeforeTheFirstSectionIsPassedOver) {
    const QByteArray mark("\xEF\xBB\xBF");
    for (const char* end : {"\r\n", "\n", "\r"}) {
        writeBytes(path(), mark + gbk::encode(QStringLiteral("[currensys]%1是否打印小票=1%1"
                                                             "识别码1=3%1")
                                                  .arg(QLatin1String(end))));
        const ProfileFile file(path());
        EXPECT_EQ(file.read("currensys", "是否打印小票", "0"), "1")
            << QByteArray(end).toHex().constData();
        EXPECT_EQ(file.read("currensys", "识别码1", "0"), "3")
            << QByteArray(end).toHex().constData();
    }
    writeBytes(path(), mark + "[a]\r\nk=1\r\n");
    ASSERT_TRUE(ProfileFile(path()).write("a", "k", "2"));
    EXPECT_EQ(readBytes(path()), mark + "[a]\r\nk=2\r\n");
}

// A file of two-byte units (saved as "Unicode") is no file of these settings: it reads as
// missing keys, the log says so once, and it is never written over with GBK lines.
TEST_F(ProfileFileTest, AUtf16FileIsUnreadableAndLeftAlone) {
    RecordingLog log;
    const QString text = QStringLiteral("[a]\r\nk=1\r\n");
    const QByteArray utf16le =
        QByteArray("\xFF\xFE") +
        QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    const QByteArray chineseOnly = QByteArray("\xFE\xFF\x4E\x2D\x65\x87");
    for (const QByteArray& bytes : {utf16le, utf16le.mid(2), chineseOnly}) {
        writeBytes(path(), bytes);
        EXPECT_EQ(ProfileFile(path()).read("a", "k", "DEFAULT"), "DEFAULT")
            << bytes.toHex().constData();
        QString error;
        EXPECT_FALSE(ProfileFile(path()).writeAll("a", {{"k", "2"}}, &error))
            << bytes.toHex().constData();
        EXPECT_EQ(error, "Unable to write to " + path() + ": the file cannot be read");
        EXPECT_EQ(readBytes(path()), bytes);
    }
    ASSERT_EQ(log.errors().size(), 1);
    EXPECT_TRUE(log.errors().first().contains(path())) << log.errors().first().toStdString();
}

TEST_F(ProfileFileTest, MissingFileGivesTheDefault) {
    EXPECT_EQ(ProfileFile(path()).read("currensys", "开钱箱", "0"), "0");
    EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(ProfileFileTest, ValueIsCutAt2047BytesOnACharacterBoundary) {
    const struct {
        QString stored;
        QString expected;
    } rows[] = {
        {QString(3000, u'a'), QString(2047, u'a')},
        {u'a' + QString(1100, u'中'), u'a' + QString(1023, u'中')},  // 1 + 2046 bytes
        {QString(1100, u'中'), QString(1023, u'中')},                // 2048 would split
        {QString(2047, u'b'), QString(2047, u'b')},
        {u'"' + QString(2100, u'c') + u'"', QString(2047, u'c')},  // quotes go first
    };
    for (const auto& row : rows) {
        writeLines({QStringLiteral("[s]"), QStringLiteral("k=") + row.stored}, "\r\n");
        const QString value = ProfileFile(path()).read("s", "k", "");
        EXPECT_EQ(value, row.expected) << gbk::byteLength(row.stored);
    }
}

struct Edit {
    const char* before;  // file bytes, "" for no file
    const char* section;
    const char* key;
    const char* value;
    const char* after;
};

TEST_F(ProfileFileTest, WriteChangesOnlyTheLineItMust) {
    const Edit rows[] = {
        // no file: file and section created
        {nullptr, "currensys", "k", "v", "[currensys]\r\nk=v\r\n"},
        // replaced in place, whatever the case of the name; the other lines untouched
        {"[a]\r\nK = 1\r\nz=2\r\n", "A", "k", "9", "[a]\r\nk=9\r\nz=2\r\n"},
        {"[a]\nk=1\nz=2", "a", "z", "3", "[a]\nk=1\nz=3"},
        // only the first of two equal keys is the key
        {"[a]\r\nk=1\r\nk=2\r\n", "a", "k", "3", "[a]\r\nk=3\r\nk=2\r\n"},
        // appended after the section's last key, before the blank line and the next section
        {"[a]\nx=1\n\n; next\n[b]\ny=2\n", "a", "n", "3", "[a]\nx=1\nn=3\r\n\n; next\n[b]\ny=2\n"},
        // a section with no key yet
        {"[a]\r\n\r\n[b]\r\n", "a", "k", "v", "[a]\r\nk=v\r\n\r\n[b]\r\n"},
        // a new section at the end, after a last line without its line end
        {"[a]\nx=1", "b", "k", "v", "[a]\nx=1\r\n[b]\r\nk=v\r\n"},
        // a key of the same name in another section is another key
        {"[a]\r\nk=1\r\n[b]\r\nk=2\r\n", "b", "k", "", "[a]\r\nk=1\r\n[b]\r\nk=\r\n"},
        // lines ended by a carriage return alone
        {"[a]\rk=1\rz=2\r", "a", "z", "3", "[a]\rk=1\rz=3\r"},
        {"[a]\rk=1\r[b]\r", "a", "n", "2", "[a]\rk=1\rn=2\r\n[b]\r"},
        // comments, odd lines and keys before any section are kept byte for byte
        {"k=0\r\n;c\r\n[a]  \r\n odd line \r\n\tx\t=\t1\t\r\n", "a", "y", "2",
         "k=0\r\n;c\r\n[a]  \r\n odd line \r\n\tx\t=\t1\t\r\ny=2\r\n"},
    };
    for (const Edit& row : rows) {
        QFile::remove(path());
        if (row.before != nullptr) {
            writeBytes(path(), row.before);
        }
        const ProfileFile file(path());
        EXPECT_TRUE(file.write(row.section, row.key, row.value));
        EXPECT_EQ(readBytes(path()), QByteArray(row.after)) << (row.before ? row.before : "");
        EXPECT_EQ(file.read(row.section, row.key, "DEFAULT"), row.value);
    }
}

TEST_F(ProfileFileTest, ChineseKeysAndValuesAreGbkOnDisk) {
    const ProfileFile file(path());
    ASSERT_TRUE(file.write("currensys", "中文", "中文"));
    EXPECT_EQ(readBytes(path()),
              QByteArray("[currensys]\r\n\xd6\xd0\xce\xc4=\xd6\xd0\xce\xc4\r\n"));
    EXPECT_EQ(file.read("currensys", "中文", ""), "中文");
    ASSERT_TRUE(file.write("currensys", "中文", "箱"));
    EXPECT_EQ(readBytes(path()), QByteArray("[currensys]\r\n\xd6\xd0\xce\xc4=\xcf\xe4\r\n"));
}

TEST_F(ProfileFileTest, WriteFailsWhereNoFileCanBe) {
    writeBytes(path(), "[a]\r\n");
    const QString folder = m_dir.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString targets[] = {
        path() + QStringLiteral("/below-a-file.ini"),  // a file where a folder should be
        folder,                                        // a folder where the file should be
        m_dir.filePath(QStringLiteral("no/such/folder.ini")),
    };
    for (const QString& target : targets) {
        EXPECT_FALSE(ProfileFile(target).write("a", "k", "v")) << target.toStdString();
    }
    EXPECT_EQ(readBytes(path()), QByteArray("[a]\r\n"));
}

TEST_F(ProfileFileTest, WriteFailsInAReadOnlyFolder) {
    const QString folder = m_dir.filePath(QStringLiteral("readonly"));
    ASSERT_TRUE(QDir().mkdir(folder));
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QFile probe(folder + QStringLiteral("/probe"));
    if (probe.open(QIODevice::WriteOnly)) {
        probe.remove();
        QFile::setPermissions(
            folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        GTEST_SKIP() << "permissions do not bind this user (root)";
    }
    EXPECT_FALSE(ProfileFile(folder + QStringLiteral("/posset.ini")).write("a", "k", "v"));
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// A value or name that would break the line apart is refused rather than written.
TEST_F(ProfileFileTest, WriteRefusesWhatALineCannotHold) {
    writeBytes(path(), "[a]\r\nk=1\r\n");
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } rows[] = {
        {"a", "k", "two\r\nlines"},
        {"a", "k", "new\nline"},
        {"a", "k=j", "1"},
        {"a", "", "1"},
        {"", "k", "1"},
        {"a]b", "k", "1"},
        {"a", "[k", "1"},
        {"a", ";k", "1"},
    };
    for (const auto& row : rows) {
        EXPECT_FALSE(ProfileFile(path()).write(row.section, row.key, row.value))
            << row.section << "/" << row.key;
    }
    EXPECT_EQ(readBytes(path()), QByteArray("[a]\r\nk=1\r\n"));
}

// Several keys go in one write: when one of them cannot, none of them is written.
TEST_F(ProfileFileTest, WriteAllWritesEveryKeyOrNone) {
    writeBytes(path(), "[a]\r\nk=1\r\n");
    QString error;
    EXPECT_FALSE(ProfileFile(path()).writeAll(
        "a", {{"k", "2"}, {"new", "x"}, {"bad", "two\nlines"}, {"late", "y"}}, &error));
    EXPECT_EQ(readBytes(path()), QByteArray("[a]\r\nk=1\r\n"));
    EXPECT_TRUE(error.startsWith("Unable to write to " + path())) << error.toStdString();

    ASSERT_TRUE(ProfileFile(path()).writeAll("a", {{"k", "2"}, {"new", "x"}}, &error));
    EXPECT_EQ(readBytes(path()), QByteArray("[a]\r\nk=2\r\nnew=x\r\n"));
}

// A read-only file keeps what it holds, also for a user whom permissions do not bind, and the
// refusal names the file.
TEST_F(ProfileFileTest, AReadOnlyFileIsNotReplaced) {
    writeBytes(path(), "[a]\r\nk=1\r\n");
    ASSERT_TRUE(QFile::setPermissions(
        path(), QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    QString error;
    EXPECT_FALSE(ProfileFile(path()).writeAll("a", {{"k", "2"}}, &error));
    EXPECT_EQ(error, "Unable to write to " + path() + ": the file is read-only");
    EXPECT_EQ(readBytes(path()), QByteArray("[a]\r\nk=1\r\n"));
    EXPECT_EQ(QFile::permissions(path()) & QFileDevice::WriteOwner, QFileDevice::Permissions());
}

}  // namespace
