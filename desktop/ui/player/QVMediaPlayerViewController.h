#pragma once
// The music player bar of the player pane.
#include "OBLViewController.h"

class QVMediaPlayerViewController : public OBLViewController
{
    Q_OBJECT
public:
    // Main thread: stops music playback; force also drops a phone song's
    // play list.
    virtual void stopMusicPlaying(bool force);
    int stopCount() const { return m_stops; }

private:
    int m_stops = 0;
};
