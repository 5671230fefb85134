#pragma once
// The AES-256 ECB block engine behind the data and file operations. Bulk
// work runs through OpenSSL (hardware AES where the processor has it); when
// OpenSSL cannot provide the cipher, the framework's own rijndael functions
// do the same work. Both give identical bytes.
#include <QtGlobal>

#include <cstdint>
#include <memory>

class QByteArray;
class QString;

class AES256ECBCipher
{
public:
    enum class Direction { Encrypt, Decrypt };
    // OpenSSL falls back to Rijndael when OpenSSL cannot provide the cipher.
    enum class Engine { OpenSSL, Rijndael };

    static constexpr int blockSize = 16;
    static constexpr int keySize = 32;

    AES256ECBCipher(const QString& passphrase, Direction direction, Engine engine = Engine::OpenSSL);
    ~AES256ECBCipher();
    AES256ECBCipher(const AES256ECBCipher&) = delete;
    AES256ECBCipher& operator=(const AES256ECBCipher&) = delete;

    // The key: the pass phrase's UTF-8 bytes, cut to 32 or filled up to 32
    // with zero bytes.
    static QByteArray keyFromPassphrase(const QString& passphrase);

    // Enciphers or deciphers whole blocks in place; size is a multiple of 16.
    void process(unsigned char* data, qsizetype size);

private:
    struct OpenSSLContext;
    std::unique_ptr<OpenSSLContext> m_openssl;
    Direction m_direction;
    int m_rounds = 0;
    std::uint32_t m_roundKeys[60] = {};
};
