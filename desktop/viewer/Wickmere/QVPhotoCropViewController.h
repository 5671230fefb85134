#pragma once
// The crop controls shown over the information pane while a photo is
// cropped: the list of crop ratios and the apply and cancel buttons.
#include "OBLViewController.h"

class QVPhotoCropViewController : public OBLViewController
{
    Q_OBJECT
public:
    QVPhotoCropViewController();
    ~QVPhotoCropViewController() override;

    // Selects the first ratio entry without running its action.
    virtual void resetSelection();
};
