// The tile page's music actions on the real library: removing albums of a
// genre tells the genre page which rows went (key and menu alike), removing
// the last music album empties the cached list and says so, a playlist tile
// takes a new name unless another playlist has it, and the phone's state
// decides what sending to it does.
#include "TileMenusTestSupport.h"

#include "FolderDevice.h"
#include "PCDeviceMgr.h"
#include "PCSyncDevice.h"

#include <QKeyEvent>

using namespace tilemenustest;

namespace {

class GenreAlbumPage : public PCGroupTileViewController
{
public:
    void updateGenreContents(const QList<int>& removedRows) override { updates.append(removedRows); }
    QList<QList<int>> updates;
};

PCMediaFilePtr addSong(const QString& home, const QString& id, const QString& album, const QString& genre,
                       const QString& extension = QStringLiteral("mp3"))
{
    const QString path = home + QStringLiteral("/Music/") + id + u'.' + extension;
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(64, 'm'));
    file.close();
    PCMediaFields fields;
    fields.mediaID = id;
    fields.mediaClass = QStringLiteral("object.item.audioItem.musicTrack");
    fields.mediaPath = path;
    fields.mediaName = id;
    fields.mediaAlbum = album;
    fields.mediaGenre = genre;
    fields.mediaRootID = PCMediaDatabase::defaultRootID;
    fields.mediaParentID = PCMediaDatabase::defaultRootID;
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    EXPECT_TRUE(store->insertNewObject(fields));
    EXPECT_TRUE(store->save(nullptr, nullptr));
    const auto found = store->fetchMediaFiles(store->getManagedObjectContextForCurrentThread(),
                                              VLPredicate::equal(QStringLiteral("mediaID"), id));
    return found.isEmpty() ? nullptr : found.first();
}

PCGroupContentPtr genreAlbum(const QString& album, const QString& genre)
{
    auto group = makeGroup(PCGroupContent::TypeGenreAlbum, album, {}, 1);
    group->setGroupGenre(genre);
    return group;
}

} // namespace

class classicTileMusic : public TileMenusTest
{
};

TEST_F(classicTileMusic, removingAlbumsOfAGenreTellsTheGenrePageWhichRowsWentByKeyAndByMenu)
{
    const auto blue = addSong(homePath(), QStringLiteral("s-1"), QStringLiteral("Blue"), QStringLiteral("Jazz"));
    const auto red = addSong(homePath(), QStringLiteral("s-2"), QStringLiteral("Red"), QStringLiteral("Jazz"));
    addSong(homePath(), QStringLiteral("s-3"), QStringLiteral("Gold"), QStringLiteral("Jazz"));
    page.reset();
    auto genrePage = OBLViewController::make<GenreAlbumPage>();
    page = genrePage;
    page->view()->show();
    show(PCGroupContent::TypeGenreAlbum, {genreAlbum(QStringLiteral("Blue"), QStringLiteral("Jazz")),
                                          genreAlbum(QStringLiteral("Red"), QStringLiteral("Jazz")),
                                          genreAlbum(QStringLiteral("Gold"), QStringLiteral("Jazz"))});

    presenter->answer(text("DELETE_FILE_WARN"), 1);
    select({1});
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    EXPECT_TRUE(page->collectionViewKeyDown(&del));
    EXPECT_FALSE(QFile::exists(red->mediaPath().value()));
    EXPECT_EQ(shownNames(), (QStringList{"Blue", "Gold"}));

    presenter->answer(text("DELETE_FILE_WARN"), 16);
    select({0});
    item(page->contextMenu().get(), text("RightMenu_Delete"))->trigger();
    EXPECT_TRUE(QFile::exists(blue->mediaPath().value()));
    EXPECT_EQ(shownNames(), QStringList{"Gold"});
    EXPECT_EQ(page->groupCount(), 1);
    EXPECT_EQ(genrePage->updates, (QList<QList<int>>{{1}, {0}}));
}

TEST_F(classicTileMusic, removingTheLastMusicAlbumEmptiesTheCachedListAndSaysSo)
{
    addSong(homePath(), QStringLiteral("s-1"), QStringLiteral("Blue"), QStringLiteral("Jazz"));
    show(PCGroupContent::TypeMusicAlbum, {makeGroup(PCGroupContent::TypeMusicAlbum, QStringLiteral("Blue"), {}, 1)});
    Posted posted({QStringLiteral("PC_NOTIFICATION_MUSICEMPTY")});
    presenter->answer(text("DELETE_FILE_WARN"), 0);
    select({0});
    QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    page->collectionViewKeyDown(&backspace);
    EXPECT_EQ(shownNames(), QStringList{"Blue"});
    EXPECT_TRUE(posted.entries.isEmpty());

    presenter->answer(text("DELETE_FILE_WARN"), 16);
    page->collectionViewKeyDown(&backspace);
    EXPECT_TRUE(shownNames().isEmpty());
    EXPECT_TRUE(page->tileArrayController()->musicAlbumArray().isEmpty());
    EXPECT_EQ(posted.names(), QStringList{"PC_NOTIFICATION_MUSICEMPTY"});
}

TEST_F(classicTileMusic, aPlaylistTileTakesANewNameUnlessAnotherPlaylistHasIt)
{
    const auto media = PCMediaDatabase::sharedPCMediaDatabase();
    const QString road = media->insertIntoPlaylist(QStringLiteral("P-1"), QStringLiteral("Road"),
                                                   PCMediaDatabase::defaultRootID, 0, {});
    media->insertIntoPlaylist(QStringLiteral("P-2"), QStringLiteral("Hits"), PCMediaDatabase::defaultRootID, 0, {});
    show(PCGroupContent::TypePlaylist, {makeGroup(PCGroupContent::TypePlaylist, QStringLiteral("Road"), road, 1),
                                        makeGroup(PCGroupContent::TypePlaylist, QStringLiteral("Hits"), "P-2", 1)});
    page->orderGroupList(10);
    ASSERT_TRUE(until([&] { return page->tileAt(1) != nullptr; }));
    PCTileViewItem* roadTile = page->tileAt(1);
    ASSERT_EQ(roadTile->representedObject()->groupName(), QStringLiteral("Road"));

    page->tileViewBeginEdit(roadTile);
    EXPECT_EQ(page->tileArrayController()->selectedObjects(), PCGroupContentList{roadTile->representedObject()});

    presenter->answer(text("IDS_MediaPlaylistSameName"), 1);
    EXPECT_FALSE(page->tileViewEndEdit(roadTile, QStringLiteral("hits")));
    EXPECT_EQ(shownKeys(), QStringList{text("IDS_MediaPlaylistSameName")});
    EXPECT_TRUE(page->tileViewEndEdit(roadTile, QStringLiteral("Avenue")));
    EXPECT_EQ(media->queryMusicPlaylistWithPlaylistID(road)->playlistName(), QStringLiteral("Avenue"));
    EXPECT_EQ(shownNames(), (QStringList{"Avenue", "Hits"})); // sorted by name again

    // Only playlists are renamed here.
    show(PCGroupContent::TypeMusicAlbum, {makeGroup(PCGroupContent::TypeMusicAlbum, QStringLiteral("Blue"), {}, 1)});
    ASSERT_TRUE(until([&] { return page->tileAt(0) != nullptr; }));
    EXPECT_FALSE(page->tileViewEndEdit(page->tileAt(0), QStringLiteral("Green")));
}

TEST_F(classicTileMusic, aPhoneStillConnectingGetsItsBoxAndNothingIsSent)
{
    auto device = std::make_shared<FolderDevice>();
    device->setIdentity(QStringLiteral("PHONE-1"), QStringLiteral("Z1"), QStringLiteral("Pocket"));
    auto phone = std::make_shared<PCSyncDevice>(device);
    phone->setDeviceUUID(QStringLiteral("PHONE-1"));
    phone->setDeviceName(QStringLiteral("Pocket"));
    phone->setDeviceStorage(QStringLiteral("internalStorage"));
    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone});
    show(PCGroupContent::TypeMusicAlbum,
         {makeGroup(PCGroupContent::TypeMusicAlbum, QStringLiteral("Blue"), {}, 1, PCGroupContent::MapNotOnPhone)});
    select({0});

    auto menu = page->phoneMenu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(describe(menu.get()), QStringList{"Pocket"});
    const struct
    {
        int state;
        const char* title;
    } cases[] = {{0, "DeviceRemoved"}, {1, "CONNECTION"}, {2, nullptr}, {4, nullptr}};
    presenter->answer(text("DEVICE_CONNECTING_WARN"), 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        phone->setDeviceState(c.state);
        const size_t before = presenter->requests().size();
        page->sendToActiveDevice();
        item(menu.get(), QStringLiteral("Pocket"))->trigger();
        const auto requests = presenter->requests();
        // The menu's phone is the connected one: none below state 3.
        ASSERT_EQ(requests.size() - before, c.title ? 1u : 0u);
        if (c.title) {
            EXPECT_EQ(requests.back().title, text(c.title));
            EXPECT_EQ(requests.back().key, text("DEVICE_CONNECTING_WARN"));
        }
    }
    // With every selected group on the phone there is nothing to send.
    page->tileArrayController()->selectedObjects().first()->setGroupMapStatus(PCGroupContent::MapOnPhone);
    EXPECT_EQ(describe(page->phoneMenu().get()), QStringList{"(Pocket)"});
    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
}

TEST_F(classicTileMusic, songInformationIsOffForGroupsOfAacFilesOnly)
{
    addSong(homePath(), QStringLiteral("s-1"), QStringLiteral("Blue"), QStringLiteral("Jazz"), QStringLiteral("aac"));
    addSong(homePath(), QStringLiteral("s-2"), QStringLiteral("Red"), QStringLiteral("Jazz"), QStringLiteral("aac"));
    addSong(homePath(), QStringLiteral("s-3"), QStringLiteral("Red"), QStringLiteral("Jazz"));
    const QString info = text("RightMenu_GetSongInformation");
    struct Case
    {
        qint64 type;
        const char* group;
        bool enabled;
    };
    const Case cases[] = {
        {PCGroupContent::TypeMusicAlbum, "Blue", false},
        {PCGroupContent::TypeMusicAlbum, "Red", true},
        {PCGroupContent::TypeGenre, "Jazz", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        show(c.type, {makeGroup(c.type, QString::fromLatin1(c.group), {}, 1)});
        ASSERT_TRUE(until([&] { return page->tileAt(0) != nullptr; }));
        page->tileViewRightClicked(page->tileAt(0), nullptr);
        ASSERT_TRUE(page->lastContextMenu());
        EXPECT_EQ(item(page->lastContextMenu(), info)->isEnabled(), c.enabled);
    }
}

TEST_F(classicTileMusic, showFileRevealsAGalleryAlbumsFolder)
{
    QList<QUrl> revealed;
    const auto previous = PCMediaOperation::setFileRevealer([&](const QList<QUrl>& urls) { revealed = urls; });
    const QString folder = homePath() + QStringLiteral("/Pictures/Lakes");
    ASSERT_TRUE(PCMediaDatabase::sharedPCMediaDatabase()->createPhotoAlbum(QStringLiteral("Lakes"),
                                                                           QStringLiteral("A-1"), 0, folder));
    show(PCGroupContent::TypeGalleryAlbum, {makeGroup(PCGroupContent::TypeGalleryAlbum, QStringLiteral("Lakes"), "A-1", 1)});
    select({0});
    item(page->contextMenu().get(), text("Mac_Menu_ShowFile"))->trigger();
    PCMediaOperation::setFileRevealer(previous);
    ASSERT_EQ(revealed.size(), 1);
    EXPECT_EQ(revealed.first().toLocalFile(), folder + u'/');
}
