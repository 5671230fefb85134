#pragma once
// The one music engine's control: what plays and from where.
#include <atomic>
#include <memory>

class PCMusicPlayerControl
{
public:
    static std::shared_ptr<PCMusicPlayerControl> sharedPCMusicPlayerControl();

    // The phone went: a play list of phone songs is emptied.
    void deviceVanish();
    int deviceVanishCount() const { return m_vanished.load(); }

private:
    std::atomic<int> m_vanished{0};
};
