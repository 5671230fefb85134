#pragma once
// The older window tree's device page (known by its class name).
#include "PCMediaViewController.h"

class PCDeviceViewController : public PCMediaViewController
{
    Q_OBJECT
public:
    PCDeviceViewController();
    ~PCDeviceViewController() override;
};
