#pragma once
// The phone events' world: the state pool's real library and folder phone
// (with its real sync database), a real event store, and the phone maker's
// gallery (FolderGallery) on the phone's own front. The phone's media store
// is the gallery's rows; three photos of one local folder lie in the
// phone's gallery folder, listed by the sync database, in the gallery's
// "Camera" collection. Sleeps run on an instant clock.
#include "MapPoolTestSupport.h"
#include "OBLDeviceEventOperation.h"
#include "OBLDeviceEventsScanner.h"
#include "OBLEventMapPool.h"
#include "OBLInstantClock.h"
#include "OBLSingleton.h"
#include "PCLogControl.h"
#include "PCMediaKey.h"
#include "TemporaryEventStore.h"

#include <QDateTime>

#include <thread>

namespace phoneevents {

using namespace mappooltest;

inline constexpr qint64 kPhotoTime = 1700000000;

// The folder phone whose media store is its gallery's rows.
class GalleryPhone : public PoolPhone
{
public:
    using PoolPhone::setDeviceVeldraVersion;
    PCMediaCollectionPtr getMediaFileCollection(int collectionType) override
    {
        return getMediaFileCollectionFromApk(collectionType);
    }
    PCMediaCollectionPtr getMediaFileCollectionFromApk(int) override
    {
        auto map = std::make_shared<PCDeviceMediaCollection>();
        for (const FolderGallery::MediaRow& row : gallery().mediaRows()) {
            const QString name = row.path.section(u'/', -1);
            (*map)[PCMediaKey(name)].insert(
                PCMediaKey(row.path),
                DeviceMapMedia::initWithInfo2(QString::number(row.id), name, row.vfolder, row.path,
                                              quint64(row.size), QDateTime::fromSecsSinceEpoch(kPhotoTime, Qt::UTC)));
        }
        return map;
    }
};

// Runs the work on a thread of its own, as the task queue and the pool's
// passes do, and waits for it.
inline void offMainThread(const std::function<void()>& work)
{
    std::thread worker(work);
    worker.join();
}

// Lines the log writes while this lives.
class LogLines
{
public:
    LogLines()
    {
        PCLogControl::setTestLineSink([this](const std::string& line) {
            const std::scoped_lock lock(m_lock);
            m_lines.append(QString::fromStdString(line));
        });
    }
    ~LogLines() { PCLogControl::setTestLineSink({}); }
    bool contains(const QString& text) const
    {
        const std::scoped_lock lock(m_lock);
        return std::any_of(m_lines.cbegin(), m_lines.cend(), [&](const QString& l) { return l.contains(text); });
    }

private:
    mutable std::mutex m_lock;
    QStringList m_lines;
};

class PhoneEventsTest : public MapPoolTest
{
protected:
    void SetUp() override
    {
        MapPoolTest::SetUp();
        OBLSingleton<OBLClock>::replace(std::make_shared<OBLInstantClock>());
        // The pool's fixture phone, replaced by one whose media store is the gallery.
        galleryPhone = std::make_shared<GalleryPhone>();
        galleryPhone->setIdentity(kPhoneUUID, QStringLiteral("Z1"), QStringLiteral("Pool phone"));
        galleryPhone->setStorages({{QStringLiteral("internalStorage"), kMount, phoneFolder, 1u << 30, 1u << 29}});
        galleryPhone->setDeviceVeldraVersion(QStringLiteral("5.5"));
        QString failure;
        ASSERT_TRUE(galleryPhone->openFront(&failure)) << failure.toStdString();
        device = galleryPhone;
        phone = std::make_shared<PCSyncDevice>(galleryPhone);
        phone->setDeviceUUID(kPhoneUUID);
        phone->setDeviceState(3);
        phone->setDeviceStorage(QStringLiteral("internalStorage"));
        phone->deviceOperation()->setDeviceSyncDatabase(database);
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone});

        // Three photos of one local folder, sent to the phone's gallery folder.
        const QString trip = homePath() + QStringLiteral("/Pictures/Trip");
        qint64 id = 101;
        for (const char* name : {"t1.jpg", "t2.jpg", "T3.JPG"}) {
            const QString fileName = QString::fromLatin1(name);
            const QString path = writeFile(trip, fileName, 600 + int(id));
            auto item = addPhoto(QStringLiteral("trip-%1").arg(id), path);
            trips.append(item);
            const QString phonePath = putOnPhone(item, QStringLiteral("gallery"));
            tripPaths.append(phonePath);
            rows.append({id, phonePath, QStringLiteral("camera"), 1, 600 + id, QStringLiteral("image/jpeg")});
            database->insertIntoLocalDevice(item->mediaID().value(), path, double(kPhotoTime), phonePath,
                                            double(kPhotoTime), QString());
            ++id;
        }
        FolderGallery::Collection camera{QStringLiteral("camera")};
        camera.name = QStringLiteral("Camera");
        gallery().setCollections({camera});
        gallery().setMediaRows(rows);
        events.emplace();
        operation()->setIsDeviceEventAvailable(true);
    }
    void TearDown() override
    {
        OBLEventMapPool::sharedOBLEventMapPool()->clear();
        NotificationLog::settle();
        operation()->setIsDeviceEventAvailable(false);
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
        phone.reset();
        device.reset();
        galleryPhone->detach();
        galleryPhone.reset();
        events.reset();
        OBLSingleton<OBLClock>::reset();
        MapPoolTest::TearDown();
    }

    // A photo named by its file name (as the phone names it), dated kPhotoTime.
    static PCMediaFilePtr addPhoto(const QString& id, const QString& path)
    {
        PCMediaFields fields;
        fields.mediaID = id;
        fields.mediaClass = kPhoto;
        fields.mediaPath = path;
        fields.mediaName = QFileInfo(path).fileName();
        fields.mediaSize = QFileInfo(path).size();
        fields.mediaDate = QDateTime::fromSecsSinceEpoch(kPhotoTime, Qt::UTC);
        fields.mediaRootID = PCMediaDatabase::defaultRootID;
        fields.mediaParentID = PCMediaDatabase::defaultRootID;
        const auto media = PCCoreDataMgr::sharedPCCoreDataMgr();
        EXPECT_TRUE(media->insertNewObject(fields));
        EXPECT_TRUE(media->save(nullptr, nullptr));
        return record(id);
    }
    FolderGallery& gallery() { return galleryPhone->gallery(); }
    static std::shared_ptr<OBLDeviceEventOperation> operation()
    {
        return OBLDeviceEventOperation::sharedOBLDeviceEventOperation();
    }
    static std::shared_ptr<OBLEventMapPool> eventPool() { return OBLEventMapPool::sharedOBLEventMapPool(); }
    std::shared_ptr<OBLEventDBManager> store() const { return events->store(); }
    QString pairOf(const QString& eventID) const
    {
        return store()->queryRemoteEventUUIDWithLocalEventUUID(eventID, kPhoneUUID);
    }
    QStringList requestsOf(const char* method) const
    {
        QStringList found;
        for (const QString& line : galleryPhone->gallery().requestLog()) {
            if (line.startsWith(QLatin1String("MediaService/") + QLatin1String(method) + u'?'))
                found.append(line);
        }
        return found;
    }
    // The state pool's full pass, which ends with the event pool's.
    void fullPass()
    {
        offMainThread([] { PCMapPool::sharedPCMapPool()->updateAllMediasMapStatus(); });
    }

    std::shared_ptr<GalleryPhone> galleryPhone;
    std::optional<TemporaryEventStore> events;
    QList<PCMediaFilePtr> trips;
    QStringList tripPaths;
    QList<FolderGallery::MediaRow> rows;
};

} // namespace phoneevents
