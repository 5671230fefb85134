#pragma once
// Plays phone media from local copies fetched from the phone.
#include <QHash>
#include <QString>

#include <memory>
#include <mutex>

class DeviceMediaPlayer
{
public:
    static std::shared_ptr<DeviceMediaPlayer> sharedDeviceMediaPlayer();

    // The local copy's path of a phone item; empty when there is none.
    QString getPlayPath(const QString& mediaID) const;
    void setPlayPath(const QString& mediaID, const QString& path);

private:
    mutable std::mutex m_mutex;
    QHash<QString, QString> m_localCopies;
};
