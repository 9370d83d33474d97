/*
 * Wraps OpenSSL's PBKDF2-HMAC-SHA256 to derive password hashes, makes salts from the system's
 * random source, and compares hashes without an early exit.
 */
#include "operators/passwordhash.h"

#include <QRandomGenerator>

#include <openssl/evp.h>

namespace passwordhash {

QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations,
                        int length) {
    QByteArray key(length, '\0');
    // Iterations below 1 are raised to 1 for the call. OpenSSL returns 1 on success, and any other
    // result gives an empty array.
    const int done = PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                                       reinterpret_cast<const unsigned char*>(salt.constData()),
                                       int(salt.size()), qMax(1, iterations), EVP_sha256(), length,
                                       reinterpret_cast<unsigned char*>(key.data()));
    return done == 1 ? key : QByteArray();
}

QByteArray newSalt() {
    QByteArray salt(kSaltBytes, '\0');
    // kSaltBytes / 4 gives 4 words of 32 bits, so all 16 bytes of the salt are filled.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()),
                                          kSaltBytes / int(sizeof(quint32)));
    return salt;
}

bool sameHash(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) {
        return false;
    }
    char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i) {
        // OR-ing each byte pair's XOR walks the whole length whatever the bytes hold, so the time
        // does not show where they differ. Only unequal lengths return early.
        difference = char(difference | (a.at(i) ^ b.at(i)));
    }
    return difference == 0;
}

}  // namespace passwordhash
