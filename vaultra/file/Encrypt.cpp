#include "Encrypt.h"

#include "BREFile.h"
#include "FileManagerAES.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cstdio>

namespace {

constexpr qint64 encryptCipherBlock = 16;

QString encryptFolderOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.left(slash);
}

QString encryptLastComponent(const QString& path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

// Decrypts into the destination and cuts the spaces that filled the last
// block, keeping the plain length the row recorded. The encrypted size must
// be that length rounded up to the block, and every byte cut off a space:
// anything else is a damaged or truncated copy, and leaves no destination.
bool encryptDecryptToLength(const QString& source, const QString& destination, const QString& password,
                            quint64 plainLength)
{
    const qint64 length = qint64(plainLength);
    const qint64 expected = (length + encryptCipherBlock - 1) / encryptCipherBlock * encryptCipherBlock;
    const QFileInfo sourceInfo(source);
    if (length < 0 || !sourceInfo.isFile() || sourceInfo.size() != expected)
        return false;
    if (!FileManagerAES::AESDecryptFile(source, destination, password)) {
        QFile::remove(destination);
        return false;
    }
    QFile plain(destination);
    bool sound = plain.open(QIODevice::ReadWrite) && plain.size() == expected;
    if (sound && expected > length) {
        sound = plain.seek(length);
        const QByteArray fill = sound ? plain.read(expected - length) : QByteArray();
        sound = sound && fill.size() == expected - length
            && std::all_of(fill.cbegin(), fill.cend(), [](char byte) { return byte == ' '; });
        sound = sound && plain.resize(length);
    }
    plain.close();
    if (!sound)
        QFile::remove(destination);
    return sound;
}

// A fresh stored copy has arrived at the destination: the record names it.
void encryptTakeFreshCopy(WSItemFile& item, const QString& destination, const QString& storedName)
{
    const QString fileArea = encryptFolderOf(encryptFolderOf(destination));
    if (!item.targetPath().isEmpty())
        item.setPreviousTargetPath(item.targetPath());
    item.setTargetPath(fileArea + QStringLiteral("/files/") + storedName);
    item.setTempTargetPath(destination);
}

} // namespace

bool Encrypt::documentItemP(const QString& path)
{
    return NSString_FileTypeBRE::documentItemP(path);
}

QString Encrypt::newStoredName()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

bool Encrypt::encryptFile(WSItemFile& item, const QString& password)
{
    const QString working = item.tempTargetPath();
    const QString storedName = newStoredName();
    const QString destination = encryptFolderOf(working) + u'/' + storedName;
    bool stored = false;
    if (!password.isEmpty()) {
        // Documents and media go through the same whole-file AES.
        stored = documentItemP(working) ? FileManagerAES::AESEncryptFile(working, destination, password)
                                        : simplyEncrypt(item, destination, password);
        // The plain copy goes at once, not with the working folder.
        QFile::remove(working);
    } else {
        stored = QFile::rename(working, destination);
    }
    if (!stored) {
        QFile::remove(destination);
        item.setTempTargetPath(destination);
        return false;
    }
    encryptTakeFreshCopy(item, destination, storedName);
    return true;
}

void Encrypt::takeStoredCopy(WSItemFile& item, const QString& destination)
{
    encryptTakeFreshCopy(item, destination, encryptLastComponent(destination));
}

bool Encrypt::decryptFile(WSItemFile& item, const QString& password, const QString& workingFolder)
{
    item.setTempTargetPath(QString());
    const QString storedName = encryptLastComponent(item.targetPath());
    if (item.targetPath().isEmpty() || workingFolder.isEmpty() || storedName.isEmpty()
        || storedName == QLatin1String(".") || storedName == QLatin1String("..") || storedName.contains(QChar(0)))
        return false;
    // Decrypted under a name of its own, and given the stored name only once
    // it is whole: a half-written copy never stands where a whole one is looked for.
    const QString destination = workingFolder + u'/' + storedName;
    const QString partial = workingFolder + QStringLiteral("/.decrypting-") + newStoredName();
    if (!simplyDecrypt(item, partial, password)) {
        QFile::remove(partial);
        return false;
    }
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(destination).constData()) != 0) {
        QFile::remove(partial);
        return false;
    }
    item.setTempTargetPath(destination);
    return true;
}

bool Encrypt::simplyEncrypt(const WSItemFile& item, const QString& toFile, const QString& password)
{
    return FileManagerAES::AESEncryptFile(item.tempTargetPath(), toFile, password);
}

bool Encrypt::simplyDecrypt(const WSItemFile& item, const QString& toFile, const QString& password)
{
    return encryptDecryptToLength(item.targetPath(), toFile, password, item.size());
}

bool Encrypt::encryptExistFile(WSItemFile& item, const QString& password, const QString& workingFolder)
{
    const QString storedName = newStoredName();
    const QString destination = workingFolder + u'/' + storedName;
    if (item.targetPath().isEmpty() || !FileManagerAES::AESEncryptFile(item.targetPath(), destination, password)) {
        QFile::remove(destination);
        item.setTempTargetPath(destination);
        return false;
    }
    encryptTakeFreshCopy(item, destination, storedName);
    return true;
}

bool Encrypt::decryptExistFile(WSItemFile& item, const QString& password, const QString& workingFolder)
{
    const QString storedName = newStoredName();
    const QString destination = workingFolder + u'/' + storedName;
    if (item.targetPath().isEmpty() || !simplyDecrypt(item, destination, password)) {
        item.setTempTargetPath(destination);
        return false;
    }
    encryptTakeFreshCopy(item, destination, storedName);
    return true;
}
