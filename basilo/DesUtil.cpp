#include "DesUtil.h"

#include <QStringDecoder>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <memory>

namespace {

constexpr int keyLength = 8;
constexpr unsigned char initialisationVector[8] = {0x12, 0x34, 0x56, 0x78, 0x90, 0xAB, 0xCD, 0xEF};
constexpr int resultBufferSize = 1024;

// Single DES lives in OpenSSL's legacy provider. It is loaded into a library
// context of our own, so the rest of the process keeps OpenSSL's default
// algorithm set.
class LegacyDes
{
public:
    LegacyDes()
    {
        m_context.reset(OSSL_LIB_CTX_new());
        if (!m_context)
            return;
        m_legacy.reset(OSSL_PROVIDER_load(m_context.get(), "legacy"));
        m_default.reset(OSSL_PROVIDER_load(m_context.get(), "default"));
        if (m_legacy && m_default)
            m_cipher.reset(EVP_CIPHER_fetch(m_context.get(), "DES-CBC", nullptr));
    }

    const EVP_CIPHER* cipher() const { return m_cipher.get(); }

private:
    struct Free
    {
        void operator()(OSSL_LIB_CTX* p) const { OSSL_LIB_CTX_free(p); }
        void operator()(OSSL_PROVIDER* p) const { OSSL_PROVIDER_unload(p); }
        void operator()(EVP_CIPHER* p) const { EVP_CIPHER_free(p); }
    };
    // Released in reverse order: the cipher, the providers, then the context.
    std::unique_ptr<OSSL_LIB_CTX, Free> m_context;
    std::unique_ptr<OSSL_PROVIDER, Free> m_default;
    std::unique_ptr<OSSL_PROVIDER, Free> m_legacy;
    std::unique_ptr<EVP_CIPHER, Free> m_cipher;
};

const EVP_CIPHER* desCbc()
{
    static const LegacyDes des;
    return des.cipher();
}

std::optional<QByteArray> crypt(const QByteArray& input, const QString& keyText, bool encrypt)
{
    const EVP_CIPHER* cipher = desCbc();
    if (!cipher)
        return std::nullopt;
    // The same limit as the fixed 1024-byte result buffer: refuse whatever
    // could produce more.
    const qsizetype worstCase = encrypt ? (input.size() / keyLength + 1) * keyLength : input.size();
    if (worstCase > resultBufferSize)
        return std::nullopt;

    QByteArray key = keyText.toUtf8().left(keyLength);
    key.append(keyLength - key.size(), '\0');

    struct FreeContext
    {
        void operator()(EVP_CIPHER_CTX* p) const { EVP_CIPHER_CTX_free(p); }
    };
    std::unique_ptr<EVP_CIPHER_CTX, FreeContext> context(EVP_CIPHER_CTX_new());
    const bool ready = context
                       && EVP_CipherInit_ex2(context.get(), cipher,
                                             reinterpret_cast<const unsigned char*>(key.constData()),
                                             initialisationVector, encrypt ? 1 : 0, nullptr) == 1;
    OPENSSL_cleanse(key.data(), size_t(key.size()));
    if (!ready)
        return std::nullopt;

    QByteArray output(resultBufferSize + keyLength, Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(output.data());
    int updated = 0;
    int finished = 0;
    if (EVP_CipherUpdate(context.get(), out, &updated, reinterpret_cast<const unsigned char*>(input.constData()),
                         int(input.size())) != 1
        || EVP_CipherFinal_ex(context.get(), out + updated, &finished) != 1)
        return std::nullopt;
    output.truncate(updated + finished);
    return output;
}

} // namespace

std::optional<QByteArray> DesUtil::encrypt(const QString& text, const QString& key)
{
    return crypt(text.toUtf8(), key, true);
}

std::optional<QString> DesUtil::decrypt(const QByteArray& data, const QString& key)
{
    const std::optional<QByteArray> plain = crypt(data, key, false);
    if (!plain)
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8.decode(*plain);
    if (utf8.hasError())
        return std::nullopt;
    return text;
}
