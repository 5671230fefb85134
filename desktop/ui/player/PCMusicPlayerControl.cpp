#include "PCMusicPlayerControl.h"

#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "OBLSingleton.h"
#include "PCMusicContent.h"

std::shared_ptr<PCMusicPlayerControl> PCMusicPlayerControl::sharedPCMusicPlayerControl()
{
    return OBLSingleton<PCMusicPlayerControl>::instance();
}

void PCMusicPlayerControl::deviceVanish()
{
    ++m_vanished;
}

std::shared_ptr<PCMusicContent> PCMusicPlayerControl::playingMusic() const
{
    const std::scoped_lock lock(m_playingLock);
    return m_playingMusic;
}

void PCMusicPlayerControl::setPlayingMusic(std::shared_ptr<PCMusicContent> song)
{
    {
        const std::scoped_lock lock(m_playingLock);
        m_playingMusic = song;
    }
    // Posted outside the lock: observers ask playingMusic() again.
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification::make(QStringLiteral("PC_NOTIFICATION_MUSICPLAYING"), std::move(song)));
}
