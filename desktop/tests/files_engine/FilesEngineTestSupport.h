#pragma once
// The Files engine on an MTP phone in memory (internal storage at
// /mnt/sdcard, SD card at /mnt/sdcard2) listed mounted with the device
// manager, the scripted presenter answering its boxes, the phone's real sync
// database in a temporary home and the real task queue.
#include "DCError.h"
#include "FileOp.h"
#include "HubrixNotifications.h"
#include "InMemoryMtpSession.h"
#include "MTPDeviceInUncacheMode.h"
#include "OBLMainThread.h"
#include "OBLNotificationCenter.h"
#include "OBLPresenter.h"
#include "OBLScriptedPresenter.h"
#include "OBLTaskQueue.h"
#include "OBLTemporaryHome.h"
#include "PCDeviceMgr.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCMTPFileManager.h"
#include "PCSyncDevice.h"
#include "USBScanner.h"

#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace filesengine {

inline FileProcessInfoPtr item(const QString& src, const QString& dst, bool isDir, int fileOpType)
{
    auto info = std::make_shared<FileProcessInfo>(src, dst, isDir);
    info->setFileOpType(fileOpType);
    return info;
}

// Turns the main thread until done() holds; false after a generous limit, a
// guard against a hang rather than a measure.
inline bool pumpUntil(const std::function<bool()>& done)
{
    return QTest::qWaitFor(
        [&] {
            OBLMainThread::runPending();
            return done();
        },
        30000);
}

// Each post of the files view update with its items' destinations.
class ViewUpdates
{
public:
    ViewUpdates()
    {
        m_id = OBLNotificationCenter::defaultCenter()->addObserver(
            QString::fromLatin1(PC_NOTIFICATION_FILES_VIEW_UPDATE), [this](const OBLNotification& notification) {
                QStringList written;
                if (const auto* items = std::any_cast<QList<FileProcessInfoPtr>>(&notification.object())) {
                    for (const FileProcessInfoPtr& info : *items)
                        written.append(info->dstPath());
                }
                const std::scoped_lock lock(m_lock);
                m_posts.append(written);
            });
    }
    ~ViewUpdates() { OBLNotificationCenter::defaultCenter()->removeObserver(m_id); }
    QList<QStringList> posts() const
    {
        const std::scoped_lock lock(m_lock);
        return m_posts;
    }

private:
    OBLNotificationCenter::ObserverId m_id = 0;
    mutable std::mutex m_lock;
    QList<QStringList> m_posts;
};

// The phone, with hooks after each file it received or gave (on the worker's
// thread).
class HookedMtpSession : public InMemoryMtpSession
{
public:
    int sendFile(const QString& hostPath, MtpObject* object, const Progress& progress) override
    {
        const int result = InMemoryMtpSession::sendFile(hostPath, object, progress);
        if (afterSendFile)
            afterSendFile();
        return result;
    }
    int getFile(quint32 itemId, const QString& hostPath, const Progress& progress) override
    {
        const int result = InMemoryMtpSession::getFile(itemId, hostPath, progress);
        if (afterGetFile)
            afterGetFile();
        return result;
    }
    // A phone slow to list one folder: listings of it asked off the main
    // thread wait until the answer goes; each listing of it answered (on
    // any thread) is counted. The hold ends when the answer goes out of
    // scope, so that a failed case never leaves a listing waiting.
    [[nodiscard]] std::shared_ptr<void> holdListingsOf(quint32 parentId)
    {
        {
            const std::scoped_lock lock(m_listingLock);
            m_heldParent = parentId;
            m_held = true;
            m_arrived = 0;
            m_answered = 0;
        }
        return std::shared_ptr<void>(nullptr, [this](void*) { releaseListings(); });
    }
    void releaseListings()
    {
        const std::scoped_lock lock(m_listingLock);
        m_held = false;
        m_listingReleased.notify_all();
    }
    // Listings of the held folder that reached the phone off the main thread.
    int listingsArrived() const
    {
        const std::scoped_lock lock(m_listingLock);
        return m_arrived;
    }
    int listingsAnswered() const
    {
        const std::scoped_lock lock(m_listingLock);
        return m_answered;
    }
    std::optional<QList<MtpObject>> filesAndFolders(quint32 storageId, quint32 parentId) override
    {
        {
            std::unique_lock lock(m_listingLock);
            if (parentId == m_heldParent && !OBLMainThread::isMainThread()) {
                ++m_arrived;
                m_listingReleased.wait(lock, [&] { return !m_held; });
            }
        }
        if (OBLMainThread::isMainThread())
            ++listingsOnMainThread;
        std::optional<QList<MtpObject>> listed = InMemoryMtpSession::filesAndFolders(storageId, parentId);
        const std::scoped_lock lock(m_listingLock);
        if (parentId == m_heldParent)
            ++m_answered;
        return listed;
    }
    int setFileName(MtpObject* object, const QString& newName) override
    {
        ++renames;
        if (OBLMainThread::isMainThread())
            ++renamesOnMainThread;
        return InMemoryMtpSession::setFileName(object, newName);
    }
    quint32 createFolder(const QString& name, quint32 parentId, quint32 storageId) override
    {
        ++foldersMade;
        if (OBLMainThread::isMainThread())
            ++foldersMadeOnMainThread;
        return InMemoryMtpSession::createFolder(name, parentId, storageId);
    }
    std::function<void()> afterSendFile;
    std::function<void()> afterGetFile;
    // The phone's renames and new folders, and those asked on the main thread.
    std::atomic<int> renames{0};
    std::atomic<int> renamesOnMainThread{0};
    std::atomic<int> foldersMade{0};
    std::atomic<int> foldersMadeOnMainThread{0};
    // Folder listings of any folder asked on the main thread.
    std::atomic<int> listingsOnMainThread{0};

private:
    mutable std::mutex m_listingLock;
    std::condition_variable m_listingReleased;
    std::optional<quint32> m_heldParent;
    bool m_held = false;
    int m_arrived = 0;
    int m_answered = 0;
};

class FilesEngineTest : public testing::Test
{
protected:
    void SetUp() override
    {
        home.emplace();
        presenter = std::dynamic_pointer_cast<OBLScriptedPresenter>(OBLPresenter::shared());
        ASSERT_TRUE(presenter);
        session->rawDevices = {{2, 7, USBScanner::makerVendorID(), 0x5678}};
        internal = session->addStorage(3, QStringLiteral("/mnt##sdcard"), capacity);
        external = session->addStorage(4, QStringLiteral("\\mnt\\sdcard2"), capacity);
        device = std::make_shared<MTPDeviceInUncacheMode>(QStringLiteral("SN0001"), 0x02100000, 1.0, session);
        static_cast<ADBDevice&>(*device).enableDevice(2.0);
        OBLError error;
        ASSERT_TRUE(device->connect(&error) && !isErrorSet(error));
        phone = std::make_shared<PCSyncDevice>(device);
        phone->setDeviceStorage(QStringLiteral("internalStorage"));
        phone->setDeviceState(3);
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone});
        database = PCDeviceSyncDatabaseMgr::openDeviceDBForDevice(phone->deviceUUID());
        engine = PCMTPFileManager::sharedPCMTPFileManager();
        engine->setLoadStorage(1);
    }
    void TearDown() override
    {
        OBLTaskQueue::sharedOBLTaskQueue()->waitUntilAllOperationsAreFinished();
        OBLMainThread::runPending();
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
        database.reset();
        // The shared objects go before the home: one that writes into it at its
        // end would make the home again once it is gone.
        OBLTestKit::resetBetweenCases();
        home.reset();
    }

    // Queues the request and turns the main thread until its task is done.
    void run(int fileOp, const QList<FileProcessInfoPtr>& files)
    {
        ASSERT_EQ(engine->processItems(fileOp, files), 0);
        ASSERT_TRUE(pumpUntil([&] {
            const auto task = engine->fileTaskOp();
            return task && task->isFinished() && !engine->isRunning();
        }));
        OBLMainThread::runPending();
    }

    quint32 addFile(quint32 storage, quint32 parent, const QString& name, const QByteArray& bytes = "bytes")
    {
        return session->addFile(storage, parent, name, bytes);
    }
    bool exists(quint32 storage, const QString& path) const { return session->objectAt(storage, path).has_value(); }
    QByteArray bytesAt(quint32 storage, const QString& path) const
    {
        const auto object = session->objectAt(storage, path);
        return object ? session->bytesOf(object->itemId) : QByteArray();
    }
    // The keys of the boxes the presenter was asked for, in order.
    QStringList boxKeys() const
    {
        QStringList keys;
        for (const auto& request : presenter->requests())
            keys.append(request.key);
        return keys;
    }

    quint64 capacity = 1 << 30;
    std::optional<OBLTemporaryHome> home;
    std::shared_ptr<OBLScriptedPresenter> presenter;
    std::shared_ptr<HookedMtpSession> session = std::make_shared<HookedMtpSession>();
    quint32 internal = 0;
    quint32 external = 0;
    std::shared_ptr<MTPDevice> device;
    PCSyncDevicePtr phone;
    PCDeviceSyncDatabasePtr database;
    std::shared_ptr<PCMTPFileManager> engine;
};

} // namespace filesengine
