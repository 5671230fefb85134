#pragma once
// What the older window's settings page tests share: a temporary home with
// the real sync database, the scripted presenter and a manual clock, a
// folder phone listed mounted with the device manager whose deviceSync row
// exists, a stand-in PIM manager offering the modules a case names, and the
// phone-edited posts counted.
#include "HubrixNotifications.h"
#include "IPimora.h"
#include "OBLClock.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLManualClock.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "OBLPresenter.h"
#include "OBLScriptedPresenter.h"
#include "OBLSingleton.h"
#include "OBLTemporaryHome.h"
#include "FolderDevice.h"
#include "PCDeviceMediaData.h"
#include "PCDeviceMediaSyncOption.h"
#include "PCDeviceMgr.h"
#include "PCDeviceStorageInfo.h"
#include "PCDeviceSyncDatabase.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCMoreDetailDelegate.h"
#include "PCPIMOperation.h"
#include "PCSyncDevice.h"
#include "VLResultSet.h"

#include <QCoreApplication>
#include <QDir>
#include <QSet>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>

namespace syncsettings {

inline const QString kPhoneUUID = QStringLiteral("CLASSIC-SETTINGS-1");
constexpr quint64 kPhoneSize = 1ULL << 30;
constexpr quint64 kCardSize = 4ULL << 30;

// The storage combo's item texts.
inline QString phoneStorage()
{
    return OBLLocalization::localizedString(QStringLiteral("PHONE_STORAGE"));
}
inline QString sdCard()
{
    return OBLLocalization::localizedString(QStringLiteral("SDCARD"));
}

// The PIM manager's stand-in: the modules it reports available.
class OfferedModules : public IPimora
{
public:
    explicit OfferedModules(QSet<int> modules) : m_modules(std::move(modules)) {}
    void initWithID(const std::shared_ptr<PCDevice>&, const QString&, bool) override {}
    void exitSync() override {}
    void setDelegate(PimoraDelegate*) override {}
    void setSyncPeriod(const std::optional<QDateTime>&, const std::optional<QDateTime>&) override {}
    void setSyncRules(int, int) override {}
    bool startSync(int) override { return false; }
    void stopSync(int) override {}
    int getSyncProcess(int) override { return 0; }
    int getSyncStatus(int) override { return Stopped; }
    bool isModuleAvaliable(int module) override { return m_modules.contains(module); }

private:
    QSet<int> m_modules;
};

// Hosts of the pages: what they were told.
struct Host : PCMoreDetailDelegate, PCMediaSettingDelegate
{
    void moreMediaDetail(const std::shared_ptr<PCDeviceMediaData>& row) override { details.append(row); }
    void deviceMediaSettingFinished(PCMediaViewController* page) override { finished.append(page); }
    QList<std::shared_ptr<PCDeviceMediaData>> details;
    QList<PCMediaViewController*> finished;
};

class SyncSettingsTest : public ::testing::Test
{
protected:
    using Storage = FolderBackedDevice::Storage;

    void SetUp() override
    {
        presenter = OBLScriptedPresenter::install();
        OBLSingleton<OBLClock>::replace(clock);
        edited = OBLNotificationCenter::defaultCenter()->addObserver(
            QString::fromLatin1(PC_NOTIFICATIONPHONEEDITED),
            [this](const OBLNotification& notification) {
                const auto* uuid = std::any_cast<QString>(&notification.object());
                editedObjects.append(uuid ? *uuid : QStringLiteral("(none)"));
            });
    }
    void TearDown() override
    {
        OBLNotificationCenter::defaultCenter()->removeObserver(edited);
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
        database.reset();
    }

    // A storage of the phone: a folder of the home with fixed sizes.
    Storage storage(const QString& type, quint64 size) const
    {
        const QString folder = QDir(home.path()).filePath(type);
        QDir().mkpath(folder);
        return {type, QStringLiteral("/mnt/") + type, folder, size, size / 2};
    }
    // The phone's storages, the one in use, listed mounted, its row written.
    void connectPhone(const QList<Storage>& storages, const QString& inUse, qint32 syncMode = 0)
    {
        device = std::make_shared<FolderDevice>(storages);
        device->setIdentity(kPhoneUUID, QStringLiteral("ZS1"), QStringLiteral("Zelto S1"));
        phone = std::make_shared<PCSyncDevice>(device);
        phone->setDeviceUUID(kPhoneUUID);
        phone->setDeviceName(QStringLiteral("Zelto S1"));
        phone->setDeviceSyncMode(syncMode);
        database = PCDeviceSyncDatabaseMgr::openDeviceDBForDevice(kPhoneUUID);
        ASSERT_TRUE(database);
        ASSERT_TRUE(database->insertDeviceSyncTable(*phone));
        phone->setDeviceStorage(inUse);
        phone->updateStorageInfomation();
        phone->setDeviceState(3);
        database->backupSyncDeviceSetting(*phone);
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone});
        device->clearCalls();
    }
    void connectTwoStoragePhone(const QString& inUse)
    {
        connectPhone({storage(internalStorageKey, kPhoneSize), storage(externalStorageKey, kCardSize)}, inUse);
    }
    // deviceStorage and deviceSyncMode of the phone's row.
    std::pair<QString, int> storedRow() const
    {
        std::pair<QString, int> row;
        database->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
            auto found = db.executeQuery(
                QStringLiteral("SELECT deviceStorage, deviceSyncMode FROM deviceSync WHERE deviceUUID = ?"),
                {kPhoneUUID});
            if (found && found->next())
                row = {found->stringForColumn(QStringLiteral("deviceStorage")),
                       found->intForColumn(QStringLiteral("deviceSyncMode"))};
        });
        return row;
    }
    // A category's option as the next connection of the phone reads it.
    PCDeviceMediaSyncOption storedOption(qint32 storageType) const
    {
        PCSyncDevice stored;
        stored.setDeviceUUID(kPhoneUUID);
        database->updateSyncDevice(stored);
        return row(stored, storageType)->syncOption();
    }
    static PCDeviceMediaDataPtr row(const PCSyncDevice& owner, qint32 storageType)
    {
        for (const PCDeviceMediaDataPtr& entry : owner.deviceMediaDataArray()) {
            if (entry->storageType() == storageType)
                return entry;
        }
        return nullptr;
    }
    void setOption(qint32 storageType, qint64 mode, qint64 external)
    {
        PCDeviceMediaSyncOption option = row(*phone, storageType)->syncOption();
        option.setSyncMode(mode);
        option.setSyncExternalOption(external);
        row(*phone, storageType)->setSyncOption(option);
    }
    static void offerModules(QSet<int> modules)
    {
        PCPIMOperation::sharedPCPIMOperation()->setPimInterface(std::make_shared<OfferedModules>(std::move(modules)));
    }
    int sizeRereads() const
    {
        int count = 0;
        for (const auto& call : device->callLog())
            count += call.operation == QLatin1String("updateDeviceStorageSize") ? 1 : 0;
        return count;
    }
    QStringList boxKeys() const
    {
        QStringList keys;
        for (const auto& request : presenter->requests())
            keys.append(request.key);
        return keys;
    }
    // The event loop and the manual clock by one step each.
    void settle(std::chrono::milliseconds step = std::chrono::milliseconds(1))
    {
        QCoreApplication::processEvents();
        OBLMainThread::runPending();
        clock->advance(step);
        QCoreApplication::processEvents();
    }

    OBLTemporaryHome home;
    std::shared_ptr<OBLScriptedPresenter> presenter;
    std::shared_ptr<OBLManualClock> clock = std::make_shared<OBLManualClock>();
    std::shared_ptr<FolderDevice> device;
    PCSyncDevicePtr phone;
    PCDeviceSyncDatabasePtr database;
    OBLNotificationCenter::ObserverId edited{};
    QStringList editedObjects;
};

} // namespace syncsettings
