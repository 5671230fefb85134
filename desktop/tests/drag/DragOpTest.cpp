// The drag task on the folder phone, its real sync database and a real
// library: every kind from its device task runner entry point to the files,
// rows and messages it leaves behind.
#include "DragTestSupport.h"

#include "PCMediaDatabase.h"
#include "PCMusicPlaylistIDs.h"
#include "PCPhotoAlbumIDs.h"
#include "QVBaseProcBarViewController.h"

#include <QDirIterator>

namespace dragtest {
namespace {

const QString kAlbumID = QStringLiteral("ALBUM-1");

// Phone photos into a library album.
class DragFromPhoneTest : public DragTest
{
protected:
    void SetUp() override
    {
        DragTest::SetUp();
        albumDir = photoFolder + QStringLiteral("/Album1");
        phonePaths = {phoneJpeg(QStringLiteral("mobile/gallery/x.jpg"), Qt::green),
                      phoneJpeg(QStringLiteral("mobile/gallery/y.jpg"), Qt::blue),
                      phoneJpeg(QStringLiteral("mobile/gallery/z.jpg"), Qt::yellow)};
        // x.jpg is there already: one clash.
        writeJpeg(albumDir + QStringLiteral("/x.jpg"), Qt::black);
    }
    void drop()
    {
        ASSERT_TRUE(runner->dragMediaFromDevice(phone, true, kAlbumID, albumDir, phonePaths, QStringLiteral("Album1")));
        ASSERT_TRUE(drain());
    }
    QStringList albumMembers() const
    {
        QStringList names;
        for (const PCPhotoAlbumIDs& row : PCMediaDatabase::sharedPCMediaDatabase()->fetchPhotoAlbumIDsWithAlbumID(kAlbumID))
            names.append(QFileInfo(record(row.photoID()) ? record(row.photoID())->mediaPath().value() : QString()).fileName());
        names.sort();
        return names;
    }

    QString albumDir;
    QStringList phonePaths;
};

TEST_F(DragFromPhoneTest, keepBothCopiesRecordsAndFilesUnderTheAlbumFoldersCategory)
{
    struct Case
    {
        bool folderIsCategory;
    };
    for (const Case& c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.folderIsCategory);
        TearDown();
        SetUp();
        QString categoryID = DragOp::galleryImportCategoryID;
        if (c.folderIsCategory) {
            categoryID = PCMediaDatabase::sharedPCMediaDatabase()->addMediaCategory(
                QStringLiteral("Album1"), albumDir, 2, PCMediaDatabase::defaultRootID, PCMediaDatabase::defaultRootID, 0);
            ASSERT_FALSE(categoryID.isEmpty());
        }
        // y.jpg was in the library once and was removed keeping its file.
        const QString earlier = albumDir + QStringLiteral("/y.jpg");
        const PCMediaFilePtr removed = addRecord(QStringLiteral("photo-y"), kPhoto, writeJpeg(earlier, Qt::white));
        QFile::remove(earlier);
        PCCoreDataMgr::sharedPCCoreDataMgr()->softDeleteMediaFile(removed);
        ASSERT_TRUE(PCCoreDataMgr::isMediaFileSoftDeleted(recordAt(earlier)));

        const QString question = withName("Copy_File_Conflict_Tip", QStringLiteral("x.jpg"));
        presenter->answer(question, 256);
        presenter->answer(result("Copy_Files_Result", 3, QStringLiteral("Album1")), 1);
        drop();

        EXPECT_EQ(shownKeys(), QStringList({question, result("Copy_Files_Result", 3, QStringLiteral("Album1"))}));
        EXPECT_EQ(bytes(albumDir + QStringLiteral("/x_1.jpg")), bytes(phoneFolder + QStringLiteral("/mobile/gallery/x.jpg")));
        EXPECT_NE(bytes(albumDir + QStringLiteral("/x.jpg")), bytes(phoneFolder + QStringLiteral("/mobile/gallery/x.jpg")));
        for (const char* name : {"x_1.jpg", "z.jpg"}) {
            const PCMediaFilePtr added = recordAt(albumDir + u'/' + QString::fromLatin1(name));
            ASSERT_TRUE(added) << name;
            EXPECT_EQ(added->mediaParentID().value_or(QString()), categoryID) << name;
            EXPECT_EQ(added->mediaRootID().value_or(QString()), categoryID) << name;
        }
        // The removed record is found again and shows again, under its own ID.
        const PCMediaFilePtr again = recordAt(earlier);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->mediaID().value_or(QString()), QStringLiteral("photo-y"));
        EXPECT_FALSE(PCCoreDataMgr::isMediaFileSoftDeleted(again));
        EXPECT_EQ(albumMembers(), QStringList({QStringLiteral("x_1.jpg"), QStringLiteral("y.jpg"), QStringLiteral("z.jpg")}));
        QStringList recorded;
        for (const auto& [host, device] : localDeviceRows()) {
            if (host.startsWith(albumDir))
                recorded.append(QFileInfo(host).fileName() + u'=' + device);
        }
        EXPECT_EQ(recorded, QStringList({QStringLiteral("x_1.jpg=/sdcard/mobile/gallery/x.jpg"),
                                         QStringLiteral("y.jpg=/sdcard/mobile/gallery/y.jpg"),
                                         QStringLiteral("z.jpg=/sdcard/mobile/gallery/z.jpg")}));
    }
}

TEST_F(DragFromPhoneTest, theClashAnswerDecidesWhatHappensToTheFileThere)
{
    struct Case
    {
        int answer;
        bool copies;      // anything copied, result shown
        bool overwritten; // x.jpg now holds the phone's bytes
        bool keptBoth;    // x_1.jpg holds them
    };
    const Case cases[] = {{2, false, false, false}, {512, true, true, false}, {256, true, false, true},
                          {16, true, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        TearDown();
        SetUp();
        const QString question = withName("Copy_File_Conflict_Tip", QStringLiteral("x.jpg"));
        presenter->answer(question, c.answer);
        presenter->answer(result("Copy_Files_Result", 3, QStringLiteral("Album1")), 1);
        drop();
        const QByteArray phoneBytes = bytes(phoneFolder + QStringLiteral("/mobile/gallery/x.jpg"));
        EXPECT_EQ(bytes(albumDir + QStringLiteral("/x.jpg")) == phoneBytes, c.overwritten);
        EXPECT_EQ(QFileInfo::exists(albumDir + QStringLiteral("/x_1.jpg")), c.keptBoth);
        EXPECT_EQ(QFileInfo::exists(albumDir + QStringLiteral("/z.jpg")), c.copies);
        EXPECT_EQ(presenter->requests().size(), c.copies ? 2u : 1u);
        if (!c.copies)
            EXPECT_TRUE(albumMembers().isEmpty());
    }
}

TEST_F(DragFromPhoneTest, twoClashesAskInThePluralWithoutAName)
{
    writeJpeg(albumDir + QStringLiteral("/z.jpg"), Qt::black);
    presenter->answer(text("Copy_Files_Conflict_Tip"), 2);
    drop();
    EXPECT_EQ(shownKeys(), QStringList({text("Copy_Files_Conflict_Tip")}));
}

// Kind 0: library songs onto a phone playlist.
TEST_F(DragTest, librarySongsKeepTheirRecordedPhonePathOrMirrorTheirFolder)
{
    // Song a has a localDevice row for the copy already on the phone (a
    // clash); song b goes below the music folder, under its whole folder.
    ASSERT_TRUE(database->insertIntoLocalDevice(QStringLiteral("song-a"), songA->mediaPath().value(), 0,
                                                kMount + QStringLiteral("/mobile/music/a.mp3"), 0, QString()));
    // A phone playlist names song a in other case, with the phone's audio ID.
    DevicePlaylistPtr held = phonePlaylist(QStringLiteral("Road"), {kMount + QStringLiteral("/mobile/music/A.MP3")});
    held->musics().first()->setMusicID(7);
    device->setPlaylists({held});

    auto record = [](const PCMediaFilePtr& file) {
        auto media = std::make_shared<PCDeviceMedia>();
        media->setMediaID(file->mediaID().value());
        media->setType(1);
        media->setHostMediaPath(file->mediaPath().value());
        return media;
    };
    const QString question = withName("Copy_File_Conflict_Tip", QStringLiteral("a.mp3"));
    presenter->answer(question, 512);
    // An empty playlist name names the result after the phone.
    presenter->answer(result("Copy_Files_Result", 2, QStringLiteral("Pool phone")), 1);
    ASSERT_TRUE(runner->dragMusicToDevicePlaylist(phone, {record(songA), record(songB)}, QString()));
    ASSERT_TRUE(drain());

    EXPECT_EQ(shownKeys(), QStringList({question, result("Copy_Files_Result", 2, QStringLiteral("Pool phone"))}));
    const QString mirrored = phoneFolder + QStringLiteral("/mobile/music") + musicFolder + QStringLiteral("/Don't Stop.mp3");
    EXPECT_EQ(bytes(mirrored), bytes(songB->mediaPath().value()));
    // Song a was not sent again, and its playlist entry is looked up anew.
    EXPECT_FALSE(QFileInfo::exists(phoneFolder + QStringLiteral("/mobile/music") + musicFolder + QStringLiteral("/a.mp3")));
    EXPECT_EQ(held->musics().first()->musicID(), 0);
    EXPECT_EQ(device->callsOf(QStringLiteral("writeDevicePlaylistWithOutU3N")).size(), 1);
}

// Kind 1 from the file manager without an album name.
TEST_F(DragTest, fileManagerPicturesWithoutAnAlbumKeepTheirWholePathBelowTheGallery)
{
    const QString picture = writeJpeg(homePath() + QStringLiteral("/Desktop/Trip/beach.jpg"));
    presenter->answer(result("Copy_File_Result", 1, QStringLiteral("Pool phone")), 1);
    PCMediaOperation::sharedPCMediaOperation()->dragSystemGalleryToDevice(QStringList{picture}, QString(), QString());
    ASSERT_TRUE(drain());
    EXPECT_EQ(bytes(phoneFolder + QStringLiteral("/mobile/gallery") + picture), bytes(picture));
    EXPECT_EQ(shownKeys(), QStringList({result("Copy_File_Result", 1, QStringLiteral("Pool phone"))}));
}

// Kind 4: phone songs onto a library playlist.
TEST_F(DragTest, phoneSongsLandBelowThePhonesFolderAndJoinThePlaylistOnce)
{
    const PCDeviceAudioPtr song = phoneSong(QStringLiteral("mobile/music/Rock/tiny.mp3"));
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::MusicLocation)
                           + QStringLiteral("/Zelto_DEVICE_MEDIA/") + kPhoneUUID + QStringLiteral("/MUSIC");
    const QString landed = folder + QStringLiteral("/sdcard/mobile/music/Rock/tiny.mp3");
    const QString copied = result("Copy_File_Result", 1, QStringLiteral("Mum's"));
    presenter->answer(copied, 1);
    auto members = [this] {
        QStringList paths;
        for (const PCMusicPlaylistIDs& row :
             PCMediaDatabase::sharedPCMediaDatabase()->fetchMusicPlaylistIDsWithPlaylistID(playlistID)) {
            const PCMediaFilePtr file = record(row.musicID());
            paths.append(file ? QFileInfo(file->mediaPath().value()).fileName() : row.musicID());
        }
        paths.sort();
        return paths;
    };
    const QStringList before = members();

    // Dropped again with Replace it stays one entry; with Keep both the
    // second copy joins beside it.
    const QString question = withName("Copy_File_Conflict_Tip", QStringLiteral("tiny.mp3"));
    struct Step
    {
        int answer;
        QStringList added;
    };
    const Step steps[] = {{0, {QStringLiteral("tiny.mp3")}},
                          {512, {QStringLiteral("tiny.mp3")}},
                          {256, {QStringLiteral("tiny.mp3"), QStringLiteral("tiny_1.mp3")}}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.answer);
        if (step.answer)
            presenter->answer(question, step.answer);
        ASSERT_TRUE(runner->dragMediaToPlaylist(phone, playlistID, {song}, QStringLiteral("Mum's")));
        ASSERT_TRUE(drain());
        EXPECT_EQ(bytes(landed), bytes(phoneFolder + QStringLiteral("/mobile/music/Rock/tiny.mp3")));
        QStringList expected = before + step.added;
        expected.sort();
        EXPECT_EQ(members(), expected);
    }
    const PCMediaFilePtr added = recordAt(landed);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->mediaParentID().value_or(QString()), DragOp::musicImportCategoryID);
}

TEST_F(DragTest, aPhoneSongPathThatLeavesThePhonesFolderIsRefused)
{
    phoneSong(QStringLiteral("evil.mp3"));
    auto escaping = std::make_shared<PCDeviceAudio>();
    escaping->setDevicePath(QStringLiteral("/sdcard/../../../../evil.mp3"));
    presenter->answer(result("Copy_File_Result", 0, QStringLiteral("Mum's")), 1);
    ASSERT_TRUE(runner->dragMediaToPlaylist(phone, playlistID, {escaping}, QStringLiteral("Mum's")));
    ASSERT_TRUE(drain());
    QStringList written;
    QDirIterator files(homePath(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (path.endsWith(QLatin1String("evil.mp3")) && !path.startsWith(phoneFolder))
            written.append(path);
    }
    EXPECT_TRUE(written.isEmpty()) << written.join(u' ').toStdString();
}

// Kinds 5 and 101: a move between phone albums.
TEST_F(DragTest, picturesMoveBetweenPhoneAlbumsThroughAStagingFolderThatEndsEmpty)
{
    for (const bool newAlbum : {false, true}) {
        SCOPED_TRACE(newAlbum);
        TearDown();
        SetUp();
        const QStringList paths = {phoneJpeg(QStringLiteral("mobile/gallery/A/p.jpg")),
                                   phoneJpeg(QStringLiteral("mobile/gallery/A/q.jpg")),
                                   phoneJpeg(QStringLiteral("mobile/gallery/B/r.jpg"))};
        const QString target = kMount + QStringLiteral("/mobile/gallery/B");
        const QString moved = result("MOVEALBUM_RESULTS", 3, QStringLiteral("B"));
        presenter->answer(moved, 1);
        if (newAlbum)
            ASSERT_TRUE(runner->newAlbumFromDutToDut(phone, target, paths, QStringLiteral("B")));
        else
            ASSERT_TRUE(runner->dragAlbumFromDutToDut(phone, target, paths, QStringLiteral("B")));
        ASSERT_TRUE(drain());
        // r.jpg was in the album already: not asked about, not copied, counted.
        EXPECT_EQ(shownKeys(), QStringList({moved}));
        const QString gallery = phoneFolder + QStringLiteral("/mobile/gallery");
        EXPECT_EQ(QDir(gallery + QStringLiteral("/A")).entryList(QDir::Files), QStringList());
        EXPECT_EQ(QDir(gallery + QStringLiteral("/B")).entryList(QDir::Files),
                  QStringList({QStringLiteral("p.jpg"), QStringLiteral("q.jpg"), QStringLiteral("r.jpg")}));
        EXPECT_EQ(QDir(DragOp::_getZeltoTmpMediaPath()).entryList(QDir::Files), QStringList());
    }
}

TEST_F(DragTest, aMoveOntoNamesThatExistAsksWithTheMoveTexts)
{
    const QStringList paths = {phoneJpeg(QStringLiteral("mobile/gallery/A/p.jpg"))};
    phoneJpeg(QStringLiteral("mobile/gallery/B/p.jpg"), Qt::blue);
    const QString question = withName("Files_Conflict_Tip", QStringLiteral("p.jpg"));
    presenter->answer(question, 256);
    presenter->answer(result("MOVEALBUM_RESULT", 1, QStringLiteral("B")), 1);
    ASSERT_TRUE(runner->dragAlbumFromDutToDut(phone, kMount + QStringLiteral("/mobile/gallery/B"), paths,
                                              QStringLiteral("B")));
    ASSERT_TRUE(drain());
    EXPECT_EQ(shownKeys().value(0), question);
    EXPECT_TRUE(QFileInfo::exists(phoneFolder + QStringLiteral("/mobile/gallery/B/p_1.jpg")));
}

// Kinds 6 and 51: songs between phone playlists.
TEST_F(DragTest, songsAlreadyInTheTargetPlaylistAreCountedAndNotAddedAgain)
{
    const PCDeviceAudioPtr a = phoneSong(QStringLiteral("mobile/music/a1.mp3"));
    const PCDeviceAudioPtr b = phoneSong(QStringLiteral("mobile/music/b1.mp3"));
    const PCDeviceAudioPtr c = phoneSong(QStringLiteral("mobile/music/c1.mp3"));
    struct Case
    {
        QList<PCDeviceAudioPtr> dropped;
        QString message;
        int songsAfter;
    };
    auto added = text("SONG_HAS_BEEN_ADDED")
                     .replace(QLatin1String("[NUMBER]"), QStringLiteral("1"))
                     .replace(QLatin1String("[PLAYLISTNAME]"), QStringLiteral("Dest"))
                     .replace(QLatin1String("[NUMBER2]"), QStringLiteral("2"));
    const Case cases[] = {{{a}, withName("THIS_SONG_IS_ALREADY", QStringLiteral("Dest")), 2},
                          {{a, b}, withName("THIS_SONGS_IS_ALREADY", QStringLiteral("Dest")), 2},
                          {{a, b, c}, added, 3}};
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.message.toStdString());
        const DevicePlaylistPtr dest =
            phonePlaylist(QStringLiteral("Dest"), {a->devicePath(), b->devicePath().toUpper()});
        device->setPlaylists({dest});
        device->clearCalls();
        presenter = OBLScriptedPresenter::install();
        presenter->answer(cs.message, 1);
        ASSERT_TRUE(runner->dragPlaylistFromDutToDut(phone, QStringLiteral("Dest"), QString(), false, cs.dropped));
        ASSERT_TRUE(drain());
        EXPECT_EQ(shownKeys(), QStringList({cs.message}));
        EXPECT_EQ(dest->musics().size(), cs.songsAfter);
        EXPECT_EQ(device->callsOf(QStringLiteral("writeDevicePlaylist")).isEmpty(), cs.songsAfter == 2);
    }
}

TEST_F(DragTest, aNewPhonePlaylistFromNoSongsIsCreatedEmpty)
{
    device->setPlaylists({});
    ASSERT_TRUE(runner->newPlaylistFromDutToDut(phone, QStringLiteral("Fresh"), QString(), false, {}));
    ASSERT_TRUE(drain());
    EXPECT_EQ(device->callsOf(QStringLiteral("addDevicePlaylistWithM3U")).size(), 1);
    EXPECT_TRUE(shownKeys().isEmpty());
}

// The bar and the device check.
TEST_F(DragTest, progressOfNothingShowsOnePercent)
{
    const auto op = DragOp::initWithParam(DragOp::KindAlbumDutToDut, {});
    const auto bar = std::make_shared<QVBaseProcBarViewController>(QVBaseProcBarViewController::CommonBar, 1,
                                                                   QStringLiteral("drag"));
    op->setProcBarVC(bar);
    struct Case
    {
        double percent;
        double fraction;
        const char* shown;
    };
    for (const Case& c : {Case{0, 0.01, " 1%"}, Case{0.4, 0.01, " 1%"}, Case{37.6, 0.376, " 38%"}}) {
        op->setProcess(c.percent);
        EXPECT_DOUBLE_EQ(bar->fraction(), c.fraction) << c.percent;
        EXPECT_EQ(bar->title(), text("Moving_Infomation") + QLatin1String(c.shown)) << c.percent;
    }
}

TEST_F(DragTest, aDragRunsOnItsDropsPhoneOrNotAtAll)
{
    // A second phone, listed after the first: the first stays current.
    const QString otherFolder = homePath() + QStringLiteral("/phone2");
    auto otherDevice = std::make_shared<PoolPhone>();
    otherDevice->setIdentity(QStringLiteral("POOL-PHONE-2"), QStringLiteral("Z2"), QStringLiteral("Other phone"));
    otherDevice->setStorages({{QStringLiteral("internalStorage"), kMount, otherFolder, 1u << 30, 1u << 29}});
    auto other = std::make_shared<PCSyncDevice>(otherDevice);
    other->setDeviceUUID(QStringLiteral("POOL-PHONE-2"));
    other->setDeviceState(3);
    other->setDeviceStorage(QStringLiteral("internalStorage"));
    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone, other});
    ASSERT_EQ(PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice(), phone);

    const QString picture = writeJpeg(photoFolder + QStringLiteral("/sent.jpg"));
    auto media = std::make_shared<PCDeviceMedia>();
    media->setType(2);
    media->setHostMediaPath(picture);
    presenter->answer(result("Copy_File_Result", 1, QStringLiteral("Album")), 1);
    ASSERT_TRUE(runner->dragMediaToDeviceAlbum(other, kMount + QStringLiteral("/mobile/gallery"), {media},
                                               QStringLiteral("Album")));
    ASSERT_TRUE(drain());
    EXPECT_TRUE(QFileInfo::exists(otherFolder + QStringLiteral("/mobile/gallery/sent.jpg")));
    EXPECT_FALSE(QFileInfo::exists(phoneFolder + QStringLiteral("/mobile/gallery/sent.jpg")));

    // Once that phone is gone the drag ends at its device check: nothing
    // copied, nothing shown, even though another phone is current.
    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone});
    presenter = OBLScriptedPresenter::install();
    ASSERT_TRUE(runner->dragMediaToDeviceAlbum(other, kMount + QStringLiteral("/mobile/gallery/Again"), {media},
                                               QStringLiteral("Album")));
    ASSERT_TRUE(drain());
    EXPECT_FALSE(QFileInfo::exists(phoneFolder + QStringLiteral("/mobile/gallery/Again/sent.jpg")));
    EXPECT_TRUE(presenter->requests().empty());
}

} // namespace
} // namespace dragtest
