#pragma once
// The older window's firmware upgrade window, made from the live upgrade
// window with the older window's traits and shown under the name
// "PCUpgradeWindowController". Its delegate hears when the user closed it.
// Main thread.
#include "PCFirmwareWindowController.h"
#include "PCFirmwareWindowDelegates.h"
#include "QVUpgradeViewController.h"

class PCUpgradeWindowController : public PCFirmwareWindowController, private QVUpgradeViewControllerDeleagte
{
public:
    PCUpgradeWindowController();
    ~PCUpgradeWindowController() override;

    // Not owned.
    PCUpgradeWindowControllerDeleagte* upgradeDelegate() const { return m_delegate; }
    void setUpgradeDelegate(PCUpgradeWindowControllerDeleagte* delegate) { m_delegate = delegate; }

private:
    explicit PCUpgradeWindowController(const std::shared_ptr<QVUpgradeViewController>& window);
    void closeUpgradeVC(QVUpgradeViewController& window) override;

    std::shared_ptr<QVUpgradeViewController> m_upgradeWindow;
    PCUpgradeWindowControllerDeleagte* m_delegate = nullptr;
};
