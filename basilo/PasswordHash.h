#pragma once
// Passwords that are only ever compared are kept as a salted, slow hash:
// PBKDF2-HMAC-SHA256 over the password's UTF-8 bytes with a fresh 16-byte
// salt from the system's random generator. The stored text names its form:
//   "v1$pbkdf2-sha256$<rounds>$<salt, base64>$<hash, base64>"
// so that a later form can be told from this one.
#include <QString>

class QByteArray;

class PasswordHash
{
public:
    PasswordHash() = delete;

    static const QString versionTag; // "v1$pbkdf2-sha256"
    static constexpr int rounds = 210000;
    static constexpr int saltSize = 16;
    static constexpr int hashSize = 32;

    // The stored text for a password; null when the random generator or the
    // hash fails.
    static QString make(const QString& password);
    // Whether the password is the one the stored text was made from; false
    // for a text of another form or one that does not parse. The hashes are
    // compared in constant time.
    static bool verify(const QString& password, const QString& stored);
    // Whether a stored text is of this form (it need not verify).
    static bool isHashed(const QString& stored);

    // Equality of two secrets in a time that does not depend on where they
    // differ (only on their lengths).
    static bool equalSecrets(const QByteArray& a, const QByteArray& b);
};
