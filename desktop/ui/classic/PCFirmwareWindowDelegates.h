#pragma once
// Who hears that the user closed the older window's upgrade or repair window.
class PCRepairWindowController;
class PCUpgradeWindowController;

class PCUpgradeWindowControllerDeleagte
{
public:
    virtual ~PCUpgradeWindowControllerDeleagte() = default;
    virtual void closeUpgradeWindow(PCUpgradeWindowController& controller) = 0;
};

class PCRepairWindowControllerDeleagte
{
public:
    virtual ~PCRepairWindowControllerDeleagte() = default;
    virtual void closeRepairWindow(PCRepairWindowController& controller) = 0;
};
