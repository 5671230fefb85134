// The media operations' helpers: the size of phone playlists, the
// processing handshake with its bounded waits, the import's folder rule,
// the iTunes library reader and the path test.
#include "MediaSendTestSupport.h"

#include "HostilePropertyLists.h"
#include "OBLUserDefaults.h"
#include "PCLibraryFolder.h"
#include "VersionNumber.h"

#include <thread>

using namespace mediasendtest;

namespace {

std::shared_ptr<PCLibraryFolder> folder(const QString& path, int type)
{
    return std::make_shared<PCLibraryFolder>(path, type);
}

} // namespace

class desktopMediaHelpers : public MediaSendTest
{
protected:
    void addDevicePlaylist(const QString& id, const QString& name, int state, const QStringList& members)
    {
        ASSERT_TRUE(database->executeUpdate(
            QStringLiteral("INSERT INTO devicePlaylist (id, playlistName, playlistState) VALUES (?, ?, ?)"),
            {id, name, state}));
        for (const QString& member : members)
            ASSERT_TRUE(database->executeUpdate(
                QStringLiteral("INSERT INTO devicePlaylistIDs (playlistID, musicID) VALUES (?, ?)"), {id, member}));
    }
};

TEST_F(desktopMediaHelpers, playlistSizeCountsTheFilesOfLivePlaylists)
{
    // song-a is recorded on the phone (its library file counts), song-b is
    // only in the library, song-c's file is gone, ghost is nowhere.
    addDevicePlaylist(QStringLiteral("1"), QStringLiteral("Road"), 1,
                      {QStringLiteral("song-a"), QStringLiteral("song-b"), QStringLiteral("song-c"),
                       QStringLiteral("ghost")});
    addDevicePlaylist(QStringLiteral("2"), QStringLiteral("Dead"), 0, {QStringLiteral("song-b")});
    DCLogCapture log;
    EXPECT_EQ(operation->calculatePlaylistFileSize({QStringLiteral("Road"), QStringLiteral("Dead"),
                                                    QStringLiteral("Nope")},
                                                   phone),
              300u);
    EXPECT_EQ(log.count(QStringLiteral("Cannot get attribute of %1 in playlist Road. error[*")
                            .arg(songC->mediaPath().value())),
              1);
    EXPECT_EQ(operation->calculatePlaylistFileSize({QStringLiteral("Road")}, nullptr), 0u);
}

TEST_F(desktopMediaHelpers, processingWaitsEndWithTheFlowOrAtTheirBound)
{

    // No flow: a stop returns at once and leaves the request, which the
    // next start clears.
    EXPECT_TRUE(operation->stopProcessingThread());
    EXPECT_TRUE(operation->isCancel());
    operation->startProcessingThread();
    EXPECT_FALSE(operation->isCancel());
    EXPECT_TRUE(operation->isProcessing());

    // A flow that sees the request and breaks.
    std::thread worker([&] {
        while (!operation->isCancel())
            std::this_thread::yield();
        operation->breakProcessingThread();
    });
    EXPECT_TRUE(operation->stopProcessingThread());
    worker.join();

    // A flow that never breaks: both waits give up at the bound (none here).
    OBLUserDefaults::setObject(PCMediaOperationProcessingWaitSecondsKey, 0);
    operation->startProcessingThread();
    DCLogCapture log;
    EXPECT_FALSE(operation->stopProcessingThread());
    EXPECT_FALSE(operation->waitProcessingThread());
    EXPECT_EQ(log.count(QStringLiteral("PCMediaOperation stopProcessingThread gave up*")), 1);
    operation->breakProcessingThread();
    EXPECT_TRUE(operation->waitProcessingThread());
}

TEST(desktopMediaImportRules, findCategoryWalksUpTheFoldersInOrder)
{
    const QString song = QStringLiteral("object.item.audioItem.musicTrack");
    const QString photo = QStringLiteral("object.item.imageItem.photo");
    const QString file = QStringLiteral("/home/u/Media/Pics/Trip/a.file");
    const struct
    {
        const char* what;
        QList<std::shared_ptr<PCLibraryFolder>> folders;
        QString mediaClass;
        int index;
    } cases[] = {
        {"no folders", {}, song, -1},
        {"gallery folder passes a song to a later music folder",
         {folder("/home/u/Media/Pics", 2), folder("/home/u/media", 4)}, song, 1},
        {"gallery folder takes a photo", {folder("/home/u/Media/Pics", 2), folder("/home/u/media", 4)}, photo, 0},
        {"both kinds", {folder("/HOME/U/MEDIA/PICS/TRIP", 6)}, song, 0},
        {"other programs' music folders never take", {folder("/home/u/Media", 256), folder("/home/u/Media", 512)},
         song, -1},
        {"type 1 stops the search", {folder("/home/u/Media", 1), folder("/home/u/Media/Pics", 6)}, photo, -1},
        {"unrelated folder", {folder("/srv", 6)}, photo, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PCMediaOperation::findCategory(file, c.folders, c.mediaClass), c.index) << c.what;

    EXPECT_TRUE(PCMediaOperation::checkMediaClass(QStringLiteral("object.item.videoItem.movie")));
    EXPECT_FALSE(PCMediaOperation::checkMediaClass(QStringLiteral("object.item.textItem")));
    EXPECT_FALSE(PCMediaOperation::isMediaClassMatchedImportType(2, song));
    EXPECT_TRUE(PCMediaOperation::isMediaClassMatchedImportType(512, song));
    EXPECT_FALSE(PCMediaOperation::isMediaClassMatchedImportType(4, photo));
    EXPECT_TRUE(PCMediaOperation::isMediaClassMatchedImportType(8, photo));

    PCMediaOperation operation;
    EXPECT_TRUE(operation.isRelativeDirectory(QStringLiteral("/Home/U"), {QStringLiteral("/home/u/Music")}));
    EXPECT_TRUE(operation.isRelativeDirectory(QStringLiteral("/home/u/Music/x"), {QStringLiteral("/home/u/music")}));
    EXPECT_FALSE(operation.isRelativeDirectory(QStringLiteral("/srv"), {QStringLiteral("/home/u")}));
}

TEST(desktopMediaImportRules, iTunesLibraryGivesTheTrackPaths)
{
    QTemporaryDir folder;
    const auto write = [&](const char* name, const QByteArray& body) {
        const QString path = folder.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + body
                   + "</dict></plist>");
        return path;
    };
    const QString library = write("library.xml", R"(<key>Tracks</key><dict>
        <key>1</key><dict><key>Track ID</key><integer>1</integer>
          <key>Location</key><string>file://localhost/Music/A%20B.mp3</string></dict>
        <key>2</key><dict><key>Track ID</key><integer>2</integer></dict>
        <key>3</key><dict><key>Track ID</key><integer>3</integer>
          <key>Location</key><string>http://host</string></dict>
        <key>4</key><dict><key>Location</key><string>file:///Music/c.m4a</string></dict>
      </dict>)");
    DCLogCapture log;
    EXPECT_EQ(PCMediaOperation::getiTunesArray(library),
              (QStringList{QStringLiteral("/Music/A B.mp3"), QStringLiteral("/Music/c.m4a")}));
    EXPECT_EQ(log.count(QStringLiteral("track ID:2 key:Location not found")), 1);
    EXPECT_EQ(log.count(QStringLiteral("Location:http://host parse failed")), 1);
    EXPECT_EQ(log.count(QStringLiteral("getiTunesArray file count:2")), 1);

    EXPECT_TRUE(PCMediaOperation::getiTunesArray(write("empty.xml", "<key>Playlists</key><array/>")).isEmpty());
    EXPECT_EQ(log.count(QStringLiteral("getiTunesArray key:Tracks not found")), 1);
}

// iTunes' library file as other programs and damaged disks leave it, under
// its XML name: the import's track list and the picture's version read it,
// and neither stops the program; each gives nothing and says which file.
TEST(desktopMediaImportRules, hostileITunesLibrariesAreRefusedByBothReaders)
{
    QTemporaryDir folder;
    const QString library = folder.filePath(QStringLiteral("iTunes Music Library.xml"));
    for (const hostile::HostileList& list : hostile::hostileLists({"Tracks", "Application Version", "Location"})) {
        SCOPED_TRACE(list.name);
        QFile file(library);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(list.bytes);
        file.close();
        DCLogCapture log;
        EXPECT_TRUE(PCMediaOperation::getiTunesArray(library).isEmpty());
        EXPECT_EQ(log.count(QStringLiteral("getiTunesArray key:Tracks not found")), 1);
        // A list that reads (its texts hold U+0000) gives its text, harmlessly;
        // any other gives no version and names the file.
        QString error;
        const QString version = VersionNumber::iTunesVersionAtPath(library, &error);
        EXPECT_TRUE(version.isEmpty() ? error.startsWith(library) : version == QStringLiteral("A") + QChar(0) + u'B')
            << error.toStdString();
    }
}

TEST_F(desktopMediaHelpers, albumsMadeFromFoldersAreFoundRegardlessOfCase)
{
    const QString folder = photoFolder + QStringLiteral("/Trip");
    const QString albumID = PCMediaOperation::createPhotoAlbumIfNotExisted(folder, 2);
    ASSERT_FALSE(albumID.isEmpty());
    const auto album = PCMediaDatabase::sharedPCMediaDatabase()->fetchPhotoAlbumWithAlbumID(albumID);
    ASSERT_TRUE(album);
    EXPECT_EQ(album->albumName(), QStringLiteral("Trip"));
    EXPECT_EQ(PCMediaOperation::createPhotoAlbumIfNotExisted(folder.toUpper(), 2), albumID);
    // The plain form never looks: a second album of the same folder.
    EXPECT_NE(operation->createPhotoAlbum(folder), albumID);
}
