// A phone that cannot be used: every failure's box under its key, with its
// texts and what follows the answer; one box per key; a screen-lock box
// holding back the conflict box.
#include "DeviceEventsTestSupport.h"

#include "DCError.h"
#include "OBLDialogPresenter.h"
#include "OBLManualClock.h"
#include "PCGenerallyButton.h"
#include "QVDeviceProBarViewController.h"
#include "QVProcBarViewController.h"

#include <thread>

using namespace deviceevents;

namespace {

// Qt does not fire a timer again while its own handler runs: a call that
// runs a dialog loop does so from a timer of its own.
void inOwnTimer(std::function<void()> call)
{
    QTimer::singleShot(0, std::move(call));
}

OBLError dcError(int code)
{
    return OBLError(QStringLiteral("DCDomain"), code);
}

class desktopDeviceEventsFailures : public DeviceEventsTest
{
};

} // namespace

TEST_F(desktopDeviceEventsFailures, everyFailureShowsItsBoxUnderItsKey)
{
    struct Case
    {
        const char* name;
        std::function<void(QVMainViewController&, const PCSyncDevicePtr&)> event;
        // "key|title|text"; none for no box.
        QString box;
        QString summaryCall;
    };
    const Case cases[] = {
        {"screen locked (47): three lines",
         [](QVMainViewController& m, const PCSyncDevicePtr&) { m.deviceConnectRefused(dcError(47)); },
         QStringLiteral("New_ScreenLock_Body|Connection status|Orbilo cannot reach the phone while its screen is "
                        "locked.\n\u2022 Unlock the phone's screen.\n\u2022 Allow the connection to Orbilo on the phone."),
         QStringLiteral("deviceConnectRefuse")},
        {"unavailable (48)", [](QVMainViewController& m, const PCSyncDevicePtr&) { m.deviceConnectRefused(dcError(48)); },
         QStringLiteral("New_ScreenLock_Body|Connection status|The phone is unavailable. Please reconnect it."),
         QStringLiteral("deviceConnectRefuse")},
        {"adb off (49)", [](QVMainViewController& m, const PCSyncDevicePtr&) { m.deviceConnectRefused(dcError(49)); },
         QStringLiteral("New_ScreenLock_Body|Unable to connect|To connect your phone with Orbilo, please turn on the "
                        "USB debugging mode in Settings -> Developer options."),
         QStringLiteral("deviceConnectRefuse")},
        {"refused phone unplugged (50)",
         [](QVMainViewController& m, const PCSyncDevicePtr&) { m.deviceConnectRefused(dcError(50)); }, QString(),
         QStringLiteral("deviceConnectRefuse")},
        {"refused without an error", [](QVMainViewController& m, const PCSyncDevicePtr&) { m.deviceConnectRefused({}); },
         QString(), QStringLiteral("deviceConnectRefuse")},
        {"not the owner (55)",
         [](QVMainViewController& m, const PCSyncDevicePtr& p) { m.deviceConnectFailed(p, dcError(55)); },
         QStringLiteral("deviceConnectFailed_isNotDeviceOwner|Owner only|Only the owner of this phone can use Orbilo."),
         QStringLiteral("deviceUnPlugged")},
        {"application missing (29)",
         [](QVMainViewController& m, const PCSyncDevicePtr& p) { m.deviceConnectFailed(p, dcError(29)); },
         QStringLiteral("deviceConnectFailed_apkNotAvailable|Update needed|This phone needs the latest version of "
                        "Orbilo. Please check for updates."),
         QStringLiteral("deviceUnPlugged")},
        {"any other code", [](QVMainViewController& m, const PCSyncDevicePtr& p) { m.deviceConnectFailed(p, dcError(7)); },
         QStringLiteral("deviceConnectFailed_default|Connection|The phone could not be connected. Please unplug it and "
                        "plug it in again."),
         QString()},
        {"permission denied", [](QVMainViewController& m, const PCSyncDevicePtr& p) { m.apkPermissionDenied(p); },
         QStringLiteral("deviceConnectFailed_PermissionNotAllowed|Permission denied|Please allow the permission for "
                        "Orbilo in the phone's notification and connect again. You can also manage it in the phone's "
                        "settings."),
         QString()},
        {"unknown failure", [](QVMainViewController& m, const PCSyncDevicePtr& p) { m.deviceConnectFailedUnknown(p); },
         QStringLiteral("deviceConnectFailedUnknown|Orbilo cannot reach the phone|Orbilo lost the phone's storage while "
                        "the computer slept. Please unplug the phone and plug it in again."),
         QString()},
        {"no storage for a sync", [](QVMainViewController& m, const PCSyncDevicePtr& p) { m.deviceSyncNoStorgae(p); },
         QStringLiteral("deviceSyncNoStorgae|Unable to synchronise|There is not enough free space on the phone's "
                        "storage for this synchronisation."),
         QString()},
        {"another phone syncs", [](QVMainViewController& m, const PCSyncDevicePtr& p) { m.deviceInternalSyncFailed(p); },
         QStringLiteral("deviceInternalSyncFailed|Unable to synchronise|Another phone is synchronising. Please "
                        "synchronise this phone later."),
         QString()},
        {"always failing, no monitor running",
         [](QVMainViewController& m, const PCSyncDevicePtr& p) { m.deviceConnectAlwaysFailed(p); },
         QStringLiteral("deviceConnectAlwaysFailed_unLaunch|Orbilo cannot reach the phone|Orbilo keeps failing to "
                        "reach the phone. Please unplug the phone, restart Orbilo and plug the phone in again."),
         QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        presenter = OBLScriptedPresenter::install();
        OBLSingleton<QVSummaryInfo>::reset();
        Phone phone;
        main->deviceDetected(phone.phone);
        const auto bar = QVProcBarViewController::sharedQVProcBarViewController()->devicePBVC();
        if (!c.box.isEmpty())
            presenter->answer(c.box.section(QLatin1Char('|'), 0, 0), 1);
        c.event(*main, phone.phone);
        EXPECT_EQ(boxes(), c.box.isEmpty() ? QStringList() : QStringList{c.box});
        EXPECT_EQ(summaryCalls(), c.summaryCall.isEmpty() ? QStringList() : QStringList{c.summaryCall});
        // Only the screen-lock key lets go of its box's uuid.
        if (!c.box.isEmpty()) {
            const QString key = c.box.section(QLatin1Char('|'), 0, 0);
            EXPECT_EQ(main->messageUUIDForKey(key).isEmpty(), key == QStringLiteral("New_ScreenLock_Body"));
        }
        // Refusals and failures drop the device bar: it shows no phone.
        if (c.summaryCall == QStringLiteral("deviceConnectRefuse") ||
            QString::fromLatin1(c.name).startsWith(QLatin1String("not the owner"))) {
            EXPECT_TRUE(pumpUntil([&] { return bar->title() == QStringLiteral("No phone connected"); }))
                << qPrintable(bar->title());
        }
    }
}

TEST_F(desktopDeviceEventsFailures, conflictAnswerDecidesWhetherTheOtherProgramIsAskedToQuit)
{
    for (const int answer : {1, 0}) {
        SCOPED_TRACE(answer);
        presenter = OBLScriptedPresenter::install();
        Phone phone;
        main->deviceDetected(phone.phone);
        const auto bar = QVProcBarViewController::sharedQVProcBarViewController()->devicePBVC();
        ASSERT_TRUE(bar->syncButton()->isHidden());
        phone.phone->setDeviceConfilct(answer == 1);
        presenter->answer(QStringLiteral("deviceConnectConflicted"), answer);
        main->deviceConnectConflicted(phone.phone, {QStringLiteral("Android File Transfer"), QStringLiteral("Gallery Sync")});
        ASSERT_EQ(boxes().size(), 1);
        EXPECT_EQ(boxes().first(),
                  QStringLiteral("deviceConnectConflicted|Unable to connect|Android File Transfer, Gallery Sync is "
                                 "using the phone. Close it so that Orbilo can connect?"));
        QStringList closes;
        for (const auto& call : phone.device->script().callLog()) {
            if (call.operation == QStringLiteral("closeProcess"))
                closes.append(call.text());
        }
        EXPECT_EQ(closes, answer == 1 ? QStringList{QStringLiteral("closeProcess([Android File Transfer, Gallery Sync], 0)")}
                                      : QStringList());
        // The device's closeProcess succeeded: no conflict left; a refusal keeps it.
        EXPECT_EQ(phone.phone->deviceConfilct(), answer != 1);
        // The sync button's state was brought up to date (the bar shows it).
        EXPECT_FALSE(bar->syncButton()->isHidden());
    }
}

namespace {

// Real dialogs (offscreen), with re-runs on a manual clock that never moves.
class desktopDeviceEventsFailureDialogs : public DeviceEventsTest
{
protected:
    void SetUp() override
    {
        OBLSingleton<OBLClock>::replace(clock);
        DeviceEventsTest::SetUp();
        OBLSingleton<OBLPresenter>::replace(std::make_shared<OBLDialogPresenter>());
    }

    std::shared_ptr<OBLManualClock> clock = std::make_shared<OBLManualClock>();
};

} // namespace

TEST_F(desktopDeviceEventsFailureDialogs, twoUnknownFailuresInARowLeaveOneBoxThatClosesOnUnplug)
{
    Phone phone;
    const QString key = QStringLiteral("deviceConnectFailedUnknown");
    int returned = 0;
    QString firstUUID;
    Stages stages({
        {"start", [] { return true; },
         [&] {
             inOwnTimer([&] {
                 main->deviceConnectFailedUnknown(phone.phone);
                 ++returned;
             });
         }},
        {"first box", [&] { return shownDialog(key) != nullptr; },
         [&] {
             firstUUID = main->messageUUIDForKey(key);
             inOwnTimer([&] {
                 main->deviceConnectFailedUnknown(phone.phone);
                 ++returned;
             });
         }},
        {"second box", [&] { return shownDialog(key) != nullptr && main->messageUUIDForKey(key) != firstUUID; },
         [&] {
             EXPECT_EQ(openWindowUUIDs(), QStringList{main->messageUUIDForKey(key)});
             ASSERT_EQ(app->openWindows().size(), 1u);
             EXPECT_TRUE(app->openWindows().front()->supportDeviceVanishedToClose());
             app->closeExitWCWhenDeviceVanished();
         }},
        {"both returned", [&] { return returned == 2; }, [&] { EXPECT_TRUE(openWindowUUIDs().isEmpty()); }},
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return stages.finished(); }, 20000)) << stages.waitingFor();
}

TEST_F(desktopDeviceEventsFailureDialogs, screenLockBoxHoldsBackTheConflictBoxUntilTheRefusedPhoneLeaves)
{
    Phone phone;
    const QString lockKey = QStringLiteral("New_ScreenLock_Body");
    bool refusalReturned = false;
    std::shared_ptr<QVDeviceProBarViewController> bar;
    Stages stages({
        {"start", [] { return true; },
         [&] {
             inOwnTimer([&] {
                 main->deviceConnectRefused(dcError(47));
                 refusalReturned = true;
             });
         }},
        {"screen-lock box", [&] { return shownDialog(lockKey) != nullptr; },
         [&] {
             ASSERT_EQ(app->openWindows().size(), 1u);
             EXPECT_TRUE(app->openWindows().front()->supportDeviceVanishedToClose());
             // The phone comes back while the box is up, and another program
             // holds it: no conflict box, but the sync button is brought up to date.
             main->deviceDetected(phone.phone);
             bar = QVProcBarViewController::sharedQVProcBarViewController()->devicePBVC();
             ASSERT_TRUE(bar->syncButton()->isHidden());
             main->deviceConnectConflicted(phone.phone, {QStringLiteral("Android File Transfer")});
             EXPECT_EQ(shownDialog(QStringLiteral("deviceConnectConflicted")), nullptr);
             EXPECT_EQ(app->openWindows().size(), 1u);
             EXPECT_TRUE(phone.phone->deviceConfilct());
             EXPECT_FALSE(bar->syncButton()->isHidden());
             // So is the unknown-failure box.
             main->deviceConnectFailedUnknown(phone.phone);
             EXPECT_EQ(app->openWindows().size(), 1u);
             // The refused phone is unplugged: its box closes.
             main->deviceConnectRefused(dcError(50));
         }},
        {"refusal returned", [&] { return refusalReturned; },
         [&] {
             EXPECT_TRUE(openWindowUUIDs().isEmpty());
             EXPECT_TRUE(main->messageUUIDForKey(lockKey).isEmpty());
         }},
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return stages.finished(); }, 20000)) << stages.waitingFor();
}
