#include "DataAES.h"

#include "AES256ECBCipher.h"

#include <QByteArray>
#include <QString>

namespace {

constexpr char paddingByte = ' ';

QByteArray run(QByteArray bytes, const QString& passphrase, AES256ECBCipher::Direction direction)
{
    if (bytes.isEmpty())
        return bytes;
    AES256ECBCipher cipher(passphrase, direction);
    cipher.process(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size());
    return bytes;
}

} // namespace

QByteArray AESEncryptWithPassphrase(const QByteArray& data, const QString& passphrase)
{
    QByteArray padded = data;
    const qsizetype partial = padded.size() % AES256ECBCipher::blockSize;
    if (partial != 0)
        padded.append(AES256ECBCipher::blockSize - partial, paddingByte);
    return run(std::move(padded), passphrase, AES256ECBCipher::Direction::Encrypt);
}

QByteArray AESDecryptWithPassphrase(const QByteArray& data, const QString& passphrase)
{
    const qsizetype whole = data.size() - data.size() % AES256ECBCipher::blockSize;
    return run(data.left(whole), passphrase, AES256ECBCipher::Direction::Decrypt);
}
