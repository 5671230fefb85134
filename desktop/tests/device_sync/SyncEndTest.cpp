// The end of a full synchronisation on the main thread: the message each
// kind of error shows and what the phone hears, the update flags, the
// phone's shown text, the last synchronisation date of the phone that
// synchronised, and the questions about sent photos asked off the main
// thread.
#include "DeviceSyncTestSupport.h"

#include "DCError.h"
#include "OBLLocalization.h"
#include "PCDeviceSyncDatabase.h"

using namespace devicesync;

namespace {

QString text(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QStringLiteral(""));
}

} // namespace

class SyncEnd : public DeviceSyncTest
{
};

TEST_F(SyncEnd, eachErrorShowsItsMessageAndTellsThePhone)
{
    struct Case
    {
        const char* name;
        QString domain;
        int code;
        QString description;
        QString shown; // empty: no box
        const char* told;
    };
    const QString syncFailed5 = text("SYNC_FAILED").replace(QLatin1String("%@"), QStringLiteral("[5]"));
    const Case cases[] = {
        {"clean run", {}, 0, {}, {}, "finished"},
        {"user cancel", DCDomain, 1, {}, {}, "finished"},
        {"device error", DCDomain, 5, {}, syncFailed5, "failed"},
        {"no space elsewhere", QStringLiteral("NSPOSIXErrorDomain"), 640, {}, text("DEVICE_NO_SPACE"), "failed"},
        {"other error", QStringLiteral("NSPOSIXErrorDomain"), 5, QStringLiteral("Disk on fire"),
         QStringLiteral("Disk on fire"), "failed"},
    };
    ASSERT_FALSE(syncFailed5.contains(QLatin1String("%@")));
    for (const Case& c : cases) {
        presenter = OBLScriptedPresenter::install();
        presenter->answer(QStringLiteral("Unabletosync"), 1);
        auto record = std::make_shared<PCSyncDeviceRecord>();
        if (!c.domain.isEmpty())
            record->setError(OBLError(c.domain, c.code,
                                      c.description.isEmpty()
                                          ? QVariantMap()
                                          : QVariantMap{{OBLError::localizedDescriptionKey, c.description}}));
        phone->setDeviceState(4);
        engine->syncFinished(record);

        QStringList shown;
        for (const auto& request : presenter->requests())
            shown.append(request.text);
        EXPECT_EQ(shown, c.shown.isEmpty() ? QStringList() : QStringList{c.shown}) << c.name;
        for (const auto& request : presenter->requests())
            EXPECT_EQ(request.title, text("Unabletosync")) << c.name;
        EXPECT_EQ(delegate.ends().last(), QString::fromLatin1(c.told)) << c.name;
        EXPECT_EQ(phone->deviceState(), 3) << c.name;
        EXPECT_FALSE(engine->isSyncing()) << c.name;
    }
}

TEST_F(SyncEnd, updateFlagsPostOncePerRunThatChangedSomething)
{
    NotificationCounter posts({PC_NOTIFICATION_CREATEPLAYLIST, PC_NOTIFICATION_CREATEALBUM});
    const auto clean = std::make_shared<PCSyncDeviceRecord>();
    engine->setIsPlaylistUpdated(true);
    engine->syncFinished(clean);
    EXPECT_EQ(posts.count(PC_NOTIFICATION_CREATEPLAYLIST), 1);
    engine->syncFinished(clean);
    EXPECT_EQ(posts.count(PC_NOTIFICATION_CREATEPLAYLIST), 1);
    EXPECT_EQ(posts.count(PC_NOTIFICATION_CREATEALBUM), 0);
}

TEST_F(SyncEnd, shownTextFollowsThePhoneState)
{
    struct Case
    {
        qint32 state;
        QString shown;
    };
    const QString name = phone->deviceName();
    for (const Case& c : {Case{0, name}, Case{1, text("CONNECTING")}, Case{2, name}, Case{3, name},
                          Case{4, text("SYNCING_PERCENT")}, Case{5, name}, Case{6, QStringLiteral("kept")},
                          Case{9, QStringLiteral("kept")}}) {
        phone->setDeviceDesc(QStringLiteral("kept"));
        phone->setDeviceState(c.state);
        engine->refreshDeviceDesc(*phone);
        EXPECT_EQ(phone->deviceDesc(), c.shown) << c.state;
    }
}

TEST_F(SyncEnd, lastSyncDateSitsUnderTheSyncingPhonesSerial)
{
    // Another phone listed first and ready: the date still belongs to ours.
    auto otherDevice = std::make_shared<ScriptedDevice>();
    otherDevice->setIdentity(QStringLiteral("OTHER-PHONE"), QStringLiteral("Z9"), QStringLiteral("Other"));
    auto other = std::make_shared<PCSyncDevice>(otherDevice);
    other->setDeviceUUID(QStringLiteral("OTHER-PHONE"));
    other->setDeviceState(3);
    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({other, phone});

    QStringList objects;
    const auto observer = OBLNotificationCenter::defaultCenter()->addObserver(
        QString::fromLatin1(PC_NOTIFICATION_REFRESHED_LASTSYNCDATE),
        [&objects](const OBLNotification& note) {
            const auto* serial = std::any_cast<QString>(&note.object());
            objects.append(serial ? *serial : QStringLiteral("?"));
        });
    const QDateTime when(QDate(2026, 3, 4), QTime(5, 6, 7));
    engine->setLastSyncDate(when);
    engine->setLastSyncDate(QDateTime::fromSecsSinceEpoch(0));
    const QString afterEpoch = OBLUserDefaults::objectForKey(lastSyncKey()).toString();
    engine->setLastSyncDate(std::nullopt);
    OBLNotificationCenter::defaultCenter()->removeObserver(observer);

    EXPECT_EQ(afterEpoch, text("NO_SYNC_HISTROY"));
    EXPECT_EQ(OBLUserDefaults::objectForKey(lastSyncKey()).toString(), text("NO_SYNC_HISTROY"));
    EXPECT_FALSE(OBLUserDefaults::contains(QStringLiteral("OTHER-PHONEkLastSyncDate")));
    EXPECT_EQ(objects, QStringList(3, kPhoneUUID));
    engine->setLastSyncDate(when);
    EXPECT_EQ(OBLUserDefaults::objectForKey(lastSyncKey()).toString(), QStringLiteral("2026-03-04 05:06:07"));
    other.reset();
}

// After a run that changed no photo the phone is asked, one file at a time,
// whether it still holds each photo sent to it: the end of the run is on the
// main thread, the questions are not.
TEST_F(SyncEnd, thePhoneIsAskedAboutSentPhotosOffTheMainThread)
{
    const auto database = engine->deviceSyncDatabase();
    ASSERT_TRUE(database);
    ASSERT_TRUE(database->insertIntoLocalDevice(QStringLiteral("photo-1"), homePath() + QStringLiteral("/p1.jpg"), 0,
                                                QStringLiteral("/sdcard/mobile/gallery/p1.jpg"), 0, QString()));
    device->script().clearCalls();
    const auto asked = [this] {
        QList<DeviceCall> calls;
        for (const DeviceCall& call : device->script().callLog())
            if (call.operation == u"fileExistsAtDevicePath")
                calls.append(call);
        return calls;
    };

    phone->setDeviceState(4);
    engine->syncFinished(std::make_shared<PCSyncDeviceRecord>());
    ASSERT_TRUE(pumpUntil([&] { return !asked().isEmpty(); }));
    for (const DeviceCall& call : asked()) {
        EXPECT_EQ(call.arguments, QStringList{QStringLiteral("/sdcard/mobile/gallery/p1.jpg")});
        EXPECT_NE(call.thread, std::this_thread::get_id()) << "asked on the main thread";
    }
}
