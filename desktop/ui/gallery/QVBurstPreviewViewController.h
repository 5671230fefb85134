#pragma once
// The strip of a burst's shots under the photo detail page (80 high), kept
// by the bottom pane.
#include "OBLViewController.h"

class QVBurstPreviewViewController : public OBLViewController
{
    Q_OBJECT
public:
    QVBurstPreviewViewController();
    ~QVBurstPreviewViewController() override;
};
