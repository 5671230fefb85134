#include "PCMusicTrack.h"

std::unique_ptr<PCMusicTrack> PCMusicTrack::initWithContentsOfFile(const QString&)
{
    return nullptr;
}

void PCMusicTrack::setFactory(Factory) {}

void PCMusicTrack::finished(bool reachedEnd)
{
    if (m_delegate)
        m_delegate->soundDidFinishPlaying(this, reachedEnd);
}
