#include "QVMediaPlayerViewController.h"

void QVMediaPlayerViewController::stopMusicPlaying(bool)
{
    ++m_stops;
}
