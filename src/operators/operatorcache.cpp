/*
 * Keeps operators for offline sign-on in one JSON file holding a format number, an object of
 * entries keyed by operator number, and the shift holder. Every public call goes through load(),
 * which reads the whole file and returns an empty object when the file is missing, unreadable or
 * of another format. remember() and forget() change that object and hand it to save(), which
 * writes it whole through QSaveFile. A password is kept only as a base64 PBKDF2 hash with its own
 * salt and iteration count, and passwordMatches() recomputes the hash from those stored values.
 */
#include "operators/operatorcache.h"

#include "operators/passwordhash.h"
#include "operators/rights.h"
#include "platform/eventlog.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

namespace {

// Keys of the file's JSON object; changing one changes the file's layout.
const QString kFormat = QStringLiteral("format");
const QString kOperators = QStringLiteral("operators");
const QString kShiftHolder = QStringLiteral("shiftHolder");
const QString kName = QStringLiteral("name");
const QString kRights = QStringLiteral("rights");
const QString kSalt = QStringLiteral("salt");
const QString kIterations = QStringLiteral("iterations");
const QString kHash = QStringLiteral("hash");
// load() treats a file with any other format number as empty, and the next remember() then writes
// over it.
constexpr int kFormatVersion = 1;

QByteArray bytesOf(const QJsonValue& value) {
    return QByteArray::fromBase64(value.toString().toLatin1());
}

QString base64(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toBase64());
}

// The password is trimmed before hashing, both when stored and when typed, so surrounding spaces
// never decide a match.
QByteArray passwordBytes(const QString& password) {
    return password.trimmed().toUtf8();
}

// A fresh salt is drawn at every remember(), so the same password gives a different hash each time
// it is stored. The iteration count is stored beside the hash, so entries written under an earlier
// kIterations still check.
QJsonObject entryObject(const OperatorCache::Entry& entry, const QString& storedPassword) {
    const QByteArray salt = passwordhash::newSalt();
    QJsonObject object;
    object.insert(kName, entry.name);
    object.insert(kRights, QJsonArray::fromStringList(entry.rights));
    object.insert(kSalt, base64(salt));
    object.insert(kIterations, passwordhash::kIterations);
    object.insert(kHash, base64(passwordhash::pbkdf2Sha256(passwordBytes(storedPassword), salt,
                                                           passwordhash::kIterations)));
    return object;
}

}  // namespace

OperatorCache::OperatorCache(QString file) : m_file(std::move(file)) {}

QStringList OperatorCache::cachedRights() {
    return {rights::kPosSale, rights::kSalespersonDetail};
}

QString OperatorCache::fileIn(const QString& accountSetFolder) {
    return accountSetFolder + QStringLiteral("operators.cache");
}

QJsonObject OperatorCache::load() const {
    QFile file(m_file);
    if (!file.exists()) {
        return {};
    }
    if (!file.open(QIODevice::ReadOnly)) {
        eventlog::error(QStringLiteral("operator"),
                        QStringLiteral("cannot read %1: %2").arg(m_file, file.errorString()));
        return {};
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    // Damaged JSON does not give an object, so it ends in the same empty result as a wrong format.
    if (!document.isObject() || document.object().value(kFormat).toInt() != kFormatVersion) {
        eventlog::error(
            QStringLiteral("operator"),
            QStringLiteral("%1 is not a file of kept operators; taken as empty").arg(m_file));
        return {};
    }
    return document.object();
}

bool OperatorCache::save(const QJsonObject& root, QString* error) {
    const auto fail = [&](const QString& reason) {
        eventlog::error(QStringLiteral("operator"),
                        QStringLiteral("cannot write %1: %2").arg(m_file, reason));
        if (error) {
            *error = reason;
        }
        return false;
    };
    QJsonObject document = root;
    // The format number is added at every save, so callers never set it.
    document.insert(kFormat, kFormatVersion);
    // QSaveFile writes to a temporary file and puts it in place of the target only on commit().
    // cancelWriting() discards the temporary file, so a failed step leaves the old file as it was.
    QSaveFile file(m_file);
    if (!file.open(QIODevice::WriteOnly)) {
        return fail(file.errorString());
    }
    // Owner-only before a byte is written and before the file takes the old one's place.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        return fail(file.errorString());
    }
    const QByteArray bytes = QJsonDocument(document).toJson(QJsonDocument::Compact);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return fail(file.errorString());
    }
    // commit() is the step where the file replaces the old one; a failure there is also logged and
    // reported through fail().
    return file.commit() || fail(file.errorString());
}

bool OperatorCache::remember(const Entry& entry, const QString& storedPassword,
                             const QString& shiftHolder, QString* error) {
    // The whole file is read, changed and written back. An existing entry with the same number is
    // replaced, and the shift holder is overwritten every time, even with an empty name.
    QJsonObject root = load();
    QJsonObject operators = root.value(kOperators).toObject();
    operators.insert(entry.no, entryObject(entry, storedPassword));
    root.insert(kOperators, operators);
    root.insert(kShiftHolder, shiftHolder);
    return save(root, error);
}

bool OperatorCache::forget(const QString& no, QString* error) {
    QJsonObject root = load();
    QJsonObject operators = root.value(kOperators).toObject();
    // An unknown number is no change: nothing is written and the result is true.
    if (!operators.contains(no)) {
        return true;
    }
    operators.remove(no);
    root.insert(kOperators, operators);
    return save(root, error);
}

std::optional<OperatorCache::Entry> OperatorCache::find(const QString& no) const {
    // Only the name and the rights are read; the salt and the hash stay in the file for
    // passwordMatches().
    const QJsonValue value = load().value(kOperators).toObject().value(no);
    if (!value.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    Entry entry;
    entry.no = no;
    entry.name = object.value(kName).toString();
    for (const QJsonValue& right : object.value(kRights).toArray()) {
        entry.rights << right.toString();
    }
    return entry;
}

bool OperatorCache::passwordMatches(const QString& no, const QString& typedPassword) const {
    const QJsonObject object = load().value(kOperators).toObject().value(no).toObject();
    const QByteArray salt = bytesOf(object.value(kSalt));
    const QByteArray hash = bytesOf(object.value(kHash));
    const int iterations = object.value(kIterations).toInt();
    // An unknown number gives an empty object, hence an empty salt and hash and zero iterations.
    // These give false rather than a hash of nothing.
    if (salt.isEmpty() || hash.isEmpty() || iterations <= 0) {
        return false;
    }
    // The derived length is taken from the stored hash. A failed derivation is empty, so its size
    // differs and sameHash() returns false.
    return passwordhash::sameHash(passwordhash::pbkdf2Sha256(passwordBytes(typedPassword), salt,
                                                             iterations, int(hash.size())),
                                  hash);
}

bool OperatorCache::hasRight(const QString& no, const QString& right) const {
    const std::optional<Entry> entry = find(no);
    // A right must be both among cachedRights() and in the entry; rights written into the file
    // beyond those two are never granted.
    return entry && cachedRights().contains(right) && entry->rights.contains(right);
}

QStringList OperatorCache::numbers() const {
    return load().value(kOperators).toObject().keys();
}

QString OperatorCache::shiftHolder() const {
    return load().value(kShiftHolder).toString();
}
