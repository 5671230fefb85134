#include "BARArchiveFile.h"

#include "DataAES.h"
#include "RecordedLengths.h"

#include <QFile>
#include <QSaveFile>

bool BARArchiveFile::write(const QString& folder, const QString& name, const QByteArray& plain, const QString& key)
{
    if (folder.isEmpty() || key.isEmpty() || plain.isEmpty())
        return false;
    const QByteArray encrypted = AESEncryptWithPassphrase(plain, key);
    if (encrypted.isEmpty())
        return false;
    QSaveFile file(folder + QLatin1Char('/') + name);
    if (!file.open(QIODevice::WriteOnly) || file.write(encrypted) != encrypted.size() || !file.commit())
        return false;
    RecordedLengths lengths(folder);
    lengths.setLength(name, plain.size());
    return lengths.save();
}

std::optional<QByteArray> BARArchiveFile::read(const QString& folder, const QString& name, const QString& key)
{
    if (folder.isEmpty() || key.isEmpty())
        return std::nullopt;
    QFile file(folder + QLatin1Char('/') + name);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray encrypted = file.readAll();
    if (encrypted.isEmpty())
        return std::nullopt;
    std::optional<QByteArray> plain =
        RecordedLengths::decrypt(encrypted, key, RecordedLengths(folder).lengthOf(name));
    if (!plain || plain->isEmpty())
        return std::nullopt;
    return plain;
}

void BARArchiveFile::remove(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return;
    QFile::remove(folder + QLatin1Char('/') + name);
    RecordedLengths lengths(folder);
    if (lengths.lengthOf(name)) {
        lengths.remove(name);
        lengths.save();
    }
}
