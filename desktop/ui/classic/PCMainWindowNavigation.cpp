// The older main window: its tabs, the page switch, Back, and the entries
// into the device page, the settings page and the wizard.
#include "PCMainWindow.h"

#include "PCSyncDevice.h"

#include <QPointer>

namespace {
QPointer<PCMediaViewController> activeController;
}

PCMediaViewController* PCMainWindow::getActiveController()
{
    return activeController;
}

void PCMainWindow::home() {}
void PCMainWindow::music() {}
void PCMainWindow::gallery() {}
void PCMainWindow::files() {}
void PCMainWindow::more() {}
void PCMainWindow::back() {}
void PCMainWindow::showViewController(PCMediaViewController*, PCMediaViewController*) {}
void PCMainWindow::showViewController(const QList<QPointer<PCMediaViewController>>&) {}
void PCMainWindow::UndoDelay() {}
void PCMainWindow::shouldResetMonitor() {}
void PCMainWindow::enterDevice(const PCSyncDevicePtr&) {}
void PCMainWindow::enterSetting(int) {}
void PCMainWindow::showWizard() {}
