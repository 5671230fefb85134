#include "QVModalWindowController.h"

#include "HubrixWindowRegistry.h"
#include "OBLMainThread.h"
#include "PCPopupMenu.h"
#include "PCLogControl.h"
#include "QVWindowViewController.h"

#include <QDialog>

std::shared_ptr<QVModalWindowController> QVModalWindowController::make()
{
    return std::shared_ptr<QVModalWindowController>(new QVModalWindowController());
}

void QVModalWindowController::loadViewCtrl(const std::shared_ptr<QVWindowViewController>& viewController)
{
    if (!viewController || viewController == modalVC())
        return;
    setDialog(viewController);
    setCurrentModalWindow(shared_from_this());
}

void QVModalWindowController::beginModalSupportTapToClose(bool tapToClose, bool deviceVanishedToClose,
                                                          OBLPresenter::Done done)
{
    m_tapToClose = tapToClose;
    m_deviceVanishedToClose = deviceVanishedToClose;
    if (m_running) {
        if (done)
            done(QVWindowViewController::ResultClosed);
        return;
    }
    PCLogControl::outputLog("should add BlurredView:(YES) in QVModalWindowController");
    beginRun(true, std::move(done));
}

void QVModalWindowController::runModalSupportTapToClose(bool tapToClose)
{
    runModalSupportTapToClose(tapToClose, m_deviceVanishedToClose);
}

void QVModalWindowController::runModalSupportTapToClose(bool tapToClose, bool deviceVanishedToClose)
{
    // No custom menu stays open behind the modal window.
    PCPopupMenu::closePopupMenu();
    const auto self = std::static_pointer_cast<QVModalWindowController>(shared_from_this());
    OBLPresenter::waitForResult(
        [self, tapToClose, deviceVanishedToClose](OBLPresenter::Done done) {
            self->beginModalSupportTapToClose(tapToClose, deviceVanishedToClose, std::move(done));
        },
        QVWindowViewController::ResultClosed);
}

void QVModalWindowController::stopModal()
{
    const auto self = std::static_pointer_cast<QVModalWindowController>(shared_from_this());
    if (OBLMainThread::isMainThread())
        stopModal_mainThread();
    else
        OBLMainThread::async([self] { self->stopModal_mainThread(); });
}

void QVModalWindowController::stopModal_mainThread()
{
    const auto self = shared_from_this();
    PCLogControl::outputLog("should hidden BlurredView:(%s) in QVModalWindowController", m_running ? "YES" : "NO");
    if (HubrixWindowRegistry* registry = HubrixWindowRegistry::shared())
        registry->removeWindowController(self);
    if (currentModalWindow() == self)
        setCurrentModalWindow(nullptr);
    closeWindowKeepingRegistry();
    updateMainWindowBlur();
}

void QVModalWindowController::stopModal_InExistWindow()
{
    const auto self = std::static_pointer_cast<QVModalWindowController>(shared_from_this());
    if (!OBLMainThread::isMainThread()) {
        OBLMainThread::async([self] { self->stopModal_InExistWindow(); });
        return;
    }
    closeWindowKeepingRegistry();
    clearDialog();
    HubrixWindowRegistry* const registry = HubrixWindowRegistry::shared();
    const bool hideBlur = !registry || !registry->hasOpenWindow();
    PCLogControl::outputLog("should hidden BlurredView:(%s) in QVModalWindowController", hideBlur ? "YES" : "NO");
    updateMainWindowBlur();
}

void QVModalWindowController::runModalAgain()
{
    setCurrentModalWindow(shared_from_this());
    if (m_running) {
        if (m_dialogId != 0)
            OBLPresenter::shared()->resumeModal(m_dialogId);
        return;
    }
    // Registered but not shown (its run was answered at once): it runs
    // anew, and nobody waits for it.
    beginRun(true, {});
}
