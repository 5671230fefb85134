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
