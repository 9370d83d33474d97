#pragma once

#include <QByteArray>

// A slow, salted hash of a password, so that a file holding it does not give the password
// away: PBKDF2 with HMAC-SHA256 (RFC 8018), from the system's crypto library, which runs it
// several times faster than an HMAC loop over Qt's hash would (the cashier waits for it).
namespace passwordhash {

// Iterations for a new hash: a few hundredths of a second on a till, once per sign-on.
inline constexpr int kIterations = 100000;
inline constexpr int kSaltBytes = 16;
inline constexpr int kHashBytes = 32;

// The derived key of `length` bytes (empty if the crypto library refuses).
QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations,
                        int length = kHashBytes);
// A new random salt from the system's source.
QByteArray newSalt();
// Compares two hashes in a time that does not depend on where they differ.
bool sameHash(const QByteArray& a, const QByteArray& b);

}  // namespace passwordhash
