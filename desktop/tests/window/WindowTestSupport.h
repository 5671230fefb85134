#pragma once
// What the window's tests share: a fresh home per case with the phone
// watch off, frames in the window's y-up numbers, and a media column whose
// page and player pane the test chooses.
#include "DCSplitViewController.h"
#include "OBLMainThread.h"
#include "OBLNotification.h"
#include "OBLSingleton.h"
#include "OBLTaskQueue.h"
#include "OBLTemporaryHome.h"
#include "OBLViewFrame.h"
#include "QVMainViewController.h"
#include "QVMediaSplitViewController.h"
#include "QVProcBarViewController.h"
#include "QVViewPathMgr.h"
#include "QueueTestSupport.h"

#include <QRectF>
#include <QString>
#include <QWidget>

#include <atomic>
#include <mutex>
#include <thread>

namespace windowtest {

using namespace queuetest;

inline QRectF frameOf(const std::shared_ptr<OBLViewController>& pane)
{
    return pane ? OBLViewFrame::frame(pane->view()) : QRectF();
}

// A page that records the device and sync hand-downs it hears, and the
// thread they came on.
class RecordingPage : public OBLViewController
{
public:
    std::atomic<int> mounted{0};
    std::atomic<int> syncFinished{0};
    std::atomic<bool> allOnMainThread{true};

    void notifyDeviceMounted(const OBLNotification&) override
    {
        note();
        ++mounted;
    }
    void notifySyncFinished(const OBLNotification&) override
    {
        note();
        ++syncFinished;
    }

private:
    void note()
    {
        if (!OBLMainThread::isMainThread())
            allOnMainThread = false;
    }
};

// The media column with a recording page in its centre and a plain player
// pane below, shown as the column shows its player; it passes the two
// hand-downs to its page.
class TestMediaSplit : public QVMediaSplitViewController
{
public:
    std::shared_ptr<RecordingPage> page = OBLViewController::make<RecordingPage>();
    std::shared_ptr<OBLViewController> player = OBLViewController::make<OBLViewController>();

    bool setViewPath() override
    {
        if (!centerVC())
            setCenterVC(page);
        if (!rightOrBottomVC()) {
            setRightOrBottomVC(player);
            showHideRightOrBottomViewController(false, false);
        }
        return true;
    }
    void notifyDeviceMounted(const OBLNotification& n) override { centerVC()->notifyDeviceMounted(n); }
    void notifySyncFinished(const OBLNotification& n) override { centerVC()->notifySyncFinished(n); }
};

class desktopWindowTest : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        QVMainViewController::setMonitorsDevicesOnLoad(false);
        OBLTaskQueue::sharedOBLTaskQueue()->setMaxConcurrentOperationCount(1);
        media = OBLViewController::make<TestMediaSplit>();
        OBLSingleton<QVMediaSplitViewController>::replace(media);
    }
    void TearDown() override
    {
        OBLTaskQueue::sharedOBLTaskQueue()->cancelAllOperations();
        OBLTaskQueue::sharedOBLTaskQueue()->waitUntilAllOperationsAreFinished();
        QVProcBarViewController::sharedQVProcBarViewController()->backgroundQueue().waitUntilAllOperationsAreFinished();
        media.reset();
        OBLHomeTest::TearDown();
    }

    // The root view at the window's content size, with the top offset the
    // window gives it.
    static std::shared_ptr<QVMainViewController> rootController(int width = 1100, int height = 656)
    {
        const auto root = QVMainViewController::sharedQVMainViewController();
        root->setLeftOrTopVCOffset(64);
        root->view()->resize(width, height);
        return root;
    }
    static void setPath() { QVViewPathMgr::sharedQVViewPathMgr()->initCurrentViewPath(QVViewPathMgr::defaultViewPath); }

    std::shared_ptr<TestMediaSplit> media;
};

} // namespace windowtest
