// The library folders' rules on real folders and a real media database:
// which files a walk finds, dates, skip decisions, categories and albums.
#include "LibraryFoldersTestSupport.h"

#include "OBLUserDefaults.h"
#include "PCLibraryFolder.h"
#include "PCMediaDatabase.h"
#include "PCMediaFile.h"
#include "PropertyList.h"

#include <QStandardPaths>
#include <QUrl>

namespace {

QStringList relativeTo(const QString& base, const QStringList& paths)
{
    QStringList relative;
    for (const QString& path : paths)
        relative.append(QDir(base).relativeFilePath(path));
    relative.sort();
    return relative;
}

PCMediaFile recordOf(const QString& mediaID, const QString& mediaClass)
{
    PCMediaFile record;
    record.setMediaID(mediaID);
    record.setMediaName(mediaID);
    record.setMediaClass(mediaClass);
    return record;
}

} // namespace

class desktopLibraryFolderRules : public LibraryFoldersTest
{
};

TEST_F(desktopLibraryFolderRules, walkKeepsTheFilesTheFolderTypeTakes)
{
    const QString gallery = folder(QStringLiteral("Pictures/Trip"));
    file(QStringLiteral("Pictures/Trip/a.JPG"));
    file(QStringLiteral("Pictures/Trip/b.png"));
    file(QStringLiteral("Pictures/Trip/song.mp3"));
    file(QStringLiteral("Pictures/Trip/notes.txt"));
    file(QStringLiteral("Pictures/Trip/.hidden.jpg"));
    file(QStringLiteral("Pictures/Trip/Sub/c.jpg"));
    file(QStringLiteral("Pictures/Trip/Sub/.cache/thumb.jpg"));
    file(QStringLiteral("Pictures/Trip/Sub/clip.MP4"));
    // NFD name, kept byte for byte.
    const QString decomposed = QStringLiteral("Pictures/Trip/Cafe\u0301.jpg");
    file(decomposed);
    // A link back up the tree, and a second link to a folder walked already.
    ASSERT_EQ(::symlink("..", QFile::encodeName(gallery + QStringLiteral("/Sub/up")).constData()), 0);
    ASSERT_EQ(::symlink("Sub", QFile::encodeName(gallery + QStringLiteral("/again")).constData()), 0);
    // A name that is no UTF-8.
    const QByteArray badName = QFile::encodeName(gallery) + "/bad\xff.jpg";
    const QByteArray locked = QFile::encodeName(gallery + QStringLiteral("/Locked"));
    // Neither can the temporary home remove by itself.
    const std::shared_ptr<void> cleanUp(nullptr, [&](void*) {
        ::unlink(badName.constData());
        ::chmod(locked.constData(), 0755);
    });
    const int fd = ::open(badName.constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    // An unreadable folder (root reads it anyway).
    file(QStringLiteral("Pictures/Trip/Locked/l.jpg"));
    ASSERT_EQ(::chmod(locked.constData(), 0), 0);

    const QString music = folder(QStringLiteral("Music/Mine"));
    file(QStringLiteral("Music/Mine/x.MP3"));
    file(QStringLiteral("Music/Mine/y.jpg"));
    file(QStringLiteral("Music/Mine/z.m4a"));
    file(QStringLiteral("Music/Mine/.Hidden/w.mp3"));

    const bool root = ::geteuid() == 0;
    QStringList galleryExpected{QStringLiteral("a.JPG"), QStringLiteral("b.png"), QStringLiteral("Sub/c.jpg"),
                                QStringLiteral("Sub/clip.MP4"), QStringLiteral("Cafe\u0301.jpg")};
    if (root)
        galleryExpected.append(QStringLiteral("Locked/l.jpg"));
    galleryExpected.sort();
    const struct
    {
        QString path;
        qint64 type;
        QStringList expected;
    } cases[] = {
        {gallery, PCLibraryFolder::folderTypeGallery, galleryExpected},
        {music, PCLibraryFolder::folderTypeMusic, {QStringLiteral("x.MP3"), QStringLiteral("z.m4a")}},
        // Other types take every media kind.
        {music, PCLibraryFolder::folderTypeDocuments,
         {QStringLiteral("x.MP3"), QStringLiteral("y.jpg"), QStringLiteral("z.m4a")}},
    };
    for (const auto& c : cases) {
        PCLibraryFolder walked(c.path, c.type, PCLibraryFolder::taskTypeImport);
        walked.prepareTask(true);
        EXPECT_EQ(relativeTo(c.path, walked.subPaths()), c.expected) << c.type;
        EXPECT_EQ(walked.fileCount(), c.expected.size());
        EXPECT_TRUE(walked.subFiles().isEmpty());
        // The decomposed name reopens: the path is the one on disk.
        for (const QString& path : walked.subPaths())
            EXPECT_TRUE(QFileInfo::exists(path)) << qPrintable(path);
    }
    EXPECT_TRUE(logged(QStringLiteral("PCLibraryFolder subPathsForFolderPath file:%1/.hidden.jpg invisible").arg(gallery)));
    EXPECT_FALSE(lines().filter(QStringLiteral("no UTF-8")).isEmpty());
}

TEST_F(desktopLibraryFolderRules, updatedFoldersAloneAreWalked)
{
    const QString base = folder(QStringLiteral("Pictures/Base"));
    file(QStringLiteral("Pictures/Base/top.jpg"));
    file(QStringLiteral("Pictures/Base/Changed/new.jpg"));
    file(QStringLiteral("Pictures/Base/Changed/Deeper/deep.jpg"));
    file(QStringLiteral("Pictures/Base/Other/old.jpg"));
    PCLibraryFolder walked(base, PCLibraryFolder::folderTypeGallery, PCLibraryFolder::taskTypeRefresh);
    walked.setUpdatedFolders({base + QStringLiteral("/Changed")});
    walked.subPathsForFolderPath();
    EXPECT_EQ(relativeTo(base, walked.subPaths()),
              (QStringList{QStringLiteral("Changed/Deeper/deep.jpg"), QStringLiteral("Changed/new.jpg")}));
    // The one-level listing of the updated folders.
    EXPECT_EQ(relativeTo(base, walked.subPathsForUpdatedFolders(base)),
              (QStringList{QStringLiteral("Changed/Deeper"), QStringLiteral("Changed/new.jpg")}));
}

TEST_F(desktopLibraryFolderRules, modifiedDateComesFromImmediateSubFoldersOnly)
{
    const QString base = folder(QStringLiteral("Pictures/Dated"));
    file(QStringLiteral("Pictures/Dated/Child/Grandchild/g.jpg"));
    folder(QStringLiteral("Pictures/Dated/.trash"));
    const struct
    {
        const char* name;
        qint64 child;
        qint64 grandchild;
        qint64 expected;
    } cases[] = {
        {"child later", 2000, 1500, 2000},
        {"grandchild later only", 500, 3000, 1000},
        {"folder itself latest", 900, 900, 1000},
    };
    for (const auto& c : cases) {
        setModified(base + QStringLiteral("/Child/Grandchild"), c.grandchild);
        setModified(base + QStringLiteral("/Child"), c.child);
        setModified(base + QStringLiteral("/.trash"), 9000); // not walked, does not count
        setModified(base, 1000);
        PCLibraryFolder dated(base, PCLibraryFolder::folderTypeGallery, PCLibraryFolder::taskTypeRefresh);
        dated.prepareTask(false);
        EXPECT_EQ(dated.modifiedDate(), c.expected) << c.name;
        EXPECT_TRUE(dated.subPaths().isEmpty()) << "no walk asked";
    }

    PCLibraryFolder missing(homePath() + QStringLiteral("/Nowhere"), PCLibraryFolder::folderTypeMusic,
                            PCLibraryFolder::taskTypeImport);
    missing.prepareTask(true);
    EXPECT_EQ(missing.modifiedDate(), 0);
    EXPECT_TRUE(missing.subPaths().isEmpty());
    EXPECT_FALSE(missing.categoryID());
}

TEST_F(desktopLibraryFolderRules, categoryIsMadeOnceFoundAgainAndDatedAtTheEnd)
{
    const QString base = folder(QStringLiteral("Music/Tagged"));
    file(QStringLiteral("Music/Tagged/a.mp3"));
    setModified(base, 5000);
    const auto database = PCMediaDatabase::sharedPCMediaDatabase();

    PCMusicFolder first(base, PCLibraryFolder::taskTypeImport);
    first.prepareTask(true);
    EXPECT_FALSE(first.categoryID());
    first.addMediaCategory();
    ASSERT_TRUE(first.categoryID());
    EXPECT_EQ(first.categoryName(), QStringLiteral("Tagged"));
    first.addMediaCategory(); // has one: nothing more
    EXPECT_TRUE(logged(QStringLiteral("LibraryFolder:addMediaCategory category:%1 existed").arg(base)));
    first.finishTask();

    const QString dated = QStringLiteral("updateFolderModifiedDate:%1").arg(base);
    EXPECT_EQ(lines().count(dated), 1);

    // The next scan finds the row by path, whatever its case, with the date
    // written at the end of the last one.
    PCMusicFolder second(base.toUpper(), PCLibraryFolder::taskTypeRefresh);
    second.prepareTask(false);
    EXPECT_EQ(second.categoryID(), first.categoryID());
    EXPECT_EQ(second.categoryDate(), 5000);
    EXPECT_EQ(second.categoryName(), QStringLiteral("Tagged"));

    // Unchanged: the date is not written again; changed: it is.
    PCMusicFolder third(base, PCLibraryFolder::taskTypeRefresh);
    third.prepareTask(true);
    EXPECT_EQ(third.subPaths().size(), 1);
    third.finishTask();
    EXPECT_EQ(lines().count(dated), 1);
    setModified(base, 6000);
    PCMusicFolder fourth(base, PCLibraryFolder::taskTypeRefresh);
    fourth.prepareTask(false);
    fourth.finishTask();
    EXPECT_EQ(lines().count(dated), 2);
    EXPECT_EQ(database->fetchMediaCategorysWithCategoryPath(PCMediaDatabase::categoryAll, 4, base).first().categoryDate(),
              6000);
}

TEST_F(desktopLibraryFolderRules, factoryMakesTheWalkedKinds)
{
    const struct
    {
        qint64 type;
        int taskType;
        bool made;
        int expectedTaskType;
        int mediaType;
        const char* description;
    } cases[] = {
        {2, 1, true, 1, 3, "gallery folder"},
        {4, 2, true, 2, 0, "music folder"},
        {6, 1, false, 0, 0, ""},
        {8, 2, true, 0, 3, "documents folder"},
        {256, 1, false, 0, 0, ""},
        {512, 1, false, 0, 0, ""},
    };
    for (const auto& c : cases) {
        const PCLibraryFolderPtr made = PCLibraryFolder::createLibraryFolder(QStringLiteral("/f"), c.type, c.taskType);
        ASSERT_EQ(bool(made), c.made) << c.type;
        if (!made)
            continue;
        EXPECT_EQ(made->folderType(), c.type);
        EXPECT_EQ(made->taskType(), c.expectedTaskType) << c.type;
        EXPECT_EQ(made->getMediaType(), c.mediaType);
        EXPECT_EQ(made->folderTypeDiscription(), QString::fromLatin1(c.description));
        EXPECT_EQ(made->parentID(), PCMediaDatabase::defaultRootID);
    }
    EXPECT_TRUE(std::dynamic_pointer_cast<PCGalleryFolderFolderAlbum>(PCLibraryFolder::createLibraryFolder({}, 2, 1)));
    EXPECT_TRUE(std::dynamic_pointer_cast<PCMusicFolder>(PCLibraryFolder::createLibraryFolder({}, 4, 1)));
    EXPECT_EQ(PCiTunesFolder(QStringLiteral("/l.xml"), 1).getMediaType(), 0);
    EXPECT_EQ(PCiTunesPlaylistFolder(QStringLiteral("/l.xml"), 1).getMediaType(), 3);
    EXPECT_EQ(PCLibraryFolder(QStringLiteral("/x"), 16).folderTypeDiscription(), QStringLiteral("unkown folder"));

    const QList<PCLibraryFolderPtr> folders{PCLibraryFolder::createLibraryFolder({}, 2, 1),
                                            PCLibraryFolder::createLibraryFolder({}, 4, 2),
                                            std::make_shared<PCiTunesFolder>(QString(), 2)};
    EXPECT_EQ(PCLibraryFolder::folderTypes(folders), 2 | 4 | 256);
    EXPECT_EQ(PCLibraryFolder::taskTypes(folders), 3);
}

TEST_F(desktopLibraryFolderRules, iTunesKindsSkipByTaskTypeAndLibraryDate)
{
    const QString library = file(QStringLiteral("Music/iTunes/iTunes Music Library.xml"));
    ASSERT_TRUE(PropertyList::write(library, QVariantMap{{QStringLiteral("Tracks"), QVariantMap()}}));
    setModified(library, 2000);
    const struct
    {
        int taskType;
        qint64 recorded; // kiTunesModifiedDate; 0 = never written
        bool librarySkipped;
        bool playlistsSkipped;
    } cases[] = {
        {1, 0, false, false},    {1, 2000, false, true}, {1, 3000, false, true},
        {2, 0, false, false},    {2, 2000, true, false}, {2, 1999, false, false},
    };
    for (const auto& c : cases) {
        if (c.recorded)
            OBLUserDefaults::setObject(PCLibraryFolder::iTunesModifiedDateKey, c.recorded);
        else
            OBLUserDefaults::removeObject(PCLibraryFolder::iTunesModifiedDateKey);
        PCiTunesFolder tracks(library, c.taskType);
        tracks.prepareTask(true);
        PCiTunesPlaylistFolder playlists(library, c.taskType);
        playlists.prepareTask(true);
        EXPECT_EQ(tracks.shouldSkip(), c.librarySkipped) << c.taskType << " " << c.recorded;
        EXPECT_EQ(playlists.shouldSkip(), c.playlistsSkipped) << c.taskType << " " << c.recorded;
        EXPECT_EQ(tracks.categoryID(), PCMediaDatabase::iTunesRootID);
        EXPECT_EQ(tracks.modifiedDate(), 2000);
        EXPECT_EQ(tracks.categoryDate(), c.recorded);

        // Only a library read in full records its date, and only a newer one.
        tracks.finishTask();
        playlists.finishTask();
        const qint64 expected = !c.librarySkipped && c.recorded < 2000 ? 2000 : c.recorded;
        EXPECT_EQ(OBLUserDefaults::objectForKey(PCLibraryFolder::iTunesModifiedDateKey).toLongLong(), expected);
    }
}

TEST_F(desktopLibraryFolderRules, iTunesTracksAreValidByKeyWhileTheirFilesExist)
{
    const QString song = file(QStringLiteral("Music/Songs/Été Song.mp3"));
    const QString gone = homePath() + QStringLiteral("/Music/Songs/gone.mp3");
    const QString other = file(QStringLiteral("Music/Songs/other.mp3"));
    const QString library = file(QStringLiteral("Music/iTunes/iTunes Music Library.xml"));
    const auto track = [](const QString& location) {
        return QVariantMap{{QStringLiteral("Location"), location}};
    };
    ASSERT_TRUE(PropertyList::write(
        library,
        QVariantMap{{QStringLiteral("Tracks"),
                     QVariantMap{{QStringLiteral("1"), track(QUrl::fromLocalFile(song.toLower()).toString())},
                                 {QStringLiteral("2"), track(QUrl::fromLocalFile(gone).toString())},
                                 {QStringLiteral("3"), track(QStringLiteral("http://example.com/x.mp3"))},
                                 {QStringLiteral("4"), QVariantMap{{QStringLiteral("Track ID"), 4}}}}}}));
    PCiTunesFolder tracks(library, PCLibraryFolder::taskTypeImport);
    tracks.prepareTask(true);
    EXPECT_EQ(tracks.subPaths().size(), 2);
    EXPECT_EQ(tracks.subPathsSet().size(), 2);
    EXPECT_TRUE(tracks.isFileValid(song));
    EXPECT_FALSE(tracks.isFileValid(gone));
    EXPECT_FALSE(tracks.isFileValid(other));
    EXPECT_TRUE(logged(QStringLiteral("file:%1 not in iTunes library").arg(other)));
    EXPECT_TRUE(logged(QStringLiteral("Location:http://example.com/x.mp3 parse failed")));
    EXPECT_TRUE(logged(QStringLiteral("track ID:4 key:Location not found")));

    // The walked kinds: present and not hidden.
    const QString hidden = file(QStringLiteral("Music/Songs/.secret.mp3"));
    PCMusicFolder music(homePath() + QStringLiteral("/Music/Songs"), 2);
    EXPECT_TRUE(music.isFileValid(other));
    EXPECT_FALSE(music.isFileValid(gone));
    EXPECT_FALSE(music.isFileValid(hidden));
    EXPECT_TRUE(PCLibraryFolder::isFileInvisible(hidden));
    EXPECT_FALSE(PCLibraryFolder::isFileInvisible(gone));
    EXPECT_TRUE(logged(QStringLiteral("file:%1 invisible").arg(hidden)));
}

TEST_F(desktopLibraryFolderRules, systemFoldersMatchWholeComponents)
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const struct
    {
        QString path;
        bool inside;
    } cases[] = {
        {QStringLiteral("/usr/share/sounds/a.mp3"), true},
        {QStringLiteral("/var"), true},
        {QStringLiteral("/var/lib/x.jpg"), true},
        {QStringLiteral("/variety/x.jpg"), false},
        {QStringLiteral("/usrlocal/x.jpg"), false},
        {QStringLiteral("/LibraryX/x.jpg"), false},
        {QStringLiteral("/home/u/var/x.jpg"), false},
        {config + QStringLiteral("/app/x.jpg"), true},
        {data + QStringLiteral("/Trash/files/x.jpg"), true},
        {data + QStringLiteral("X/x.jpg"), false},
        {homePath() + QStringLiteral("/Pictures/x.jpg"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PCLibraryFolder::isInSystemFolder(c.path), c.inside) << qPrintable(c.path);
}

TEST_F(desktopLibraryFolderRules, everyGallerySubFolderIsAnAlbumOfItsOwn)
{
    const QString base = folder(QStringLiteral("Pictures/Albums"));
    const QString top = file(QStringLiteral("Pictures/Albums/top.jpg"));
    const QString inSub = file(QStringLiteral("Pictures/Albums/Sub/in.jpg"));
    const QString song = file(QStringLiteral("Pictures/Albums/Sub/song.mp3"));
    const auto database = PCMediaDatabase::sharedPCMediaDatabase();
    const QString photo = QStringLiteral("object.item.imageItem.photo");
    const QString music = QStringLiteral("object.item.audioItem.musicTrack");

    PCGalleryFolderFolderAlbum gallery(base, PCLibraryFolder::taskTypeImport);
    gallery.addToPhotoAlbum(recordOf(QStringLiteral("P1"), photo), top);
    gallery.addToPhotoAlbum(recordOf(QStringLiteral("P2"), photo), inSub);
    gallery.addToPhotoAlbum(recordOf(QStringLiteral("P2"), photo), inSub); // once only
    gallery.addToPhotoAlbum(recordOf(QStringLiteral("S1"), music), song);
    const QString topAlbum = database->queryAlbumIDWithPhotoID(QStringLiteral("P1"));
    const QString subAlbum = database->queryAlbumIDWithPhotoID(QStringLiteral("P2"));
    ASSERT_FALSE(topAlbum.isEmpty());
    ASSERT_FALSE(subAlbum.isEmpty());
    EXPECT_NE(topAlbum, subAlbum);
    EXPECT_EQ(database->queryAlbumIDWithPath(base), topAlbum);
    EXPECT_EQ(database->queryAlbumIDWithPath(base + QStringLiteral("/Sub")), subAlbum);
    EXPECT_EQ(database->queryPhotoCountWithAlbumID(subAlbum), 1);
    EXPECT_TRUE(database->queryAlbumIDWithPhotoID(QStringLiteral("S1")).isEmpty());
    EXPECT_EQ(gallery.albumIDs().size(), 2);

    // A plain gallery folder puts everything into the album of its own path.
    PCGalleryFolder single(base, PCLibraryFolder::taskTypeImport);
    single.addToPhotoAlbum(recordOf(QStringLiteral("P3"), photo), inSub);
    EXPECT_EQ(database->queryAlbumIDWithPhotoID(QStringLiteral("P3")), topAlbum);
    // The other kinds have no albums.
    PCMusicFolder plain(base, PCLibraryFolder::taskTypeImport);
    plain.addToPhotoAlbum(recordOf(QStringLiteral("P4"), photo), top);
    EXPECT_TRUE(database->queryAlbumIDWithPhotoID(QStringLiteral("P4")).isEmpty());
}
