// The service-backed device operations end to end on the emulated phone: the
// storage layout and facts from the phone root's properties, and a file with
// awkward characters sent, fetched, renamed and deleted over the file service.
#include "FolderDevice.h"

#include "CFileManager.h"
#include "DCError.h"
#include "DCStubServer.h"

#include "TervaneHostRunner.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace {

std::string readText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class conduoServiceFilesHost : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string failure;
        ASSERT_TRUE(host.seed({}, &failure)) << failure;
        // A phone with an internal FAT volume and no card slot.
        const std::string build = readText(host.hostPath("/system/build.prop"));
        ASSERT_FALSE(build.empty());
        ASSERT_TRUE(host.writePhoneFile("/system/build.prop", build + "ro.phone_fat=1\nro.sdcard2=0\n"));
        ASSERT_TRUE(host.start()) << host.log();
        QString attachFailure;
        ASSERT_TRUE(device.attach(QString::fromStdString(host.phoneRoot()), host.port(), &attachFailure))
            << qPrintable(attachFailure);
    }
    void TearDown() override
    {
        device.detach();
        EXPECT_EQ(host.stop(), 0) << host.log();
    }

    zuza_test::TervaneHostRunner host;
    FolderDevice device;
};

} // namespace

TEST_F(conduoServiceFilesHost, baseInfoAndStorageTypeComeFromThePhoneRootsProperties)
{
    EXPECT_TRUE(device.setupDevice());
    EXPECT_EQ(device.storageType(), 2);
    ASSERT_TRUE(device.fetchDeviceInfo());
    EXPECT_EQ(device.deviceModel(), "Zelto Host");
    EXPECT_EQ(device.deviceName(), "Zelto Host");

    const auto info = device.getDeviceBaseInfoFromApk();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->value("AndroidVersion").toString(), "4.1.2");
    EXPECT_EQ(info->value("DeviceName").toString(), "Zelto Host");
    EXPECT_EQ(info->value("SerialNumber").toString(), "ORBILO0000000001");
    for (const char* key : {"SoftwareNumber", "PhoneNumber", "FriendlyName", "ZeltoVeldraVersion"})
        EXPECT_TRUE(info->contains(key)) << key;
    EXPECT_EQ(device.deviceVeldraVersion(), info->value("ZeltoVeldraVersion").toString());

    // Asked once, then kept.
    const qsizetype asked = device.frontRequests().size();
    EXPECT_EQ(device.getDeviceBaseInfoFromApk(), info);
    EXPECT_EQ(device.frontRequests().size(), asked);
}

TEST_F(conduoServiceFilesHost, aFileIsSentFetchedRenamedAndDeleted)
{
    QTemporaryDir desktop;
    ASSERT_TRUE(desktop.isValid());
    QByteArray content(700 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < content.size(); ++i)
        content[i] = char(i * 13 + i / 251);
    QFile song(desktop.filePath("source.mp3"));
    ASSERT_TRUE(song.open(QIODevice::WriteOnly));
    song.write(content);
    song.close();

    const QString phonePath = QStringLiteral("/sdcard/New Music/Rock & Roll+1.mp3");
    const QString phoneFile = QString::fromStdString(host.hostPath("/storage/emulated/0/New Music/Rock & Roll+1.mp3"));
    OBLError error;
    ASSERT_TRUE(device.sendFileFromApkByHttp(song.fileName(), phonePath, &error))
        << qPrintable(errorDescription(error));
    QFile onPhone(phoneFile);
    ASSERT_TRUE(onPhone.open(QIODevice::ReadOnly));
    EXPECT_TRUE(onPhone.readAll() == content);
    onPhone.close();

    const auto attributes = device.attrFileFromApkByHttp(phonePath, nullptr);
    ASSERT_TRUE(attributes);
    EXPECT_EQ(attributes->value(CFileManager::fileSizeKey).toULongLong(), quint64(content.size()));

    const QString fetched = desktop.filePath("fetched.mp3");
    ASSERT_TRUE(device.getFileFromApkByHttp(phonePath, fetched, &error)) << qPrintable(errorDescription(error));
    QFile back(fetched);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_TRUE(back.readAll() == content);

    ASSERT_TRUE(device.renameFileFromApkByHttp(phonePath, "Rock & Roll+2.mp3", nullptr));
    const QString renamed = QStringLiteral("/sdcard/New Music/Rock & Roll+2.mp3");
    EXPECT_FALSE(QFileInfo::exists(phoneFile));
    EXPECT_TRUE(device.isExistFileFromApkByHttp(renamed, nullptr, nullptr));
    EXPECT_FALSE(device.isExistFileFromApkByHttp(phonePath, nullptr, nullptr));

    ASSERT_TRUE(device.removeFileFromApkByHttp(renamed, nullptr));
    EXPECT_FALSE(device.isExistFileFromApkByHttp(renamed, nullptr, nullptr));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(
        host.hostPath("/storage/emulated/0/New Music/Rock & Roll+2.mp3"))));
}

TEST_F(conduoServiceFilesHost, onTheServiceRoadTheFolderDevicesPrimitivesUseTheFileService)
{
    device.setServiceRoad(true);
    QTemporaryDir desktop;
    ASSERT_TRUE(desktop.isValid());
    QFile song(desktop.filePath("source.mp3"));
    ASSERT_TRUE(song.open(QIODevice::WriteOnly));
    song.write("ID3 over the road");
    song.close();

    const QString folder = QStringLiteral("/storage/emulated/0/Road");
    const QString phonePath = folder + QStringLiteral("/Rock & Roll+1.mp3");
    OBLError error;
    ASSERT_TRUE(device.sendFile(song.fileName(), phonePath, false, &error)) << qPrintable(errorDescription(error));
    EXPECT_FALSE(device.sendFile(song.fileName(), phonePath, false, &error));
    EXPECT_EQ(error.domain(), CFileManager::errorDomain); // exists already
    bool isDirectory = true;
    EXPECT_TRUE(device.itemExistsAtDevicePath(phonePath, &isDirectory, &error));
    EXPECT_FALSE(isDirectory);
    EXPECT_EQ(device.contentsOfDirectoryAtPath(folder, &error), QStringList{"Rock & Roll+1.mp3"});
    const auto attributes = device.attributesOfItemAtDevicePath(phonePath, &error);
    ASSERT_TRUE(attributes);
    EXPECT_EQ(attributes->value(CFileManager::fileSizeKey).toULongLong(), 17u);

    const QString fetched = desktop.filePath("fetched.mp3");
    ASSERT_TRUE(device.getFile(fetched, phonePath, &error)) << qPrintable(errorDescription(error));
    QFile back(fetched);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), "ID3 over the road");

    ASSERT_TRUE(device.renameFileAtDevicePath(phonePath, "Renamed & Co.mp3", &error));
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(host.hostPath("/storage/emulated/0/Road/Renamed & Co.mp3"))));
    ASSERT_TRUE(device.removeFileAtDevicePath(folder + "/Renamed & Co.mp3", &error));
    EXPECT_EQ(device.contentsOfDirectoryAtPath(folder, &error), QStringList());

    QStringList services;
    for (const DCStubRequest& request : device.frontRequests())
        services.append(QString::fromUtf8(request.path));
    for (const char* used : {"/FileService/createAlways", "/FileService/write", "/FileService/read",
                             "/FileService/rename", "/FileService/delete", "/FileService/listFiles"})
        EXPECT_TRUE(services.contains(used)) << used;

    // A path outside the storages is refused before anything is sent.
    const qsizetype before = device.frontRequests().size();
    EXPECT_FALSE(device.sendFile(song.fileName(), "/storage/emulated/0/../x.mp3", true, &error));
    EXPECT_EQ(device.frontRequests().size(), before);
}

TEST_F(conduoServiceFilesHost, aPlaylistWrittenOnThePhoneIsImportedAndReadBackWithItsID)
{
    ASSERT_TRUE(host.writePhoneFile("/storage/emulated/0/Music/a.mp3", readText(CONDUO_TINY_MP3)));
    ASSERT_TRUE(host.writePhoneFile("/storage/emulated/0/Music/b.mp3", readText(CONDUO_TINY_MP3) + "x"));
    auto road = std::make_shared<DevicePlaylist>();
    road->setIsNew(true);
    road->setDevicePlaylistID(-1);
    road->setHostPlaylistID("42");
    road->setPlaylistName("Road");
    QList<PCDeviceMusicPtr> songs;
    for (const char* path : {"/storage/emulated/0/Music/b.mp3", "/storage/emulated/0/Music/a.mp3"}) {
        auto song = std::make_shared<PCDeviceMusic>();
        song->setMusicID(-1);
        song->setDeviceMediaPath(path);
        songs.append(song);
    }
    road->setMusics(songs);

    OBLError error;
    ASSERT_TRUE(device.addDevicePlaylist(road, &error)) << qPrintable(errorDescription(error));
    EXPECT_GT(road->devicePlaylistID(), 0);
    EXPECT_FALSE(road->playlistFile().contains("00000000_000000")) << qPrintable(road->playlistFile());

    const auto read = device.getDevicePlaylists();
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 1);
    const DevicePlaylistPtr back = read->first();
    EXPECT_EQ(back->playlistName(), "Road");
    EXPECT_EQ(back->devicePlaylistID(), road->devicePlaylistID());
    EXPECT_EQ(back->hostPlaylistID(), "42");
    QStringList paths;
    for (const auto& song : back->musics())
        paths.append(song->deviceMediaPath());
    EXPECT_EQ(paths, (QStringList{"/storage/emulated/0/Music/b.mp3", "/storage/emulated/0/Music/a.mp3"}));

    ASSERT_TRUE(device.removeDevicePlaylist(back, &error)) << qPrintable(errorDescription(error));
    EXPECT_TRUE(device.getDevicePlaylists()->isEmpty());
}
