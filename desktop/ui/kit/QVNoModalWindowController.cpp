#include "QVNoModalWindowController.h"

#include "HubrixWindowRegistry.h"
#include "OBLMainThread.h"
#include "PCLogControl.h"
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
    if (!viewController || viewController == modalVC())
        return;
    m_parentWindow = parentWindow;
    setDialog(viewController);
}

void QVNoModalWindowController::runModalSupportTapToClose(bool tapToClose)
{
    m_tapToClose = tapToClose;
    if (const auto dialog = modalVC())
        m_runKey = dialog->presenterKey();
    m_ownWindow.reset();
    m_ownWindow = makeWindow(m_parentWindow);
    if (!m_ownWindow)
        return;
    PCLogControl::outputLog("should add BlurredView:(YES) in QVNoModalWindowController");
    // A child of the parent window (above it) when there is one.
    m_ownWindow->setWindowFlag(Qt::Dialog);
    m_ownWindow->setModal(false);
    m_ownWindow->show();
    updateMainWindowBlur();
}

bool QVNoModalWindowController::isShown() const
{
    return m_ownWindow && m_ownWindow->isVisible();
}

void QVNoModalWindowController::stopModal()
{
    const auto self = std::static_pointer_cast<QVNoModalWindowController>(shared_from_this());
    if (!OBLMainThread::isMainThread()) {
        OBLMainThread::async([self] { self->stopModal(); });
        return;
    }
    PCLogControl::outputLog("should hidden BlurredView:(YES) in QVNoModalWindowController");
    // Unregistered before the dialog is let go: the registry finds it by
    // the dialog's uuid.
    if (HubrixWindowRegistry* registry = HubrixWindowRegistry::shared())
        registry->removeWindowControllerWithUUID(uuid());
    stopModal_InExistWindow();
}

void QVNoModalWindowController::stopModal_InExistWindow()
{
    const auto self = std::static_pointer_cast<QVNoModalWindowController>(shared_from_this());
    if (!OBLMainThread::isMainThread()) {
        OBLMainThread::async([self] { self->stopModal_InExistWindow(); });
        return;
    }
    if (const auto dialog = modalVC())
        dialog->releaseViewFromParent();
    clearDialog();
    if (m_ownWindow) {
        m_ownWindow->hide();
        m_ownWindow.release()->deleteLater(); // may be the sender of the click that stops it
    }
    updateMainWindowBlur();
}

void QVNoModalWindowController::runModalAgain()
{
    if (m_ownWindow) {
        m_ownWindow->show();
        m_ownWindow->activateWindow();
    }
}
