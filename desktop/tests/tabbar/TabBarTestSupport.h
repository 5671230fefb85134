#pragma once
// What the strip's tests share: a root view controller that shows a path by
// asking the tab bar alone (and records what it was asked), a tab bar that
// counts the music cache's clearings, scripted phones, and a wait that spins
// the main thread until a condition holds.
#include "OBLClock.h"
#include "OBLMainThread.h"
#include "OBLManualClock.h"
#include "OBLScriptedPresenter.h"
#include "OBLSingleton.h"
#include "OBLTemporaryHome.h"
#include "PCDeviceMgr.h"
#include "PCSyncDevice.h"
#include "QVMainTabBarViewController.h"
#include "QVMainViewController.h"
#include "QVViewPathMgr.h"
#include "ScriptedDevice.h"

#include <QCoreApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace tabbartest {

// Spins the main thread's queues until done() holds (bounded only so that a
// broken build ends).
template<class Predicate>
bool until(Predicate done)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < limit) {
        QCoreApplication::processEvents();
        OBLMainThread::runPending();
        if (!done())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

class CountingTabBar : public QVMainTabBarViewController
{
public:
    int cleared = 0;
    bool logging = false;
    bool network = true;
    // The scripted phones stand for a mass-storage phone when set.
    bool massStorage = false;

    // A check still running calls the page: it ends before this part of the
    // page goes.
    ~CountingTabBar() override
    {
        appUpdateMgr().setDelegate(nullptr);
        appUpdateMgr().endCheckInBackground();
    }

protected:
    void clearUniversalContents() override { ++cleared; }
    bool isLogEnable() const override { return logging; }
    bool hasConnectivity() const override { return network; }
    int deviceTypeOf(const PCDevice&) const override { return massStorage ? 1 : 0; }
};

// Shows a path through the tab bar only; records each path and what
// happened around the phone's leaving.
class RecordingRoot : public QVMainViewController
{
public:
    std::shared_ptr<QVMainTabBarViewController> tabBar;
    QStringList applied;
    QStringList events;

    bool setViewPath() override
    {
        applied.append(QVViewPathMgr::sharedQVViewPathMgr()->currentViewPath());
        return tabBar ? tabBar->setViewPath() : true;
    }
    void deviceVanished(const PCSyncDevicePtr& phone) override
    {
        events.append(QStringLiteral("vanished %1 listed %2")
                          .arg(phone ? phone->deviceUUID() : QStringLiteral("none"))
                          .arg(PCDeviceMgr::sharedPCDeviceMgr()->phoneDeviceArray().size()));
    }
    void deviceUnPlugged() override { events.append(QStringLiteral("unplugged")); }
};

struct Phone
{
    std::shared_ptr<ScriptedDevice> device;
    PCSyncDevicePtr phone;
};

// A phone listed with the device manager: whether its device is usable,
// and its state.
inline Phone connectPhone(bool available, qint32 state = 3)
{
    Phone made;
    made.device = std::make_shared<ScriptedDevice>();
    made.device->setIdentity(QStringLiteral("TAB-PHONE"), QStringLiteral("T1"), QStringLiteral("Tab phone"));
    made.device->setDeviceAvailable(available);
    made.phone = std::make_shared<PCSyncDevice>(made.device);
    made.phone->setDeviceUUID(QStringLiteral("TAB-PHONE"));
    made.phone->setDeviceName(QStringLiteral("Tab phone"));
    made.phone->setDeviceState(state);
    made.phone->setDeviceStorage(QStringLiteral("internalStorage"));
    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({made.phone});
    return made;
}

class TabBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        presenter = OBLScriptedPresenter::install();
        OBLSingleton<OBLClock>::replace(clock);
        root = OBLViewController::make<RecordingRoot>();
        OBLSingleton<QVMainViewController>::replace(root);
        tabBar = OBLViewController::make<CountingTabBar>();
        root->tabBar = tabBar;
        window.resize(1100, 64);
        tabBar->view()->setParent(&window);
        tabBar->view()->setGeometry(0, 0, 1100, 64);
    }
    void TearDown() override
    {
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
        tabBar->releaseViewFromParent();
    }

    static std::shared_ptr<QVViewPathMgr> paths() { return QVViewPathMgr::sharedQVViewPathMgr(); }
    // Installs the path and has the strip show it.
    void showPath(const QString& path)
    {
        paths()->initCurrentViewPath(path);
        tabBar->setViewPath();
    }
    // The path after the main thread applied what the strip asked for.
    QString settledPath(const QString& expected)
    {
        until([&] { return paths()->currentViewPath() == expected; });
        return paths()->currentViewPath();
    }

    OBLTemporaryHome home;
    std::shared_ptr<OBLScriptedPresenter> presenter;
    std::shared_ptr<OBLManualClock> clock = std::make_shared<OBLManualClock>();
    std::shared_ptr<RecordingRoot> root;
    std::shared_ptr<CountingTabBar> tabBar;
    QWidget window;
};

} // namespace tabbartest
