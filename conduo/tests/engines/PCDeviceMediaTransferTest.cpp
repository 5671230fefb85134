// Sending and removing single media and handling albums on the folder
// device: replacement parks the old file and brings it back after a failed
// send, the path length limit, missing host files, and album deletion.
#include "CFileManager.h"
#include "PCDeviceMediaFixture.h"

namespace {

class conduoPCDeviceMediaTransfer : public PCDeviceMediaFixture
{
};

} // namespace

TEST_F(conduoPCDeviceMediaTransfer, aSentSongGoesBelowItsFolderAndAReplacementIsParkedMeanwhile)
{
    writeHost("song.mp3", "new bytes");
    auto fresh = media(1, hostFile("song.mp3"), "@Rock:Pop");
    OBLError error;
    ASSERT_TRUE(device->sendMedia(fresh, internalStorageKey, nullptr, &error)) << qPrintable(mediaErrorText(error));
    EXPECT_EQ(fresh->deviceMediaPath(), onPhone("mobile/music/Rock_Pop/song.mp3"));
    EXPECT_EQ(fresh->deviceMediaModifiedDate(), fresh->hostMediaModifiedDate());
    EXPECT_EQ(readPhone("mobile/music/Rock_Pop/song.mp3"), "new bytes");

    writePhone("mobile/music/song.mp3", "old");
    QStringList duringSend;
    device->script({{.operation = "sendFile", .effect = [&](const QStringList&) {
                         duringSend = phoneEntries("mobile/music");
                     }}});
    auto replacing = media(1, hostFile("song.mp3"), onPhone("mobile/music"));
    ASSERT_TRUE(device->sendMedia(replacing, internalStorageKey, nullptr, &error));
    EXPECT_EQ(duringSend, (QStringList{"Rock_Pop", "song_tmp.mp3"}));
    EXPECT_EQ(phoneEntries("mobile/music"), (QStringList{"Rock_Pop", "song.mp3"}));
    EXPECT_EQ(readPhone("mobile/music/song.mp3"), "new bytes");
}

TEST_F(conduoPCDeviceMediaTransfer, aFailedSendBringsTheParkedFileBack)
{
    writeHost("song.mp3", "new bytes");
    writePhone("mobile/music/song.mp3", "old");
    writePhone("mobile/music/song_tmp.mp3", "someone else's");
    const OBLError refused(CFileManager::errorDomain, 640);
    device->script({{.operation = "sendFile", .error = refused}});
    auto item = media(1, hostFile("song.mp3"), onPhone("mobile/music"));
    OBLError error;
    EXPECT_FALSE(device->sendMedia(item, internalStorageKey, nullptr, &error));
    EXPECT_EQ(mediaErrorText(error), mediaErrorText(refused));
    EXPECT_EQ(device->callsOf("renameFileAtDevicePath"),
              (QStringList{"renameFileAtDevicePath(" + onPhone("mobile/music/song.mp3") + ", song_tmp_tmp.mp3)",
                           "renameFileAtDevicePath(" + onPhone("mobile/music/song_tmp_tmp.mp3") + ", song.mp3)"}));
    EXPECT_EQ(phoneEntries("mobile/music"), (QStringList{"song.mp3", "song_tmp.mp3"}));
    EXPECT_EQ(readPhone("mobile/music/song.mp3"), "old");
}

TEST_F(conduoPCDeviceMediaTransfer, aSongTravelsUnderAHiddenNameAndTakesItsOwnOnlyWhenComplete)
{
    writeHost("song.mp3", "new bytes");
    const QString partial = onPhone("mobile/music/.song.mp3.part");
    bool targetSeenDuringSend = true;
    device->script({{.operation = "sendFile", .effect = [&](const QStringList&) {
                         targetSeenDuringSend = phoneEntries("mobile/music").contains("song.mp3");
                     }}});
    OBLError error;
    ASSERT_TRUE(device->sendMedia(media(1, hostFile("song.mp3"), onPhone("mobile/music")), internalStorageKey,
                                  nullptr, &error));
    EXPECT_EQ(device->callsOf("sendFile"), QStringList{"sendFile(" + hostFile("song.mp3") + ", " + partial + ")"});
    EXPECT_FALSE(targetSeenDuringSend);

    // The last step failing leaves the old file in place and no partial copy.
    writeHost("song.mp3", "newer bytes");
    const OBLError refused(CFileManager::errorDomain, 13);
    device->script({{.operation = "renameFileAtDevicePath", .arguments = {partial, "*"}, .error = refused}});
    EXPECT_FALSE(device->sendMedia(media(1, hostFile("song.mp3"), onPhone("mobile/music")), internalStorageKey,
                                   nullptr, &error));
    EXPECT_EQ(mediaErrorText(error), mediaErrorText(refused));
    EXPECT_EQ(phoneEntries("mobile/music"), QStringList{"song.mp3"});
    EXPECT_EQ(readPhone("mobile/music/song.mp3"), "new bytes");
}

TEST_F(conduoPCDeviceMediaTransfer, sendRefusesWhatItCannotDo)
{
    writeHost("song.mp3", "x");
    // "<mount>/<folder>/song.mp3": the folder's length decides the total.
    const auto withLength = [](qsizetype total) {
        const qsizetype folderLength = total - mediaMount.size() - 2 - qsizetype(strlen("song.mp3"));
        QString folder;
        while (folder.size() < folderLength)
            folder += folderLength - folder.size() > 100 ? QString(99, u'f') + u'/' : QString(1, u'g');
        return mediaMount + u'/' + folder;
    };
    const struct
    {
        const char* what;
        int type;
        QString host;
        QString folder;
        QString storage;
        bool result;
        QString error;
    } cases[] = {
        {"255 characters", 1, hostFile("song.mp3"), withLength(255), internalStorageKey, true, "-"},
        {"256 characters", 1, hostFile("song.mp3"), withLength(256), internalStorageKey, false, "-"},
        {"missing host file", 2, hostFile("gone.jpg"), onPhone("x"), internalStorageKey, false, "NSCocoaErrorDomain 260"},
        {"document", 5, hostFile("song.mp3"), onPhone("x"), internalStorageKey, false, "-"},
        {"unknown storage", 1, hostFile("song.mp3"), onPhone("x"), externalStorageKey, false, "DCDomain 15"},
    };
    for (const auto& c : cases) {
        auto item = media(c.type, c.host, c.folder);
        OBLError error(DCDomain, 99);
        EXPECT_EQ(device->sendMedia(item, c.storage, nullptr, &error), c.result) << c.what;
        EXPECT_EQ(mediaErrorText(error), c.error) << c.what;
    }
    EXPECT_EQ(device->callsOf("sendFile").size(), 1);
    EXPECT_EQ(withLength(255).size() + 9, 255);
}

TEST_F(conduoPCDeviceMediaTransfer, removingASongTellsWhichPlaylistsLostIt)
{
    writePhone("mobile/music/a.mp3", "a");
    writePhone("mobile/music/b.mp3", "b");
    auto mix = std::make_shared<DevicePlaylist>();
    mix->setIsNew(true);
    mix->setPlaylistName("Mix");
    mix->setHostPlaylistID("7");
    QList<PCDeviceMusicPtr> songs;
    for (const QString& name : QStringList{"a.mp3", "b.mp3"}) {
        auto song = std::make_shared<PCDeviceMusic>();
        song->setDeviceMediaPath(onPhone("mobile/music/" + name));
        songs << song;
    }
    mix->setMusics(songs);
    ASSERT_TRUE(device->addDevicePlaylist(mix, nullptr));
    ASSERT_TRUE(device->devicePlaylists(true));

    struct Told : MapStatusUpdatedDelegate
    {
        QStringList names;
        bool answers(Method) const override { return true; }
        bool deviceMapPlaylistsUpdated(const QList<DevicePlaylistPtr>& playlists) override
        {
            for (const auto& playlist : playlists)
                names << playlist->playlistName();
            return true;
        }
    } told;
    OBLError error;
    EXPECT_TRUE(device->removeMedia(media(1, "", onPhone("mobile/music/A.mp3")), internalStorageKey, &told, &error));
    EXPECT_TRUE(told.names.isEmpty()) << "a file the phone does not have is removed already";
    EXPECT_TRUE(device->removeMedia(media(1, "", onPhone("mobile/music/a.mp3")), internalStorageKey, &told, &error));
    EXPECT_EQ(told.names, QStringList{"Mix"});
    EXPECT_EQ(phoneEntries("mobile/music"), QStringList{"b.mp3"});

    EXPECT_FALSE(device->removeMedia(media(3, "", onPhone("mobile/music/b.mp3")), internalStorageKey, &told, &error));
    EXPECT_FALSE(device->removeMedia(media(1, "", onPhone("mobile/music/b.mp3")), "nowhere", &told, &error));
    EXPECT_EQ(mediaErrorText(error), "DCDomain 15");
    EXPECT_FALSE(device->removeMedia(media(1, "", mediaMount + u'/' + QString(240, u'x')), internalStorageKey, &told,
                                     &error));
    EXPECT_EQ(mediaErrorText(error), "-");
    device->script({{.operation = "removeFileAtDevicePath", .error = OBLError(CFileManager::errorDomain, 513)}});
    EXPECT_FALSE(device->removeMedia(media(1, "", onPhone("mobile/music/b.mp3")), internalStorageKey, &told, &error));
    EXPECT_EQ(mediaErrorText(error), "NSCocoaErrorDomain 513");
}

TEST_F(conduoPCDeviceMediaTransfer, albumsAreGalleryFoldersDeletedFileByFile)
{
    EXPECT_TRUE(device->createAlbum("Trip", internalStorageKey));
    EXPECT_TRUE(device->createAlbum("Trip", internalStorageKey));
    writePhone("mobile/gallery/File", "not a folder");
    EXPECT_FALSE(device->createAlbum("File", internalStorageKey));
    EXPECT_FALSE(device->createAlbum("Trip", externalStorageKey));
    EXPECT_FALSE(device->createAlbum(QString(240, u'a'), internalStorageKey));

    writePhone("mobile/gallery/Trip/a.jpg", "a");
    writePhone("mobile/gallery/Trip/notes.txt", "n");
    writePhone("mobile/gallery/Trip/day2/b.mp4", "b");
    writePhone("mobile/gallery/Trip/c.png", "c");
    const PCDeviceStorageInfoPtr storage = device->storageForKey(internalStorageKey);
    QStringList items = device->findItemsInAlbumToDelete("Trip", storage);
    items.sort();
    EXPECT_EQ(items, (QStringList{onPhone("mobile/gallery/Trip/a.jpg"), onPhone("mobile/gallery/Trip/c.png"),
                                  onPhone("mobile/gallery/Trip/day2/b.mp4")}));

    // A cancel at the second file keeps the album.
    AlbumDeletingRecorder cancelled;
    cancelled.replies = {true, false};
    EXPECT_FALSE(device->deleteAlbum("Trip", storage, items, 9, 4, &cancelled, {}));
    EXPECT_EQ(cancelled.events, (QStringList{"start Trip", "deleting 4/9 a.jpg", "deleted 4 a.jpg -",
                                             "deleting 5/9 c.png", "finished Trip DCDomain 1"}));
    EXPECT_TRUE(QFileInfo(phoneFile("mobile/gallery/Trip/c.png")).exists());

    // A failed file is reported and the rest goes on; the album keeps what
    // it still holds, and the answer follows the finish.
    device->script({{.operation = "removeFileAtDevicePath", .once = true, .error = OBLError(CFileManager::errorDomain, 513)}});
    AlbumDeletingRecorder failing;
    EXPECT_TRUE(device->deleteAlbum("Trip", storage, items, 3, 1, &failing, {}));
    EXPECT_EQ(failing.events,
              (QStringList{"start Trip", "deleted 1 a.jpg -", "deleting 2/3 c.png", "deleted 2 c.png NSCocoaErrorDomain 513",
                           "deleting 3/3 b.mp4", "deleted 3 b.mp4 -", "finished Trip -"}));
    EXPECT_EQ(phoneEntries("mobile/gallery/Trip"), (QStringList{"c.png", "day2", "notes.txt"}));

    AlbumDeletingRecorder whole;
    EXPECT_TRUE(device->deleteAlbum("Trip", internalStorageKey, &whole, {}));
    EXPECT_EQ(whole.events, (QStringList{"start Trip", "deleting 1/1 c.png", "deleted 1 c.png -", "finished Trip -"}));
    EXPECT_EQ(phoneEntries("mobile/gallery/Trip"), (QStringList{"day2", "notes.txt"}));
    QFile::remove(phoneFile("mobile/gallery/Trip/notes.txt"));
    QDir(phoneFile("mobile/gallery/Trip/day2")).removeRecursively();
    AlbumDeletingRecorder empty;
    EXPECT_TRUE(device->deleteAlbum("Trip", internalStorageKey, &empty, {}));
    EXPECT_EQ(empty.events, (QStringList{"start Trip", "finished Trip -"}));
    EXPECT_FALSE(QFileInfo::exists(phoneFile("mobile/gallery/Trip")));
    EXPECT_FALSE(device->deleteAlbum("Trip", externalStorageKey, &whole, {}));
}
