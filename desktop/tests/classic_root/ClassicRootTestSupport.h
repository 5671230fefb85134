#pragma once
// What the older main window's tests share: the window made and woken in a
// temporary home with the scripted presenter and a manual clock, phones from
// the shared scripted device, and a settle that lets the event loop close
// Back groups and run the zero-delay steps.
#include "OBLClock.h"
#include "OBLMainThread.h"
#include "OBLManualClock.h"
#include "OBLScriptedPresenter.h"
#include "OBLSingleton.h"
#include "OBLTemporaryHome.h"
#include "PCDeviceMgr.h"
#include "PCMainTitleButton.h"
#include "PCMainWindow.h"
#include "PCNavigationCenter.h"
#include "PCSyncDevice.h"
#include "QVMainViewController.h"
#include "ScriptedDevice.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace classicroot {

// One pass of the event loop and of the manual clock, twice: a Back group
// closes on the first, a step scheduled after 0 seconds runs on the clock's.
inline void settle(OBLManualClock& clock)
{
    for (int pass = 0; pass < 3; ++pass) {
        QCoreApplication::processEvents();
        OBLMainThread::runPending();
        clock.advance(std::chrono::milliseconds(1));
    }
    QCoreApplication::processEvents();
}

struct Phone
{
    std::shared_ptr<ScriptedDevice> device;
    PCSyncDevicePtr phone;
};

inline Phone makePhone(const QString& uuid, qint32 state)
{
    Phone made;
    made.device = std::make_shared<ScriptedDevice>();
    made.device->setIdentity(uuid, QStringLiteral("S1"), QStringLiteral("Classic phone"));
    made.phone = std::make_shared<PCSyncDevice>(made.device);
    made.phone->setDeviceUUID(uuid);
    made.phone->setDeviceName(QStringLiteral("Classic phone"));
    made.phone->setDeviceDesc(QStringLiteral("Classic phone"));
    made.phone->setDeviceState(state);
    return made;
}

class ClassicRootTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        presenter = OBLScriptedPresenter::install();
        OBLSingleton<OBLClock>::replace(clock);
        // No phone watching (nor Debian's adb server) inside a test process.
        QVMainViewController::setMonitorsDevicesOnLoad(false);
        window = std::make_unique<PCMainWindow>();
        window->awakeFromNib();
        settle(*clock);
    }
    void TearDown() override
    {
        window.reset();
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
        QVMainViewController::setMonitorsDevicesOnLoad(true);
    }

    static std::shared_ptr<PCNavigationCenter> navigation() { return PCNavigationCenter::sharedPCNavigationCenter(); }
    static QString activeClass()
    {
        PCMediaViewController* page = PCMainWindow::getActiveController();
        return page ? QString::fromLatin1(page->metaObject()->className()) : QString();
    }
    // The five tabs' states, Home to More, as one word ("01000": Music).
    QString tabStates() const
    {
        QString states;
        for (auto* tab : {window->homeButn(), window->musicButn(), window->galleryButn(), window->filesButn(),
                          window->moreButn()})
            states += QString::number(tab->controlState());
        return states;
    }

    OBLTemporaryHome home;
    std::shared_ptr<OBLScriptedPresenter> presenter;
    std::shared_ptr<OBLManualClock> clock = std::make_shared<OBLManualClock>();
    std::unique_ptr<PCMainWindow> window;
};

} // namespace classicroot
