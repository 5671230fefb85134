#pragma once
// What the Device tab's tests share: a temporary home with the real sync
// and media databases, the scripted presenter and a manual clock, and a
// folder phone listed mounted with the device manager, whose one storage
// has the sizes a case names and whose per-category media sizes the case
// gives (the folder phone would measure its folders).
#include "FolderDevice.h"
#include "OBLClock.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLManualClock.h"
#include "OBLPresenter.h"
#include "OBLScriptedPresenter.h"
#include "OBLSingleton.h"
#include "OBLTemporaryHome.h"
#include "PCDeviceMediaData.h"
#include "PCDeviceMediaStorageInfo.h"
#include "PCDeviceMediaSyncOption.h"
#include "PCDeviceMgr.h"
#include "PCDeviceStorageInfo.h"
#include "PCDeviceSyncDatabase.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCMediaDatabase.h"
#include "PCNavigationCenter.h"
#include "PCSyncDevice.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <memory>

namespace devicetab {

inline const QString kPhoneUUID = QStringLiteral("CLASSIC-DEVICE-1");
constexpr quint64 GiB = 1ULL << 30;
constexpr quint64 MiB = 1ULL << 20;

// A folder phone whose category sizes are given rather than measured.
class SizedPhone : public FolderDevice
{
public:
    using FolderDevice::FolderDevice;
    std::array<quint64, 6> mediaSizes{};
    QList<PCDeviceMediaStorageInfoPtr> deviceMediaInfos(const QString&) override
    {
        QList<PCDeviceMediaStorageInfoPtr> infos;
        for (int type = 1; type <= 6; ++type)
            infos.append(std::make_shared<PCDeviceMediaStorageInfo>(type, mediaSizes[size_t(type - 1)]));
        return infos;
    }
};

inline QString text(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

class DeviceTabTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        presenter = OBLScriptedPresenter::install();
        OBLSingleton<OBLClock>::replace(clock);
        OBLSingleton<PCMediaDatabase>::replace(std::make_shared<PCMediaDatabase>());
    }
    void TearDown() override
    {
        PCNavigationCenter::sharedPCNavigationCenter()->removeAllActions();
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
        settle();
        database.reset();
        OBLSingleton<PCMediaDatabase>::reset();
    }

    // The phone with one internal storage of those sizes, listed mounted,
    // its sync row written.
    void connectPhone(quint64 total, quint64 free, std::array<quint64, 6> sizes = {})
    {
        const QString folder = QDir(home.path()).filePath(QStringLiteral("phone"));
        QDir().mkpath(folder);
        device = std::make_shared<SizedPhone>(
            QList<FolderBackedDevice::Storage>{{internalStorageKey, QStringLiteral("/mnt/sdcard"), folder, total, free}});
        device->mediaSizes = sizes;
        device->setIdentity(kPhoneUUID, QStringLiteral("ZS1"), QStringLiteral("Zelto S1"));
        phone = std::make_shared<PCSyncDevice>(device);
        phone->setDeviceUUID(kPhoneUUID);
        phone->setDeviceName(QStringLiteral("Zelto S1"));
        database = PCDeviceSyncDatabaseMgr::openDeviceDBForDevice(kPhoneUUID);
        ASSERT_TRUE(database);
        ASSERT_TRUE(database->insertDeviceSyncTable(*phone));
        phone->setDeviceStorage(internalStorageKey);
        phone->updateStorageInfomation();
        phone->setDeviceState(3);
        database->backupSyncDeviceSetting(*phone);
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone});
    }
    static PCDeviceMediaDataPtr row(const PCSyncDevice& owner, qint32 storageType)
    {
        for (const PCDeviceMediaDataPtr& entry : owner.deviceMediaDataArray()) {
            if (entry->storageType() == storageType)
                return entry;
        }
        return nullptr;
    }
    void setMode(qint32 storageType, qint64 mode)
    {
        PCDeviceMediaSyncOption option = row(*phone, storageType)->syncOption();
        option.setSyncMode(mode);
        row(*phone, storageType)->setSyncOption(option);
    }
    // A category's option as the next connection of the phone reads it.
    PCDeviceMediaSyncOption storedOption(qint32 storageType) const
    {
        PCSyncDevice stored;
        stored.setDeviceUUID(kPhoneUUID);
        database->updateSyncDevice(stored);
        return row(stored, storageType)->syncOption();
    }
    QStringList boxKeys() const
    {
        QStringList keys;
        for (const auto& request : presenter->requests()) {
            if (request.kind == OBLScriptedPresenter::Request::Kind::MessageBox)
                keys.append(request.key);
        }
        return keys;
    }
    void settle()
    {
        QCoreApplication::processEvents();
        OBLMainThread::runPending();
        QCoreApplication::processEvents();
    }
    // Runs the event loop until done holds; workers report through it.
    template<class Done>
    void settleUntil(Done done)
    {
        while (!done()) {
            OBLMainThread::runPending();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
    }

    OBLTemporaryHome home;
    std::shared_ptr<OBLScriptedPresenter> presenter;
    std::shared_ptr<OBLManualClock> clock = std::make_shared<OBLManualClock>();
    std::shared_ptr<SizedPhone> device;
    PCSyncDevicePtr phone;
    PCDeviceSyncDatabasePtr database;
};

} // namespace devicetab
