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
    // with zero bytes; a random-key pass phrase (below) gives its 32 bytes.
    static QByteArray keyFromPassphrase(const QString& passphrase);

    // A pass phrase that carries 32 bytes of the system's random generator
    // as its key: rawKeyTag, then the bytes as 64 lower-case hexadecimal
    // digits. Text after them leaves the key alone. Null when the generator
    // fails. A pass phrase of text made before this form cannot start with
    // the tag unless it was chosen so on purpose.
    static QString randomKeyPassphrase();
    static const QString rawKeyTag; // "{aes256-raw}"

    // Enciphers or deciphers whole blocks in place; size is a multiple of 16.
    void process(unsigned char* data, qsizetype size);

private:
    struct OpenSSLContext;
    std::unique_ptr<OpenSSLContext> m_openssl;
    Direction m_direction;
    int m_rounds = 0;
    std::uint32_t m_roundKeys[60] = {};
};
