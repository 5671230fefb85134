// The storage check before sending to or removing from the phone: the
// questions when the SD card has gone, and the switch to another storage
// behind the waiting window, one second (on the clock) after it opens.
#include "DeviceEventsTestSupport.h"

#include "OBLManualClock.h"

#include <chrono>

using namespace deviceevents;
using namespace std::chrono_literals;

namespace {

const QString sendOne = QStringLiteral("Unable to send to phone|The SD card is not available. Would you like to copy this "
                                       "item to the phone storage instead?");
const QString sendMany = QStringLiteral("Unable to send to phone|The SD card is not available. Would you like to copy "
                                        "these items to the phone storage instead?");
const QString sendReload = QStringLiteral(
    "Unable to send to phone|The SD card is not available. The phone's contents will be loaded again.");
const QString removeReload = QStringLiteral(
    "Unable to remove from phone|The SD card is not available. The phone's contents will be loaded again.");

class desktopDeviceEventsStorageCheck : public DeviceEventsTest
{
protected:
    void SetUp() override
    {
        OBLSingleton<OBLClock>::replace(clock);
        DeviceEventsTest::SetUp();
    }

    std::shared_ptr<OBLManualClock> clock = std::make_shared<OBLManualClock>();
};

} // namespace

TEST_F(desktopDeviceEventsStorageCheck, sdCardGoneTable)
{
    enum class Present { None, Card, Internal, CardAndInternal, OtherOnly };
    struct Case
    {
        const char* name;
        int operation;
        int items;
        Present present;
        QString inUse;
        int answer;
        // "title|message" of the question; none when none is asked.
        QString question;
        bool goesOn;
        // The switch: whether the waiting window runs, the storage after it
        // and the phone's connection state (-1: unchanged).
        bool waits;
        QString storageAfter;
        int connectStateAfter;
        bool phoneLeavesDuringTheWait = false;
    };
    const QString sd = QStringLiteral("externalStorage");
    const QString internal = QStringLiteral("internalStorage");
    const Case cases[] = {
        {"no storage at all", 100, 1, Present::None, sd, 1, {}, false, false, sd, -1},
        {"phone storage in use", 100, 1, Present::Internal, internal, 1, {}, true, false, internal, -1},
        {"send with the card there", 100, 1, Present::CardAndInternal, sd, 1, {}, true, false, sd, -1},
        {"send one item to the phone storage", 100, 1, Present::Internal, sd, 1, sendOne, true, true, internal, -1},
        {"send two items, declined", 100, 2, Present::Internal, sd, 0, sendMany, false, false, sd, -1},
        {"send with no storage left, reload", 100, 1, Present::OtherOnly, sd, 1, sendReload, false, true, QString(), 1},
        {"send with no storage left, declined", 100, 1, Present::OtherOnly, sd, 0, sendReload, true, false, sd, -1},
        {"remove with the card there", 101, 1, Present::Card, sd, 1, {}, true, false, sd, -1},
        {"remove, to the phone storage", 101, 3, Present::Internal, sd, 1, removeReload, false, true, internal, -1},
        {"remove with no storage left", 101, 1, Present::OtherOnly, sd, 1, removeReload, false, true, QString(), 1},
        {"remove, declined", 101, 1, Present::Internal, sd, 0, removeReload, true, false, sd, -1},
        {"remove, the phone leaves during the wait", 101, 1, Present::Internal, sd, 1, removeReload, false, true, sd, -1,
         true},
        {"another operation", 7, 1, Present::Internal, sd, 1, {}, true, false, sd, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        presenter = OBLScriptedPresenter::install();
        Phone phone;
        phone.list();
        phone.phone->setDeviceStorage(c.inUse);
        phone.phone->setDeviceConnectState(2);
        QList<PCDeviceStorageInfoPtr> present;
        if (c.present == Present::Card || c.present == Present::CardAndInternal)
            present.append(storage(sd));
        if (c.present == Present::Internal || c.present == Present::CardAndInternal)
            present.append(storage(internal));
        if (c.present == Present::OtherOnly)
            present.append(storage(QStringLiteral("otherStorage")));
        phone.device->script().add(
            {.operation = QStringLiteral("getExistStorage"), .answer = QVariant::fromValue(present)});
        if (!c.question.isEmpty())
            presenter->answer(c.question.section(QLatin1Char('|'), 1), c.answer);
        bool waited = false;
        const std::size_t waitsBefore = clock->pendingWaits();
        presenter->answerWindow(QStringLiteral("QVWaitingViewController"), [&](QDialog& window) {
            waited = true;
            window.show();
            // The switch waits its second on the clock, then switches. Other
            // threads of the process may wait on the clock too: time moves on
            // until the window goes, however late the switch starts waiting.
            EXPECT_TRUE(clock->waitForPendingWaits(waitsBefore + 1));
            if (c.phoneLeavesDuringTheWait)
                PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
            EXPECT_TRUE(pumpUntil([&] {
                if (window.isVisible())
                    clock->advance(1s);
                return !window.isVisible();
            })) << "the waiting window stays up";
            return window.result();
        });

        EXPECT_EQ(main->loadWaitWindow(c.operation, c.items), c.goesOn);
        // The question's message is its window key.
        EXPECT_EQ(boxes(), c.question.isEmpty() ? QStringList()
                                                : QStringList{c.question.section(QLatin1Char('|'), 1) +
                                                              QLatin1Char('|') + c.question});
        EXPECT_EQ(waited, c.waits);
        EXPECT_EQ(phone.phone->deviceStorage(), c.storageAfter);
        EXPECT_EQ(phone.phone->deviceConnectState(), c.connectStateAfter < 0 ? 2 : c.connectStateAfter);
        EXPECT_TRUE(openWindowUUIDs().isEmpty());
    }
}

TEST_F(desktopDeviceEventsStorageCheck, thePhonesStorageListIsAskedOffTheMainThreadAndTheOperationGoesOnWhenItArrives)
{
    const QString sd = QStringLiteral("externalStorage");
    const struct
    {
        const char* name;
        QList<PCDeviceStorageInfoPtr> present;
        bool goesOn;
    } cases[] = {
        {"the card there", {storage(sd), storage(QStringLiteral("internalStorage"))}, true},
        {"no storage at all", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        presenter = OBLScriptedPresenter::install();
        Phone phone;
        phone.list();
        phone.phone->setDeviceStorage(sd);
        phone.phone->setDeviceConnectState(2);
        const auto gate = std::make_shared<DeviceGate>();
        phone.device->script().add(
            {.operation = QStringLiteral("getExistStorage"), .gate = gate, .answer = QVariant::fromValue(c.present)});
        bool wentOn = false;
        main->loadWaitWindowThen(100, 1, [&wentOn] { wentOn = true; });
        // The phone holds its answer: the window goes on serving, and the
        // operation waits for the answer.
        ASSERT_TRUE(gate->waitForArrivals(1));
        bool served = false;
        QMetaObject::invokeMethod(QCoreApplication::instance(), [&served] { served = true; }, Qt::QueuedConnection);
        EXPECT_TRUE(pumpUntil([&served] { return served; }));
        EXPECT_FALSE(wentOn);
        EXPECT_EQ(main->storageChecksPending(), 1);
        gate->open();
        EXPECT_TRUE(pumpUntil([&] { return main->storageChecksPending() == 0; }));
        EXPECT_EQ(wentOn, c.goesOn);
        QList<DeviceCall> asked;
        for (const DeviceCall& call : phone.device->script().callLog()) {
            if (call.operation == u"getExistStorage")
                asked.append(call);
        }
        ASSERT_EQ(asked.size(), 1);
        EXPECT_NE(asked.first().thread, std::this_thread::get_id());
        EXPECT_TRUE(boxes().isEmpty());
    }
}
