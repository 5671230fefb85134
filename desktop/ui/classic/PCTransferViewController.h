#pragma once
// The phone's backup, restore and iPhone-transfer page: a container that
// shows its entry page while it is active.
#include "PCMediaViewController.h"

class PCTransferViewController : public PCMediaViewController
{
    Q_OBJECT
public:
    static constexpr const char* nibName = "PCTransferViewController";

    PCTransferViewController();
    ~PCTransferViewController() override;
};
