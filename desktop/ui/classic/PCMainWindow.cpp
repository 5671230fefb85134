#include "PCMainWindow.h"

#include "Basilo.h"
#include "PCDeviceViewController.h"
#include "PCFilesViewController.h"
#include "PCGalleryViewController.h"
#include "PCHomeViewController.h"
#include "PCMoreViewController.h"
#include "PCMusicViewController.h"
#include "PCSyncDevice.h"
#include "PCWizardWindowController.h"

#include <QPointer>

namespace {
QPointer<PCMainWindow> mainWindowRef;
}

PCMainWindow::PCMainWindow(QWidget* parent) : QMainWindow(parent)
{
    mainWindowRef = this;
}

PCMainWindow::~PCMainWindow() = default;

PCMainWindow* PCMainWindow::mainWindowReference()
{
    return mainWindowRef;
}

void PCMainWindow::awakeFromNib()
{
    m_isAwake = true;
}

void PCMainWindow::update() {}

QString PCMainWindow::currentLanguage()
{
    return {};
}

void PCMainWindow::layoutMoudle() {}

void PCMainWindow::layoutMoudle(const QString&) {}

void PCMainWindow::center() {}

bool PCMainWindow::hasConnectivity()
{
    return Basilo::checkConnectiavity();
}

void PCMainWindow::bindDevice(const PCSyncDevicePtr&) {}

void PCMainWindow::deviceMonitorThread() {}

void PCMainWindow::setFail()
{
    m_isOBLBusy.store(true);
}

void PCMainWindow::cleanAcmLogs(const QString&, const QDateTime&) {}

QString PCMainWindow::acmLogFolder()
{
    return {};
}
