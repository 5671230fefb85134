// The older main window: the new-device mode, the settings page of a phone
// connected for the first time shown over the module pages.
#include "PCMainWindow.h"

#include "PCLogControl.h"
#include "PCNewDeviceViewController.h"

#include <QGridLayout>
#include <QWidget>

void PCMainWindow::enterNewDeviceSetting()
{
    if (m_newDeviceViewController || !m_mediaView)
        return;
    PCLogControl::outputLog("PCMainWindow:enterNewDeviceSetting");
    m_newDeviceViewController = OBLViewController::make<PCNewDeviceViewController>();
    m_newDeviceViewController->setSettingsDelegate(this);
    if (PCMediaViewController* current = getActiveController())
        hideView(current);
    static_cast<QGridLayout*>(m_mediaView->layout())->addWidget(m_newDeviceViewController->view(), 0, 0);
    m_newDeviceViewController->view()->show();
    m_newDeviceViewController->view()->raise();
    m_newDeviceViewController->activate();
    update();
}

void PCMainWindow::exitNewDeviceSetting()
{
    if (!m_newDeviceViewController)
        return;
    PCLogControl::outputLog("PCMainWindow:exitNewDeviceSetting");
    // Taken out first: the page's deactivation is no module page's.
    const std::shared_ptr<PCNewDeviceViewController> page = std::move(m_newDeviceViewController);
    m_newDeviceViewController.reset();
    page->deactivate();
    page->releaseViewFromParent();
    // The page switched to meanwhile shows now, with its tab and its
    // toolbar mode, which the mode held back.
    if (PCMediaViewController* current = getActiveController()) {
        current->view()->show();
        setTabStates(current);
        mediaViewControllerActivate(current);
    }
    update();
}
