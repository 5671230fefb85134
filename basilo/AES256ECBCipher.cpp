#include "AES256ECBCipher.h"

#include "rijndael.h"

#include <QByteArray>
#include <QString>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <climits>

namespace {

struct CipherContextDeleter
{
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

// Fetched once; an EVP_CIPHER is safe to share between threads.
const EVP_CIPHER* aes256ecb()
{
    static const std::unique_ptr<EVP_CIPHER, decltype(&EVP_CIPHER_free)> cipher(
        EVP_CIPHER_fetch(nullptr, "AES-256-ECB", nullptr), &EVP_CIPHER_free);
    return cipher.get();
}

} // namespace

struct AES256ECBCipher::OpenSSLContext
{
    std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter> context;
};

AES256ECBCipher::AES256ECBCipher(const QString& passphrase, Direction direction, Engine engine)
    : m_direction(direction)
{
    QByteArray key = keyFromPassphrase(passphrase);
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.constData());

    std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter> context;
    if (engine == Engine::OpenSSL)
        context.reset(EVP_CIPHER_CTX_new());
    const int encrypt = direction == Direction::Encrypt ? 1 : 0;
    if (context && aes256ecb()
        && EVP_CipherInit_ex2(context.get(), aes256ecb(), keyBytes, nullptr, encrypt, nullptr) == 1
        && EVP_CIPHER_CTX_set_padding(context.get(), 0) == 1) {
        m_openssl = std::make_unique<OpenSSLContext>(OpenSSLContext{std::move(context)});
    } else {
        m_rounds = direction == Direction::Encrypt ? rijndaelSetupEncrypt(m_roundKeys, keyBytes, 8 * keySize)
                                                   : rijndaelSetupDecrypt(m_roundKeys, keyBytes, 8 * keySize);
    }
    OPENSSL_cleanse(key.data(), size_t(key.size()));
}

AES256ECBCipher::~AES256ECBCipher()
{
    OPENSSL_cleanse(m_roundKeys, sizeof m_roundKeys);
}

const QString AES256ECBCipher::rawKeyTag = QStringLiteral("{aes256-raw}");

namespace {

bool isLowerHex(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
}

} // namespace

QByteArray AES256ECBCipher::keyFromPassphrase(const QString& passphrase)
{
    if (passphrase.startsWith(rawKeyTag) && passphrase.size() >= rawKeyTag.size() + 2 * keySize) {
        const QStringView digits = QStringView(passphrase).mid(rawKeyTag.size(), 2 * keySize);
        if (std::all_of(digits.begin(), digits.end(), isLowerHex))
            return QByteArray::fromHex(digits.toLatin1());
    }
    QByteArray key = passphrase.toUtf8().left(keySize);
    key.append(keySize - key.size(), '\0');
    return key;
}

QString AES256ECBCipher::randomKeyPassphrase()
{
    unsigned char bytes[keySize];
    if (RAND_bytes(bytes, keySize) != 1)
        return {};
    QByteArray hex = QByteArray(reinterpret_cast<const char*>(bytes), keySize).toHex();
    const QString passphrase = rawKeyTag + QString::fromLatin1(hex);
    OPENSSL_cleanse(bytes, sizeof bytes);
    OPENSSL_cleanse(hex.data(), size_t(hex.size()));
    return passphrase;
}

void AES256ECBCipher::process(unsigned char* data, qsizetype size)
{
    Q_ASSERT(size % blockSize == 0);
    if (m_openssl) {
        // ECB without padding works in place and keeps no partial state.
        constexpr qsizetype maxChunk = (INT_MAX / blockSize) * blockSize;
        while (size > 0) {
            const int chunk = int(std::min(size, maxChunk));
            int produced = 0;
            EVP_CipherUpdate(m_openssl->context.get(), data, &produced, data, chunk);
            data += chunk;
            size -= chunk;
        }
        return;
    }
    for (qsizetype offset = 0; offset < size; offset += blockSize) {
        if (m_direction == Direction::Encrypt)
            rijndaelEncrypt(m_roundKeys, m_rounds, data + offset, data + offset);
        else
            rijndaelDecrypt(m_roundKeys, m_rounds, data + offset, data + offset);
    }
}
