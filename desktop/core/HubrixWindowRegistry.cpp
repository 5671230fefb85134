#include "HubrixWindowRegistry.h"

#include "HubrixAppServices.h"
#include "HubrixWindowOperations.h"

#include "OBLMainThread.h"
#include "OBLPresenter.h"

#include <QObject>
#include <QPointer>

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

HubrixWindowRegistry::HubrixWindowRegistry(QObject* context, HubrixWindowOperations& windows)
    : m_context(context), m_ops(windows)
{
}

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
    m_ops.adoptOnMainThread(viewController);
    // The dialog is shown on the main thread; this caller waits for its own
    // dialog only (see OBLPresenter::waitForResult).
    OBLPresenter::waitForResult(
        [&](OBLPresenter::Done done) {
            beginModalWindowWithViewCtrl(viewController, oldWindowUUID, supportTapToClose, deviceVanishedToClose,
                                         std::move(done));
        },
        HubrixWindowOperations::ResultClosed);
}

void HubrixWindowRegistry::beginModalWindowWithViewCtrl(const std::shared_ptr<QVWindowViewController>& viewController,
                                                        const QString& oldWindowUUID, bool supportTapToClose,
                                                        bool deviceVanishedToClose, std::function<void(int)> done)
{
    if (!viewController) {
        if (done)
            done(HubrixWindowOperations::ResultClosed);
        return;
    }
    const auto window = m_ops.makeModalWindow(viewController);
    openNewWindow(oldWindowUUID, window);
    m_ops.beginModal(window, supportTapToClose, deviceVanishedToClose, std::move(done));
}

void HubrixWindowRegistry::runNoModalWindowWithViewCtrl(const std::shared_ptr<QVWindowViewController>& viewController,
                                                        const QString& oldWindowUUID, bool supportTapToClose,
                                                        QWidget* parentWindow)
{
    if (!viewController)
        return;
    onRegistryMainThread([&] {
        const auto window = m_ops.makeNoModalWindow(viewController, parentWindow);
        openNewWindow(oldWindowUUID, window);
        m_ops.showNoModal(window, supportTapToClose);
    });
}

void HubrixWindowRegistry::openNewWindow(const QString& oldWindowUUID,
                                         const std::shared_ptr<QVBaseWindowController>& window)
{
    if (!oldWindowUUID.isEmpty()) {
        for (const auto& registered : snapshot()) {
            if (m_ops.uuid(registered) == oldWindowUUID) {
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
        if (m_ops.uuid(registered) == key) {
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
    m_ops.stopModal_InExistWindow(window);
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
    m_ops.runModalAgain(windows.back());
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
                                    [&](const auto& window) { return m_ops.uuid(window) == key; });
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
            if (m_ops.uuid(registered) == key)
                m_ops.stopModal(registered);
        }
    });
}

void HubrixWindowRegistry::closeExitWCWhenDeviceVanished()
{
    onRegistryMainThread([&] {
        for (const auto& registered : snapshot()) {
            if (m_ops.supportDeviceVanishedToClose(registered))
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
            if (!keepKeys.contains(m_ops.uuid(registered)))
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
            m_ops.endRun(registered, 0);
    });
}
