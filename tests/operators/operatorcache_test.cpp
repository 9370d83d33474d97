/*
 * Checks the PBKDF2-SHA256 helpers and OperatorCache, a file of operators kept for offline
 * sign-on. remember() stores number, name, rights and a salted hash of the trimmed password,
 * together with the shift holder, and writes the file readable by its owner only. The reading
 * calls answer from what was remembered. A damaged file keeps nobody and the next write replaces
 * it. A write that fails is reported and keeps nothing.
 */
#include "operators/operatorcache.h"

#include "operators/passwordhash.h"
#include "operators/rights.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// PBKDF2-HMAC-SHA256 as RFC 7914 (section 11) and the common test vectors give it, and one
// with a Chinese password and a 16-byte salt as the cache makes them (worked out with Python's
// hashlib.pbkdf2_hmac).
TEST(PasswordHash, Pbkdf2Sha256GivesTheKnownKeys) {
    // A salt of the bytes 0 to 15, used by the last case.
    QByteArray salt16(16, '\0');
    for (int i = 0; i < 16; ++i) {
        salt16[i] = char(i);
    }
    const struct {
        QByteArray password;
        QByteArray salt;
        int iterations;
        int length;
        const char* hex;
    } cases[] = {
        {"password", "salt", 1, 32,
         "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"},
        {"password", "salt", 4096, 32,
         "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"},
        {"passwd", "salt", 1, 64,
         "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc49ca9cccf179b645991664b"
         "39d77ef317c71b845b1e30bd509112041d3a19783"},
        {"Password", "NaCl", 80000, 64,
         "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56a1d425a1225833549adb841"
         "b51c9b3176a272bdebba1d078478f62b397f33c8d"},
        {QStringLiteral("密码 1").toUtf8(), salt16, 100000, 32,
         "c1b9959de0d4d3dd89c2e33dab412f2ca5a89e7e70509f95191bcf0d734b09d7"},
    };
    for (const auto& c : cases) {
        // Each case fixes password, salt, iterations and key length; the hex of the derived key
        // must equal the expected text.
        EXPECT_EQ(passwordhash::pbkdf2Sha256(c.password, c.salt, c.iterations, c.length).toHex(),
                  QByteArray(c.hex))
            << c.password.constData() << " " << c.iterations;
    }
}

TEST(PasswordHash, SaltsDifferAndHashesCompareWhole) {
    // newSalt() gives kSaltBytes bytes, and two calls differ.
    EXPECT_EQ(passwordhash::newSalt().size(), passwordhash::kSaltBytes);
    EXPECT_NE(passwordhash::newSalt(), passwordhash::newSalt());
    EXPECT_TRUE(passwordhash::sameHash("abc", "abc"));
    EXPECT_FALSE(passwordhash::sameHash("abc", "abd"));
    // sameHash compares whole values, so a prefix of the right hash does not match.
    EXPECT_FALSE(passwordhash::sameHash("abc", "ab"));
}

class OperatorCacheTest : public ::testing::Test {
protected:
    QString file() const { return dir.filePath(QStringLiteral("operators.cache")); }
    // Reads the whole cache file, or nothing when it cannot be opened.
    QByteArray bytes() const {
        QFile f(file());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Permission bits of the file; if stat fails, the zeroed struct gives 0.
    mode_t mode() const {
        struct stat st {};
        ::stat(QFile::encodeName(file()).constData(), &st);
        return st.st_mode & 0777;
    }

    QTemporaryDir dir;
};

TEST_F(OperatorCacheTest, KeepsNumberNameRightsAndAHashOnlyOwnerReadable) {
    OperatorCache cache(file());
    const QString password = QStringLiteral("Geheim-密码-77");
    // The password is handed over with blanks around it, and the shift holder goes in the same
    // call.
    ASSERT_TRUE(cache.remember({QStringLiteral("001"), QStringLiteral("张三"), {rights::kPosSale}},
                               QStringLiteral("  ") + password + QStringLiteral(" "),
                               QStringLiteral("李四")));
    // Mode 0600 lets only the owner read and write the file.
    EXPECT_EQ(mode(), 0600u);
    const auto entry = cache.find(QStringLiteral("001"));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name, QStringLiteral("张三"));
    EXPECT_EQ(entry->rights, QStringList{rights::kPosSale});
    EXPECT_EQ(cache.shiftHolder(), QStringLiteral("李四"));
    EXPECT_EQ(cache.numbers(), QStringList{QStringLiteral("001")});

    // Compared trimmed, as sign-on compares the stored password; case and inner blanks count.
    EXPECT_TRUE(cache.passwordMatches(QStringLiteral("001"), password));
    EXPECT_TRUE(cache.passwordMatches(QStringLiteral("001"), QStringLiteral("\t") + password));
    EXPECT_FALSE(cache.passwordMatches(QStringLiteral("001"), password.toLower()));
    EXPECT_FALSE(cache.passwordMatches(QStringLiteral("001"), QString()));
    // A number never remembered matches no password.
    EXPECT_FALSE(cache.passwordMatches(QStringLiteral("002"), password));

    EXPECT_TRUE(cache.hasRight(QStringLiteral("001"), rights::kPosSale));
    EXPECT_FALSE(cache.hasRight(QStringLiteral("001"), rights::kSalespersonDetail));
    // hasRight answers true only for a right in the kept list.
    EXPECT_FALSE(cache.hasRight(QStringLiteral("001"), rights::kViewCostPrice));
    EXPECT_FALSE(cache.hasRight(QStringLiteral("002"), rights::kPosSale));

    // No form of the password in the file: as typed, in UTF-8, Base64 or hexadecimal.
    const QByteArray file = bytes();
    // Five forms are checked, two of them fragments of the password.
    for (const QByteArray& form :
         {password.toUtf8(), password.toUtf8().toBase64(), password.toUtf8().toHex(),
          QByteArray("Geheim"), QStringLiteral("密码").toUtf8()}) {
        EXPECT_FALSE(file.contains(form)) << form.constData();
    }
}

TEST_F(OperatorCacheTest, EachEntryHasASaltOfItsOwn) {
    OperatorCache cache(file());
    cache.remember({QStringLiteral("001"), QStringLiteral("甲"), {}}, QStringLiteral("same"), {});
    cache.remember({QStringLiteral("002"), QStringLiteral("乙"), {}}, QStringLiteral("same"), {});
    const QByteArray first = bytes();
    cache.remember({QStringLiteral("001"), QStringLiteral("甲"), {}}, QStringLiteral("same"), {});
    EXPECT_NE(bytes(), first);  // a new salt at every write
    // Both operators still match after the rewrite, and the plain password appears nowhere in the
    // file.
    EXPECT_TRUE(cache.passwordMatches(QStringLiteral("001"), QStringLiteral("same")));
    EXPECT_TRUE(cache.passwordMatches(QStringLiteral("002"), QStringLiteral("same")));
    EXPECT_EQ(bytes().count("same"), 0);
}

TEST_F(OperatorCacheTest, AFileOthersCouldReadBecomesTheOwnersAtTheNextWrite) {
    {
        QFile old(file());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("{}");
    }
    ::chmod(QFile::encodeName(file()).constData(), 0644);
    OperatorCache cache(file());
    // Empty password and shift holder are accepted, and the write sets mode 0600 again.
    ASSERT_TRUE(cache.remember({QStringLiteral("001"), QStringLiteral("甲"), {}}, {}, {}));
    EXPECT_EQ(mode(), 0600u);
}

TEST_F(OperatorCacheTest, ForgetDropsOneOperator) {
    OperatorCache cache(file());
    cache.remember({QStringLiteral("001"), QStringLiteral("甲"), {}}, QStringLiteral("a"), {});
    cache.remember({QStringLiteral("002"), QStringLiteral("乙"), {}}, QStringLiteral("b"), {});
    ASSERT_TRUE(cache.forget(QStringLiteral("001")));
    EXPECT_FALSE(cache.find(QStringLiteral("001")));
    EXPECT_FALSE(cache.passwordMatches(QStringLiteral("001"), QStringLiteral("a")));
    EXPECT_TRUE(cache.passwordMatches(QStringLiteral("002"), QStringLiteral("b")));
    // Forgetting a number that was never kept still reports success.
    EXPECT_TRUE(cache.forget(QStringLiteral("never kept")));
}

// A damaged or foreign file is no operator at all, and the next write replaces it.
TEST_F(OperatorCacheTest, AnUnreadableFileKeepsNobody) {
    // The four contents are text that is not JSON, a top-level array, an entry without fields, and
    // a format 1 entry with empty salt and hash. None may match 001 even with an empty password,
    // and remember() must still write 002 over it.
    for (const QByteArray& content :
         {QByteArray("not json"), QByteArray("[]"), QByteArray("{\"operators\":{\"001\":{}}}"),
          QByteArray("{\"format\":1,\"operators\":{\"001\":{\"name\":\"x\",\"salt\":\"\","
                     "\"hash\":\"\",\"iterations\":1}}}")}) {
        QFile damaged(file());
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write(content);
        damaged.close();
        OperatorCache cache(file());
        EXPECT_FALSE(cache.passwordMatches(QStringLiteral("001"), QString())) << content.data();
        ASSERT_TRUE(cache.remember({QStringLiteral("002"), QStringLiteral("乙"), {}},
                                   QStringLiteral("b"), {}));
        EXPECT_TRUE(cache.passwordMatches(QStringLiteral("002"), QStringLiteral("b")));
    }
}

TEST_F(OperatorCacheTest, AFolderThatCannotBeWrittenIsReported) {
    // The folder "missing" does not exist, so the write fails.
    OperatorCache cache(dir.filePath(QStringLiteral("missing/operators.cache")));
    QString error;
    EXPECT_FALSE(cache.remember({QStringLiteral("001"), QStringLiteral("甲"), {}}, {}, {}, &error));
    EXPECT_FALSE(error.isEmpty());
    // A failed write keeps nothing in memory either.
    EXPECT_FALSE(cache.find(QStringLiteral("001")));
}

TEST(OperatorCacheFile, LivesInTheAccountSetsFolder) {
    // The file name is appended to the folder path, which here already ends in a slash.
    EXPECT_EQ(OperatorCache::fileIn(QStringLiteral("/data/ZT001/")),
              QStringLiteral("/data/ZT001/operators.cache"));
}

}  // namespace
