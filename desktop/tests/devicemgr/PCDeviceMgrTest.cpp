// The device manager's connection sequence driven by scripted phones from
// framework threads: the delegate calls in order and on the main thread,
// the states, the waiting fourth phone, vanishing phones and the connect
// errors.
#include "DeviceMgrTestSupport.h"

#include "DCError.h"
#include "FOTADeviceMgr.h"
#include "MessageBody.h"
#include "PCDeviceInfo.h"
#include "PCMTPFileManager.h"
#include "PCDeviceTask.h"
#include "OBLUserDefaults.h"
#include "OBLSingleton.h"
#include "WSPSPlatformInfo.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace devicemgr;

namespace {

QStringList readySequence(const QString& uuid, const QString& model = QStringLiteral("Z1"))
{
    return {"deviceDetected(" + uuid + ")",
            "deviceDetected:data(" + uuid + ", " + model + ")",
            "deviceApkReady()",
            "mediaReady(" + uuid + ")",
            "deviceReady(" + uuid + ")"};
}

struct ConnectCase
{
    const char* name;
    int code;                // of the connect error; 0 for none
    QStringList appsToClose; // what processNeedToClose answers
    bool vanishAtMount;      // the phone goes while it is told it is mounted
    QStringList after;       // heard after deviceReady
    bool listed;             // the phone is still listed afterwards
    qint32 state;
    bool m3u;
    bool conflict;
    QStringList mtpHeard; // the same code reported as an MTP error afterwards
};

} // namespace

class desktopDeviceMgr : public DeviceMgrTest
{
};

TEST_F(desktopDeviceMgr, connectErrorsDecideWhatTheInterfaceHearsAndWhetherThePhoneStays)
{
    const QList<ConnectCase> cases{
        {"no error", 0, {}, false, {"filesReady(U)", "deviceMounted(U)"}, true, 3, true, false, {}},
        {"playlist time-out", 14, {}, false, {"filesReady(U)", "deviceMounted(U)"}, true, 3, false, false, {}},
        {"other code", 5, {}, false, {"filesReady(U)", "deviceMounted(U)"}, true, 3, true, false, {}},
        {"application unavailable", 29, {}, false, {"deviceConnectFailed(U, 29)"}, false, 2, true, false, {}},
        {"setup failed", 30, {}, false, {"deviceConnectFailed(U, 30)"}, false, 2, true, false, {}},
        {"36 with applications", 36, {"Photos"}, false,
         {"deviceConnectConflicted(U, Photos)", "filesReady(U)", "deviceMounted(U)"}, true, 3, true, true,
         {"deviceConnectConflicted(U, Photos)"}},
        {"37 without applications", 37, {}, false,
         {"deviceConnectFailedUnknown(U)", "filesReady(U)", "deviceMounted(U)"}, true, 3, true, false,
         {"deviceConnectFailedUnknown(U)"}},
        {"46 with applications, then gone", 46, {"A", "B"}, true,
         {"deviceConnectConflicted(U, A+B)", "filesReady(U)", "deviceMountInterrupted(U)"}, true, 2, true, true,
         {"deviceConnectConflicted(U, A+B)"}},
        {"46 without applications, then gone", 46, {}, true,
         {"deviceConnectFailedUnknown(U)", "filesReady(U)", "deviceMountInterrupted(U)"}, true, 2, true, false,
         {"deviceConnectFailedUnknown(U)"}},
    };
    for (const ConnectCase& c : cases) {
        SCOPED_TRACE(c.name);
        mgr->clearInScreenLock();
        recorder.clear();
        const QString uuid = QStringLiteral("U");
        const auto device = makePhone(uuid);
        if (c.code != 0)
            device->will("connect", false, OBLError(DCDomain, c.code));
        if (!c.appsToClose.isEmpty())
            device->script({{.operation = "processNeedToClose", .answer = QVariant(c.appsToClose)}});
        if (c.vanishAtMount) {
            DeviceScriptRow row;
            row.operation = "deviceMounted";
            row.vanish = true;
            device->script().add(row);
        }
        detect(device);
        status(device, true);
        const QStringList expected = readySequence(uuid) + c.after;
        EXPECT_EQ(eventsAfter(expected.size()), expected);
        EXPECT_EQ(recorder.offMainThread(), 0);
        const auto listed = mgr->phoneDeviceArray();
        ASSERT_EQ(listed.size(), c.listed ? 1 : 0);
        if (!c.listed)
            continue;
        EXPECT_EQ(listed.first()->deviceState(), c.state);
        EXPECT_EQ(listed.first()->deviceM3U(), c.m3u);
        EXPECT_EQ(listed.first()->deviceConfilct(), c.conflict);
        EXPECT_EQ(mgr->currentConnectedDevice() == listed.first(), c.state == 3);

        // The same code from an MTP error: the conflict rows' message alone,
        // for a phone of the report's own; the list, the listed phone and the
        // phone-file manager's phone stay as they were.
        recorder.clear();
        const auto fileManagerPhone = PCMTPFileManager::sharedPCMTPFileManager()->syncDevice();
        listed.first()->setDeviceConfilct(false);
        fromFramework([&] { mgr->deviceConnectMtpError(device, OBLError(DCDomain, c.code)); });
        EXPECT_EQ(eventsAfter(c.mtpHeard.size()), c.mtpHeard);
        EXPECT_EQ(recorder.offMainThread(), 0);
        EXPECT_EQ(mgr->phoneDeviceArray(), listed);
        EXPECT_EQ(listed.first()->deviceM3U(), c.m3u);
        EXPECT_FALSE(listed.first()->deviceConfilct());
        EXPECT_EQ(PCMTPFileManager::sharedPCMTPFileManager()->syncDevice(), fileManagerPhone);
    }
}

TEST_F(desktopDeviceMgr, reportsWithoutReadyApplicationOrWithoutDevice)
{
    const auto device = makePhone("U");
    detect(device);
    status(device, false, OBLError(DCDomain, 12));
    status(nullptr, false, OBLError(DCDomain, 8));
    const QStringList expected{"deviceDetected(U)", "deviceDetected:data(U, Z1)", "deviceConnectFailed(U, 12)",
                               "deviceConnectRefused(8)"};
    EXPECT_EQ(eventsAfter(expected.size()), expected);
    EXPECT_TRUE(mgr->phoneDeviceArray().isEmpty());
    EXPECT_EQ(recorder.offMainThread(), 0);
}

TEST_F(desktopDeviceMgr, readyPhoneGetsItsSyncDatabaseAndPlainName)
{
    const auto device = makePhone("U", "My Phone");
    detect(device, "My Phone");
    status(device, true);
    eventsAfter(7);
    const auto phone = mgr->phoneDeviceArray().value(0);
    ASSERT_TRUE(phone);
    EXPECT_EQ(recorder.readyDesc(), "Phone");
    EXPECT_TRUE(phone->newDevice());
    EXPECT_TRUE(phone->deviceOperation()->deviceSyncDatabase());
    EXPECT_TRUE(QFileInfo::exists(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                                  "/DeviceDB/U.db3"));
    EXPECT_EQ(PCMTPFileManager::sharedPCMTPFileManager()->syncDevice(), phone);

    // A phone that is only detected does not take the phone-file manager
    // from the mounted one.
    detect(makePhone("W"));
    eventsAfter(9);
    EXPECT_EQ(PCMTPFileManager::sharedPCMTPFileManager()->syncDevice(), phone);
}

TEST_F(desktopDeviceMgr, mountMeasuresThePhoneOffTheMainThread)
{
    // Measuring what each category takes walks the phone's folders: the
    // main thread must keep serving the window meanwhile.
    const auto device = makePhone("U");
    detect(device);
    status(device, true);
    const QStringList heard = eventsAfter(7);
    ASSERT_TRUE(heard.contains("deviceMounted(U)")) << qPrintable(heard.join(" "));
    QList<DeviceCall> measured;
    for (const DeviceCall& call : device->script().callLog()) {
        if (call.operation == u"deviceMediaInfos")
            measured.append(call);
    }
    ASSERT_FALSE(measured.isEmpty());
    for (const DeviceCall& call : std::as_const(measured)) {
        SCOPED_TRACE(qPrintable(call.text()));
        EXPECT_EQ(call.arguments, QStringList{"internalStorage"});
        EXPECT_NE(call.thread, std::this_thread::get_id());
    }
}

TEST_F(desktopDeviceMgr, phoneWhoseUUIDTheSyncDatabaseRefusesStopsAtDetection)
{
    for (const QString& uuid : {QStringLiteral("../x"), QStringLiteral("a/b")}) {
        SCOPED_TRACE(qPrintable(uuid));
        mgr->clearInScreenLock();
        recorder.clear();
        const auto device = makePhone(uuid);
        detect(device);
        status(device, true);
        const QStringList expected{"deviceDetected(" + uuid + ")", "deviceDetected:data(" + uuid + ", Z1)",
                                   "deviceApkReady()"};
        EXPECT_EQ(eventsAfter(expected.size()), expected);
        EXPECT_EQ(mgr->phoneDeviceArray().value(0)->deviceState(), 1);
    }
    // Nothing was made beside the home's own folders.
    QStringList made;
    for (QDirIterator it(homePath(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        made << it.next();
    EXPECT_TRUE(made.filter(".db3").isEmpty()) << qPrintable(made.join(" "));
    EXPECT_FALSE(QFileInfo::exists(QDir(homePath()).filePath("../x.db3")));
}

TEST_F(desktopDeviceMgr, fourthPhoneWaitsThenIsReadiedByItsStatusReport)
{
    QList<std::shared_ptr<ScriptedDevice>> phones;
    for (const char* uuid : {"A", "B", "C", "D"}) {
        phones << makePhone(uuid);
        detect(phones.last());
    }
    QStringList expected;
    for (const char* uuid : {"A", "B", "C"})
        expected << QStringLiteral("deviceDetected(%1)").arg(uuid) << QStringLiteral("deviceDetected:data(%1, Z1)").arg(uuid);
    EXPECT_EQ(eventsAfter(expected.size()), expected);
    const auto waiting = mgr->phoneDeviceArray().value(3);
    ASSERT_TRUE(waiting);
    EXPECT_EQ(waiting->deviceState(), 0);
    EXPECT_EQ(waiting->deviceDesc(), "");

    status(phones.at(3), true);
    expected << "deviceApkReady()" << "mediaReady(D)" << "deviceReady(D)" << "filesReady(D)" << "deviceMounted(D)";
    EXPECT_EQ(eventsAfter(expected.size()), expected);
    EXPECT_EQ(waiting->deviceState(), 3);
    EXPECT_EQ(mgr->currentConnectedDevice(), waiting);
    EXPECT_EQ(recorder.offMainThread(), 0);
}

TEST_F(desktopDeviceMgr, vanishPromotesTheWaitingPhoneWhichMountsWithoutReadyStep)
{
    struct Case
    {
        const char* name;
        QString vanishing; // the UUID reported gone
        QStringList heard;
    };
    const QList<Case> cases{
        {"a listed phone", "B", {"deviceVanished(B)", "mediaVanished(B)"}},
        {"an unknown UUID", "Q", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mgr->clearInScreenLock();
        recorder.clear();
        QList<std::shared_ptr<ScriptedDevice>> phones;
        for (const char* uuid : {"A", "B", "C", "D"}) {
            phones << makePhone(uuid);
            detect(phones.last());
        }
        eventsAfter(6);
        const auto waiting = mgr->phoneDeviceArray().value(3);
        vanish(makePhone(c.vanishing));
        const QStringList expected = c.heard + QStringList{"deviceDetected(D)", "filesReady(D)", "deviceMounted(D)"};
        EXPECT_EQ(eventsAfter(6 + expected.size()).mid(6), expected);
        EXPECT_EQ(waiting->deviceState(), 3);
        EXPECT_EQ(mgr->phoneDeviceArray().size(), c.heard.isEmpty() ? 4 : 3);
        EXPECT_EQ(PCMTPFileManager::sharedPCMTPFileManager()->syncDevice(), waiting);
    }
}

TEST_F(desktopDeviceMgr, onlyAListedPhoneThatVanishesStopsTheRunningTask)
{
    // A stop asked here does not wait for the task.
    OBLUserDefaults::setObject(PCDeviceTaskStopWaitSecondsKey, 0);
    struct Case
    {
        const char* name;
        QStringList listed;
        QString vanishing; // empty: the disconnect command instead
        bool stops;
    };
    const Case cases[] = {
        {"an empty list", {}, "A", false},
        {"an unlisted UUID", {"A"}, "Q", false},
        {"a disconnect without a current phone", {}, {}, false},
        {"the listed phone", {"A"}, "A", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mgr->clearInScreenLock();
        recorder.clear();
        OBLSingleton<PCDeviceTask>::reset();
        const auto runner = PCDeviceTask::sharedPCDeviceTask();
        for (const QString& uuid : c.listed)
            detect(makePhone(uuid));
        eventsAfter(2 * c.listed.size());
        runner->setIsTaskRunning(true);
        if (c.vanishing.isEmpty())
            EXPECT_FALSE(mgr->disconnectPhoneDevice(QStringLiteral("A")));
        else
            vanish(makePhone(c.vanishing));
        settle();
        EXPECT_EQ(runner->isCancel(), c.stops);
        runner->setIsTaskRunning(false);
    }
}

TEST_F(desktopDeviceMgr, vanishOnEmptyListTellsNilAndClosingRemovesSilently)
{
    vanish(makePhone("A"));
    EXPECT_EQ(eventsAfter(2), (QStringList{"deviceVanished(-)", "mediaVanished(-)"}));

    const auto device = makePhone("A");
    detect(device);
    eventsAfter(4);
    mgr->stopDeviceMonitoring(true);
    EXPECT_TRUE(mgr->isAppClosing());
    // A late restart (a catalogue update) neither reopens the manager nor starts monitoring.
    mgr->restartDeviceMonitoring();
    EXPECT_TRUE(mgr->isAppClosing());
    vanish(device);
    settle();
    EXPECT_TRUE(mgr->phoneDeviceArray().isEmpty());
    // While closing an empty list still tells nil.
    vanish(device);
    EXPECT_EQ(eventsAfter(6).mid(4), (QStringList{"deviceVanished(-)", "mediaVanished(-)"}));
}

TEST_F(desktopDeviceMgr, permissionCheckFollowsTheMountMessages)
{
    struct Case
    {
        const char* release;
        const char* user;
        bool denied;
    };
    for (const Case& c : {Case{"6.0.1", "NOTGRANDED", true}, Case{"5.1", "NOTGRANDED", false},
                          Case{"7", "builder", false}}) {
        SCOPED_TRACE(c.release);
        mgr->clearInScreenLock();
        recorder.clear();
        auto platform = std::make_shared<WSPSPlatformInfo>();
        platform->setAndroid_os_Build_VERSION_RELEASE(QString::fromLatin1(c.release));
        platform->setAndroid_os_Build_USER(QString::fromLatin1(c.user));
        PCDeviceInfo::sharedPCDeviceInfo()->setPlatformInfo(platform);
        const auto device = makePhone("U");
        detect(device);
        status(device, true);
        QStringList expected = readySequence("U") + QStringList{"filesReady(U)", "deviceMounted(U)"};
        if (c.denied)
            expected << "apkPermissionDenied(U)";
        EXPECT_EQ(eventsAfter(expected.size()), expected);
    }
    PCDeviceInfo::sharedPCDeviceInfo()->setPlatformInfo(nullptr);
}

namespace {

class VersionedDevice : public ScriptedDevice
{
public:
    using PCDevice::setDeviceVeldraVersion;
};

PCSyncDevicePtr listedPhone(const PCDevicePtr& device, const QString& uuid, qint32 state)
{
    auto phone = std::make_shared<PCSyncDevice>(device);
    phone->setDeviceUUID(uuid);
    phone->setDeviceState(state);
    return phone;
}

} // namespace

TEST_F(desktopDeviceMgr, currentPhoneAndUUIDRules)
{
    struct Case
    {
        const char* name;
        QList<qint32> states; // of phones "P0", "P1", ...
        QString current;      // its UUID; empty for none
        QString uuid;
        QString uuidFirst;
    };
    const QList<Case> cases{
        {"no phone", {}, "", "", ""},
        {"only phone ready", {2}, "", "P0", "P0"},
        {"detected then mounted", {1, 3}, "P1", "P1", "P0"},
        {"two mounted", {3, 3}, "P0", "P0", "P0"},
        {"syncing", {0, 4}, "P1", "P1", "P1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<PCSyncDevicePtr> phones;
        for (qsizetype i = 0; i < c.states.size(); ++i)
            phones << listedPhone(makePhone("P" + QString::number(i)), "P" + QString::number(i), c.states.at(i));
        mgr->setPhoneDeviceArray(phones);
        const auto current = mgr->currentConnectedDevice();
        EXPECT_EQ(current ? current->deviceUUID() : QString(), c.current);
        EXPECT_EQ(mgr->queryPhoneDevice("anything"), current);
        EXPECT_EQ(mgr->deviceUUID(), c.uuid);
        EXPECT_EQ(mgr->deviceUUID_First(), c.uuidFirst);
        EXPECT_EQ(FOTADeviceMgr::sharedFOTADeviceMgr()->getCurrentSerialNumber(), c.current);
        EXPECT_EQ(mgr->deviceType("x"), current ? 1 : 0);
        EXPECT_EQ(mgr->canVaultraByDeviceUUID("x"), current != nullptr);
    }
    EXPECT_FALSE(mgr->canVaultraByDeviceUUID(QString()));
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$")
                    .match(PCDeviceMgr::createUUID())
                    .hasMatch());
}

TEST_F(desktopDeviceMgr, veldraVersionAboveFiveOnlyForAMountedNonRuvPhone)
{
    struct Case
    {
        const char* name;
        const char* version;
        bool ruv;
        bool mounted;
        bool expected;
    };
    for (const Case& c : {Case{"5.0", "5.0", false, true, false}, Case{"5.5", "5.5", false, true, true},
                          Case{"RUV", "5.5", true, true, false}, Case{"not mounted", "6.1", false, false, false},
                          Case{"6.1.2", "6.1.2", false, true, true}}) {
        SCOPED_TRACE(c.name);
        auto device = std::make_shared<VersionedDevice>();
        device->setDeviceVeldraVersion(QString::fromLatin1(c.version));
        DeviceScriptRow ruv;
        ruv.operation = "deviceIsRuv";
        ruv.answer = c.ruv;
        device->script().add(ruv);
        mgr->setPhoneDeviceArray({listedPhone(device, "V", c.mounted ? 3 : 2)});
        EXPECT_EQ(MessageBody::isDeviceVeldraVersionGreaterthan5(), c.expected);
    }
}

TEST_F(desktopDeviceMgr, shownTextFollowsTheState)
{
    struct Case
    {
        qint32 state;
        QString firstName;
        QString name;
        QString shown; // "=" keeps the old text
    };
    const QList<Case> cases{
        {1, "First", "Name", "First"}, {0, "First", "Name", "Name"}, {2, "First", "", "First"},
        {3, "", "", ""},               {5, "First", "Name", "Name"}, {4, "First", "Name", "="},
        {6, "First", "Name", "="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        PCSyncDevice phone;
        phone.setDeviceDesc("old");
        phone.setDeviceState(c.state);
        phone.setDeviceFirstName(c.firstName);
        phone.setDeviceName(c.name);
        mgr->refreshDeviceDesc(phone);
        EXPECT_EQ(phone.deviceDesc(), c.shown == "=" ? QStringLiteral("old") : c.shown);
    }
}
