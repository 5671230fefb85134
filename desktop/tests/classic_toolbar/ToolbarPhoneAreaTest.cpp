// The toolbar's phone area: the phone list and the active phone, the
// storage figures, the connection messages and the mount's automatic sync.
#include "ClassicToolbarTestSupport.h"

#include "HubrixNotifications.h"
#include "PCDeviceTitleButton.h"
#include "PCHoverButton.h"
#include "PCMediaViewController.h"
#include "PCMesssageTransition.h"
#include "PCModuleContainer.h"
#include "QVMessageBox.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QToolButton>

using namespace classictoolbar;

namespace {

OBLError dcError(int code)
{
    return OBLError(QStringLiteral("DCDomain"), code);
}

} // namespace

class ToolbarPhoneAreaTest : public ClassicToolbarTest
{
};

TEST_F(ToolbarPhoneAreaTest, twoPhonesPluggedAndUnpluggedFallBackToTheFirst)
{
    const auto first = makePhone(QStringLiteral("PHONE-A"));
    const auto second = makePhone(QStringLiteral("PHONE-B"));
    toolbar->deviceDetected(first);
    toolbar->deviceDetected(second);
    EXPECT_EQ(toolbar->activedDeviceUUID(), QStringLiteral("PHONE-B"));
    EXPECT_EQ(toolbar->deviceNameTitle(), QStringLiteral("Zelto PHONE-B"));
    EXPECT_TRUE(toolbar->deviceView()->isVisibleTo(toolbar->view()));

    toolbar->deviceVanished(second);
    EXPECT_EQ(toolbar->activedDeviceUUID(), QStringLiteral("PHONE-A"));
    EXPECT_EQ(toolbar->deviceNameTitle(), QStringLiteral("Zelto PHONE-A"));
    EXPECT_EQ(toolbar->connectedDevices(), QList<PCSyncDevicePtr>{first});
    // Hidden until the next detection.
    EXPECT_FALSE(toolbar->deviceView()->isVisibleTo(toolbar->view()));

    toolbar->deviceVanished(first);
    EXPECT_TRUE(toolbar->activedDeviceUUID().isEmpty());
    EXPECT_EQ(toolbar->deviceNameTitle(), text("NO_DEVICE"));
    EXPECT_FALSE(toolbar->deviceImageButn()->isEnabled());
    EXPECT_FALSE(toolbar->syncButn()->isEnabled());
    EXPECT_TRUE(boxes().empty());
}

TEST_F(ToolbarPhoneAreaTest, aMountShowsTheStorageFiguresAndReachesTheWindow)
{
    const auto phone = makePhone(QStringLiteral("PHONE-A"), 64424509440ULL, 21474836480ULL);
    connect(phone);
    EXPECT_EQ(toolbar->deviceStorageTitle(), QStringLiteral("20 GB free of 60 GB"));
    EXPECT_FLOAT_EQ(toolbar->totalSize(), 60.0f);
    EXPECT_FLOAT_EQ(toolbar->availableSize(), 20.0f);
    EXPECT_EQ(mapStatusUpdates.load(), 1);
    EXPECT_EQ(window.mounted, QStringList{QStringLiteral("PHONE-A")});

    // A phone that is not the active one: nothing, not even the state work.
    const auto other = makePhone(QStringLiteral("PHONE-B"));
    toolbar->deviceMounted(other);
    toolbar->waitForMountWork();
    settle();
    EXPECT_EQ(mapStatusUpdates.load(), 1);
    EXPECT_EQ(window.mounted, QStringList{QStringLiteral("PHONE-A")});
}

TEST_F(ToolbarPhoneAreaTest, theStorageFiguresAreReadOffTheMainThreadAndShownWhenTheyArrive)
{
    const auto phone = makePhone(QStringLiteral("PHONE-A"), 64424509440ULL, 21474836480ULL);
    connect(phone);
    toolbar->updateDevice();
    // The toolbar shows what it had until the phone answers.
    EXPECT_EQ(toolbar->deviceStorageTitle(), QStringLiteral("20 GB free of 60 GB"));
    toolbar->waitForMountWork();
    settle();
    EXPECT_EQ(toolbar->deviceStorageTitle(), QStringLiteral("20 GB free of 60 GB"));
    int reads = 0;
    for (const DeviceCall& call : devices.first()->script().callLog()) {
        if (call.operation != u"updateDeviceStorageSize")
            continue;
        ++reads;
        EXPECT_NE(call.thread, std::this_thread::get_id()) << "read on the main thread";
    }
    // At least the mount's reading and the one asked for now.
    EXPECT_GE(reads, 2);
}

TEST_F(ToolbarPhoneAreaTest, aPhoneThatLearnsItsUUIDWhenReadyStaysTheActiveOne)
{
    const auto phone = makePhone(QStringLiteral("PHONE-A"));
    phone->setDeviceUUID(QString());
    toolbar->deviceDetected(phone);
    phone->setDeviceUUID(QStringLiteral("PHONE-A"));
    toolbar->deviceReady(phone);
    toolbar->deviceMounted(phone);
    toolbar->waitForMountWork();
    settle();
    EXPECT_EQ(toolbar->activedDeviceUUID(), QStringLiteral("PHONE-A"));
    EXPECT_EQ(window.mounted, QStringList{QStringLiteral("PHONE-A")});
}

TEST_F(ToolbarPhoneAreaTest, refusalsByCode)
{
    const QString connectionKey = QStringLiteral("PCMediaToolbarViewController_Connection");
    const auto openMessage = [&] { return QVMessageBox::sharedQVMessageBox()->getObjectFromMessageUUID(connectionKey); };
    const struct
    {
        int code;
        bool shown;
    } cases[] = {{47, true}, {48, true}, {49, true}, {50, false}, {51, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const auto phone = makePhone(QStringLiteral("PHONE-%1").arg(c.code));
        toolbar->deviceDetected(phone);
        // Code 51 leaves the message of 49 alone; 50 closes it.
        const QString before = openMessage();
        window.refused.clear();
        toolbar->deviceConnectRefused(dcError(c.code));
        settle();
        EXPECT_EQ(window.refused, QList<int>{c.code});
        EXPECT_FALSE(toolbar->deviceView()->isVisibleTo(toolbar->view()));
        if (c.shown) {
            EXPECT_FALSE(openMessage().isEmpty());
            EXPECT_NE(openMessage(), before);
        } else {
            EXPECT_EQ(openMessage().isEmpty(), c.code == 50 || before.isEmpty());
        }
    }
    EXPECT_TRUE(boxes().empty()) << "the refusal messages are modeless";
}

TEST_F(ToolbarPhoneAreaTest, cancellingTheConflictQuestionMarksThePhone)
{
    const auto phone = makePhone(QStringLiteral("PHONE-A"));
    toolbar->deviceDetected(phone);
    const QString body = PCMesssageTransition::messageTransition(
        text("MTPConflictBody"), {{QStringLiteral("[OTHERAPPLICATIONNAME]"), QStringLiteral("Other Transfer")},
                                  {QStringLiteral("[APPNAME]"), QStringLiteral("Orbilo")}});
    presenter->answer(body, 0);
    toolbar->deviceConnectConflicted(phone, {QStringLiteral("Other Transfer")});
    EXPECT_TRUE(phone->deviceConfilct());
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes().front().title, text("MTPConflictTitle"));
}

TEST_F(ToolbarPhoneAreaTest, anAutomaticSyncWithoutSpaceShowsTheBoxAndTheWindowIsNotTold)
{
    PCModuleContainer::setEngineSyncTest([](PCSyncDevice&) { return 3; });
    PostCounter starts(PCDeviceSyncStartNotification);
    const auto phone = makePhone(QStringLiteral("PHONE-A"), quint64(8) << 30, quint64(4) << 30, 1);
    presenter->answer(text("STORAGE_NO_SPACE"), 1);
    connect(phone);
    EXPECT_EQ(boxTitles(), QStringList{text("Unabletosync")});
    EXPECT_TRUE(window.mounted.isEmpty());
    EXPECT_EQ(starts.count.load(), 0);
}

TEST_F(ToolbarPhoneAreaTest, aPhoneHomeOrMoreStartedSyncingIsNotStartedAgain)
{
    // Home and More heard the mount first: the phone is in state 4.
    int asked = 0;
    PCModuleContainer::setEngineSyncTest([&](PCSyncDevice&) {
        ++asked;
        return 1;
    });
    PostCounter starts(PCDeviceSyncStartNotification);
    const auto phone = makePhone(QStringLiteral("PHONE-A"), quint64(8) << 30, quint64(4) << 30, 1);
    toolbar->deviceDetected(phone);
    phone->setDeviceState(4);
    toolbar->deviceMounted(phone);
    toolbar->waitForMountWork();
    settle();
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(starts.count.load(), 0);
    EXPECT_EQ(window.mounted, QStringList{QStringLiteral("PHONE-A")});
    EXPECT_TRUE(boxes().empty());
    EXPECT_FALSE(toolbar->isAutoVaultra());

    // Not ready: the mount ends silently, the window not told.
    unlist(phone);
    const auto other = makePhone(QStringLiteral("PHONE-B"), quint64(8) << 30, quint64(4) << 30, 1);
    PCModuleContainer::setEngineSyncTest([&](PCSyncDevice&) {
        ++asked;
        return 0;
    });
    connect(other);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(window.mounted, QStringList{QStringLiteral("PHONE-A")});
    EXPECT_TRUE(boxes().empty());
}

TEST_F(ToolbarPhoneAreaTest, theStorageMenuOpensOnHoverAfterTheMountAndClosesOnLeave)
{
    const auto phone = makePhone(QStringLiteral("PHONE-A"), 64424509440ULL, 21474836480ULL);
    QEvent enter(QEvent::Enter);
    QEvent leave(QEvent::Leave);
    toolbar->deviceDetected(phone);
    QCoreApplication::sendEvent(toolbar->deviceStorageButton(), &enter);
    EXPECT_FALSE(toolbar->hasStorageMenu()) << "no menu before the mount";
    toolbar->deviceMounted(phone);
    toolbar->waitForMountWork();
    settle();
    QCoreApplication::sendEvent(toolbar->deviceStorageButton(), &enter);
    EXPECT_TRUE(toolbar->hasStorageMenu());
    QCoreApplication::sendEvent(toolbar->deviceStorageButton(), &leave);
    settle();
    EXPECT_FALSE(toolbar->hasStorageMenu());
    QCoreApplication::sendEvent(toolbar->deviceStorageButton(), &enter);
    toolbar->deviceVanished(phone);
    settle();
    EXPECT_FALSE(toolbar->hasStorageMenu());
}
