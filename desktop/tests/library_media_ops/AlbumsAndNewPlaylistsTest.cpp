// New library playlists and albums named through the dialog, and the report
// of an album move.
#include "MediaOpsTestSupport.h"

#include "PCMediaResult.h"
#include "PCUpdateMedia.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

using namespace mediaopstest;

namespace {

OBLScriptedPresenter::WindowScript typingName(const QString& name)
{
    return [name](QDialog& window) {
        auto* edit = window.findChild<QLineEdit*>(QStringLiteral("inputName"));
        auto* ok = window.findChild<QPushButton*>(QStringLiteral("ok"));
        if (!edit || !ok)
            return 0;
        edit->setText(name);
        ok->click();
        return window.result() ? window.result() : 1;
    };
}

} // namespace

class desktopAlbumsAndNewPlaylists : public MediaOpsTest
{
};

TEST_F(desktopAlbumsAndNewPlaylists, aNewPlaylistReachesEveryOpenPhoneDatabase)
{
    presenter->answerWindow(QStringLiteral("NEW_MEDIA_PLAYLIST"), typingName(QStringLiteral("Road")));
    EXPECT_EQ(operation->createMusicPlaylist(), QStringLiteral("Road"));
    const auto made = media()->queryMusicPlaylistWithPlaylistName(QStringLiteral("Road"), 0);
    ASSERT_TRUE(made);
    for (const auto& db : phones()) {
        auto rows = db->executeQuery(
            QStringLiteral("SELECT playlistName, playlistSyncDate, devicePlaylistID, playlistModificationDate "
                           "FROM devicePlaylist WHERE id = ?"),
            {made->playlistID()});
        ASSERT_TRUE(rows && rows->next());
        EXPECT_EQ(rows->stringForColumn(QStringLiteral("playlistName")), QStringLiteral("Road"));
        EXPECT_EQ(rows->doubleForColumn(QStringLiteral("playlistSyncDate")), 0);
        EXPECT_EQ(rows->intForColumn(QStringLiteral("devicePlaylistID")), 0);
        EXPECT_GT(rows->doubleForColumn(QStringLiteral("playlistModificationDate")), 0);
    }

    // Cancelled, or no row could be made: no name.
    presenter->answerWindow(QStringLiteral("NEW_MEDIA_PLAYLIST"), [](QDialog& window) {
        window.findChild<QPushButton*>(QStringLiteral("cancel"))->click();
        return window.result();
    });
    EXPECT_TRUE(operation->createMusicPlaylist().isNull());
    media()->executeUpdate(QStringLiteral("DROP TABLE musicPlaylist"));
    presenter->answerWindow(QStringLiteral("NEW_MEDIA_PLAYLIST"), typingName(QStringLiteral("Drive")));
    EXPECT_TRUE(operation->createMusicPlaylist().isNull());
}

TEST_F(desktopAlbumsAndNewPlaylists, aNewAlbumIsAFolderDirectlyInsideTheAlbumFolder)
{
    const QString root = HubrixConstants::galleryAlbumPath();
    presenter->answerWindow(QStringLiteral("NEW_MEDIA_ALBUM"), typingName(QStringLiteral("Trip")));
    const QString albumID = operation->createPhotoAlbum();
    ASSERT_FALSE(albumID.isEmpty());
    const auto album = media()->fetchPhotoAlbumWithAlbumID(albumID);
    ASSERT_TRUE(album);
    EXPECT_EQ(album->albumName(), QStringLiteral("Trip"));
    EXPECT_EQ(album->albumPath(), QDir(root).filePath(QStringLiteral("Trip")));
    EXPECT_TRUE(QFileInfo(album->albumPath()).isDir());

    // A path some album already has.
    media()->createPhotoAlbum(QStringLiteral("Old"), QStringLiteral("OLD-ID"), 0, QDir(root).filePath(QStringLiteral("Old")));
    presenter->answerWindow(QStringLiteral("NEW_MEDIA_ALBUM"), typingName(QStringLiteral("Old")));
    EXPECT_TRUE(operation->createPhotoAlbum().isNull());

    const int before = int(media()->fetchAllPhotoAlbums().size());
    for (const char* name : {"a/b", "a\\b", ".", "..", "../x"}) {
        presenter->answerWindow(QStringLiteral("NEW_MEDIA_ALBUM"), typingName(QString::fromLatin1(name)));
        EXPECT_TRUE(operation->createPhotoAlbum().isNull()) << name;
    }
    EXPECT_EQ(int(media()->fetchAllPhotoAlbums().size()), before);
    EXPECT_FALSE(QFileInfo::exists(QDir(root).filePath(QStringLiteral("a"))));
    EXPECT_FALSE(QFileInfo::exists(QDir(root).filePath(QStringLiteral("../x"))));
}

TEST_F(desktopAlbumsAndNewPlaylists, theMoveReportCountsWhatWasInserted)
{
    struct Case
    {
        qint64 inserted;
        const char* key;
        bool notified;
    };
    const QList<PCUpdateMediaPtr> replaced{std::make_shared<PCUpdateMedia>(QStringLiteral("gone"), 3)};
    for (const Case& c : {Case{1, "MOVEALBUM_RESULT", true}, Case{3, "MOVEALBUM_RESULTS", true},
                          Case{0, "MOVEALBUM_RESULT", false}}) {
        presenter = OBLScriptedPresenter::install();
        const QString message = PCMesssageTransition::messageTransition(
            text(c.key), {{QStringLiteral("[NUMBER]"), QString::number(c.inserted)},
                          {QStringLiteral("[NAME]"), QStringLiteral("Trip")}});
        presenter->answer(message, 1);
        PostedNames posted(presenter, {QStringLiteral("PC_NOTIFICATION_GALLERYDIRTY"),
                                       QStringLiteral("PC_NOTIFICATION_GALLERYIMPORTED"),
                                       QStringLiteral("PC_NOTIFICATIONADDGALLERYTOALBUM"),
                                       QStringLiteral("PC_NOTIFICATION_CREATEALBUM"),
                                       QStringLiteral("PC_NOTIFICATION_GALLERYREFRESHED")});
        PCMediaOperation::postAddToAlbum(QStringLiteral("ALBUM"), QStringLiteral("Trip"), c.inserted, 2, replaced, {});
        const auto requests = presenter->requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests.front().key, message);
        EXPECT_EQ(requests.front().title, text("Libraryupdated"));
        EXPECT_TRUE(message.contains(QString::number(c.inserted)));
        if (!c.notified) {
            EXPECT_TRUE(posted.names().isEmpty());
            continue;
        }
        const auto posts = posted.posts();
        ASSERT_EQ(posts.size(), 5);
        EXPECT_EQ(std::any_cast<QString>(posts.at(2).object), QStringLiteral("ALBUM"));
        const auto result = std::any_cast<std::shared_ptr<PCMediaResult>>(posts.at(4).object);
        EXPECT_TRUE(result->nonMap());
        ASSERT_EQ(result->removedArray().size(), 1);
        EXPECT_EQ(result->removedArray().first()->mediaID(), QStringLiteral("gone"));
    }
}

TEST_F(desktopAlbumsAndNewPlaylists, onlyAlbumsKnownToBeEmptyAreRemoved)
{
    const QString root = HubrixConstants::galleryAlbumPath();
    media()->createPhotoAlbum(QStringLiteral("Empty"), QStringLiteral("EMPTY-ID"), 0, QDir(root).filePath(QStringLiteral("Empty")));
    media()->createPhotoAlbum(QStringLiteral("Full"), QStringLiteral("FULL-ID"), 0, QDir(root).filePath(QStringLiteral("Full")));
    ASSERT_TRUE(media()->insertPhotoAlbumIDs(QStringLiteral("photo-1"), QStringLiteral("a.jpg"), QStringLiteral("FULL-ID")));
    media()->createPhotoAlbum(QStringLiteral("Later"), QStringLiteral("LATER-ID"), 0, QDir(root).filePath(QStringLiteral("Later")));

    EXPECT_EQ(PCMediaOperation::removeEmptyAlbums(), (QStringList{QDir(root).filePath(QStringLiteral("Empty")),
                                                                  QDir(root).filePath(QStringLiteral("Later"))}));
    EXPECT_TRUE(media()->isAlbumExistedByID(QStringLiteral("FULL-ID")));

    // Memberships that cannot be counted: no album counts as empty.
    media()->createPhotoAlbum(QStringLiteral("Unknown"), QStringLiteral("UNKNOWN-ID"), 0, QDir(root).filePath(QStringLiteral("Unknown")));
    ASSERT_TRUE(media()->executeUpdate(QStringLiteral("ALTER TABLE photoAlbumIDs RENAME TO photoAlbumIDsAway")));
    EXPECT_EQ(media()->queryPhotoCountWithAlbumID(QStringLiteral("UNKNOWN-ID")), -1);
    EXPECT_TRUE(PCMediaOperation::removeEmptyAlbums().isEmpty());
    EXPECT_TRUE(media()->isAlbumExistedByID(QStringLiteral("UNKNOWN-ID")));
    EXPECT_TRUE(media()->isAlbumExistedByID(QStringLiteral("FULL-ID")));
    ASSERT_TRUE(media()->executeUpdate(QStringLiteral("ALTER TABLE photoAlbumIDsAway RENAME TO photoAlbumIDs")));
}
