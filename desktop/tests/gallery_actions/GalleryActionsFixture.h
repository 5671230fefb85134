#pragma once
// The gallery's left column without the window: the navigation and action
// split over a media split of its own, paths applied by a root that only
// records them, and a phone listed with the device manager when a case
// wants one.
#include "OBLSingleton.h"
#include "OBLTemporaryHome.h"
#include "PCDeviceMgr.h"
#include "PCSyncDevice.h"
#include "QVMainViewController.h"
#include "QVMediaSplitViewController.h"
#include "QVNaviActionSplitViewController.h"
#include "QVViewPathMgr.h"
#include "QueueTestSupport.h"
#include "ScriptedDevice.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QByteArray& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace galleryactions {

// The window's root as far as paths go: it records what it is asked to show.
class RecordingRoot : public QVMainViewController
{
public:
    QStringList applied;
    bool setViewPath() override
    {
        applied.append(QVViewPathMgr::sharedQVViewPathMgr()->currentViewPath());
        return true;
    }
};

// Runs what was queued on the main thread, and what that queued in turn.
inline void drainMainThread()
{
    for (int round = 0; round < 3; ++round) {
        bool reached = false;
        OBLMainThread::async([&reached] { reached = true; });
        EXPECT_TRUE(queuetest::spinUntil([&reached] { return reached; }));
    }
}

} // namespace galleryactions

class GalleryActionsTest : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        root = OBLViewController::make<galleryactions::RecordingRoot>();
        OBLSingleton<QVMainViewController>::replace(root);
        media = OBLViewController::make<QVMediaSplitViewController>();
        OBLSingleton<QVMediaSplitViewController>::replace(media);
    }

    void TearDown() override
    {
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
        OBLHomeTest::TearDown();
    }

    static std::shared_ptr<QVViewPathMgr> paths() { return QVViewPathMgr::sharedQVViewPathMgr(); }

    // A phone with storage that answers as available.
    static std::shared_ptr<ScriptedDevice> connectPhone()
    {
        auto device = std::make_shared<ScriptedDevice>();
        device->setDeviceAvailable(true);
        auto phone = std::make_shared<PCSyncDevice>(device);
        phone->setDeviceState(3);
        phone->setDeviceStorage(QStringLiteral("internalStorage"));
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone});
        return device;
    }

    std::shared_ptr<galleryactions::RecordingRoot> root;
    std::shared_ptr<QVMediaSplitViewController> media;
};
