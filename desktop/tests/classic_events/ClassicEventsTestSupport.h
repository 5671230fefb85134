#pragma once
// The older main window in a fresh home, offscreen, with the scripted
// presenter, a manual clock and scripted phones in the device manager.
#include "FOTADeviceMgr.h"
#include "FOTAManager.h"
#include "OBLClock.h"
#include "OBLLocalization.h"
#include "OBLManualClock.h"
#include "OBLNotification.h"
#include "OBLScriptedPresenter.h"
#include "OBLSingleton.h"
#include "OBLTaskQueue.h"
#include "OBLTemporaryHome.h"
#include "PCDeviceMgr.h"
#include "PCMainWindow.h"
#include "PCSyncDevice.h"
#include "PathTakingMainView.h"
#include "QVMainViewController.h"
#include "ScriptedDevice.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

namespace classicevents {

inline bool until(const std::function<bool()>& done)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < limit)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

inline QString text(const char* key, const char* defaultText = nullptr)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {},
                                            defaultText ? QString::fromLatin1(defaultText) : QString());
}

struct Phone
{
    std::shared_ptr<ScriptedDevice> device;
    PCSyncDevicePtr phone;
};

// A phone in state 3 (mounted) with a storage, listed by the device manager.
inline Phone makePhone(const QString& uuid, const QString& name, qint32 state = 3)
{
    Phone made;
    made.device = std::make_shared<ScriptedDevice>();
    made.device->setIdentity(uuid, QStringLiteral("Z1"), name);
    made.device->setDeviceAvailable(true);
    made.phone = std::make_shared<PCSyncDevice>(made.device);
    made.phone->setDeviceUUID(uuid);
    made.phone->setDeviceName(name);
    made.phone->setDeviceState(state);
    made.phone->setDeviceStorage(QStringLiteral("internalStorage"));
    return made;
}

class ClassicEventsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        presenter = OBLScriptedPresenter::install();
        OBLSingleton<OBLClock>::replace(clock);
        window = std::make_unique<PCMainWindow>();
        window->resize(1100, 720);
    }
    void TearDown() override
    {
        window.reset();
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
        OBLSingleton<FOTAManager>::reset();
        OBLSingleton<FOTADeviceMgr>::reset();
        OBLSingleton<OBLTaskQueue>::reset();
        OBLSingleton<OBLClock>::reset();
    }

    int requestsFor(const QString& key) const
    {
        int count = 0;
        for (const auto& request : presenter->requests())
            count += request.key == key;
        return count;
    }

    OBLTemporaryHome home;
    std::shared_ptr<OBLManualClock> clock = std::make_shared<OBLManualClock>();
    std::shared_ptr<OBLScriptedPresenter> presenter;
    std::unique_ptr<PCMainWindow> window;
};

// The window after its construction, with no phone watching.
class AwakeClassicTest : public ClassicEventsTest
{
protected:
    void SetUp() override
    {
        QVMainViewController::setMonitorsDevicesOnLoad(false);
        ClassicEventsTest::SetUp();
        window->awakeFromNib();
    }
    void TearDown() override
    {
        ClassicEventsTest::TearDown();
        QVMainViewController::setMonitorsDevicesOnLoad(true);
    }

    // Page switches finish on a delayed step.
    void settle()
    {
        clock->advance(std::chrono::milliseconds(20));
        QCoreApplication::processEvents();
    }

    PathTakingMainViewScope root;
};

} // namespace classicevents
