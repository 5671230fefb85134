#pragma once
// The one music engine's control: what plays and from where.
#include <atomic>
#include <memory>
#include <mutex>

class PCMusicContent;

class PCMusicPlayerControl
{
public:
    static std::shared_ptr<PCMusicPlayerControl> sharedPCMusicPlayerControl();

    // The phone went: a play list of phone songs is emptied.
    void deviceVanish();
    int deviceVanishCount() const { return m_vanished.load(); }

    // The song now playing (a phone song's ID is its phone path); null when
    // none. Any thread. Setting it posts "PC_NOTIFICATION_MUSICPLAYING" with
    // the song (a null one when none) as object.
    std::shared_ptr<PCMusicContent> playingMusic() const;
    void setPlayingMusic(std::shared_ptr<PCMusicContent> song);

private:
    std::atomic<int> m_vanished{0};
    mutable std::mutex m_playingLock;
    std::shared_ptr<PCMusicContent> m_playingMusic;
};
