#include "PCUpgradeWindowController.h"

#include "OBLViewController.h"
#include "PCFirmwareWindowTraits.h"

PCUpgradeWindowController::PCUpgradeWindowController()
    : PCUpgradeWindowController(
          OBLViewController::make<QVUpgradeViewController>(PCFirmwareWindowTraits::upgrade()))
{
}

PCUpgradeWindowController::PCUpgradeWindowController(const std::shared_ptr<QVUpgradeViewController>& window)
    : PCFirmwareWindowController(window)
    , m_upgradeWindow(window)
{
    m_upgradeWindow->setUpgradeDelegate(this);
}

PCUpgradeWindowController::~PCUpgradeWindowController()
{
    m_upgradeWindow->setUpgradeDelegate(nullptr);
}

void PCUpgradeWindowController::closeUpgradeVC(QVUpgradeViewController&)
{
    if (m_delegate)
        m_delegate->closeUpgradeWindow(*this);
    else
        closeWindow();
}
