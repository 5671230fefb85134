#include "QVMainViewController.h"

#include "OBLNotification.h"
#include "OBLSingleton.h"
#include "PCDeviceMgr.h"

#include <QUuid>
#include <QWidget>

namespace {
std::atomic<bool> s_monitorsDevicesOnLoad{true};
}

QVMainViewController::QVMainViewController() : DCSplitViewController(Vertical) {}

QVMainViewController::~QVMainViewController()
{
    m_closing = true;
    if (m_deviceMonitorThread.joinable())
        m_deviceMonitorThread.join();
    std::vector<std::thread> threads;
    {
        const std::scoped_lock lock(m_threadsMutex);
        threads.swap(m_threads);
    }
    for (std::thread& thread : threads)
        thread.join();
    const auto devices = PCDeviceMgr::sharedPCDeviceMgr();
    if (devices->deviceDelegate() == this)
        devices->setDeviceDelegate(nullptr);
}

std::shared_ptr<QVMainViewController> QVMainViewController::sharedQVMainViewController()
{
    return OBLSingleton<QVMainViewController>::instance();
}

void QVMainViewController::setMonitorsDevicesOnLoad(bool value)
{
    s_monitorsDevicesOnLoad.store(value);
}

bool QVMainViewController::monitorsDevicesOnLoad()
{
    return s_monitorsDevicesOnLoad.load();
}

std::unique_ptr<QWidget> QVMainViewController::loadView()
{
    return DCSplitViewController::loadView();
}

void QVMainViewController::startThread(std::function<void()> work)
{
    const std::scoped_lock lock(m_threadsMutex);
    m_threads.emplace_back(std::move(work));
}

bool QVMainViewController::setViewPath()
{
    return false;
}

void QVMainViewController::setBlurredViewHidden(bool) {}

QWidget* QVMainViewController::blurredView() const
{
    return m_blurredView;
}

QString QVMainViewController::createUUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

bool QVMainViewController::checkConnectiavity()
{
    return false;
}

bool QVMainViewController::isSync()
{
    return false;
}

void QVMainViewController::close() {}

void QVMainViewController::observeNotifications() {}

void QVMainViewController::stopObserving() {}

#define QV_MAIN_DEFINE_HANDDOWN(name) \
    void QVMainViewController::name(const OBLNotification&) {}
OBL_VIEW_HANDDOWNS(QV_MAIN_DEFINE_HANDDOWN)
#undef QV_MAIN_DEFINE_HANDDOWN

void QVMainViewController::notifySyncFinishedMain(const OBLNotification&) {}
