#pragma once
// The highlight-video player controls of the bottom pane: frame slider with
// the cover mark, time fields, mute and volume.
#include "OBLViewController.h"

class QVQuovaPlayerViewController : public OBLViewController
{
    Q_OBJECT
public:
    QVQuovaPlayerViewController();
    ~QVQuovaPlayerViewController() override;
};
