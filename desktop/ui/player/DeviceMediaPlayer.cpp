#include "DeviceMediaPlayer.h"

#include "OBLSingleton.h"

std::shared_ptr<DeviceMediaPlayer> DeviceMediaPlayer::sharedDeviceMediaPlayer()
{
    return OBLSingleton<DeviceMediaPlayer>::instance();
}

QString DeviceMediaPlayer::getPlayPath(const QString& mediaID) const
{
    const std::scoped_lock lock(m_mutex);
    return m_localCopies.value(mediaID);
}

void DeviceMediaPlayer::setPlayPath(const QString& mediaID, const QString& path)
{
    const std::scoped_lock lock(m_mutex);
    m_localCopies.insert(mediaID, path);
}
