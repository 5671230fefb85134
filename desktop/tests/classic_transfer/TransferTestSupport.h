#pragma once
// What the transfer page tests share: a folder phone behind tervane-host
// listed by the device manager, the real backup engine on a temporary
// backup root, the scripted presenter, counted folder monitors and library
// refreshes, and a captured log.
#include "../EventMakingStop.h"
#include "BARManager.h"
#include "BREFileBackup.h"
#include "BackupDefaults.h"
#include "DeviceInfo.h"
#include "FolderDevice.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLScriptedPresenter.h"
#include "OBLSingleton.h"
#include "OBLTaskQueue.h"
#include "OBLTemporaryHome.h"
#include "PCDeviceMgr.h"
#include "PCDeviceOperation.h"
#include "PCDeviceStorageInfo.h"
#include "PCLogControl.h"
#include "PCMediaMonitor.h"
#include "PCMediaOperation.h"
#include "PCSyncDevice.h"
#include "PCTransferEnterViewController.h"
#include "SyncDirectory.h"
#include "TervaneHostRunner.h"
#include "VaultraOp.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace transfertest {

inline const QString kPhoneUUID = QStringLiteral("5a1e7f00-c0de-4b1d-8e57-0000000000d7");
inline const QString kPassword = QStringLiteral("abcd1234");

inline QString localized(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QString::fromLatin1(key));
}

template<class T>
T* child(QWidget& window, const char* name)
{
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    EXPECT_TRUE(found) << name;
    return found;
}

// The error a panel shows, empty while hidden.
inline QString shownError(QWidget& window, const char* errorName)
{
    auto* error = window.findChild<QLabel*>(QString::fromLatin1(errorName));
    return error && !error->isHidden() ? error->text() : QString();
}

inline void type(QWidget& window, const char* name, const QString& text)
{
    if (auto* field = child<QLineEdit>(window, name))
        field->setText(text);
}

inline void press(QWidget& window, const char* name)
{
    if (auto* button = child<QAbstractButton>(window, name))
        button->click();
}

inline void settle()
{
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        OBLMainThread::runPending();
    }
}

template<class Done>
bool pumpUntil(Done done)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        OBLMainThread::runPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The library's refresh, counted instead of run.
class RefreshCounter : public PCMediaOperation
{
public:
    bool refreshLibrary() override
    {
        ++refreshes;
        return true;
    }
    std::atomic<int> refreshes{0};
};

// The page on a temporary profile and backup root, with counted monitors
// and a captured log; a phone is listed only by connectPhone.
class TransferPageTest : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        PCLogControl::setTestLineSink([this](const std::string& line) {
            const std::scoped_lock lock(m_logMutex);
            m_logLines.append(QString::fromStdString(line));
        });
        presenter = OBLScriptedPresenter::install();
        BackupDefaults::setObject(SyncDirectory::backupPathKey, backupRoot());
        QList<std::shared_ptr<PCMediaMonitorTask>> tasks;
        for (int i = 0; i < 3; ++i)
            tasks.append(std::make_shared<PCMediaMonitorTask>());
        monitorTasks = tasks;
        OBLSingleton<PCMediaMonitor>::replace(std::make_shared<PCMediaMonitor>(tasks));
        operations = std::make_shared<RefreshCounter>();
        OBLSingleton<PCMediaOperation>::replace(operations);
    }
    void TearDown() override
    {
        pumpUntil([] { return OBLTaskQueue::sharedOBLTaskQueue()->operations().empty(); });
        settle();
        page.reset();
        settle();
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
        engine.reset();
        phone.reset();
        BREFileBackup::setFreeSpaceSource({});
        OBLSingleton<BARManager>::reset();
        OBLSingleton<PCMediaMonitor>::reset();
        OBLSingleton<PCMediaOperation>::reset();
        if (device)
            device->detach();
        if (hostStarted) {
            EXPECT_EQ(host.stop(), 0) << host.log();
        }
        stopEventMaking();
        PCLogControl::setTestLineSink({});
        OBLHomeTest::TearDown();
    }

    QString backupRoot() const { return QDir(homePath()).filePath(QStringLiteral("OBLBackup")); }

    // A mounted phone on tervane-host, so the engine's backups run.
    void connectHostPhone()
    {
        ASSERT_TRUE(host.start()) << host.log();
        hostStarted = true;
        QString failure;
        ASSERT_TRUE(device->attach(QString::fromStdString(host.phoneRoot()), host.port(), &failure))
            << qPrintable(failure);
        device->setIdentity(kPhoneUUID, QStringLiteral("Zelto D7"), QStringLiteral("Transfer phone"));
        BREFileBackup::setFreeSpaceSource([](const QString&) { return std::optional<qint64>(qint64(1) << 40); });
        listPhone();
    }

    // A mounted phone whose storage is a folder; nothing answers behind it.
    void connectFolderPhone()
    {
        const QString folder = QDir(homePath()).filePath(QStringLiteral("phone"));
        QDir().mkpath(folder);
        device = std::make_shared<FolderDevice>(QList<FolderBackedDevice::Storage>{
            {internalStorageKey, QStringLiteral("/storage/emulated/0"), folder, 1ULL << 30, 1ULL << 29}});
        device->setIdentity(kPhoneUUID, QStringLiteral("Zelto D7"), QStringLiteral("Transfer phone"));
        listPhone();
    }

    void listPhone()
    {
        phone = std::make_shared<PCSyncDevice>(device);
        phone->setDeviceUUID(kPhoneUUID);
        phone->setDeviceName(QStringLiteral("Transfer phone"));
        phone->setDeviceState(3);
        phone->setDeviceStorage(internalStorageKey);
        engine = phone->deviceOperation();
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone});
    }

    void makePage()
    {
        page = OBLViewController::make<PCTransferEnterViewController>();
        page->view();
    }

    // The run the page queued, worked off with every report handled.
    bool finishRun()
    {
        const auto task = engine->vaultraOp();
        if (!task || !pumpUntil([&] { return task->isFinished(); }))
            return false;
        settle();
        return pumpUntil([&] {
            return !engine->isVaultraWorking() && OBLTaskQueue::sharedOBLTaskQueue()->operations().empty();
        });
    }

    std::optional<DeviceInfo> record(const QString& uuid = kPhoneUUID) const
    {
        for (const DeviceInfo& backup : BARManager::getRestoreList().value_or(QList<DeviceInfo>())) {
            if (backup.deviceUUID() == uuid)
                return backup;
        }
        return std::nullopt;
    }

    QStringList keysShown() const
    {
        QStringList keys;
        for (const auto& request : presenter->requests())
            keys.append(request.key);
        return keys;
    }

    QStringList logged() const
    {
        const std::scoped_lock lock(m_logMutex);
        return m_logLines;
    }

    qint64 monitorStops(int task) const { return monitorTasks.at(task)->stopCounterRemained(); }

    std::shared_ptr<OBLScriptedPresenter> presenter;
    std::shared_ptr<RefreshCounter> operations;
    QList<std::shared_ptr<PCMediaMonitorTask>> monitorTasks;
    zuza_test::TervaneHostRunner host;
    bool hostStarted = false;
    std::shared_ptr<FolderDevice> device = std::make_shared<FolderDevice>();
    PCSyncDevicePtr phone;
    std::shared_ptr<PCDeviceOperation> engine;
    std::shared_ptr<PCTransferEnterViewController> page;

private:
    mutable std::mutex m_logMutex;
    QStringList m_logLines;
};

} // namespace transfertest
