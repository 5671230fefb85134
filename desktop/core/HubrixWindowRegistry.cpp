#include "HubrixWindowRegistry.h"

#include "HubrixAppServices.h"

#include "OBLMainThread.h"
#include "OBLPresenter.h"
#include "QVModalWindowController.h"
#include "QVNoModalWindowController.h"
#include "QVWindowViewController.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <chrono>

namespace {

// The pause before the most recent remaining dialog runs modally again.
constexpr std::chrono::milliseconds registryRerunDelay{10};

template<class Work>
void onRegistryMainThread(Work&& work)
{
    if (OBLMainThread::isMainThread())
        work();
    else
        OBLMainThread::sync(std::forward<Work>(work));
}

} // namespace

HubrixWindowRegistry* HubrixWindowRegistry::shared()
{
    HubrixAppServices* const services = HubrixAppServices::shared();
    return services ? &services->windowRegistry() : nullptr;
}

HubrixWindowRegistry::HubrixWindowRegistry(QObject* context) : m_context(context) {}

HubrixWindowRegistry::~HubrixWindowRegistry() = default;

void HubrixWindowRegistry::create()
{
    const std::scoped_lock lock(m_mutex);
    m_exists = true;
}

bool HubrixWindowRegistry::exists() const
{
    const std::scoped_lock lock(m_mutex);
    return m_exists;
}

HubrixWindowRegistry::Controllers HubrixWindowRegistry::snapshot() const
{
    const std::scoped_lock lock(m_mutex);
    return m_windows;
}

void HubrixWindowRegistry::runModalWindowWithViewCtrl(const std::shared_ptr<QVWindowViewController>& viewController,
                                                      const QString& oldWindowUUID, bool supportTapToClose)
{
    runModalWindowWithViewCtrl(viewController, oldWindowUUID, supportTapToClose, false);
}

void HubrixWindowRegistry::runModalWindowWithViewCtrl(const std::shared_ptr<QVWindowViewController>& viewController,
                                                      const QString& oldWindowUUID, bool supportTapToClose,
                                                      bool deviceVanishedToClose)
{
    if (!viewController)
        return;
    // A dialog made on this task's thread goes to the main thread, where its
    // view and its buttons' signals live.
    if (QCoreApplication* app = QCoreApplication::instance();
        app && viewController->thread() == QThread::currentThread() && QThread::currentThread() != app->thread())
        viewController->moveToThread(app->thread());
    // The dialog is shown on the main thread; this caller waits for its own
    // dialog only (see OBLPresenter::waitForResult).
    OBLPresenter::waitForResult(
        [&](OBLPresenter::Done done) {
            beginModalWindowWithViewCtrl(viewController, oldWindowUUID, supportTapToClose, deviceVanishedToClose,
                                         std::move(done));
        },
        QVWindowViewController::ResultClosed);
}

void HubrixWindowRegistry::beginModalWindowWithViewCtrl(const std::shared_ptr<QVWindowViewController>& viewController,
                                                        const QString& oldWindowUUID, bool supportTapToClose,
                                                        bool deviceVanishedToClose, std::function<void(int)> done)
{
    if (!viewController) {
        if (done)
            done(QVWindowViewController::ResultClosed);
        return;
    }
    const auto window = QVModalWindowController::make();
    window->loadViewCtrl(viewController);
    openNewWindow(oldWindowUUID, window);
    window->beginModalSupportTapToClose(supportTapToClose, deviceVanishedToClose, std::move(done));
}

void HubrixWindowRegistry::runNoModalWindowWithViewCtrl(const std::shared_ptr<QVWindowViewController>& viewController,
                                                        const QString& oldWindowUUID, bool supportTapToClose,
                                                        QWidget* parentWindow)
{
    if (!viewController)
        return;
    onRegistryMainThread([&] {
        const auto window = QVNoModalWindowController::make();
        window->loadViewCtrl(viewController, parentWindow);
        openNewWindow(oldWindowUUID, window);
        window->runModalSupportTapToClose(supportTapToClose);
    });
}

void HubrixWindowRegistry::openNewWindow(const QString& oldWindowUUID,
                                         const std::shared_ptr<QVBaseWindowController>& window)
{
    if (!oldWindowUUID.isEmpty()) {
        for (const auto& registered : snapshot()) {
            if (registered->uuid() == oldWindowUUID) {
                closeWindowControllerWithUUID(oldWindowUUID, registered);
                break;
            }
        }
    }
    const std::scoped_lock lock(m_mutex);
    if (m_exists && window)
        m_windows.push_back(window);
}

void HubrixWindowRegistry::closeWindowControllerWithUUID(const QString& key)
{
    if (key.isEmpty())
        return;
    for (const auto& registered : snapshot()) {
        if (registered->uuid() == key) {
            closeWindowControllerWithUUID(key, registered);
            return;
        }
    }
}

void HubrixWindowRegistry::closeWindowControllerWithUUID(const QString&,
                                                         const std::shared_ptr<QVBaseWindowController>& window)
{
    if (!window)
        return;
    onRegistryMainThread([&] {
        closeAndUnregister(window);
        if (hasOpenWindow())
            rerunLastAfterDelay();
    });
}

void HubrixWindowRegistry::closeAndUnregister(const std::shared_ptr<QVBaseWindowController>& window)
{
    // Out of the list first: the window's caller, told at once, may look.
    removeWindowController(window);
    window->stopModal_InExistWindow();
}

void HubrixWindowRegistry::rerunLastAfterDelay()
{
    QPointer<QObject> context(m_context);
    OBLPresenter::shared()->performAfterDelay(
        registryRerunDelay,
        [this, context] {
            if (context)
                delayLastOpenWindowRunModel();
        },
        m_context);
}

void HubrixWindowRegistry::delayLastOpenWindowRunModel()
{
    const Controllers windows = snapshot();
    if (windows.empty())
        return;
    windows.back()->runModalAgain();
}

bool HubrixWindowRegistry::hasMoreWindow() const
{
    const std::scoped_lock lock(m_mutex);
    return m_windows.size() > 1;
}

bool HubrixWindowRegistry::hasOpenWindow() const
{
    const std::scoped_lock lock(m_mutex);
    return !m_windows.empty();
}

void HubrixWindowRegistry::removeWindowControllerWithUUID(const QString& key)
{
    const std::scoped_lock lock(m_mutex);
    const auto found = std::find_if(m_windows.begin(), m_windows.end(),
                                    [&](const auto& window) { return window->uuid() == key; });
    if (found != m_windows.end())
        m_windows.erase(found);
}

void HubrixWindowRegistry::removeWindowController(const std::shared_ptr<QVBaseWindowController>& window)
{
    const std::scoped_lock lock(m_mutex);
    const auto found = std::find(m_windows.begin(), m_windows.end(), window);
    if (found != m_windows.end())
        m_windows.erase(found);
}

void HubrixWindowRegistry::closeExitWC(const QString& key)
{
    if (hasMoreWindow()) {
        closeWindowControllerWithUUID(key);
        return;
    }
    onRegistryMainThread([&] {
        for (const auto& registered : snapshot()) {
            if (registered->uuid() == key)
                registered->stopModal();
        }
    });
}

void HubrixWindowRegistry::closeExitWCWhenDeviceVanished()
{
    onRegistryMainThread([&] {
        for (const auto& registered : snapshot()) {
            if (registered->supportDeviceVanishedToClose())
                closeAndUnregister(registered);
        }
        if (hasOpenWindow())
            rerunLastAfterDelay();
    });
}

void HubrixWindowRegistry::closeAllWithOutUUIDs(const QStringList& keepKeys)
{
    if (keepKeys.isEmpty())
        return;
    onRegistryMainThread([&] {
        for (const auto& registered : snapshot()) {
            if (!keepKeys.contains(registered->uuid()))
                closeAndUnregister(registered);
        }
        if (hasOpenWindow())
            rerunLastAfterDelay();
    });
}

void HubrixWindowRegistry::closeAllWC()
{
    onRegistryMainThread([&] {
        for (const auto& registered : snapshot())
            registered->endRun(0);
    });
}
