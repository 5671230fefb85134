// Synchronising host media onto the folder device: the planning table of
// syncTest2, syncMedia2 parking and restoring a replaced file and summing
// the size change, and syncMedia over an item whose host file is missing.
#include "CFileManager.h"
#include "PCDeviceMediaFixture.h"

namespace {

class conduoPCDeviceMediaSync : public PCDeviceMediaFixture
{
protected:
    // A host song and its phone copy whose recorded dates lie apart by offset.
    PCDeviceMediaPtr syncedSong(const QString& name, qint64 offsetMs, bool isInDB = true)
    {
        auto song = media(1, hostFile(name), onPhone("mobile/music/" + name), isInDB);
        song->setDeviceMediaModifiedDate(song->hostMediaModifiedDate().addMSecs(-offsetMs));
        return song;
    }
};

} // namespace

TEST_F(conduoPCDeviceMediaSync, thePlanOfAnItemFollowsLibraryPhoneAndDates)
{
    writeHost("song.mp3", "new bytes!");
    writePhone("mobile/music/song.mp3", "old");
    writeHost("fresh.mp3", "12345");
    const QString longFolder = "@" + QString(240, u'r');
    const struct
    {
        const char* what;
        PCDeviceMediaPtr item;
        int op;
        qint64 sizeDelta;
        quint64 bufferSize;
        QString pathAfter;
    } cases[] = {
        {"gone from the library, on the phone", syncedSong("song.mp3", 0, false), 1, -10, 0, onPhone("mobile/music/song.mp3")},
        {"gone from the library and the phone", media(1, hostFile("fresh.mp3"), onPhone("mobile/music/fresh.mp3"), false), 0, 0, 0,
         onPhone("mobile/music/fresh.mp3")},
        {"not on the phone", media(1, hostFile("fresh.mp3"), onPhone("mobile/music/fresh.mp3")), 5, 5, 0,
         onPhone("mobile/music/fresh.mp3")},
        {"a new item meets a file of its name", media(1, hostFile("song.mp3"), "@"), 5, 10, 0,
         onPhone("mobile/music/song_1.mp3")},
        {"dates 1.0 s apart", syncedSong("song.mp3", 1000), 0, 0, 0, onPhone("mobile/music/song.mp3")},
        {"dates 1.5 s apart", syncedSong("song.mp3", 1500), 3, 7, 10, onPhone("mobile/music/song.mp3")},
        {"a folder of 256 characters or more", media(1, hostFile("song.mp3"), longFolder), 0, 0, 0, longFolder},
        {"no device path", media(1, hostFile("song.mp3"), ""), 0, 0, 0, ""},
    };
    for (const auto& c : cases) {
        const PCMediaSyncOperationPtr plan = device->syncTest2(c.item, internalStorageKey);
        ASSERT_TRUE(plan) << c.what;
        EXPECT_EQ(plan->op(), c.op) << c.what;
        EXPECT_EQ(plan->sizeDelta(), c.sizeDelta) << c.what;
        EXPECT_EQ(plan->bufferSize(), c.bufferSize) << c.what;
        EXPECT_EQ(c.item->deviceMediaPath(), c.pathAfter) << c.what;
    }
    EXPECT_FALSE(device->syncTest2(syncedSong("song.mp3", 0), externalStorageKey));

    device->script({{.operation = "fileExistsAtDevicePath", .once = true, .error = OBLError(DCDomain, 26)}});
    const PCMediaSyncOperationPtr failed = device->syncTest2(syncedSong("song.mp3", 0), internalStorageKey);
    EXPECT_EQ(failed->op(), -1);
    EXPECT_EQ(mediaErrorText(failed->error()), "DCDomain 26");
}

TEST_F(conduoPCDeviceMediaSync, theSecondGenerationParksAReplacedFileAndCountsTheChange)
{
    writeHost("song.mp3", "new bytes!");
    writeHost("fresh.mp3", "12345");
    writePhone("mobile/music/song.mp3", "old");
    QStringList duringSend;
    device->script({{.operation = "sendFile", .arguments = {"*", onPhone("mobile/music/song.mp3")}, .once = true,
                     .effect = [&](const QStringList&) { duringSend = phoneEntries("mobile/music"); }}});
    MediaSyncRecorder recorder;
    const QList<PCDeviceMediaPtr> items{syncedSong("song.mp3", 5000), media(1, hostFile("fresh.mp3"), "@Pop")};
    EXPECT_TRUE(device->syncMedia2(items, internalStorageKey, &recorder, {}));
    EXPECT_EQ(duringSend, (QStringList{"song_1.mp3"}));
    EXPECT_EQ(phoneEntries("mobile/music"), (QStringList{"Pop", "song.mp3"}));
    EXPECT_EQ(readPhone("mobile/music/song.mp3"), "new bytes!");
    EXPECT_EQ(readPhone("mobile/music/Pop/fresh.mp3"), "12345");
    EXPECT_EQ(recorder.events, (QStringList{"start", "syncing2 song.mp3", "synced2 op 3 -", "syncing2 fresh.mp3",
                                            "synced2 op 5 -", "finished -"}));
    EXPECT_EQ(recorder.sizeDelta, 7 + 5);

    // A failed send brings the old file back and ends the run.
    writePhone("mobile/music/song.mp3", "old");
    device->script({{.operation = "sendFile", .once = true, .error = OBLError(CFileManager::errorDomain, 640)}});
    MediaSyncRecorder failing;
    EXPECT_FALSE(device->syncMedia2({syncedSong("song.mp3", 5000), media(1, hostFile("fresh.mp3"), "@Later")},
                                    internalStorageKey, &failing, {}));
    EXPECT_EQ(phoneEntries("mobile/music"), (QStringList{"Pop", "song.mp3"}));
    EXPECT_EQ(readPhone("mobile/music/song.mp3"), "old");
    EXPECT_EQ(failing.events, (QStringList{"start", "syncing2 song.mp3", "synced2 op 3 NSCocoaErrorDomain 640",
                                           "finished NSCocoaErrorDomain 640"}));
    EXPECT_EQ(failing.sizeDelta, 0);

    // A cancel ends the run without failing it; a plan the delegate gives is carried out.
    MediaSyncRecorder cancelling;
    cancelling.replies = {false};
    EXPECT_TRUE(device->syncMedia2(items, internalStorageKey, &cancelling, {}));
    EXPECT_EQ(cancelling.events, (QStringList{"start", "syncing2 song.mp3", "synced2 op -9 DCDomain 1", "finished DCDomain 1"}));
    MediaSyncRecorder removing;
    removing.plan = std::make_shared<PCMediaSyncOperation>();
    removing.plan->setOp(kPCMediaSyncOpRemoveOnDevice);
    removing.plan->setSizeDelta(-3);
    EXPECT_TRUE(device->syncMedia2({syncedSong("song.mp3", 0)}, internalStorageKey, &removing, {}));
    EXPECT_EQ(phoneEntries("mobile/music"), QStringList{"Pop"});
    EXPECT_EQ(removing.sizeDelta, -3);
    EXPECT_FALSE(device->syncMedia2(items, "nowhere", &removing, {}));
}

TEST_F(conduoPCDeviceMediaSync, theFirstGenerationSkipsAnItemWithoutItsHostFile)
{
    writeHost("a.mp3", "aa");
    writeHost("c.mp3", "cccc");
    const QList<PCDeviceMediaPtr> items{media(1, hostFile("a.mp3"), "@Rock"), media(1, hostFile("b.mp3"), "@Rock"),
                                        media(1, hostFile("c.mp3"), "@Rock")};
    MediaSyncRecorder recorder;
    EXPECT_TRUE(device->syncMedia(items, internalStorageKey, &recorder, {}));
    EXPECT_EQ(recorder.events, (QStringList{"start", "syncing 1/3", "synced 1 -", "syncing 2/3", "synced 2 -",
                                            "syncing 3/3", "synced 3 -", "finished -"}));
    EXPECT_EQ(phoneEntries("mobile/music/Rock"), (QStringList{"a.mp3", "c.mp3"}));
    EXPECT_EQ(items[0]->deviceMediaPath(), onPhone("mobile/music/Rock/a.mp3"));
    EXPECT_EQ(recorder.sizeDelta, 6);

    // Again: the copies are current; a newer host file replaces its copy via "_tmp".
    writeHost("a.mp3", "aaaaa");
    setTime(hostFile("a.mp3"), QDateTime::currentDateTime().addSecs(60));
    items[0]->setHostMediaModifiedDate(QFileInfo(hostFile("a.mp3")).lastModified());
    items[0]->setSize(5);
    QStringList duringSend;
    device->script({{.operation = "sendFile", .once = true,
                     .effect = [&](const QStringList&) { duringSend = phoneEntries("mobile/music/Rock"); }}});
    MediaSyncRecorder again;
    EXPECT_TRUE(device->syncMedia({items[0], items[2]}, device->storageForKey(internalStorageKey), 9, 4, &again, {}));
    EXPECT_EQ(duringSend, (QStringList{"a_tmp.mp3", "c.mp3"}));
    EXPECT_EQ(phoneEntries("mobile/music/Rock"), (QStringList{"a.mp3", "c.mp3"}));
    EXPECT_EQ(readPhone("mobile/music/Rock/a.mp3"), "aaaaa");
    EXPECT_EQ(again.events, (QStringList{"start", "syncing 4/9", "synced 4 -", "syncing 5/9", "synced 5 -", "finished -"}));
    EXPECT_EQ(again.sizeDelta, 3);

    // A file where the album folder should be ends the run.
    writePhone("mobile/music/Blocked", "file");
    MediaSyncRecorder blocked;
    EXPECT_FALSE(device->syncMedia({media(1, hostFile("a.mp3"), "@Blocked")}, internalStorageKey, &blocked, {}));
    EXPECT_EQ(blocked.events.last(), "finished DCDomain 16");
}
