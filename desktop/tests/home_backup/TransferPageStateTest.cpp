// The backup block of the transfer page before any run: the two per-phone
// boxes for a phone new to the computer, with or without storage in use,
// and the buttons without a backup.
#include "BackupDefaults.h"
#include "FolderDevice.h"
#include "OBLMainThread.h"
#include "OBLScriptedPresenter.h"
#include "OBLTemporaryHome.h"
#include "OBLUserDefaults.h"
#include "PCDeviceMgr.h"
#include "PCDeviceStorageInfo.h"
#include "PCSyncDevice.h"
#include "QVTransferViewController.h"
#include "SyncDirectory.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QPushButton>

#include <gtest/gtest.h>

class TransferPageState : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        presenter = OBLScriptedPresenter::install();
        BackupDefaults::setObject(SyncDirectory::backupPathKey, QDir(homePath()).filePath(QStringLiteral("OBLBackup")));
    }
    void TearDown() override
    {
        page.reset();
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            OBLMainThread::runPending();
        }
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
        OBLHomeTest::TearDown();
    }

    void connectPhone(const QString& storageInUse)
    {
        const QString folder = QDir(homePath()).filePath(QStringLiteral("phone"));
        QDir().mkpath(folder);
        const auto device = std::make_shared<FolderDevice>(
            QList<FolderBackedDevice::Storage>{{internalStorageKey, QStringLiteral("/storage/emulated/0"), folder,
                                                1ULL << 30, 1ULL << 29}});
        const auto phone = std::make_shared<PCSyncDevice>(device);
        phone->setDeviceUUID(QStringLiteral("NEW-PHONE"));
        phone->setDeviceState(3);
        phone->setDeviceStorage(storageInUse);
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone});
        page = OBLViewController::make<QVTransferViewController>();
        page->view();
    }

    template<class T>
    T* child(const char* name) const
    {
        return page->view()->findChild<T*>(QString::fromLatin1(name));
    }

    std::shared_ptr<OBLScriptedPresenter> presenter;
    std::shared_ptr<QVTransferViewController> page;
};

TEST_F(TransferPageState, aNewPhoneStartsWithBothBoxesOffAndWrittenSo)
{
    struct Case
    {
        const char* name;
        QString storageInUse;
        bool usable;
    };
    for (const Case& entry : {Case{"storage in use", internalStorageKey, true}, Case{"no storage in use", {}, false}}) {
        SCOPED_TRACE(entry.name);
        OBLUserDefaults::removeObject(QStringLiteral("NEW-PHONEVaultraNeedFile"));
        OBLUserDefaults::removeObject(QStringLiteral("NEW-PHONEAutomaticallyVaultra"));
        connectPhone(entry.storageInUse);
        for (const char* box : {"includeButn", "backupConnectButn"}) {
            EXPECT_FALSE(child<QCheckBox>(box)->isChecked()) << box;
            EXPECT_EQ(child<QCheckBox>(box)->isEnabled(), entry.usable) << box;
        }
        for (const char* key : {"NEW-PHONEVaultraNeedFile", "NEW-PHONEAutomaticallyVaultra"}) {
            EXPECT_TRUE(OBLUserDefaults::contains(QString::fromLatin1(key))) << key;
            EXPECT_FALSE(OBLUserDefaults::objectForKey(QString::fromLatin1(key)).toBool()) << key;
        }
    }
}

TEST_F(TransferPageState, withoutABackupRestoreIsOffAndTheStoredChoicesAreShown)
{
    OBLUserDefaults::setObject(QStringLiteral("NEW-PHONEVaultraNeedFile"), true);
    OBLUserDefaults::setObject(QStringLiteral("NEW-PHONEAutomaticallyVaultra"), true);
    connectPhone(internalStorageKey);
    EXPECT_FALSE(child<QPushButton>("restoreButn")->isEnabled());
    EXPECT_TRUE(child<QPushButton>("backupButn")->isEnabled());
    EXPECT_TRUE(child<QPushButton>("manageButn")->isEnabled());
    EXPECT_TRUE(child<QCheckBox>("includeButn")->isChecked());
    EXPECT_TRUE(child<QCheckBox>("backupConnectButn")->isChecked());

    // Unchecking the files box is remembered for the phone.
    child<QCheckBox>("includeButn")->click();
    EXPECT_FALSE(OBLUserDefaults::objectForKey(QStringLiteral("NEW-PHONEVaultraNeedFile")).toBool());
}
