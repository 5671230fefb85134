#include "QVNoModalWindowController.h"

#include "HubrixAppDelegate.h"
#include "QVWindowViewController.h"

#include <QDialog>

std::shared_ptr<QVNoModalWindowController> QVNoModalWindowController::make()
{
    return std::shared_ptr<QVNoModalWindowController>(new QVNoModalWindowController());
}

QVNoModalWindowController::~QVNoModalWindowController() = default;

void QVNoModalWindowController::loadViewCtrl(const std::shared_ptr<QVWindowViewController>& viewController,
                                             QWidget* parentWindow)
{
    setDialog(viewController);
    m_parentWindow = parentWindow;
}

void QVNoModalWindowController::runModalSupportTapToClose(bool tapToClose)
{
    m_tapToClose = tapToClose;
    if (const auto dialog = modalVC())
        m_runKey = dialog->presenterKey();
    m_window = makeWindow(m_parentWindow);
    if (!m_window)
        return;
    m_window->setModal(false);
    m_window->show();
    m_window->raise();
    updateMainWindowBlur();
}

void QVNoModalWindowController::stopModal()
{
    const auto self = shared_from_this();
    if (HubrixAppDelegate* delegate = HubrixAppDelegate::appDelegate())
        delegate->removeWindowController(self);
    stopModal_InExistWindow();
}

void QVNoModalWindowController::stopModal_InExistWindow()
{
    if (const auto dialog = modalVC())
        dialog->releaseViewFromParent();
    clearDialog();
    m_window.reset();
    updateMainWindowBlur();
}

void QVNoModalWindowController::runModalAgain()
{
    if (m_window) {
        m_window->show();
        m_window->raise();
    }
}
