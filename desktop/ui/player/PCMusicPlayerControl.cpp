#include "PCMusicPlayerControl.h"

#include "OBLSingleton.h"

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
    const std::scoped_lock lock(m_playingLock);
    m_playingMusic = std::move(song);
}
