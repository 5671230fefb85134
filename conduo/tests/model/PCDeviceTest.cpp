// The operations the device base runs itself, on a device whose primitives
// answer from a script: storage choice, the storage of a path, the playlist
// cache and its updates, playlist import and the plain file send.
#include "PCDevice.h"

#include "CFileManager.h"
#include "DCError.h"
#include "DCImportRecorder.h"
#include "DCLogCapture.h"
#include "DeviceDelegates.h"
#include "ScriptedDevice.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

PCDeviceStorageInfoPtr storage(const QString& mountPoint, const QString& type)
{
    return std::make_shared<PCDeviceStorageInfo>(mountPoint, type);
}

PCDeviceMusicPtr song(const QString& devicePath, qint64 musicID = 0)
{
    auto music = std::make_shared<PCDeviceMusic>();
    music->setDeviceMediaPath(devicePath);
    music->setMusicID(musicID);
    return music;
}

DevicePlaylistPtr playlist(const QString& name, QList<PCDeviceMusicPtr> songs, const QString& file = QString())
{
    auto list = std::make_shared<DevicePlaylist>();
    list->setPlaylistName(name);
    list->setMusics(std::move(songs));
    list->setPlaylistFile(file);
    return list;
}

TEST(conduoPCDevice, fixedTablesAreIndexedByFileType)
{
    ScriptedDevice device;
    EXPECT_EQ(device.syncDirNames(),
              (QStringList{"", "mobile/music", "mobile/gallery", "", "", "My Documents/Documents", ""}));
    const QStringList music{"Android", "Movies", "Podcasts", "zeltolog", "backups", "bugreports", "tmp",
                            "UserTrailFeedback", "ghost", "ZeltoLogUpload", "notifications", "Notifications",
                            "Ringtones", "Alarms"};
    const QStringList gallery{"Android", "Movies", "Music", "Podcasts", "zeltolog", "backups", "bugreports", "tmp",
                              "UserTrailFeedback", "ghost", "ZeltoLogUpload", "Notifications", "Ringtones",
                              "Alarms"};
    const QStringList subPaths{"Cyberlink/MovieEditor/Temp", "MovieEditor/Cyberlink", "sdcard/Digital Editions",
                               "Media/audio"};
    EXPECT_EQ(device.excludeImportDirArray(),
              (QList<QStringList>{{}, music, gallery, {}, {}, {"Download", "Downloads"}, {}}));
    EXPECT_EQ(device.excludeImportDirArrayEx(), (QList<QStringList>{{}, subPaths, subPaths, {}, {}, {}, {}}));
    EXPECT_EQ(device.illegalCharactorArray(), (QStringList{"\\", "/", "*", "?", "\"", "<", ">", ":", "|"}));
}

TEST(conduoPCDevice, currentStorageFollowsTheUsersChoiceElseTheDefault)
{
    ScriptedDevice device;
    const auto internal = storage("/mnt/sdcard", internalStorageKey);
    const auto fallback = storage("/mnt/default", internalStorageKey);
    device.setStorages(internal, nullptr, fallback, {internal});
    const auto list = QVariant::fromValue(QList<PCDeviceStorageInfoPtr>{internal});

    device.setCurrentStorageType(2); // no external storage in the list
    device.will("deviceStorageInfos", list);
    EXPECT_EQ(device.currentStorage(), fallback);

    device.setCurrentStorageType(1);
    device.will("deviceStorageInfos", list);
    EXPECT_EQ(device.currentStorage(), internal);

    device.setCurrentStorageType(1); // the list cannot be had
    EXPECT_EQ(device.currentStorage(), fallback);
}

TEST(conduoPCDevice, storagesAreFoundByTheirKeys)
{
    ScriptedDevice device;
    const auto internal = storage("/mnt/sdcard", internalStorageKey);
    const auto card = storage("/mnt/card", externalStorageKey);
    device.setStorages(internal, card, card, {internal, card});
    EXPECT_EQ(device.storageForKey(internalStorageKey), internal);
    EXPECT_EQ(device.storageForKey(externalStorageKey), card);
    EXPECT_EQ(device.storageForKey(defaultStorageKey), card);
    EXPECT_EQ(device.storageForKey("otherStorage"), nullptr);
}

TEST(conduoPCDevice, aPathBelongsToTheLongestMountPointItContinuesAtAFolderBoundary)
{
    ScriptedDevice device;
    const auto sdcard = storage("/mnt/sdcard", internalStorageKey);
    const auto card = storage("/mnt/sdcard/external_sd/", externalStorageKey);
    device.setStorages(sdcard, card, sdcard, {sdcard, card});
    struct Case
    {
        const char* path;
        QString type;
    };
    const Case cases[] = {
        {"/mnt/sdcard/external_sd/Music/a.mp3", externalStorageKey},
        {"/MNT/SDCARD/Music/a.mp3", internalStorageKey},
        {"/mnt/sdcard", internalStorageKey},
        {"/mnt/sdcard/", internalStorageKey},
        {"/mnt/sdcard/external_sd", externalStorageKey},
        {"/mnt/sdcard/./x/../external_sd/a", externalStorageKey},
        {"/mnt/sdcard/external_sd2/a", internalStorageKey},
        {"/mnt/sdcard2/a", QString()},
        {"/storage/a", QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(device.testDevicePath(QString::fromUtf8(c.path)), c.type) << c.path;
}

TEST(conduoPCDevice, playlistsAreReadOnceUntilAReload)
{
    ScriptedDevice device;
    const DevicePlaylistList first{playlist("A", {})};
    const DevicePlaylistList second{playlist("B", {})};
    device.will("getDevicePlaylists", QVariant::fromValue(first));
    device.will("getDevicePlaylists", QVariant::fromValue(second));

    EXPECT_EQ(device.devicePlaylists(false), first);
    EXPECT_EQ(device.devicePlaylists(false), first);
    EXPECT_EQ(device.callsOf("getDevicePlaylists").size(), 1);
    EXPECT_EQ(device.devicePlaylists(true), second);
    EXPECT_EQ(device.callsOf("getDevicePlaylists").size(), 2);
    // A phone that gives no list leaves the cache empty: the next call asks again.
    EXPECT_FALSE(device.devicePlaylists(true).has_value());
    EXPECT_FALSE(device.devicePlaylistsForMapping().has_value());
    EXPECT_EQ(device.callsOf("getDevicePlaylists").size(), 4);
}

TEST(conduoPCDevice, updatingAPlaylistRemovesRewritesOrAddsIt)
{
    ScriptedDevice device;
    const auto gone = playlist("Gone", {}, "/mnt/sdcard/_pavex_sync/__playlists/Gone.u3n");
    const auto kept = playlist("Kept", {}, "/mnt/sdcard/_pavex_sync/__playlists/Kept.u3n");
    const auto fresh = playlist("Fresh", {});
    device.setPlaylistCache(DevicePlaylistList{gone, kept});

    gone->setIsDeleted(true);
    device.will("removeDevicePlaylist", true);
    EXPECT_TRUE(device.updateDevicePlaylist(gone, nullptr));
    EXPECT_EQ(device.playlistCache(), DevicePlaylistList{kept});

    device.will("writeDevicePlaylist", true);
    EXPECT_TRUE(device.updateDevicePlaylist(kept, nullptr));

    device.will("addDevicePlaylist", false, createDCError(21));
    OBLError error;
    EXPECT_FALSE(device.updateDevicePlaylist(fresh, &error));
    EXPECT_EQ(error.code(), 21);
    EXPECT_EQ(device.playlistCache(), DevicePlaylistList{kept});
    device.will("addDevicePlaylist", true);
    EXPECT_TRUE(device.updateDevicePlaylist(fresh, nullptr));
    EXPECT_EQ(device.playlistCache(), (DevicePlaylistList{kept, fresh}));

    EXPECT_EQ(device.calls(), (QStringList{"removeDevicePlaylist(Gone)", "writeDevicePlaylist(Kept)",
                                           "addDevicePlaylist(Fresh)", "addDevicePlaylist(Fresh)"}));
}

TEST(conduoPCDevice, aSongDeletedOrChangedUpdatesThePlaylistsHoldingIt)
{
    ScriptedDevice device;
    const auto a = playlist("A", {song("/mnt/sdcard/Music/x.mp3", 4), song("/mnt/sdcard/Music/y.mp3", 5)});
    const auto b = playlist("B", {song("/mnt/sdcard/Music/Y.MP3", 6)});
    const auto c = playlist("C", {song("/mnt/sdcard/Music/z.mp3", 7)});
    device.setPlaylistCache(DevicePlaylistList{a, b, c});

    EXPECT_FALSE(device.updateRelatedDevicePlaylistByMusic(QString(), true, nullptr).has_value());

    // Deleted: the song leaves every playlist; nothing is written here.
    const auto removed = device.updateRelatedDevicePlaylistByMusic("/mnt/sdcard/music/y.mp3", true, nullptr);
    ASSERT_TRUE(removed.has_value());
    EXPECT_EQ(*removed, (DevicePlaylistList{a, b}));
    EXPECT_EQ(a->musics().size(), 1);
    EXPECT_TRUE(b->musics().isEmpty());
    EXPECT_TRUE(device.callsOf("writeDevicePlaylist").isEmpty());

    // Changed: its id is looked up again and its size is the file's.
    device.will("attributesOfItemAtDevicePath", QVariantMap{{CFileManager::fileSizeKey, 1234}});
    device.will("writeDevicePlaylist", true);
    const auto changed = device.updateRelatedDevicePlaylistByMusic("/MNT/sdcard/Music/x.mp3", false, nullptr);
    ASSERT_TRUE(changed.has_value());
    EXPECT_EQ(*changed, DevicePlaylistList{a});
    EXPECT_EQ(a->musics().first()->musicID(), 0);
    EXPECT_EQ(a->musics().first()->size(), 1234u);
    EXPECT_EQ(c->musics().first()->musicID(), 7);
    EXPECT_EQ(device.callsOf("writeDevicePlaylist"), QStringList{"writeDevicePlaylist(A)"});
}

TEST(conduoPCDevice, resentSongsAreLookedUpAgainInEveryOtherPlaylist)
{
    ScriptedDevice device;
    const auto written = playlist("Written", {song("/mnt/sdcard/a.mp3", -1), song("/mnt/sdcard/b.mp3", 3)});
    const auto other = playlist("Other", {song("/MNT/SDCARD/A.mp3", 9), song("/mnt/sdcard/b.mp3", 3)});
    const auto sameName = playlist("Written", {song("/mnt/sdcard/a.mp3", 8)});
    device.setPlaylistCache(DevicePlaylistList{written, other, sameName});

    DCLogCapture log;
    device.will("writeDevicePlaylist", true);
    EXPECT_TRUE(device.updateRelatedDevicePlaylist(written, nullptr));
    EXPECT_EQ(written->musics().first()->musicID(), 0);
    EXPECT_EQ(other->musics().first()->musicID(), 0);
    EXPECT_EQ(other->musics().last()->musicID(), 3);
    EXPECT_EQ(sameName->musics().first()->musicID(), 8);
    EXPECT_EQ(device.calls(), QStringList{"writeDevicePlaylist(Other)"});
    EXPECT_EQ(log.count("need to update playlist Other because music /MNT/SDCARD/A.mp3 updated"), 1);

    // Nothing re-sent: nothing to do.
    EXPECT_TRUE(device.updateRelatedDevicePlaylist(written, nullptr));
    EXPECT_EQ(device.calls().size(), 1);

    written->musics().first()->setMusicID(-1);
    device.setDeviceAvailable(false);
    EXPECT_FALSE(device.updateRelatedDevicePlaylist(written, nullptr));
    EXPECT_EQ(log.count("PCDevice: updateRelatedDevicePlaylist: device not available"), 1);
}

class conduoPCDeviceImport : public testing::Test
{
protected:
    QTemporaryDir host;
    ScriptedDevice device;
    DCImportRecorder recorder;

    PCDeviceMusicPtr hostSong(const QString& devicePath, const QString& hostName)
    {
        auto music = song(devicePath);
        music->setHostMediaPath(host.filePath("Music/" + hostName));
        return music;
    }
    // getFile answers true after writing the host file.
    void willCopy()
    {
        device.will("getFile", true, OBLError(), [](const QStringList& arguments) {
            QFile file(arguments.at(0));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("song");
        });
    }
};

TEST_F(conduoPCDeviceImport, copiesEachSongAndReportsItsOwnFailure)
{
    const auto list = playlist("Mix", {hostSong("/mnt/sdcard/a.mp3", "a.mp3"), hostSong("/mnt/sdcard/b.mp3", "b.mp3"),
                                       hostSong("/mnt/sdcard/c.mp3", "c.mp3")});
    list->musics()[1]->setIsInDB(true);
    willCopy();
    device.will("getFile", false); // declined without saying why
    EXPECT_FALSE(device.importPlaylist(list, &recorder, QVariant()));
    EXPECT_TRUE(QFile::exists(host.filePath("Music/a.mp3")));
    // The song already in the library is not copied; the failing one ends the import.
    EXPECT_EQ(device.calls(), (QStringList{"getFile(" + host.filePath("Music/a.mp3") + ", /mnt/sdcard/a.mp3)",
                                           "getFile(" + host.filePath("Music/c.mp3") + ", /mnt/sdcard/c.mp3)"}));
    EXPECT_EQ(recorder.events, (QStringList{"start Mix", "importing 1/3", "imported 1 0", "importing 2/3",
                                            "imported 2 0", "importing 3/3", "imported 3 51", "finished 51"}));
}

TEST_F(conduoPCDeviceImport, aCopyErrorIsReportedForItsSongOnly)
{
    const auto list = playlist("Mix", {hostSong("/mnt/sdcard/a.mp3", "a.mp3"), hostSong("/mnt/sdcard/b.mp3", "b.mp3")});
    device.will("getFile", false, createDCError(39));
    EXPECT_FALSE(device.importPlaylist(list, &recorder, QVariant()));
    EXPECT_EQ(recorder.events, (QStringList{"start Mix", "importing 1/2", "imported 1 39", "finished 39"}));
}

TEST_F(conduoPCDeviceImport, aDelegateThatSaysNoCancelsWithCodeOne)
{
    const auto list = playlist("Mix", {hostSong("/mnt/sdcard/a.mp3", "a.mp3"), hostSong("/mnt/sdcard/b.mp3", "b.mp3")});
    recorder.answers = {false};
    EXPECT_FALSE(device.importPlaylist(list, &recorder, QVariant()));
    EXPECT_TRUE(device.calls().isEmpty());
    EXPECT_EQ(recorder.events, (QStringList{"start Mix", "importing 1/2", "imported 1 1", "finished 1"}));
}

TEST_F(conduoPCDeviceImport, devicePathsOfMoreThan255CharactersAreNotCopied)
{
    const QString at255 = "/mnt/" + QString(250, u'a');
    const QString at256 = "/mnt/" + QString(251, u'b');
    ASSERT_EQ(at255.size(), 255);
    const auto list = playlist("Long", {hostSong(at255, "a.mp3"), hostSong(at256, "b.mp3")});
    willCopy();
    DCLogCapture log;
    EXPECT_FALSE(device.importPlaylist(list, &recorder, QVariant()));
    EXPECT_EQ(device.calls().size(), 1);
    EXPECT_EQ(log.count("skip long path file in importPlaylist. path=" + at256), 1);
    EXPECT_EQ(recorder.events.last(), "finished 34");
}

TEST_F(conduoPCDeviceImport, hostFoldersAreMadeButNeverOverAFile)
{
    auto missingHost = song("/mnt/sdcard/a.mp3");
    auto intoFile = song("/mnt/sdcard/b.mp3");
    QFile blocker(host.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    intoFile->setHostMediaPath(host.filePath("blocker/b.mp3"));
    auto deep = song("/mnt/sdcard/c.mp3");
    deep->setHostMediaPath(host.filePath("x/y/z/c.mp3"));

    device.setUpdatesModifiedDate(true);
    willCopy();
    EXPECT_FALSE(device.importPlaylist(playlist("1", {deep}), &recorder, QVariant()));
    EXPECT_TRUE(QFile::exists(host.filePath("x/y/z/c.mp3")));
    EXPECT_TRUE(deep->hostMediaModifiedDate().isValid());
    EXPECT_EQ(recorder.events.last(), "finished 0");

    EXPECT_FALSE(device.importPlaylist(playlist("2", {missingHost}), &recorder, QVariant()));
    EXPECT_EQ(recorder.events.last(), "finished 8");
    EXPECT_FALSE(device.importPlaylist(playlist("3", {intoFile}), &recorder, QVariant()));
    EXPECT_EQ(recorder.events.last(), "finished 22");
}

class conduoPCDeviceSendNormalFile : public testing::Test
{
protected:
    void SetUp() override
    {
        const auto internal = storage("/mnt/sdcard", internalStorageKey);
        device.setStorages(internal, nullptr, internal, {internal});
        QFile file(hostFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("bytes");
    }

    bool send(bool overwrite, OBLError* error)
    {
        return device.sendNormalFile(hostFile, internalStorageKey, "/Music/a.mp3", overwrite, error);
    }

    QTemporaryDir host;
    QString hostFile = host.filePath("a.mp3");
    ScriptedDevice device;
};

TEST_F(conduoPCDeviceSendNormalFile, makesTheFolderAndSendsBelowTheMountPoint)
{
    device.will("directoryExistsAtDevicePath", false);
    device.will("createDirectoryAtDevicePath", true);
    device.will("fileExistsAtDevicePath", false);
    device.will("sendFile", true);
    OBLError error = createDCError(3);
    EXPECT_TRUE(send(false, &error));
    EXPECT_FALSE(isErrorSet(error));
    EXPECT_EQ(device.calls(), (QStringList{"directoryExistsAtDevicePath(/mnt/sdcard/Music)",
                                           "createDirectoryAtDevicePath(/mnt/sdcard/Music, YES)",
                                           "fileExistsAtDevicePath(/mnt/sdcard/Music/a.mp3)",
                                           "sendFile(" + hostFile + ", /mnt/sdcard/Music/a.mp3)"}));
}

TEST_F(conduoPCDeviceSendNormalFile, anExistingTargetIsKeptUnlessOverwriting)
{
    device.will("directoryExistsAtDevicePath", true);
    device.will("fileExistsAtDevicePath", true);
    OBLError error;
    EXPECT_FALSE(send(false, &error));
    EXPECT_FALSE(isErrorSet(error));
    EXPECT_TRUE(device.callsOf("sendFile").isEmpty());

    device.will("directoryExistsAtDevicePath", true);
    device.will("fileExistsAtDevicePath", true);
    device.will("removeFileAtDevicePath", true);
    device.will("sendFile", true);
    EXPECT_TRUE(send(true, &error));
    EXPECT_EQ(device.callsOf("removeFileAtDevicePath").size(), 1);
}

TEST_F(conduoPCDeviceSendNormalFile, failuresOfEachStepArePassedOut)
{
    struct Step
    {
        const char* failing;
        int code;
        const char* logged;
    };
    const Step steps[] = {
        {"createDirectoryAtDevicePath", 32, "sendNormalFile createDirectoryAtDevicePath error:*"},
        {"fileExistsAtDevicePath", 44, "sendNormalFile fileExistsAtDevicePath error:*"},
        {"removeFileAtDevicePath", 40, "sendNormalFile removeFileAtDevicePath error:*"},
        {"sendFile", 38, "sendNormalFile sendFile error:*"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.failing);
        ScriptedDevice d;
        const auto internal = storage("/mnt/sdcard", internalStorageKey);
        d.setStorages(internal, nullptr, internal, {internal});
        const QString failing = QString::fromUtf8(step.failing);
        d.will("directoryExistsAtDevicePath", failing != "createDirectoryAtDevicePath");
        d.will("createDirectoryAtDevicePath", false, createDCError(step.code));
        d.will("fileExistsAtDevicePath", failing == "removeFileAtDevicePath" || failing == "sendFile",
               failing == "fileExistsAtDevicePath" ? createDCError(step.code) : OBLError());
        d.will("removeFileAtDevicePath", failing != "removeFileAtDevicePath",
               failing == "removeFileAtDevicePath" ? createDCError(step.code) : OBLError());
        d.will("sendFile", false, createDCError(step.code));
        DCLogCapture log;
        OBLError error;
        EXPECT_FALSE(d.sendNormalFile(hostFile, internalStorageKey, "/Music/a.mp3", true, &error));
        EXPECT_EQ(error.code(), step.code);
        EXPECT_EQ(log.count(QString::fromUtf8(step.logged)), 1);
    }
}

TEST_F(conduoPCDeviceSendNormalFile, aSendDeclinedWithoutAReasonIsACopyFailure)
{
    device.will("directoryExistsAtDevicePath", true);
    device.will("fileExistsAtDevicePath", false);
    device.will("sendFile", false);
    OBLError error;
    EXPECT_FALSE(send(false, &error));
    EXPECT_EQ(error.domain(), DCDomain);
    EXPECT_EQ(error.code(), 51);
}

TEST_F(conduoPCDeviceSendNormalFile, refusesWhatCannotBeSent)
{
    DCLogCapture log;
    OBLError error;
    EXPECT_FALSE(device.sendNormalFile(hostFile, "sdcard", "/Music/a.mp3", false, &error));
    EXPECT_EQ(log.count("<-----sendNormalFile: no storage found"), 1);
    EXPECT_FALSE(device.sendNormalFile(host.filePath("missing.mp3"), internalStorageKey, "/a.mp3", false, &error));
    EXPECT_FALSE(device.sendNormalFile(host.path(), internalStorageKey, "/a.mp3", false, &error));
    EXPECT_FALSE(device.sendNormalFile(hostFile, internalStorageKey, QString(), false, &error));
    const QString longName = "/Music/" + QString(256, u'n');
    EXPECT_FALSE(device.sendNormalFile(hostFile, internalStorageKey, longName, false, &error));
    EXPECT_EQ(log.count("skip long path file in theFileName=a.mp3"), 1);
    EXPECT_TRUE(device.calls().isEmpty());
    EXPECT_FALSE(isErrorSet(error));
}

} // namespace
