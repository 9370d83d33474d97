#include "operators/passwordhash.h"

#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace passwordhash {

namespace {

QByteArray bigEndian(quint32 value) {
    QByteArray bytes(4, '\0');
    for (int i = 3; i >= 0; --i) {
        bytes[i] = char(value & 0xff);
        value >>= 8;
    }
    return bytes;
}

// One block of the derived key: U1 = HMAC(salt || INT(block)), Ui = HMAC(Ui-1), XOR of all.
QByteArray derivedBlock(QMessageAuthenticationCode& mac, const QByteArray& salt, quint32 block,
                        int iterations) {
    mac.reset();
    mac.addData(salt);
    mac.addData(bigEndian(block));
    QByteArray u = mac.result();
    QByteArray sum = u;
    for (int i = 1; i < iterations; ++i) {
        mac.reset();
        mac.addData(u);
        u = mac.result();
        for (qsizetype j = 0; j < sum.size(); ++j) {
            sum[j] = char(sum.at(j) ^ u.at(j));
        }
    }
    return sum;
}

}  // namespace

QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations,
                        int length) {
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    QByteArray key;
    for (quint32 block = 1; key.size() < length; ++block) {
        key += derivedBlock(mac, salt, block, qMax(1, iterations));
    }
    return key.left(length);
}

QByteArray newSalt() {
    QByteArray salt(kSaltBytes, '\0');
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
        difference = char(difference | (a.at(i) ^ b.at(i)));
    }
    return difference == 0;
}

}  // namespace passwordhash
