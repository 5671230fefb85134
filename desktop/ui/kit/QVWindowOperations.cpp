#include "QVWindowOperations.h"

#include "QVModalWindowController.h"
#include "QVNoModalWindowController.h"
#include "QVWindowViewController.h"

#include <QCoreApplication>
#include <QThread>

static_assert(HubrixWindowOperations::ResultClosed == QVWindowViewController::ResultClosed);

QString QVWindowOperations::uuid(const Window& window) const
{
    return window->uuid();
}

bool QVWindowOperations::supportDeviceVanishedToClose(const Window& window) const
{
    return window->supportDeviceVanishedToClose();
}

void QVWindowOperations::stopModal(const Window& window)
{
    window->stopModal();
}

void QVWindowOperations::stopModal_InExistWindow(const Window& window)
{
    window->stopModal_InExistWindow();
}

void QVWindowOperations::runModalAgain(const Window& window)
{
    window->runModalAgain();
}

void QVWindowOperations::endRun(const Window& window, int result)
{
    window->endRun(result);
}

void QVWindowOperations::adoptOnMainThread(const Dialog& dialog)
{
    if (QCoreApplication* app = QCoreApplication::instance();
        app && dialog->thread() == QThread::currentThread() && QThread::currentThread() != app->thread())
        dialog->moveToThread(app->thread());
}

HubrixWindowOperations::Window QVWindowOperations::makeModalWindow(const Dialog& dialog)
{
    const auto window = QVModalWindowController::make();
    window->loadViewCtrl(dialog);
    return window;
}

void QVWindowOperations::beginModal(const Window& window, bool supportTapToClose, bool deviceVanishedToClose,
                                    std::function<void(int)> done)
{
    // Only windows this kit made for a modal run come here.
    static_cast<QVModalWindowController&>(*window).beginModalSupportTapToClose(supportTapToClose,
                                                                               deviceVanishedToClose, std::move(done));
}

HubrixWindowOperations::Window QVWindowOperations::makeNoModalWindow(const Dialog& dialog, QWidget* parentWindow)
{
    const auto window = QVNoModalWindowController::make();
    window->loadViewCtrl(dialog, parentWindow);
    return window;
}

void QVWindowOperations::showNoModal(const Window& window, bool supportTapToClose)
{
    static_cast<QVNoModalWindowController&>(*window).runModalSupportTapToClose(supportTapToClose);
}
