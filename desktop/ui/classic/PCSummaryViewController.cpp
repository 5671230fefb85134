#include "PCSummaryViewController.h"

#include "PCMainWindow.h"

PCSummaryViewController::PCSummaryViewController() = default;

PCSummaryViewController::~PCSummaryViewController() = default;

void PCSummaryViewController::showWequoraWirelessView(bool carrier, bool pluggedAndUnplugged)
{
    (void)pluggedAndUnplugged;
    m_wequoraWirelessViewShown = carrier;
}

void PCSummaryViewController::enableUpgrade(bool enable)
{
    m_upgradeEnabled = enable;
    m_repairEnabled = enable && PCMainWindow::hasConnectivity();
}
