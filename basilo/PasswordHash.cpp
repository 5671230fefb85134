#include "PasswordHash.h"

#include <QByteArray>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

const QString PasswordHash::versionTag = QStringLiteral("v1$pbkdf2-sha256");

namespace {

// A stored text may name more rounds than it was made with, never so many
// that checking one password would hang the caller.
constexpr int maxRounds = 10'000'000;

QByteArray derive(const QString& password, const QByteArray& salt, int rounds)
{
    QByteArray secret = password.toUtf8();
    QByteArray hash(PasswordHash::hashSize, Qt::Uninitialized);
    const bool made = PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()),
                                        reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()),
                                        rounds, EVP_sha256(), int(hash.size()),
                                        reinterpret_cast<unsigned char*>(hash.data()))
                      == 1;
    OPENSSL_cleanse(secret.data(), size_t(secret.size()));
    return made ? hash : QByteArray();
}

} // namespace

QString PasswordHash::make(const QString& password)
{
    QByteArray salt(saltSize, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), saltSize) != 1)
        return {};
    const QByteArray hash = derive(password, salt, rounds);
    if (hash.isEmpty())
        return {};
    return versionTag + u'$' + QString::number(rounds) + u'$' + QString::fromLatin1(salt.toBase64()) + u'$'
           + QString::fromLatin1(hash.toBase64());
}

bool PasswordHash::isHashed(const QString& stored)
{
    return stored.startsWith(versionTag + u'$');
}

bool PasswordHash::verify(const QString& password, const QString& stored)
{
    if (!isHashed(stored))
        return false;
    const QStringList parts = stored.mid(versionTag.size() + 1).split(u'$');
    if (parts.size() != 3)
        return false;
    bool numeric = false;
    const int storedRounds = parts[0].toInt(&numeric);
    if (!numeric || storedRounds < 1 || storedRounds > maxRounds)
        return false;
    const auto decode = [](const QString& text) {
        const auto result = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        return result ? *result : QByteArray();
    };
    const QByteArray salt = decode(parts[1]);
    const QByteArray expected = decode(parts[2]);
    if (salt.isEmpty() || expected.size() != hashSize)
        return false;
    const QByteArray hash = derive(password, salt, storedRounds);
    return !hash.isEmpty() && equalSecrets(hash, expected);
}

bool PasswordHash::equalSecrets(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    return CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}
