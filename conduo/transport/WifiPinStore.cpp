#include "WifiPinStore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

WifiPinStore::WifiPinStore()
    : WifiPinStore(QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                       .filePath(QStringLiteral("wifi-pins")))
{
}

WifiPinStore::WifiPinStore(const QString& folder) : m_folder(folder) {}

QString WifiPinStore::pathFor(const QString& udn) const
{
    const QByteArray digest = QCryptographicHash::hash(udn.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QDir(m_folder).filePath(QString::fromLatin1(digest) + QStringLiteral(".pem"));
}

QByteArray WifiPinStore::pinFor(const QString& udn) const
{
    if (udn.isEmpty())
        return QByteArray();
    const std::scoped_lock lock(m_lock);
    QFile file(pathFor(udn));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray pem = file.readAll();
    return pem.isEmpty() ? QByteArray() : pem;
}

bool WifiPinStore::storePin(const QString& udn, const QByteArray& pem)
{
    if (udn.isEmpty() || pem.isEmpty())
        return false;
    const std::scoped_lock lock(m_lock);
    if (!QDir().mkpath(m_folder))
        return false;
    QSaveFile file(pathFor(udn));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(pem);
    return file.commit();
}
