#pragma once
// The Music page's settings mode: the music library's folders and the
// phone's music synchronisation, whose section follows the phone's syncs.
#include "PCMediaViewController.h"

class PCMusicSettingsViewController : public PCMediaViewController
{
    Q_OBJECT
public:
    static constexpr const char* nibName = "PCMusicSettingsViewController";

    PCMusicSettingsViewController();
    ~PCMusicSettingsViewController() override;

    // A sync ended: the sync section reads the phone again. One starts: the
    // section is greyed.
    virtual void enableAssociatedWithSync() {}
    virtual void disableAssociatedWithSync() {}
};
