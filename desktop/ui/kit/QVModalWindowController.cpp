#include "QVModalWindowController.h"

#include "HubrixAppDelegate.h"
#include "QVWindowViewController.h"

#include <QDialog>

std::shared_ptr<QVModalWindowController> QVModalWindowController::make()
{
    return std::shared_ptr<QVModalWindowController>(new QVModalWindowController());
}

void QVModalWindowController::loadViewCtrl(const std::shared_ptr<QVWindowViewController>& viewController)
{
    setDialog(viewController);
    setCurrentModalWindow(shared_from_this());
}

void QVModalWindowController::runModalSupportTapToClose(bool tapToClose)
{
    runModalSupportTapToClose(tapToClose, false);
}

void QVModalWindowController::runModalSupportTapToClose(bool tapToClose, bool deviceVanishedToClose)
{
    m_tapToClose = tapToClose;
    m_deviceVanishedToClose = deviceVanishedToClose;
    runThroughPresenter(true);
}

void QVModalWindowController::stopModal()
{
    const auto self = shared_from_this();
    if (HubrixAppDelegate* delegate = HubrixAppDelegate::appDelegate())
        delegate->removeWindowController(self);
    closeWindowKeepingRegistry();
    updateMainWindowBlur();
}

void QVModalWindowController::stopModal_InExistWindow()
{
    closeWindowKeepingRegistry();
    clearDialog();
    updateMainWindowBlur();
}

void QVModalWindowController::runModalAgain()
{
    setCurrentModalWindow(shared_from_this());
    if (isRunning())
        return;
    runThroughPresenter(true);
}
