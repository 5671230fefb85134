// The older main window: device, firmware and application-update events.
#include "PCMainWindow.h"

#include "OBLError.h"
#include "PCSyncDevice.h"

void PCMainWindow::updateDeviceButn() {}
void PCMainWindow::updateDeviceButn(const PCSyncDevicePtr&) {}
void PCMainWindow::checkVerson(bool) {}
void PCMainWindow::dlShowUpdateWindow() {}
void PCMainWindow::dlShowRepairWindow() {}
void PCMainWindow::showUpdateWindow() {}
void PCMainWindow::showRepairWindow() {}
void PCMainWindow::closeUpgradeWindow(PCUpgradeWindowController*) {}
void PCMainWindow::closeRepairWindow(PCRepairWindowController*) {}
void PCMainWindow::enableFotaButnInSummaryView() {}

bool PCMainWindow::answers(PCMediaDelegate::Method) const
{
    return false;
}

bool PCMainWindow::answers(PCFilesDelegate::Method) const
{
    return false;
}

void PCMainWindow::mediaDetected(const PCSyncDevicePtr&, const QVariantMap&) {}
void PCMainWindow::mediaDetected_New(const PCSyncDevicePtr&, const QVariantMap&) {}
void PCMainWindow::mediaBaseInfo(const PCSyncDevicePtr&, const QVariantMap&) {}
void PCMainWindow::firstShowWq(const QVariantMap&) {}
void PCMainWindow::devicePlugged(const QVariantMap&) {}
void PCMainWindow::deviceUnPlugged() {}
void PCMainWindow::downloadProgress(const QString&, unsigned) {}
void PCMainWindow::flashProgress(const QString&, unsigned) {}
void PCMainWindow::refershProgress(const QVariantMap&) {}

bool PCMainWindow::canGoOnWithoutOtherProcess(const QString&)
{
    return true;
}

bool PCMainWindow::canGoOnWithError(const QString&, int)
{
    return false;
}

void PCMainWindow::fotaStatusChange(const OBLNotification&) {}
void PCMainWindow::filesReady(const PCSyncDevicePtr&) {}
void PCMainWindow::mediaReady(const PCSyncDevicePtr&) {}
void PCMainWindow::mediaVanished(const PCSyncDevicePtr&) {}
void PCMainWindow::mediaMounted(const PCSyncDevicePtr&) {}
void PCMainWindow::mediaConnectFailed(const PCSyncDevicePtr&, const OBLError&) {}
void PCMainWindow::mediaConnectRefused(const OBLError&) {}
void PCMainWindow::mediaViewControllerActivate(PCMediaViewController*) {}
void PCMainWindow::mediaViewControllerDeactivate(PCMediaViewController*) {}
void PCMainWindow::newVersionAvaliable(PCAPPUpdateManager*, const QString&) {}
void PCMainWindow::appIsLatestVersion(PCAPPUpdateManager*, const QString&) {}
void PCMainWindow::appUpdateError(PCAPPUpdateManager*, const OBLError&) {}
void PCMainWindow::appStartDownload(PCAPPUpdateManager*) {}
void PCMainWindow::appDownloading(PCAPPUpdateManager*, float) {}
void PCMainWindow::appFinishDownload(PCAPPUpdateManager*) {}
