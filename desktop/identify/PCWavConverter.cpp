#include "PCWavConverter.h"

// Stand-in until the MP3 and M4A conversion lands: every conversion reports
// failure, so the identification falls back to the song's own file.
bool PCWavConverter::convertMP3ToWav(const QString&, const QString&, double)
{
    return false;
}

bool PCWavConverter::convertM4AToWav(const QString&, const QString&, double)
{
    return false;
}
