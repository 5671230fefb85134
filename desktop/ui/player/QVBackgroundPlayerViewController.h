#pragma once
// The pane's empty player: an opaque white view that covers whatever pane
// lies below it.
#include "OBLViewController.h"

class QVBackgroundPlayerViewController : public OBLViewController
{
    Q_OBJECT

protected:
    std::unique_ptr<QWidget> loadView() override;
};
