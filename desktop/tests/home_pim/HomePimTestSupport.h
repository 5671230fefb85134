#pragma once
// What the PIM loader and sync-setting page tests share: a temporary home
// whose loader setting names the test Pimora bundle's plug-ins folder (or
// an empty one), the modules that bundle offers, and a scripted phone
// listed with the device manager whose sync database row exists.
#include "OBLTemporaryHome.h"
#include "OBLUserDefaults.h"
#include "PCDeviceMediaData.h"
#include "PCDeviceMediaSyncOption.h"
#include "PCDeviceMgr.h"
#include "PCDeviceSyncDatabase.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCPIMOperation.h"
#include "PCSyncDevice.h"
#include "ScriptedDevice.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <dlfcn.h>

namespace homepim {

inline const QString kPhoneUUID = QStringLiteral("HOME-PIM-PHONE");
inline const QString kPhoneName = QStringLiteral("Zelto Z1");
constexpr int kContactsRow = 2;
constexpr int kCalendarRow = 3;
constexpr int kBookmarksRow = 5;

inline QString testPlugInsFolder()
{
    return QStringLiteral(ORBILO_HOME_PIM_PLUGINS_DIR);
}

// How many managers the test bundle has made in this process; -1 while it
// is not loaded.
inline int managersMade()
{
    const QByteArray path = (testPlugInsFolder() + QStringLiteral("/Pimora.bundle/Pimora.so")).toLocal8Bit();
    void* handle = ::dlopen(path.constData(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
        return -1;
    auto* count = reinterpret_cast<int (*)()>(::dlsym(handle, "TestPimoraManagersMade"));
    const int made = count ? count() : -1;
    ::dlclose(handle);
    return made;
}

// The modules the test bundle reports available, as "2,0".
inline void offerModules(const QString& modules)
{
    QSettings().setValue(QStringLiteral("TestPimora/Modules"), modules);
    QSettings().sync();
}

class PimHomeTest : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        OBLUserDefaults::setObject(PCPIMOperation::plugInsFolderKey, testPlugInsFolder());
        OBLUserDefaults::synchronize();
    }

    // Loader setting to a plug-ins folder without a bundle.
    void useEmptyPlugInsFolder()
    {
        OBLUserDefaults::setObject(PCPIMOperation::plugInsFolderKey, m_empty.path());
        OBLUserDefaults::synchronize();
    }

    // The mounted phone, its sync database row made with a new phone's
    // options, then the given row's option in memory.
    PCSyncDevicePtr connectPhone()
    {
        auto device = std::make_shared<ScriptedDevice>();
        device->setIdentity(kPhoneUUID, QStringLiteral("Z1"), kPhoneName);
        device->setDeviceAvailable(true);
        auto phone = std::make_shared<PCSyncDevice>(device);
        phone->setDeviceUUID(kPhoneUUID);
        phone->setDeviceName(kPhoneName);
        phone->setDeviceState(3);
        phone->setDeviceStorage(QStringLiteral("internalStorage"));
        database()->updateSyncDevice(*phone);
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone});
        return phone;
    }

    static void setRow(const PCSyncDevicePtr& phone, int row, qint64 mode, qint64 option, bool on = false)
    {
        PCDeviceMediaSyncOption sync = phone->deviceMediaDataArray().at(row)->syncOption();
        sync.setSyncMode(mode);
        sync.setSyncExternalOption(option);
        sync.setSyncON(on ? 1 : 0);
        phone->deviceMediaDataArray().at(row)->setSyncOption(sync);
    }

    static PCDeviceSyncDatabasePtr database()
    {
        return PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->openDeviceDB(kPhoneUUID);
    }

    // The row's option as the deviceSync table holds it.
    static PCDeviceMediaSyncOption storedOption(int row)
    {
        // Read back as the next connection of the phone reads it.
        PCSyncDevice stored;
        stored.setDeviceUUID(kPhoneUUID);
        database()->updateSyncDevice(stored);
        return stored.deviceMediaDataArray().at(row)->syncOption();
    }

private:
    QTemporaryDir m_empty;
};

} // namespace homepim
