#pragma once
// What the whole-synchronisation tests on the emulated phone and their child
// program share: the phone's contents in its root, written before it is
// plugged, and the checks of what a run leaves in the library.
#include "SyncPhone.h"

#include "OBLClock.h"
#include "OBLMainThread.h"
#include "PCCoreDataMgr.h"
#include "PCDeviceMediaData.h"
#include "PCDeviceMediaSyncOption.h"
#include "PCDeviceMgr.h"
#include "PCMediaFile.h"
#include "DevicePlaylist.h"
#include "OBLError.h"
#include "PCDeviceMusic.h"
#include "PCSyncDevice.h"
#include "VLPredicate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <chrono>
#include <thread>

namespace synce2e {

// Runs the main thread's queued work until done() holds; false once the
// limit has passed (a guard against a hang: a mount takes seconds).
template<class Done>
bool pumpFor(Done done, std::chrono::seconds limit = std::chrono::seconds(90))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        OBLMainThread::runPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The phone's internal volume, as the phone names it.
inline const QString kVolume = QStringLiteral("/storage/emulated/0");
inline const QString kPhonePlaylistName = QStringLiteral("Phone mix");
inline constexpr qint64 kPhonePlaylistID = 31;
inline const QString kLibraryPlaylistID = QStringLiteral("LIBRARY-ROAD-TRIP");
inline const QString kLibraryPlaylistName = QStringLiteral("Road trip");

// A short MP4 as a camera leaves it: "ftyp" and an empty movie.
inline bool writeVideo(const QString& path)
{
    const auto box = [](const QByteArray& type, const QByteArray& payload) {
        QByteArray size(4, '\0');
        qToBigEndian(quint32(8 + payload.size()), size.data());
        return size + type + payload;
    };
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    const QByteArray bytes = box("ftyp", QByteArray("isom") + QByteArray(4, '\0') + "isommp41")
                             + box("moov", box("mvhd", QByteArray(100, '\0')));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The phone's media, by phone path below the internal volume: photos in
// two camera folders and a video, songs.
struct PhoneContents
{
    QStringList photos{QStringLiteral("DCIM/Camera/IMG_0001.jpg"), QStringLiteral("DCIM/Camera/IMG_0002.jpg"),
                       QStringLiteral("DCIM/Camera/IMG_0003.jpg"), QStringLiteral("DCIM/Trip/beach.jpg"),
                       QStringLiteral("DCIM/Trip/hill.jpg")};
    QStringList videos{QStringLiteral("DCIM/Camera/VID_0001.mp4")};
    QStringList songs{QStringLiteral("Music/Mix/first.wav"), QStringLiteral("Music/Mix/second.wav"),
                      QStringLiteral("Music/Mix/third.wav")};

    // Written into the phone root's internal volume.
    bool write(const QString& phoneRoot) const
    {
        const QString volume = phoneRoot + kVolume + u'/';
        int colour = 0;
        for (const QString& photo : photos) {
            if (!syncmediatest::writePicture(volume + photo, QColor::fromHsv(colour, 200, 200)))
                return false;
            colour += 50;
        }
        for (const QString& video : videos) {
            if (!writeVideo(volume + video))
                return false;
        }
        int pitch = 300;
        for (const QString& song : songs) {
            if (!syncmediatest::writeWav(volume + song, pitch))
                return false;
            pitch += 110;
        }
        return true;
    }
    QStringList galleryPaths() const { return phonePaths(photos + videos); }
    QStringList songPaths() const { return phonePaths(songs); }
    static QStringList phonePaths(const QStringList& relative)
    {
        QStringList paths;
        for (const QString& path : relative)
            paths.append(kVolume + u'/' + path);
        return paths;
    }
};

// The phone root of the tests: a phone with a card slot (storage type 3),
// its card slot empty, whose internal volume goes to the desktop as mass
// storage, with the contents on it.
inline bool preparePhoneRoot(const QString& root, const PhoneContents& contents)
{
    QFile build(root + QStringLiteral("/system/build.prop"));
    if (!build.open(QIODevice::Append) || build.write("ro.sdcard2=1\n") < 0)
        return false;
    build.close();
    QFile conf(root + QStringLiteral("/data/system/volumes.conf"));
    if (!conf.open(QIODevice::WriteOnly)
        || conf.write((kVolume + QStringLiteral(" mounted primary internal Internal storage\n")).toUtf8()) < 0)
        return false;
    conf.close();
    return contents.write(root);
}

// The category rows of a full synchronisation: gallery, music with its
// playlist pass (the library playlist selected, the phone winning), the
// documents and the three PIM categories.
inline void switchRowsOn(PCSyncDevice& phone)
{
    const auto set = [&phone](int index, qint64 mode, qint64 external, const QVariantList& selection = {}) {
        PCDeviceMediaSyncOption option = phone.deviceMediaDataArray()[index]->syncOption();
        option.setSyncON(1);
        option.setSyncMode(mode);
        option.setSyncExternalOption(external);
        option.setSyncArray(selection);
        phone.deviceMediaDataArray()[index]->setSyncOption(option);
    };
    set(0, 0x02 | 0x10, 1, {kLibraryPlaylistID});
    set(1, phone.deviceMediaDataArray()[1]->syncOption().syncMode(), 0);
    set(4, phone.deviceMediaDataArray()[4]->syncOption().syncMode(), 0);
    set(2, 2, 0x20);
    set(3, 3, 0x24);
    set(5, 4, 0x20);
}

inline QList<PCMediaFilePtr> libraryRecords()
{
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    return store->fetchAllMediaFiles(store->getManagedObjectContextForCurrentThread(),
                                     VLPredicate::notOf(VLPredicate::equal(QStringLiteral("mediaID"), QString())));
}

// The phone's own playlist of all its songs, in its playlist files.
inline bool layPhonePlaylist(const PCSyncDevicePtr& phone, const QString& phoneRoot, OBLError* error)
{
    const PhoneContents contents;
    auto playlist = std::make_shared<DevicePlaylist>();
    playlist->setIsNew(true);
    playlist->setPlaylistName(kPhonePlaylistName);
    playlist->setDevicePlaylistID(kPhonePlaylistID);
    playlist->setHostPlaylistID(QStringLiteral("phone-made-31"));
    QList<PCDeviceMusicPtr> musics;
    for (const QString& path : contents.songPaths()) {
        auto music = std::make_shared<PCDeviceMusic>();
        music->setDeviceMediaPath(path);
        music->setType(1);
        music->setSize(quint64(QFileInfo(phoneRoot + path).size()));
        musics.append(music);
    }
    playlist->setMusics(musics);
    return phone->device()->addDevicePlaylist(playlist, error);
}

} // namespace synce2e
