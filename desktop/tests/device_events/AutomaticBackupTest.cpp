// The automatic backup at mount: a phone reset since its last backup (a new
// sync instance on the phone) turns the setting off and says why.
#include "DeviceEventsTestSupport.h"

#include "BARManager.h"
#include "BackupDefaults.h"
#include "DCStubServer.h"
#include "DCTestDevice.h"
#include "DeviceInfo.h"
#include "OBLUserDefaults.h"
#include "PCDeviceOperation.h"
#include "PropertyList.h"
#include "QVMediaSplitViewController.h"
#include "SyncDirectory.h"
#include "QVTransferViewController.h"

#include <QDir>

using namespace deviceevents;

namespace {

// A phone's service behind the stub, under a UUID of its own.
class StubbedPhone : public DCTestDevice
{
public:
    StubbedPhone(const QString& address, const QString& uuid) : DCTestDevice(address)
    {
        setDeviceUUID(uuid);
        setAvailable(true);
    }
};

class desktopDeviceEventsAutomaticBackup : public DeviceEventsTest
{
};

} // namespace

TEST_F(desktopDeviceEventsAutomaticBackup, resetPhoneTurnsTheSettingOffAndSaysWhy)
{
    const QString uuid = QStringLiteral("PHONE-B");
    DCStubServer service;
    service.serveDocument("DiverseService/getInstanceID", "INSTANCE-AFTER-RESET");
    const auto device = std::make_shared<StubbedPhone>(service.baseURL(), uuid);
    const auto phone = std::make_shared<PCSyncDevice>(device);
    phone->setDeviceState(3);
    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone});

    // A backup of this phone made under its earlier instance.
    const QString backups = QDir(home->path()).filePath(QStringLiteral("backups"));
    BackupDefaults::setObject(SyncDirectory::backupPathKey, backups);
    ASSERT_TRUE(QDir().mkpath(QDir(backups).filePath(uuid)));
    ASSERT_TRUE(PropertyList::write(QDir(backups).filePath(uuid + QLatin1Char('/') + DeviceInfo::fileName),
                                    QVariantMap{{QStringLiteral("deviceUUID"), uuid}}));
    BackupDefaults::setObject(uuid + QStringLiteral("_InstanceID"), QStringLiteral("INSTANCE-BEFORE"));
    OBLUserDefaults::setObject(uuid + QStringLiteral("AutomaticallyVaultra"), true);

    const QString message = QStringLiteral(
        "Your phone has been reset to its factory settings. Orbilo has turned off automatic backup so that the backup "
        "files are not overwritten. Turn it on again after the phone is restored or backed up.");
    presenter->answer(message, 1);
    main->deviceMounted(phone);
    ASSERT_TRUE(pumpUntil([&] { return !boxes().isEmpty(); }));
    EXPECT_EQ(boxes(), QStringList{message + QStringLiteral("|Unable to back up|") + message});
    EXPECT_FALSE(OBLUserDefaults::objectForKey(uuid + QStringLiteral("AutomaticallyVaultra")).toBool());
    EXPECT_EQ(phone->deviceOperation()->delegate2(), nullptr);
}

TEST_F(desktopDeviceEventsAutomaticBackup, acceptedBackupRunsAndItsEndReachesTheTransferPage)
{
    const QString uuid = QStringLiteral("PHONE-C");
    DCStubServer service;
    const auto device = std::make_shared<StubbedPhone>(service.baseURL(), uuid);
    const auto phone = std::make_shared<PCSyncDevice>(device);
    phone->setDeviceState(3);
    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone});
    const auto page = OBLViewController::make<QVTransferViewController>();
    QVMediaSplitViewController::sharedQVMediaSplitViewController()->setCenterVC(page);
    // Never backed up: the backup manager lets it run.
    BackupDefaults::setObject(SyncDirectory::backupPathKey, QDir(home->path()).filePath(QStringLiteral("backups")));
    OBLUserDefaults::setObject(uuid + QStringLiteral("AutomaticallyVaultra"), true);
    OBLUserDefaults::setObject(uuid + QStringLiteral("VaultraNeedFile"), false);
    BARManager::sharedBARManager()->setNeedFile(true);

    // The run's result window.
    presenter->answer(QStringLiteral("QVBackupResultViewController_Backup"), 1);
    main->deviceMounted(phone);
    ASSERT_TRUE(pumpUntil([&] { return phone->deviceOperation()->delegate2() != nullptr; }));
    EXPECT_FALSE(BARManager::sharedBARManager()->needFile());
    // The engine's report of the run's end goes to the page shown.
    EXPECT_TRUE(pumpUntil([&] { return page->backupsFailed() + page->backupsFinished() > 0; }));
    EXPECT_EQ(page->backupsFailed() + page->backupsFinished(), 1);
}
