// The older main window: library refresh, background identification and
// folder drop import.
#include "PCMainWindow.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>

void PCMainWindow::mediaRefreshed(const OBLNotification&) {}
void PCMainWindow::musicRefreshed(const OBLNotification&) {}
void PCMainWindow::galleryRefreshed(const OBLNotification&) {}
void PCMainWindow::syncFinished(const OBLNotification&) {}
void PCMainWindow::eventRefreshed(const OBLNotification&) {}
void PCMainWindow::eventViewRefreshed(const OBLNotification&) {}
void PCMainWindow::removeMessageBody(const OBLNotification&) {}
void PCMainWindow::eventPartialRefreshed(const OBLNotification&) {}
void PCMainWindow::eventPartialNameRefreshed(const OBLNotification&) {}
void PCMainWindow::updateEvent() {}
void PCMainWindow::updateEventView() {}
void PCMainWindow::updatePartialEvent(const QVariantList&) {}
void PCMainWindow::playMusic(const OBLNotification&) {}
void PCMainWindow::enterMusicSettings(const OBLNotification&) {}
void PCMainWindow::enterGallerySettings(const OBLNotification&) {}
void PCMainWindow::phoneEdited(const OBLNotification&) {}
void PCMainWindow::startBgGracenote() {}
void PCMainWindow::setOBLBusyBack() {}
void PCMainWindow::setStopGN() {}
void PCMainWindow::setOBLBusy() {}
void PCMainWindow::stopGracenote() {}
void PCMainWindow::backgroundUpdateThumbnailThread() {}
void PCMainWindow::backgroundUpdateThumbnail() {}
void PCMainWindow::clearCacheFile() {}
void PCMainWindow::setupFolderMonitor() {}

bool PCMainWindow::acceptDropInEventView()
{
    return true;
}

int PCMainWindow::draggingEntered(const QMimeData*)
{
    return 0;
}

int PCMainWindow::draggingUpdated(const QMimeData*)
{
    return 0;
}

void PCMainWindow::draggingExited() {}

bool PCMainWindow::performDragOperation(const QMimeData*)
{
    return false;
}

void PCMainWindow::processDragOperation(const QStringList&) {}

void PCMainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    QMainWindow::dragEnterEvent(event);
}

void PCMainWindow::dragMoveEvent(QDragMoveEvent* event)
{
    QMainWindow::dragMoveEvent(event);
}

void PCMainWindow::dragLeaveEvent(QDragLeaveEvent* event)
{
    QMainWindow::dragLeaveEvent(event);
}

void PCMainWindow::dropEvent(QDropEvent* event)
{
    QMainWindow::dropEvent(event);
}
