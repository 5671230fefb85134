// A phone connecting: the device bar's texts, the summary state, and the
// mounted sequence's windows and view path for new and carrier phones.
#include "DeviceEventsTestSupport.h"

#include "FOTADeviceMgr.h"
#include "OBLLocalization.h"
#include "OBLManualClock.h"
#include "OBLTaskQueue.h"
#include "PCTextField.h"
#include "OBLUserDefaults.h"
#include "QVBaseProcBarViewController.h"
#include "QVDeviceProBarViewController.h"
#include "QVMediaSplitViewController.h"
#include "QVMessageBox.h"
#include "QVProcBarViewController.h"
#include "QVVideoDetailViewController.h"
#include "QVViewPathMgr.h"

#include <QResizeEvent>

using namespace deviceevents;

namespace {

QString deviceBarTitle()
{
    const auto bar = QVProcBarViewController::sharedQVProcBarViewController()->devicePBVC();
    return bar ? bar->title() : QString();
}

class desktopDeviceEventsConnection : public DeviceEventsTest
{
protected:
    void SetUp() override
    {
        // Windows closed by the mount would run the last one again after
        // 0.01 s; that clock never moves here.
        OBLSingleton<OBLClock>::replace(clock);
        DeviceEventsTest::SetUp();
    }

    // Mounts the listed phone and waits for the mounted finish.
    void mount(const Phone& phone)
    {
        main->deviceMounted(phone.phone);
        ASSERT_TRUE(pumpUntil([&] { return summaryCalls().contains(QStringLiteral("deviceMounted")); }));
        // What the finish queued (a new view path) runs too.
        OBLMainThread::runPending();
        QCoreApplication::processEvents();
    }

    std::shared_ptr<OBLManualClock> clock = std::make_shared<OBLManualClock>();
};

} // namespace

TEST_F(desktopDeviceEventsConnection, deviceBarShowsConnectingThenLoadingThenConnected)
{
    Phone phone;
    main->deviceDetected(phone.phone);
    EXPECT_EQ(deviceBarTitle(), OBLLocalization::localizedString(QStringLiteral("CONNECTING")));

    // Without a model the bar keeps its text; the summary hears both reports.
    main->deviceDetected(phone.phone, {{QStringLiteral("WQPhone"), false}});
    EXPECT_EQ(deviceBarTitle(), OBLLocalization::localizedString(QStringLiteral("CONNECTING")));
    main->deviceDetected(phone.phone, {{QStringLiteral("DeviceModel"), QStringLiteral("Z1")},
                                       {QStringLiteral("WQPhone"), false}});
    EXPECT_EQ(deviceBarTitle(), QStringLiteral("Phone connected (Loading data)"));
    EXPECT_EQ(summaryCalls(), (QStringList{QStringLiteral("setFirshShow(, NO)"), QStringLiteral("firstDetect()"),
                                           QStringLiteral("setFirshShow(Z1, NO)"), QStringLiteral("firstDetect(Z1)")}));

    phone.list();
    mount(phone);
    EXPECT_EQ(deviceBarTitle(), QStringLiteral("Phone connected"));
    // The device delegate of the mounted phone's device object, and the
    // connection state of a phone without storage information.
    EXPECT_NE(phone.device->deletgate(), nullptr);
    EXPECT_EQ(phone.phone->deviceConnectState(), 1);
    EXPECT_TRUE(main->answers(PCDeviceDelegate::Method::deviceMounted));
    EXPECT_TRUE(main->answers(PCDeviceDelegate::Method::apkPermissionDenied));
}

// A bar whose title was placed before the bar had its height in the window
// (a connection reported early on a busy machine) shows its title all the
// same, raised while connecting and centred once mounted.
TEST_F(desktopDeviceEventsConnection, theDeviceBarsTitleStaysInsideTheBarWhateverHeightItHadWhenPlaced)
{
    Phone phone;
    main->deviceDetected(phone.phone);
    const auto bar = std::dynamic_pointer_cast<QVDeviceProBarViewController>(
        QVProcBarViewController::sharedQVProcBarViewController()->devicePBVC());
    ASSERT_TRUE(bar);
    QWidget* view = bar->view();
    for (const int height : {480, 80, 120}) {
        SCOPED_TRACE(height);
        // As the window's layout gives the bar its height (a hidden view
        // gets its resize event only when shown: sent here).
        const QSize before = view->size();
        view->resize(274, height);
        QResizeEvent resized(view->size(), before);
        QCoreApplication::sendEvent(view, &resized);
        const QRect title = bar->titleField()->geometry();
        EXPECT_GE(title.top(), 0);
        EXPECT_LE(title.bottom(), height - 1);
        EXPECT_EQ(view->height() - title.bottom() - 1, int(QVDeviceProBarViewController::raisedTitleY));
    }
}

TEST_F(desktopDeviceEventsConnection, newPhoneLandsOnTheTransferPageKeepingFailureBoxesAndFirmwareWindows)
{
    Phone phone;
    phone.list();
    phone.phone->setNewDevice(true);
    // A failure box shown before the mount (answered at once here) keeps its
    // uuid; a window with that uuid stands for the box still being open.
    presenter->answer(QStringLiteral("deviceConnectFailedUnknown"), 1);
    main->deviceConnectFailedUnknown(phone.phone);
    const QString failureBox = main->messageUUIDForKey(QStringLiteral("deviceConnectFailedUnknown"));
    ASSERT_FALSE(failureBox.isEmpty());
    QVMessageBox::sharedQVMessageBox()->addObjectIntoMessageUUID(QStringLiteral("repairVC"), QStringLiteral("REPAIR"));
    QVMessageBox::sharedQVMessageBox()->addObjectIntoMessageUUID(QStringLiteral("upgradeVC"), QStringLiteral("UPGRADE"));
    // A sync's failure and its items not read wait for the user's OK too.
    QVMessageBox::sharedQVMessageBox()->addObjectIntoMessageUUID(QStringLiteral("Unabletosync"), QStringLiteral("SYNC"));
    QVMessageBox::sharedQVMessageBox()->addObjectIntoMessageUUID(QStringLiteral("PIM_NOT_READ"), QStringLiteral("NOTREAD"));
    for (const QString& uuid : {QStringLiteral("OTHER"), failureBox, QStringLiteral("REPAIR"), QStringLiteral("UPGRADE"),
                                QStringLiteral("SYNC"), QStringLiteral("NOTREAD")})
        registerWindow(uuid);
    // The user is on the music library, its pane tree built as the window
    // builds it, when a phone in its normal system mounts: the left column
    // hears of the mount before the path moves, so its Transfer row is there.
    FOTADeviceMgr::sharedFOTADeviceMgr()->setOsModeType(FOTADeviceMgr::OsModeNormal);
    QVViewPathMgr::sharedQVViewPathMgr()->initCurrentViewPath(QStringLiteral("QVVP_L0,2,nil"));
    ASSERT_TRUE(main->setViewPath());

    mount(phone);
    ASSERT_TRUE(pumpUntil([] {
        return QVViewPathMgr::sharedQVViewPathMgr()->currentViewPath() == QStringLiteral("QVVP_L0,1,nil,QVVP_L1,256,nil");
    })) << qPrintable(QVViewPathMgr::sharedQVViewPathMgr()->currentViewPath());
    EXPECT_EQ(openWindowUUIDs(), (QStringList{failureBox, QStringLiteral("REPAIR"), QStringLiteral("UPGRADE"),
                                              QStringLiteral("SYNC"), QStringLiteral("NOTREAD")}));
}

TEST_F(desktopDeviceEventsConnection, carrierPhoneGoesHomeUnlessTheSummaryIsShown)
{
    struct Case
    {
        const char* name;
        QString before;
        QString after;
    };
    const Case cases[] = {
        {"the summary", QStringLiteral("QVVP_L0,1,nil"), QStringLiteral("QVVP_L0,1,nil")},
        {"the summary by its key", QStringLiteral("QVVP_L0,1,nil,QVVP_L1,128,nil"),
         QStringLiteral("QVVP_L0,1,nil,QVVP_L1,128,nil")},
        {"the transfer page", QStringLiteral("QVVP_L0,1,nil,QVVP_L1,256,nil"), QStringLiteral("QVVP_L0,1,nil")},
        {"the music area", QStringLiteral("QVVP_L0,2,nil"), QStringLiteral("QVVP_L0,1,nil")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QVSummaryInfo::sharedQVSummaryInfo()->deviceUnPlugged();
        Phone phone;
        phone.list();
        // A carrier phone is new too: it still does not land on the transfer page.
        phone.phone->setNewDevice(true);
        main->firstShowWq({{QStringLiteral("DeviceModel"), QStringLiteral("W1")}, {QStringLiteral("WQPhone"), true}});
        ASSERT_TRUE(QVSummaryInfo::sharedQVSummaryInfo()->isWQ());
        registerWindow(QStringLiteral("OTHER"));
        QVViewPathMgr::sharedQVViewPathMgr()->initCurrentViewPath(c.before);

        mount(phone);
        EXPECT_TRUE(pumpUntil([&] { return QVViewPathMgr::sharedQVViewPathMgr()->currentViewPath() == c.after; }))
            << qPrintable(QVViewPathMgr::sharedQVViewPathMgr()->currentViewPath());
        EXPECT_TRUE(openWindowUUIDs().isEmpty());
        for (const auto& window : app->openWindows())
            app->removeWindowController(window);
        OBLSingleton<QVSummaryInfo>::reset();
    }
}

TEST_F(desktopDeviceEventsConnection, firmwarePlugOfACarrierPhoneInUpdateModeKeepsOnlyFirmwareWindows)
{
    const auto summary = QVSummaryInfo::sharedQVSummaryInfo();
    summary->setFirshShow(QStringLiteral("W1"), true);
    FOTADeviceMgr::sharedFOTADeviceMgr()->setOsModeType(FOTADeviceMgr::OsModeUpdate);
    QVMessageBox::sharedQVMessageBox()->addObjectIntoMessageUUID(QStringLiteral("repairVC"), QStringLiteral("REPAIR"));
    registerWindow(QStringLiteral("OTHER"));
    registerWindow(QStringLiteral("REPAIR"));
    QVViewPathMgr::sharedQVViewPathMgr()->initCurrentViewPath(QStringLiteral("QVVP_L0,4,nil"));

    // While a firmware window flashes a phone, plug and unplug change nothing.
    summary->repairVC()->setFlashSerialNumber(QStringLiteral("W1-SERIAL"));
    FOTADeviceMgr::sharedFOTADeviceMgr()->fotaDeviceMgrDelegate()->devicePlugged({});
    main->deviceUnPlugged();
    EXPECT_EQ(openWindowUUIDs().size(), 2);
    summary->repairVC()->setFlashSerialNumber({});

    FOTADeviceMgr::sharedFOTADeviceMgr()->fotaDeviceMgrDelegate()->devicePlugged({});
    EXPECT_EQ(openWindowUUIDs(), QStringList{QStringLiteral("REPAIR")});
    EXPECT_TRUE(pumpUntil(
        [] { return QVViewPathMgr::sharedQVViewPathMgr()->currentViewPath() == QStringLiteral("QVVP_L0,1,nil"); }));
    EXPECT_EQ(summary->calls().mid(1), (QStringList{QStringLiteral("devicePlugged"), QStringLiteral("refreshViewByPlugIn")}));
    EXPECT_TRUE(OBLUserDefaults::contains(QVSummaryInfo::checkDeviceVersionKey));
}

TEST_F(desktopDeviceEventsConnection, automaticSyncStartsWithSyncModeOneOnly)
{
    for (const qint32 mode : {0, 1}) {
        SCOPED_TRACE(mode);
        Phone phone;
        phone.list();
        phone.phone->setDeviceSyncMode(mode);
        OBLUserDefaults::removeObject(QStringLiteral("kConflictMessageBody"));
        OBLSingleton<QVSummaryInfo>::reset();
        // The start is told, not read from the state: a short run can
        // already have ended (state 3 again) when the mount returns.
        PostRecorder started("PCDeviceSyncStartNotification");
        mount(phone);
        EXPECT_EQ(started.count(), mode == 1 ? 1 : 0);
        if (mode != 1) {
            EXPECT_EQ(phone.phone->deviceState(), 3);
        }
        EXPECT_EQ(OBLUserDefaults::objectForKey(QStringLiteral("kConflictMessageBody")).toString(),
                  mode == 1 ? OBLLocalization::localizedString(QStringLiteral("DEVICE_SYNC")) : QString());
        phone.phone->stopSync();
        // The run ends on the task queue's thread, its pauses on this test's
        // clock; the next round (and the program's end) must not meet it
        // half-way.
        EXPECT_TRUE(pumpUntil([&] {
            clock->advance(std::chrono::seconds(1));
            return OBLTaskQueue::sharedOBLTaskQueue()->operationCount() == 0;
        }));
    }
}

TEST_F(desktopDeviceEventsConnection, readyAndMountedPhonesAreAnnouncedUnlessTheFirmwareSideHoldsThem)
{
    // No mode yet (nothing has classified the phone) counts as its normal system.
    const struct
    {
        int mode;
        bool announced;
    } cases[] = {{FOTADeviceMgr::OsModeUpdate, false},
                 {FOTADeviceMgr::OsModeBootloader, false},
                 {FOTADeviceMgr::OsModeNormal, true},
                 {FOTADeviceMgr::OsModeNone, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        OBLSingleton<QVSummaryInfo>::reset();
        Phone phone;
        phone.list();
        PostRecorder ready(PC_NOTIFICATION_DEVICE_APKREADY);
        PostRecorder mounted(PC_NOTIFICATION_DEVICE_MOUNTED);
        FOTADeviceMgr::sharedFOTADeviceMgr()->setOsModeType(c.mode);
        main->deviceReady(phone.phone);
        mount(phone);
        EXPECT_EQ(ready.count(), c.announced ? 1 : 0);
        EXPECT_EQ(mounted.count(), c.announced ? 1 : 0);
    }
}

namespace {

class RecordingVideoPage : public QVVideoDetailViewController
{
public:
    void exitFullScreenWhenVideoPlaying() override
    {
        onMainThread.push_back(OBLMainThread::isMainThread());
        QVVideoDetailViewController::exitFullScreenWhenVideoPlaying();
    }
    std::vector<bool> onMainThread;
};

} // namespace

TEST_F(desktopDeviceEventsConnection, mountLeavesFullScreenVideoOnTheMainThread)
{
    const auto page = OBLViewController::make<RecordingVideoPage>();
    QVMediaSplitViewController::sharedQVMediaSplitViewController()->setCenterVC(page);
    Phone phone;
    phone.list();
    PostRecorder mounted(PC_NOTIFICATION_DEVICE_MOUNTED);
    FOTADeviceMgr::sharedFOTADeviceMgr()->setOsModeType(FOTADeviceMgr::OsModeNormal);
    mount(phone);
    EXPECT_EQ(page->onMainThread, std::vector<bool>{true});
    EXPECT_EQ(mounted.objects(), std::vector<PCSyncDevicePtr>{nullptr});
}
