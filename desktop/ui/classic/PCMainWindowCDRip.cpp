// The older main window: audio discs in the device list and the CD page.
#include "PCMainWindow.h"

#include "PCCDDevice.h"
#include "PCCDRipViewController.h"
#include "PCHoverButton.h"
#include "PCLogControl.h"
#include "PCStdTitleButton.h"

void PCMainWindow::audioDiscDetected(const std::shared_ptr<PCCDDevice>& disc)
{
    if (!disc || m_audioDiscs.contains(disc))
        return;
    PCLogControl::outputLog("PCMainWindow: audio disc %s", qPrintable(disc->cdBSDName()));
    if (disc->deviceDesc().isEmpty())
        disc->setDeviceDesc(disc->displayName());
    m_audioDiscs.append(disc);
    updateDeviceButn();
    // Without a phone the device button stands for the disc.
    if (m_connectedDevices.isEmpty()) {
        m_deviceButn->setTitle(disc->deviceDesc());
        m_deviceButn->setEnabled(true);
        if (m_deviceImageButn) {
            m_deviceImageButn->show();
            m_deviceImageButn->setEnabled(true);
            m_deviceImageButn->setImage(disc->deviceImage());
        }
    }
}

void PCMainWindow::audioDisappeared(const std::shared_ptr<PCCDDevice>& disc)
{
    if (!disc || !m_audioDiscs.removeAll(disc))
        return;
    if (m_cdripViewController && m_cdripViewController->audioDiscDevice() == disc)
        m_cdripViewController->clearCD();
    updateDeviceButn();
    if (m_connectedDevices.isEmpty() && !m_audioDiscs.isEmpty()) {
        m_deviceButn->setTitle(m_audioDiscs.first()->deviceDesc());
        if (m_deviceImageButn)
            m_deviceImageButn->setImage(m_audioDiscs.first()->deviceImage());
    }
}

void PCMainWindow::enterDevice(const std::shared_ptr<PCCDDevice>& disc)
{
    if (!disc || disc->deviceType() != 2)
        return;
    exitNewDeviceSetting();
    if (!m_cdripViewController) {
        m_cdripViewController = OBLViewController::make<PCCDRipViewController>();
        m_cdripViewController->setMediaViewDelegate(this);
        m_cdripViewController->setToolbarViewController(m_toolbarViewController);
        addPageView(m_cdripViewController.get());
    }
    PCCDRipViewController* page = m_cdripViewController.get();
    const bool otherDisc = page->audioDiscDevice() != disc;
    if (otherDisc) {
        page->clearCD();
        page->setAudioDiscDevice(disc);
    }
    if (getActiveController() == page) {
        if (!otherDisc)
            return;
        page->deactivate();
        page->activate();
        return;
    }
    showViewController(page, getActiveController());
}
