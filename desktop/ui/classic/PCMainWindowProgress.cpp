// The older main window: the docked progress bar, the page notifications it
// relays and the shutdown.
#include "PCMainWindow.h"

#include <QCloseEvent>
#include <QMoveEvent>
#include <QResizeEvent>

void PCMainWindow::progressBarStarted(const OBLNotification&) {}
void PCMainWindow::progressBarUpdate(const OBLNotification&) {}
void PCMainWindow::progressBarFinished(const OBLNotification&) {}
void PCMainWindow::progressBarFinished_cancelMulTasks(const OBLNotification&) {}
void PCMainWindow::closeMultTaskMessageBox() {}
void PCMainWindow::windowDidResize(const OBLNotification&) {}
void PCMainWindow::dragOperation(const OBLNotification&) {}
void PCMainWindow::updateAllMediasMapStatus(const OBLNotification&) {}
void PCMainWindow::updatePartialMapStatus(const OBLNotification&) {}
void PCMainWindow::updateEventMapStatus(const OBLNotification&) {}

bool PCMainWindow::isEventView()
{
    return false;
}

void PCMainWindow::mediaAddToPlayist(const OBLNotification&) {}
void PCMainWindow::showMessageInEvevtOp(const OBLNotification&) {}
void PCMainWindow::popWindowDismissed(PCPopupWindow*) {}
void PCMainWindow::deviceSettingFinished(QObject*) {}
void PCMainWindow::newDeviceSettingFinished(QObject*) {}
void PCMainWindow::settingFinished(QObject*) {}
void PCMainWindow::closeWindow() {}
void PCMainWindow::terminateApp() {}

void PCMainWindow::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
}

void PCMainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
}

void PCMainWindow::closeEvent(QCloseEvent* event)
{
    QMainWindow::closeEvent(event);
}
