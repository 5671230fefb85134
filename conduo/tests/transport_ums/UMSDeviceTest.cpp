// The mass-storage device on folder volumes, its phone a loopback stub
// answering the volume list, the system properties and the mode switch:
// storage kinds per storage type, marker files, path mapping both ways,
// file errors, replacement, playlist deletion marks, a busy volume on
// disconnect and a disk that stops waiting once the phone goes.
#include "UMSDevice.h"

#include "CFileManager.h"
#include "DCError.h"
#include "DCLogCapture.h"
#include "DCPlaylistFile.h"
#include "DCStubServer.h"
#include "FileSizeLimit.h"
#include "FolderVolumeService.h"
#include "OBLInstantClock.h"
#include "OBLSingleton.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <optional>

namespace {

using namespace std::chrono_literals;

struct Volume
{
    QString mountPoint;
    QString id;
    qint64 size = 1 << 20;
    bool mounted = false;
};

QByteArray volumeList(const QList<Volume>& volumes)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><VolumeInfoExs xmlns=\"urn:pavex:ruv:webservices\" "
                     "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">";
    for (const Volume& volume : volumes) {
        xml += "<item xsi:type=\"FileService.VolumeEx\"><mountPoint>" + volume.mountPoint.toUtf8()
               + "</mountPoint><size>" + QByteArray::number(volume.size) + "</size>";
        if (!volume.id.isNull())
            xml += "<nVolumeID>" + volume.id.toUtf8() + "</nVolumeID>";
        xml += QByteArray("<mounted>") + (volume.mounted ? "true" : "false") + "</mounted></item>";
    }
    return xml + "</VolumeInfoExs>";
}

class conduoUMSDevice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        stub.serveHandler("FileService/getVolumeInfos", [this](const DCStubRequest&) {
            const std::scoped_lock lock(phoneLock);
            return DCStubReply::ok(volumeList(volumes));
        });
        stub.serveHandler("PlatformService/getSystemProperty", [this](const DCStubRequest& request) {
            const QString name = QUrlQuery(QString::fromUtf8(request.query)).queryItemValue("propName");
            const std::scoped_lock lock(phoneLock);
            return DCStubReply::ok(
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?><PSSystemProperty xmlns=\"urn:pavex:ruv:webservices\">"
                + QByteArray(properties.contains(name) ? "1" : "0") + "</PSSystemProperty>");
        });
        stub.serveHandler("DiverseService/setUsbMassStorageEnabled", [this](const DCStubRequest& request) {
            const std::scoped_lock lock(phoneLock);
            switches.append(QString::fromUtf8(request.query));
            return DCStubReply::ok("true");
        });
        device = std::make_shared<UMSDevice>("SER1", 0x02140000, 1.0, folders);
        device->setDeviceAddress(stub.port());
        device->setInOBL();
        device->enableDevice(2.0);
    }

    void phone(const QList<Volume>& list, const QStringList& props = {})
    {
        const std::scoped_lock lock(phoneLock);
        volumes = list;
        properties = props;
    }
    QString folder(const QString& name, const QByteArray& marker = QByteArray())
    {
        const QString path = root.filePath(name);
        QDir().mkpath(path);
        if (!marker.isNull())
            write(name + "/pmdsdcid", marker);
        return path;
    }
    void write(const QString& relative, const QByteArray& bytes)
    {
        const QString path = root.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray read(const QString& relative) const
    {
        QFile file(root.filePath(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Two storages of a type-3 phone, handed over and matched to folders A and B.
    void mountedPhone()
    {
        phone({{"/mnt/sdcard", "aaa-1"}, {"/mnt/sdcard/ext_sd", "{bbb-2}"}}, {"ro.sdcard2"});
        ASSERT_TRUE(device->getDeviceStorageInfos());
        ASSERT_TRUE(device->matchVolume(folder("A", "AAA-1")));
        ASSERT_TRUE(device->matchVolume(folder("B", "bbb-2\n")));
    }
    QStringList phoneSwitches() const
    {
        const std::scoped_lock lock(phoneLock);
        return switches;
    }

    QTemporaryDir root;
    DCStubServer stub;
    std::shared_ptr<FolderVolumeService> folders = std::make_shared<FolderVolumeService>();
    std::shared_ptr<UMSDevice> device;
    mutable std::mutex phoneLock;
    QList<Volume> volumes;
    QStringList properties;
    QStringList switches;
};

} // namespace

TEST_F(conduoUMSDevice, storageKindsFollowTheMountPointTableOfTheStorageType)
{
    struct Case
    {
        const char* what;
        QStringList properties;
        QList<Volume> volumes;
        QVariantMap entry;
        QString internal;
        QString external;
        QString defaultStorage;
        int listed;
        bool inUMS;
    };
    const QList<Case> cases = {
        {"type 1", {}, {{"/mnt/sdcard", "a"}}, {}, {}, "/mnt/sdcard", "/mnt/sdcard", 1, true},
        {"type 2", {"ro.phone_fat"}, {{"/storage/sdcard0", "a"}}, {}, "/storage/sdcard0", {}, "/storage/sdcard0", 1, true},
        {"type 3",
         {"ro.sdcard2"},
         {{"/storage/emulated/0", "a"}, {"/storage/sdcard0", "b"}, {"/storage/sdcard1", "c"}},
         {},
         "/storage/emulated/0",
         "/storage/sdcard0",
         "/storage/emulated/0",
         3,
         true},
        {"type 4", {"ro.phone_storage"}, {{"/storage/emmc", "a"}, {"/mnt/sdcard", "b"}}, {}, "/storage/emmc",
         "/mnt/sdcard", "/storage/emmc", 2, true},
        {"unknown mount point only", {"ro.phone_fat"}, {{"/storage/usbotg", "a"}}, {}, {}, {}, {}, 1, true},
        {"catalogue refuses the external kind",
         {"ro.sdcard2"},
         {{"/mnt/sdcard", "a"}, {"/storage/ext_sd", "b"}},
         {{"externalStorage", "no"}},
         "/mnt/sdcard",
         {},
         "/mnt/sdcard",
         1,
         true},
        {"no size or no id", {"ro.phone_fat"}, {{"/mnt/sdcard", "a", 0}, {"/storage/sdcard0", QString()}}, {}, {}, {}, {},
         0, true},
        {"phone holds one volume",
         {"ro.sdcard2"},
         {{"/mnt/sdcard", "a", 1 << 20, true}, {"/storage/ext_sd", "b"}},
         {},
         "/mnt/sdcard",
         {},
         "/mnt/sdcard",
         1,
         false},
    };
    for (const Case& c : cases) {
        SetUp();
        device->setDeviceDict(c.entry);
        phone(c.volumes, c.properties);
        ASSERT_TRUE(device->getDeviceStorageInfos()) << c.what;
        const auto mountOf = [](const PCDeviceStorageInfoPtr& storage) {
            return storage ? storage->mountPoint() : QString();
        };
        EXPECT_EQ(mountOf(device->internalStorage()), c.internal) << c.what;
        EXPECT_EQ(mountOf(device->externalStorage()), c.external) << c.what;
        EXPECT_EQ(mountOf(device->defaultStorage()), c.defaultStorage) << c.what;
        EXPECT_EQ(device->storageInfoList().size(), c.listed) << c.what;
        EXPECT_EQ(device->isInUMS(), c.inUMS) << c.what;
    }
    // Without an internal or external storage, connecting hands nothing over.
    phone({{"/storage/usbotg", "a"}}, {"ro.sdcard2"});
    device->setMountWaits(0ms, 0ms);
    OBLError error;
    EXPECT_TRUE(device->connect(&error));
    EXPECT_TRUE(phoneSwitches().isEmpty());
}

// The storages present now: in mass-storage mode the volumes handed over
// (not held by the phone), out of it the volumes the phone holds; either
// way the storage list keeps them.
TEST_F(conduoUMSDevice, theStoragesPresentNowFollowTheMassStorageMode)
{
    for (const bool phoneHolds : {false, true}) {
        SCOPED_TRACE(phoneHolds ? "held by the phone" : "handed over");
        SetUp();
        phone({{"/mnt/sdcard", "aaa-1", 1 << 20, phoneHolds}, {"/mnt/sdcard/ext_sd", "bbb-2", 1 << 20, phoneHolds}},
              {"ro.sdcard2"});
        ASSERT_TRUE(device->getDeviceStorageInfos());
        EXPECT_EQ(device->isInUMS(), !phoneHolds);
        const auto present = device->getExistStorage();
        ASSERT_TRUE(present);
        QStringList mounts;
        for (const PCDeviceStorageInfoPtr& storage : *present)
            mounts.append(storage->mountPoint());
        EXPECT_EQ(mounts, QStringList({"/mnt/sdcard", "/mnt/sdcard/ext_sd"}));
        EXPECT_EQ(device->storageInfoList().size(), 2);
    }
}

// The pages ask for the storage list without fetching it first: the first
// ask fetches it, later ones keep the same records.
TEST_F(conduoUMSDevice, theStorageListIsFetchedOnFirstUse)
{
    phone({{"/mnt/sdcard", "aaa-1"}, {"/mnt/sdcard/ext_sd", "bbb-2"}}, {"ro.sdcard2"});
    const auto first = device->deviceStorageInfos();
    ASSERT_TRUE(first);
    ASSERT_EQ(first->size(), 2);
    EXPECT_EQ(first->at(0)->storageType(), QStringLiteral("internalStorage"));
    EXPECT_EQ(first->at(1)->storageType(), QStringLiteral("externalStorage"));
    const auto again = device->deviceStorageInfos();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->at(0).get(), first->at(0).get());
}

TEST_F(conduoUMSDevice, markerContentsGiveOneNormalisedVolumeID)
{
    const struct
    {
        QByteArray visible;
        QByteArray hidden;
        QString id;
    } cases[] = {
        {"{abc-0f}\n", QByteArray(), "ABC-0F"},
        {QByteArray("a\0b\0c", 5), QByteArray(), "ABC"},
        {"  {{7f3a-e9}}\r\n", QByteArray(), "7F3A-E9"},
        {"visible", "hidden", "VISIBLE"},
        {QByteArray(), ".only", ".ONLY"},
        {QByteArray(), QByteArray(), QString()},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString name = QStringLiteral("v%1").arg(n++);
        const QString path = folder(name);
        if (!c.visible.isNull())
            write(name + "/pmdsdcid", c.visible);
        if (!c.hidden.isNull())
            write(name + "/.pmdsdcid", c.hidden);
        EXPECT_EQ(UMSDevice::readVolumeMarker(path), c.id) << name.toStdString();
    }
    // The phone's id goes through the same normalisation: lower case and
    // braces still match.
    phone({{"/mnt/sdcard", "{abc-0f}"}}, {"ro.phone_fat"});
    ASSERT_TRUE(device->getDeviceStorageInfos());
    EXPECT_EQ(device->matchVolume(root.filePath("v0")), device->internalStorage());
    EXPECT_FALSE(device->matchVolume(folder("nomarker")));
}

TEST_F(conduoUMSDevice, devicePathsMapThroughTheLongestMountPointAtAComponentBoundary)
{
    mountedPhone();
    const QString a = root.filePath("A");
    const QString b = root.filePath("B");
    const struct
    {
        QString device;
        QString host;
    } toHost[] = {
        {"/mnt/sdcard/a.mp3", a + "/a.mp3"},
        {"/MNT/SDCARD/Music/a.mp3", a + "/Music/a.mp3"},
        {"/mnt/sdcard", a},
        {"/mnt/sdcard/ext_sd/a.mp3", b + "/a.mp3"},
        {"/mnt/sdcard//ext_sd/./x/../a.mp3", b + "/a.mp3"},
        {"/mnt/sdcard2/x", QString()},
        {"/mnt/sdcard/../etc/passwd", QString()},
        {"/storage/emulated/0/a", QString()},
        {QString(), QString()},
    };
    for (const auto& c : toHost)
        EXPECT_EQ(device->tryMapDevicePath(c.device), c.host) << c.device.toStdString();
    const struct
    {
        QString host;
        QString device;
    } toDevice[] = {
        {a + "/Music/a.mp3", "/mnt/sdcard/Music/a.mp3"},
        {b + "/a.mp3", "/mnt/sdcard/ext_sd/a.mp3"},
        {a + "2/x", QString()},
        {root.filePath("elsewhere/a"), QString()},
    };
    for (const auto& c : toDevice)
        EXPECT_EQ(device->tryMapHostPath(c.host), c.device) << c.host.toStdString();
    EXPECT_EQ(device->getStoragePath(1), a);
    EXPECT_EQ(device->getStoragePath(2), b);
    EXPECT_TRUE(device->getStoragePath(3).isNull());
    OBLError error;
    EXPECT_EQ(device->volumePathToStorage(b, &error), device->externalStorage());
    EXPECT_FALSE(device->volumePathToStorage(root.filePath("C"), &error));
    EXPECT_EQ(error.code(), 15);
}

TEST_F(conduoUMSDevice, fileOperationsFailWithTheirCodes)
{
    mountedPhone();
    write("A/song.mp3", "old");
    write("A/Folder/x", "x");
    const QString host = root.filePath("host.mp3");
    write("host.mp3", "new bytes");
    using Operation = std::function<bool(UMSDevice&, OBLError*)>;
    const struct
    {
        const char* what;
        Operation run;
        bool result;
        int code; // 0: no error
    } cases[] = {
        {"send outside", [&](UMSDevice& d, OBLError* e) { return d.sendFile(host, "/mnt/sdcard2/a.mp3", e); }, false, 8},
        {"get outside", [&](UMSDevice& d, OBLError* e) { return d.getFile(host + "2", "/other/a", e); }, false, 7},
        {"remove outside", [](UMSDevice& d, OBLError* e) { return d.removeFileAtDevicePath("/x/a", e); }, false, 7},
        {"remove missing", [](UMSDevice& d, OBLError* e) { return d.removeFileAtDevicePath("/mnt/sdcard/no", e); },
         false, 7},
        {"rename outside", [](UMSDevice& d, OBLError* e) { return d.renameFileAtDevicePath("/x/a", "b", e); }, false,
         8},
        {"rename missing",
         [](UMSDevice& d, OBLError* e) { return d.renameFileAtDevicePath("/mnt/sdcard/no", "b", e); }, false, 7},
        {"replace outside",
         [&](UMSDevice& d, OBLError* e) { return d.replaceFileAtDevicePath("/x/a", host, e); }, false, 8},
        {"list outside",
         [](UMSDevice& d, OBLError* e) { return d.contentsOfDirectoryAtPath("/x", e).has_value(); }, false, 26},
        {"subpaths outside",
         [](UMSDevice& d, OBLError* e) { return d.subpathsOfDirectoryAtDevicePath("/x", e).has_value(); }, false, 26},
        {"attributes outside",
         [](UMSDevice& d, OBLError* e) { return d.attributesOfItemAtDevicePath("/x", e).has_value(); }, false, 26},
        {"mkdir outside",
         [](UMSDevice& d, OBLError* e) { return d.createDirectoryAtDevicePath("/x/y", true, {}, e); }, false, 26},
        {"exists outside", [](UMSDevice& d, OBLError* e) { return d.itemExistsAtDevicePath("/x", nullptr, e); },
         false, 26},
        {"exists nil", [](UMSDevice& d, OBLError* e) { return d.itemExistsAtDevicePath(QString(), nullptr, e); },
         false, 0},
        {"file is a folder", [](UMSDevice& d, OBLError* e) { return d.fileExistsAtDevicePath("/mnt/sdcard/Folder", e); },
         true, 23},
        {"folder is a file",
         [](UMSDevice& d, OBLError* e) { return d.directoryExistsAtDevicePath("/mnt/sdcard/song.mp3", e); }, true, 23},
        {"file missing", [](UMSDevice& d, OBLError* e) { return d.fileExistsAtDevicePath("/mnt/sdcard/no", e); }, false,
         0},
        {"send into a new folder",
         [&](UMSDevice& d, OBLError* e) { return d.sendFile(host, "/mnt/sdcard/ext_sd/New/a.mp3", e); }, true, 0},
    };
    for (const auto& c : cases) {
        OBLError error(DCDomain, 99);
        EXPECT_EQ(c.run(*device, &error), c.result) << c.what;
        EXPECT_EQ(isErrorSet(error) ? error.code() : 0, c.code) << c.what;
        if (c.code) {
            EXPECT_EQ(error.domain(), DCDomain) << c.what;
        }
    }
    EXPECT_EQ(read("B/New/a.mp3"), "new bytes");
    EXPECT_EQ(read("A/song.mp3"), "old");
}

TEST_F(conduoUMSDevice, replacementKeepsTheOldCopyUntilTheNewOneIsWhole)
{
    mountedPhone();
    write("A/Music/song.mp3", "old");
    write("new.mp3", "new bytes");
    OBLError error;
    EXPECT_TRUE(device->replaceFileAtDevicePath("/mnt/sdcard/Music/song.mp3", root.filePath("new.mp3"), &error));
    EXPECT_FALSE(isErrorSet(error)) << errorDescription(error).toStdString();
    EXPECT_EQ(read("A/Music/song.mp3"), "new bytes");
    EXPECT_EQ(QDir(root.filePath("A/Music")).entryList(QDir::Files | QDir::Hidden), QStringList{"song.mp3"});

    // A host file that cannot be copied: the phone's file comes back.
    EXPECT_FALSE(device->replaceFileAtDevicePath("/mnt/sdcard/Music/song.mp3", root.filePath("gone.mp3"), &error));
    EXPECT_EQ(error.code(), 53);
    EXPECT_EQ(DCUserData(error).toInt(), 0);
    EXPECT_TRUE(isErrorSet(DCUnderlyingError(error)));
    EXPECT_EQ(read("A/Music/song.mp3"), "new bytes");
    EXPECT_EQ(QDir(root.filePath("A/Music")).entryList(QDir::Files | QDir::Hidden), QStringList{"song.mp3"});
}

TEST_F(conduoUMSDevice, aFetchCutShortLeavesTheHostPathAsItWas)
{
    mountedPhone();
    write("A/DCIM/big.jpg", QByteArray(256 * 1024, 'x'));
    write("host/old.jpg", "old");
    EXPECT_TRUE(device->getFileLandsWhole());
    const struct
    {
        const char* target; // below the root
        QByteArray left;    // empty: nothing
    } cases[] = {{"host/new.jpg", {}}, {"host/old.jpg", "old"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        OBLError error;
        {
            // The disk fills a quarter into the copy.
            const FileSizeLimit full(64 * 1024);
            ASSERT_TRUE(full.isSet());
            EXPECT_FALSE(device->getFile(root.filePath(c.target), "/mnt/sdcard/DCIM/big.jpg", &error));
        }
        EXPECT_TRUE(isErrorSet(error));
        EXPECT_EQ(QFile::exists(root.filePath(c.target)), !c.left.isEmpty());
        EXPECT_EQ(read(c.target), c.left);
        EXPECT_EQ(QDir(root.filePath("host")).entryList(QDir::Files | QDir::Hidden), QStringList{"old.jpg"});
    }
}

TEST_F(conduoUMSDevice, removedPlaylistsBecomeDeletionMarksThatMountingClears)
{
    mountedPhone();
    const QString folderA = root.filePath("A/_pavex_sync/__playlists");
    const auto playlist = [&](qint64 id, const QString& host) {
        auto list = std::make_shared<DevicePlaylist>();
        list->setDevicePlaylistID(id);
        list->setHostPlaylistID(host);
        list->setPlaylistName("List " + host);
        return list;
    };
    // Added on the internal volume, then written under a name not standard.
    const auto first = playlist(12, "abc");
    OBLError error;
    ASSERT_TRUE(device->addDevicePlaylist(first, &error)) << errorDescription(error).toStdString();
    EXPECT_EQ(first->playlistFile(), folderA + "/(12)_00000000_000000_[abc].u3n");
    ASSERT_TRUE(QFile::rename(first->playlistFile(), folderA + "/odd.u3n"));
    first->setPlaylistFile(folderA + "/odd.u3n");
    ASSERT_TRUE(device->writeDevicePlaylist(first, &error));
    EXPECT_EQ(first->playlistFile(), folderA + "/(12)_00000000_000000_[abc].u3n");
    EXPECT_TRUE(read("A/_pavex_sync/__playlists/(12)_00000000_000000_[abc].u3n").startsWith("#EXTINF:title=List abc"));

    const struct
    {
        const char* what;
        bool live;
        bool marked;
        bool liveAfter;
    } cases[] = {
        {"live file", true, false, false},
        {"mark already there", true, true, true},
        {"no file", false, false, false},
    };
    qint64 id = 20;
    for (const auto& c : cases) {
        ++id;
        const auto list = playlist(id, "h" + QString::number(id));
        const QString live = folderA + "/" + DCPlaylistFile::fileName(id, list->hostPlaylistID(), false);
        const QString mark = folderA + "/" + DCPlaylistFile::fileName(id, list->hostPlaylistID(), true);
        if (c.live)
            write(QDir(root.path()).relativeFilePath(live), "#EXTINF:title=x\n\n\n");
        if (c.marked)
            write(QDir(root.path()).relativeFilePath(mark), "");
        list->setPlaylistFile(live);
        EXPECT_TRUE(device->removeDevicePlaylist(list, &error)) << c.what;
        EXPECT_EQ(list->playlistFile(), mark) << c.what;
        EXPECT_TRUE(QFile::exists(mark)) << c.what;
        EXPECT_EQ(QFile::exists(live), c.liveAfter) << c.what;
    }
    EXPECT_FALSE(device->removeDevicePlaylist(playlist(1, "z"), &error));
    EXPECT_EQ(error.code(), 27);

    // A file that is no playlist stays; marks of every storage go at mount.
    write("A/_pavex_sync/__playlists/(9)_00000000_000000_[bad].u3n", "not a playlist");
    write("B/_pavex_sync/__playlists/(5)_00000000_000000_[b].u3nd", "");
    const auto read = device->getDevicePlaylists();
    ASSERT_TRUE(read);
    EXPECT_TRUE(QFile::exists(folderA + "/(9)_00000000_000000_[bad].u3n"));
    device->deviceMounted();
    EXPECT_TRUE(QDir(folderA).entryList({"*.u3nd"}, QDir::Files).isEmpty());
    EXPECT_TRUE(QDir(root.filePath("B/_pavex_sync/__playlists")).entryList({"*.u3nd"}, QDir::Files).isEmpty());
    EXPECT_TRUE(QFile::exists(folderA + "/(12)_00000000_000000_[abc].u3n"));
}

// A storage the computer has no folder for has no playlist folder to list:
// the listing fails at once with the storage's code, without the retries
// (a second apart) meant for a volume that is still settling.
TEST_F(conduoUMSDevice, playlistsOfAStorageWithoutAFolderFailAtOnceWithoutRetries)
{
    const auto clock = std::make_shared<OBLInstantClock>();
    OBLSingleton<OBLClock>::replace(clock);
    phone({{"/mnt/sdcard", "aaa-1"}});
    ASSERT_TRUE(device->getDeviceStorageInfos());
    ASSERT_TRUE(device->defaultStorage());
    const auto before = clock->now();
    DCLogCapture log;
    EXPECT_FALSE(device->getDevicePlaylists());
    EXPECT_EQ(log.count("retry,get u3ns error*"), 0) << qPrintable(log.lines().join('\n'));
    const QStringList failures = log.lines().filter(QRegularExpression("^get u3ns error "));
    ASSERT_EQ(failures.size(), 1) << qPrintable(log.lines().join('\n'));
    EXPECT_TRUE(failures[0].contains("Code=15")) << qPrintable(failures[0]);
    EXPECT_EQ(clock->now(), before) << "nothing waited";
}

TEST_F(conduoUMSDevice, aBusyVolumeStaysMountedAndMassStorageStaysOn)
{
    // Handed over: every volume with the desktop.
    phone({{"/mnt/sdcard", "aaa-1"}}, {"ro.phone_fat"});
    ASSERT_TRUE(device->getDeviceStorageInfos());
    ASSERT_TRUE(device->isInUMS());
    folders->addDisk("sdb1", 0x02140000, folder("A", "aaa-1"));
    ASSERT_TRUE(device->matchVolumesTraversely());
    EXPECT_TRUE(folders->isMounted("sdb1"));
    EXPECT_EQ(device->disks(), QStringList{"sdb1"});

    folders->setBusy("sdb1", true);
    OBLError error;
    EXPECT_FALSE(device->disconnect(&error));
    EXPECT_TRUE(folders->isMounted("sdb1"));
    EXPECT_EQ(device->getStoragePath(1), root.filePath("A"));
    EXPECT_TRUE(device->isInUMS());
    EXPECT_TRUE(phoneSwitches().isEmpty());

    folders->setBusy("sdb1", false);
    EXPECT_TRUE(device->disconnect(&error)) << errorDescription(error).toStdString();
    EXPECT_EQ(folders->calls(), (QStringList{"mount sdb1 sync", "unmount sdb1", "unmount sdb1", "eject sdb1"}));
    EXPECT_EQ(phoneSwitches(), QStringList{"enabled=false"});
    EXPECT_FALSE(device->isInUMS());
    EXPECT_FALSE(device->available());
    // Not in mass-storage mode: nothing to do, nothing asked.
    EXPECT_TRUE(device->unmount(&error));
    EXPECT_EQ(phoneSwitches().size(), 1);
}

TEST_F(conduoUMSDevice, aDiskStopsWaitingWhenThePhoneGoes)
{
    folders->addDisk("sdb1", 0x02140000, folder("A", "aaa-1"));
    auto waiting = std::async(std::launch::async, [&] { return device->mountDisk("sdb1", true); });
    EXPECT_EQ(waiting.wait_for(300ms), std::future_status::timeout);
    device->disableDevice(3.0, false);
    ASSERT_EQ(waiting.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(waiting.get(), VolumeService::statusTimeout);
    EXPECT_FALSE(folders->isMounted("sdb1"));
    // Outside OBL mode a mount fails at once with 45.
    OBLError error;
    EXPECT_FALSE(device->mount(&error));
    EXPECT_EQ(error.code(), 45);
}

TEST_F(conduoUMSDevice, mountingFailsWithTheCodeOfTheStepThatFailed)
{
    // Every wait of the sequence runs on the test's clock.
    OBLSingleton<OBLClock>::replace(std::make_shared<OBLInstantClock>());
    device->setMountWaits(0ms, 0ms);
    struct Case
    {
        const char* name;
        bool playlistsReady;    // the phone's playlist pass ends
        QByteArray massStorage; // the answer to the mass-storage switch
        bool alive;             // the phone's application answers
        bool leavesWhileAsked;  // the phone leaves OBL mode when asked whether it is alive
        int code;
        int switchesOn;         // mass-storage switches asked for
    };
    const Case cases[] = {
        {"the playlist pass times out, and mounting goes on", false, "false", true, false, 10, 3},
        {"the mass-storage switch refused", true, "false", true, false, 10, 3},
        {"the application never alive", true, "true", false, false, 28, 1},
        {"the phone gone while waiting for its application", true, "true", false, true, 45, 1},
        {"no volume after three waits", true, "true", true, false, 24, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DCStubServer front;
        std::mutex lock;
        QStringList switches;
        front.serveHandler("FileService/getVolumeInfos", [](const DCStubRequest&) {
            return DCStubReply::ok(volumeList({{"/mnt/sdcard", "aaa-1", 1 << 20, true}}));
        });
        front.serveHandler("PlatformService/getSystemProperty", [](const DCStubRequest& request) {
            const QString name = QUrlQuery(QString::fromUtf8(request.query)).queryItemValue("propName");
            return DCStubReply::ok(
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?><PSSystemProperty xmlns=\"urn:pavex:ruv:webservices\">"
                + QByteArray(name == QLatin1String("ro.sdcard2") ? "1" : "0") + "</PSSystemProperty>");
        });
        front.serveDocument("/MediaService/UpdateM3UForSyncing", "true");
        front.serveDocument("/MediaService/IsUpdateM3UReady",
                            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><UpdateM3UReady xmlns=\"urn:pavex:ruv:webservices\">"
                                + QByteArray(c.playlistsReady ? "1" : "0") + "</UpdateM3UReady>");
        front.serveHandler("DiverseService/setUsbMassStorageEnabled", [&](const DCStubRequest& request) {
            const std::scoped_lock switchLock(lock);
            switches.append(QString::fromUtf8(request.query));
            return DCStubReply::ok(request.query == "enabled=true" ? c.massStorage : QByteArray("true"));
        });
        auto phone = std::make_shared<UMSDevice>("SER2", 0x02140000, 1.0, folders);
        front.serveHandler("DiverseService/alive_get", [&](const DCStubRequest&) {
            if (c.leavesWhileAsked)
                phone->disableDevice(3.0, false);
            return DCStubReply::ok(c.alive ? "true" : "false");
        });
        phone->setDeviceAddress(front.port());
        phone->setInOBL();
        phone->enableDevice(2.0);
        phone->setMountWaits(0ms, 0ms);
        DCLogCapture log;
        OBLError error;
        EXPECT_FALSE(phone->mount(&error));
        EXPECT_EQ(error.code(), c.code) << qPrintable(log.lines().join('\n'));
        EXPECT_EQ(log.count("timeout, but we will continue mounting"), c.playlistsReady ? 0 : 1);
        const std::scoped_lock switchLock(lock);
        EXPECT_EQ(switches.count("enabled=true"), c.switchesOn) << qPrintable(switches.join(' '));
    }
}

// The playlists' pass goes at the phone application's first answer after
// the volumes came back to the phone, not after a fixed pause: within the
// bound once it answers, at the bound when it never does.
TEST_F(conduoUMSDevice, thePlaylistPassWaitsForTheApplicationsAnswerWithinItsBound)
{
    const auto clock = std::make_shared<OBLInstantClock>();
    OBLSingleton<OBLClock>::replace(clock);
    struct Case
    {
        const char* name;
        int answersFrom; // the ask from which the application answers; 0: never
        bool withinBound;
    };
    const Case cases[] = {
        {"alive at once", 1, true},
        {"alive at the fourth ask", 4, true},
        {"never alive", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DCStubServer front;
        std::mutex lock;
        int asks = 0;
        std::optional<OBLClock::TimePoint> playlistsAt;
        front.serveHandler("FileService/getVolumeInfos", [](const DCStubRequest&) {
            return DCStubReply::ok(volumeList({{"/mnt/sdcard", "aaa-1", 1 << 20, true}}));
        });
        front.serveHandler("PlatformService/getSystemProperty", [](const DCStubRequest&) {
            return DCStubReply::ok("<?xml version=\"1.0\" encoding=\"UTF-8\"?><PSSystemProperty "
                                   "xmlns=\"urn:pavex:ruv:webservices\">0</PSSystemProperty>");
        });
        front.serveHandler("DiverseService/alive_get", [&](const DCStubRequest&) {
            const std::scoped_lock askLock(lock);
            ++asks;
            return DCStubReply::ok(c.answersFrom > 0 && asks >= c.answersFrom ? "true" : "false");
        });
        front.serveHandler("MediaService/UpdateM3UForSyncing", [&](const DCStubRequest&) {
            const std::scoped_lock askLock(lock);
            if (!playlistsAt)
                playlistsAt = clock->now();
            return DCStubReply::ok("true");
        });
        front.serveDocument("/MediaService/IsUpdateM3UReady",
                            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><UpdateM3UReady "
                            "xmlns=\"urn:pavex:ruv:webservices\">1</UpdateM3UReady>");
        front.serveHandler("DiverseService/setUsbMassStorageEnabled",
                           [](const DCStubRequest&) { return DCStubReply::ok("false"); });
        auto phone = std::make_shared<UMSDevice>("SER3", 0x02140000, 1.0, folders);
        phone->setDeviceAddress(front.port());
        phone->setInOBL();
        phone->enableDevice(2.0);
        phone->setMountWaits(5000ms, 0ms);
        const OBLClock::TimePoint start = clock->now();
        OBLError error;
        phone->mount(&error);
        const std::scoped_lock askLock(lock);
        ASSERT_TRUE(playlistsAt.has_value());
        if (c.withinBound) {
            EXPECT_LT(*playlistsAt - start, 5000ms);
            EXPECT_EQ(asks, c.answersFrom) << "asked until it answered";
        } else {
            EXPECT_GE(*playlistsAt - start, 5000ms);
        }
    }
}

// What was read of a phone (its firmware version among it) is read again
// once it has gone and comes back: a flashed phone returns on new firmware.
TEST_F(conduoUMSDevice, aPhoneThatWentAwayIsReadAfreshWhenItReturns)
{
    device->setDicBaseInfo({{QStringLiteral("AndroidVersion"), QStringLiteral("9")}});
    device->disableDevice(0.5, false);
    EXPECT_EQ(device->dicBaseInfo().value(QStringLiteral("AndroidVersion")), QStringLiteral("9"))
        << "an older leave than the plug changes nothing";
    device->disableDevice(3.0, false);
    EXPECT_TRUE(device->dicBaseInfo().isEmpty());
}
