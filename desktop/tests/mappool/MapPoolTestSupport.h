#pragma once
// What the state-pool tests share: a real library (media store and media
// database in a temporary home) with three songs, two photos and one
// playlist, one song's file deleted; a folder phone whose internal storage
// is a temporary folder, with its real sync database; and a recorder of
// the pool's notifications.
#include "DeviceMapMedia.h"
#include "DevicePlaylist.h"
#include "FolderDevice.h"
#include "OBLMainThread.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "OBLScriptedPresenter.h"
#include "OBLTemporaryHome.h"
#include "PCCoreDataMgr.h"
#include "PCDeviceMgr.h"
#include "PCDeviceSyncDatabase.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCMapPool.h"
#include "PCMediaDatabase.h"
#include "PCMediaFile.h"
#include "PCSyncDevice.h"
#include "VLPredicate.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <atomic>
#include <sys/stat.h>
#include <functional>
#include <mutex>

namespace mappooltest {

inline const QString kSong = QStringLiteral("object.item.audioItem.musicTrack");
inline const QString kPhoto = QStringLiteral("object.item.imageItem.photo");
inline const QString kPhoneUUID = QStringLiteral("POOL-PHONE-1");
inline const QString kMount = QStringLiteral("/sdcard");

// The folder phone. Its media store is the phone's own service, which a
// folder cannot answer: here a copy matches a library file by the planned
// path with the same size, else by the file name (ignoring case) and size
// under the phone's music or gallery folder. Its playlists are set by the
// test. A gate can hold the status computation of one library file.
class PoolPhone : public FolderDevice
{
public:
    DeviceMapMediaPtr mapDeviceMedia(const QString& hostPath, int mediaType, const QString& dstMediaPath) override
    {
        {
            const std::scoped_lock lock(m_lock);
            mapped.append(hostPath);
            if (holdPath == hostPath && holdGate) {
                const auto gate = holdGate;
                m_lock.unlock();
                gate();
                m_lock.lock();
            }
        }
        const QFileInfo host(hostPath);
        if (!host.isFile())
            return nullptr;
        if (!dstMediaPath.isEmpty()) {
            const QFileInfo own(hostPathOf(dstMediaPath));
            if (own.isFile() && own.size() == host.size())
                return DeviceMapMedia::initWithInfo(dstMediaPath, quint64(own.size()), modified(own.filePath()));
        }
        const QString folder = kMount + (mediaType == 2 ? QStringLiteral("/mobile/music") : QStringLiteral("/mobile/gallery"));
        const QString hostFolder = hostPathOf(folder);
        for (const QFileInfo& entry : QDir(hostFolder).entryInfoList(QDir::Files)) {
            if (entry.fileName().compare(host.fileName(), Qt::CaseInsensitive) == 0 && entry.size() == host.size())
                return DeviceMapMedia::initWithInfo(folder + u'/' + entry.fileName(), quint64(entry.size()),
                                                    modified(entry.filePath()));
        }
        return nullptr;
    }
    // The list as it was when asked, also when a hold lets the test change
    // it meanwhile.
    std::optional<DevicePlaylistList> devicePlaylistsForMapping() override
    {
        if (m_playlistsFromFiles)
            return FolderDevice::devicePlaylistsForMapping();
        std::function<void()> hold;
        DevicePlaylistList answer;
        {
            const std::scoped_lock lock(m_lock);
            answer = playlists;
            hold = std::exchange(playlistsHold, {});
        }
        if (hold)
            hold();
        return answer;
    }
    // The next reading of the playlists waits in hold() (once).
    void holdPlaylistsOnce(std::function<void()> hold)
    {
        const std::scoped_lock lock(m_lock);
        playlistsHold = std::move(hold);
    }
    std::optional<DevicePlaylistList> devicePlaylists(bool reload) override
    {
        ++playlistReads;
        if (m_playlistsFromFiles)
            return FolderDevice::devicePlaylists(reload);
        const std::scoped_lock lock(m_lock);
        return playlists;
    }
    // How often the playlists were asked for through devicePlaylists.
    std::atomic<int> playlistReads{0};
    // From here on the playlists are read from the phone's own playlist
    // files, as a phone lists what a sync wrote, not from setPlaylists.
    void readPlaylistsFromFiles() { m_playlistsFromFiles = true; }
    // The phone's playlists, as if just listed: the cache holds them too.
    void setPlaylists(DevicePlaylistList list)
    {
        setCachedDevicePlaylists(list);
        const std::scoped_lock lock(m_lock);
        playlists = std::move(list);
    }
    QStringList mappedPaths()
    {
        const std::scoped_lock lock(m_lock);
        return mapped;
    }
    void clearMapped()
    {
        const std::scoped_lock lock(m_lock);
        mapped.clear();
    }
    // The computation of that file waits in hold() until the test lets it go.
    void holdAt(const QString& hostPath, std::function<void()> hold)
    {
        const std::scoped_lock lock(m_lock);
        holdPath = hostPath;
        holdGate = std::move(hold);
    }

private:
    // In UTC: a local date makes Qt and the C library read the time zone
    // from several threads at once.
    static QDateTime modified(const QString& hostPath)
    {
        struct stat attributes;
        if (::stat(QFile::encodeName(hostPath).constData(), &attributes) != 0)
            return {};
        return QDateTime::fromSecsSinceEpoch(attributes.st_mtim.tv_sec, Qt::UTC);
    }

    std::recursive_mutex m_lock;
    DevicePlaylistList playlists;
    QStringList mapped;
    QString holdPath;
    std::function<void()> holdGate;
    std::function<void()> playlistsHold;
    std::atomic<bool> m_playlistsFromFiles = false;
};

// Every pool notification, with whether it arrived on the main thread.
class NotificationLog
{
public:
    struct Entry
    {
        QString name;
        std::any object;
        bool onMainThread = false;
    };

    NotificationLog()
    {
        for (const char* name : {"PC_NOTIFICATION_GALLERYDIRTY", "PC_NOTIFICATION_MUSICDIRTY", "PC_NOTIFICATION_ALLMAPDIRTY",
                                 "PC_NOTIFICATION_PARTIALMAPDIRTY", "PC_NOTIFICATION_PLAYLISTMAPDIRTY",
                                 "PC_NOTIFICATION_MUSICREFRESHED", "PC_NOTIFICATION_GALLERYREFRESHED"}) {
            m_ids.append(OBLNotificationCenter::defaultCenter()->addObserver(
                QString::fromLatin1(name), [this](const OBLNotification& n) {
                    const std::scoped_lock lock(m_lock);
                    m_entries.append({n.name(), n.object(), OBLMainThread::isMainThread()});
                }));
        }
    }
    ~NotificationLog()
    {
        for (const auto id : m_ids)
            OBLNotificationCenter::defaultCenter()->removeObserver(id);
    }
    QList<Entry> take()
    {
        settle();
        const std::scoped_lock lock(m_lock);
        return std::exchange(m_entries, {});
    }
    QStringList takeNames()
    {
        QStringList names;
        for (const Entry& e : take())
            names.append(e.name);
        return names;
    }
    static void settle()
    {
        for (int i = 0; i < 10; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
            OBLMainThread::runPending();
        }
    }

private:
    std::mutex m_lock;
    QList<Entry> m_entries;
    QList<OBLNotificationCenter::ObserverId> m_ids;
};

inline int objectNumber(const std::any& object)
{
    const int* value = std::any_cast<int>(&object);
    return value ? *value : -100;
}

class MapPoolTest : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        presenter = OBLScriptedPresenter::install();
        musicFolder = homePath() + QStringLiteral("/Music");
        photoFolder = homePath() + QStringLiteral("/Pictures");
        phoneFolder = homePath() + QStringLiteral("/phone");
        for (const QString& folder : {musicFolder, photoFolder, phoneFolder + QStringLiteral("/mobile/music"),
                                      phoneFolder + QStringLiteral("/mobile/gallery")})
            QDir().mkpath(folder);

        // The library: songs a (on the phone), b (not), c (file deleted);
        // photos p1 (on the phone), p2 (not); playlist P of a and b.
        songA = addRecord(QStringLiteral("song-a"), kSong, writeFile(musicFolder, QStringLiteral("a.mp3"), 100),
                          QStringLiteral("Artist1"));
        songB = addRecord(QStringLiteral("song-b"), kSong, writeFile(musicFolder, QStringLiteral("Don't Stop.mp3"), 200),
                          QStringLiteral("Artist1"));
        songC = addRecord(QStringLiteral("song-c"), kSong, writeFile(musicFolder, QStringLiteral("c.mp3"), 300),
                          QStringLiteral("Artist2"));
        QFile::remove(songC->mediaPath().value());
        photo1 = addRecord(QStringLiteral("photo-1"), kPhoto, writeFile(photoFolder, QStringLiteral("p1.jpg"), 400));
        photo2 = addRecord(QStringLiteral("photo-2"), kPhoto, writeFile(photoFolder, QStringLiteral("p2.jpg"), 500));
        putOnPhone(songA, QStringLiteral("music"));
        putOnPhone(photo1, QStringLiteral("gallery"));
        const auto media = PCMediaDatabase::sharedPCMediaDatabase();
        playlistID = media->insertIntoPlaylist(QStringLiteral("P-1"), QStringLiteral("Mum's"),
                                               PCMediaDatabase::defaultRootID, 0, {});
        media->addMediaToPlaylist(QStringLiteral("song-a"), playlistID);
        media->addMediaToPlaylist(QStringLiteral("song-b"), playlistID);

        device = std::make_shared<PoolPhone>();
        device->setIdentity(kPhoneUUID, QStringLiteral("Z1"), QStringLiteral("Pool phone"));
        device->setStorages({{QStringLiteral("internalStorage"), kMount, phoneFolder, 1u << 30, 1u << 29}});
        database = PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->openDeviceDB(kPhoneUUID);
        ASSERT_TRUE(database);
        phone = std::make_shared<PCSyncDevice>(device);
        phone->setDeviceUUID(kPhoneUUID);
        phone->setDeviceState(3);
        phone->setDeviceStorage(QStringLiteral("internalStorage"));
        phone->deviceOperation()->setDeviceSyncDatabase(database);
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone});
    }

    static QString writeFile(const QString& folder, const QString& name, int size)
    {
        QDir().mkpath(folder);
        const QString path = folder + u'/' + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(size, char('a' + size % 26)));
        return path;
    }

    static PCMediaFilePtr addRecord(const QString& id, const QString& mediaClass, const QString& path,
                                    const QString& artist = {})
    {
        PCMediaFields fields;
        fields.mediaID = id;
        fields.mediaClass = mediaClass;
        fields.mediaPath = path;
        fields.mediaName = QFileInfo(path).completeBaseName();
        fields.mediaSize = QFileInfo(path).size() ? QFileInfo(path).size() : 0;
        if (!artist.isEmpty())
            fields.mediaArtist = artist;
        fields.mediaRootID = PCMediaDatabase::defaultRootID;
        fields.mediaParentID = PCMediaDatabase::defaultRootID;
        const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
        EXPECT_TRUE(store->insertNewObject(fields));
        EXPECT_TRUE(store->save(nullptr, nullptr));
        return record(id);
    }

    static PCMediaFilePtr record(const QString& id)
    {
        const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
        const auto found = store->fetchMediaFiles(store->getManagedObjectContextForCurrentThread(),
                                                  VLPredicate::equal(QStringLiteral("mediaID"), id));
        return found.isEmpty() ? nullptr : found.first();
    }

    // A copy of the library file in the phone's music or gallery folder,
    // optionally under another name; its phone path.
    QString putOnPhone(const PCMediaFilePtr& item, const QString& kind, const QString& name = {})
    {
        const QString fileName = name.isEmpty() ? QFileInfo(item->mediaPath().value()).fileName() : name;
        const QString target = phoneFolder + QStringLiteral("/mobile/") + kind + u'/' + fileName;
        QFile::remove(target);
        EXPECT_TRUE(QFile::copy(item->mediaPath().value(), target));
        return kMount + QStringLiteral("/mobile/") + kind + u'/' + fileName;
    }

    // A phone playlist of that name holding these phone files.
    DevicePlaylistPtr phonePlaylist(const QString& name, const QStringList& devicePaths)
    {
        auto playlist = std::make_shared<DevicePlaylist>();
        playlist->setPlaylistName(name);
        QList<PCDeviceMusicPtr> musics;
        for (const QString& path : devicePaths) {
            auto music = std::make_shared<PCDeviceMusic>();
            music->setDeviceMediaPath(path);
            // The phone's own spelling of the name may differ in case.
            const QFileInfo named(device->hostPathOf(path));
            for (const QFileInfo& entry : named.dir().entryInfoList(QDir::Files)) {
                if (entry.fileName().compare(named.fileName(), Qt::CaseInsensitive) == 0)
                    music->setSize(quint64(entry.size()));
            }
            musics.append(music);
        }
        playlist->setMusics(musics);
        return playlist;
    }

    static std::shared_ptr<PCMapPool> pool() { return PCMapPool::sharedPCMapPool(); }

    std::shared_ptr<OBLScriptedPresenter> presenter;
    QString musicFolder, photoFolder, phoneFolder;
    PCMediaFilePtr songA, songB, songC, photo1, photo2;
    QString playlistID;
    std::shared_ptr<PoolPhone> device;
    PCDeviceSyncDatabasePtr database;
    PCSyncDevicePtr phone;
};

} // namespace mappooltest
