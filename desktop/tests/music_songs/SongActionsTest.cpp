// The songs' context menu and its commands: which items there are and which
// are enabled for a selection, the playlist submenus' order and tags, the
// commands acting on the songs selected when the menu was built, the busy
// box and the cancelled name dialog; and the AAC test the music menus share.
#include "SongsTestSupport.h"

#include "CustomMenu.h"
#include "DevicePlaylist.h"
#include "MessageBody.h"
#include "PCPlaylistCollection.h"
#include "PCPopupMenu.h"
#include "PCSongTrasaction.h"
#include "QVAACMusic.h"
#include "QVMusicPhoneViewDataManager.h"

#include <QAction>
#include <QMenu>
#include <QTableView>

namespace {

using namespace songstest;

// A library import that ends at once when it runs.
class ImportTask : public QVOBLTask
{
public:
    ImportTask() { setOpType(TaskTypeImport); }

protected:
    void main() override {}
};

PCMusicContentPtr song(const QString& id, const QString& path)
{
    auto made = std::make_shared<PCMusicContent>();
    made->setMusicUUID(id);
    made->setMusicPath(path);
    return made;
}

QAction* item(QMenu& menu, const char* key)
{
    for (QAction* action : menu.actions()) {
        if (action->objectName() == QLatin1String(key))
            return action;
    }
    return nullptr;
}

// Titles of the items, with the tag of each ("-" for a separator).
QStringList entries(QMenu& menu)
{
    QStringList out;
    for (QAction* action : menu.actions())
        out.append(action->isSeparator() ? QStringLiteral("-")
                                         : action->text() + u':' + action->property("tag").toString());
    return out;
}

TEST(desktopSongsAAC, onlyAacFilesCount)
{
    struct Case
    {
        const char* name;
        PCMusicContentList songs;
        bool aac;
    };
    const std::vector<Case> cases{
        {"empty", {}, true},
        {"one aac", {song("1", "/m/a.aac")}, true},
        {"case ignored", {song("1", "/m/a.AAC"), song("2", "/m/b.Aac")}, true},
        {"one mp3 among aac", {song("1", "/m/a.aac"), song("2", "/m/b.mp3")}, false},
        {"no extension", {song("1", "/m/aac")}, false},
        {"songs without ID are passed over", {song("", "/m/a.mp3"), song("2", "/m/b.aac")}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QVAACMusic::checkAACMusic(c.songs), c.aac) << c.name;
    EXPECT_TRUE(QVAACMusic::checkGroupAACMusic({}));
}

using desktopSongActions = SongsTest;

TEST_F(desktopSongActions, itemsAreEnabledByTheSelection)
{
    const QString folder = musicFolder;
    const auto aac1 = addRecord(QStringLiteral("aac-1"), kSong, writeFile(folder, QStringLiteral("x.aac"), 10));
    const auto aac2 = addRecord(QStringLiteral("aac-2"), kSong, writeFile(folder, QStringLiteral("y.aac"), 11));
    struct Case
    {
        const char* name;
        QList<PCMediaFilePtr> selected;
        bool info;
        bool showFile;
    };
    const std::vector<Case> cases{
        {"one mp3", {songA}, true, true},
        {"two mp3", {songA, songB}, true, false},
        {"one aac", {aac1}, false, true},
        {"two aac", {aac1, aac2}, true, false},
        {"aac and mp3", {aac1, songA}, true, false},
    };
    const auto actions = PCSongTrasaction::sharedPCSongTrasaction();
    for (const Case& c : cases) {
        selectSongs(c.selected);
        std::unique_ptr<QMenu> menu(actions->contextMenu(QList<int>{}));
        QStringList keys;
        for (QAction* action : menu->actions())
            keys.append(action->objectName());
        EXPECT_EQ(keys, QStringList({"RightMenu_Play", "RightMenu_AddToPlayList", "Copy_to_phone",
                                     "RightMenu_GetSongInformation", "Mac_Menu_ShowFile", "RightMenu_Delete"}))
            << c.name;
        EXPECT_TRUE(item(*menu, "RightMenu_Play")->isEnabled()) << c.name;
        EXPECT_TRUE(item(*menu, "RightMenu_Delete")->isEnabled()) << c.name;
        EXPECT_EQ(item(*menu, "RightMenu_GetSongInformation")->isEnabled(), c.info) << c.name;
        EXPECT_EQ(item(*menu, "Mac_Menu_ShowFile")->isEnabled(), c.showFile) << c.name;
        EXPECT_TRUE(item(*menu, "RightMenu_AddToPlayList")->menu()) << c.name;
        EXPECT_TRUE(item(*menu, "Copy_to_phone")->menu()) << c.name;
    }
}

TEST_F(desktopSongActions, copyToPhoneNeedsAPhoneWithAStorage)
{
    selectSongs({songA});
    const auto actions = PCSongTrasaction::sharedPCSongTrasaction();
    phone->setDeviceStorage(QString());
    std::unique_ptr<QMenu> noStorage(actions->contextMenu(QList<int>{}));
    EXPECT_FALSE(item(*noStorage, "Copy_to_phone"));
    phone->setDeviceStorage(QStringLiteral("internalStorage"));
    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
    std::unique_ptr<QMenu> noPhone(actions->contextMenu(QList<int>{}));
    EXPECT_FALSE(item(*noPhone, "Copy_to_phone"));
    EXPECT_EQ(noPhone->actions().size(), 5);
}

TEST_F(desktopSongActions, theTableGetsAMenuOnlyWhileActiveWithASelection)
{
    const auto actions = PCSongTrasaction::sharedPCSongTrasaction();
    QTableView table;
    activateApplication();
    QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->clearSelection();
    EXPECT_FALSE(actions->contextMenu(&table, 0, {}));
    selectSongs({songA});
    QPointer<PCPopupMenu> menu = actions->contextMenu(&table, 0, {});
    ASSERT_TRUE(menu);
    // The table owns it.
    EXPECT_EQ(menu->parentWidget(), &table);
}

TEST_F(desktopSongActions, playlistSubmenusListByNameWithTheirTags)
{
    const auto media = PCMediaDatabase::sharedPCMediaDatabase();
    // No library playlist: the new-playlist entry alone, no separator.
    ASSERT_TRUE(media->removeMusicPlaylistWithID(playlistID));
    std::unique_ptr<QMenu> empty(PCSongTrasaction::sharedPCSongTrasaction()->playlistMenu({}));
    EXPECT_EQ(entries(*empty), QStringList({text("RightMenu_AddPlayList") + ":1000"}));
    media->insertIntoPlaylist(playlistID, QStringLiteral("Mum's"), PCMediaDatabase::defaultRootID, 0, {});

    const QString zed = media->insertIntoPlaylist(QStringLiteral("P-2"), QStringLiteral("zed"),
                                                  PCMediaDatabase::defaultRootID, 0, {});
    const QString apple = media->insertIntoPlaylist(QStringLiteral("P-3"), QStringLiteral("apple"),
                                                    PCMediaDatabase::defaultRootID, 0, {});
    const auto actions = PCSongTrasaction::sharedPCSongTrasaction();
    const QString create = text("RightMenu_AddPlayList");
    std::unique_ptr<QMenu> library(actions->playlistMenu({}));
    EXPECT_EQ(entries(*library), QStringList({create + ":1000", "-", "apple:1001", "Mum's:1002", "zed:1003"}));
    EXPECT_EQ(library->actions().at(2)->property("playlistID").toString(), apple);
    EXPECT_EQ(library->actions().at(4)->property("playlistID").toString(), zed);

    std::unique_ptr<QMenu> noPhonePlaylists(actions->phonePlaylistMenu({}));
    EXPECT_EQ(entries(*noPhonePlaylists), QStringList({create + ":2000"}));
    auto named = [](const char* name) {
        auto playlist = std::make_shared<DevicePlaylist>();
        playlist->setPlaylistName(QString::fromUtf8(name));
        return playlist;
    };
    QVMusicPhoneViewDataManager::sharedQVMusicPhoneViewDataManager()->setDevicePlaylists(
        {named("Run"), named("ärzte"), named("beach")});
    std::unique_ptr<QMenu> phoneMenu(actions->phonePlaylistMenu({}));
    EXPECT_EQ(entries(*phoneMenu),
              QStringList({create + ":2000", "-", "beach:2001", "Run:2002", QString::fromUtf8("ärzte:2003")}));
}

TEST_F(desktopSongActions, aMenuActsOnTheSongsItWasBuiltFor)
{
    PlayRecorder plays;
    selectSongs({songA, songB});
    const auto actions = PCSongTrasaction::sharedPCSongTrasaction();
    std::unique_ptr<QMenu> menu(actions->contextMenu(QList<int>{}));
    // The list reloads and the selection moves while the menu is open.
    selectSongs({songC});
    item(*menu, "RightMenu_Play")->trigger();
    const auto played = plays.take();
    ASSERT_EQ(played.size(), 1);
    EXPECT_EQ(played.first().ids, QStringList({"song-a", "song-b"}));
    EXPECT_EQ(played.first().index, 0);

    // Songs no longer in the library are left out.
    QVariantList gone = songInfos({songA});
    gone.prepend(QVariantMap{{QStringLiteral("PC_Media_ID"), QStringLiteral("no-such-song")}});
    EXPECT_EQ(PCSongTrasaction::selCenterDic2PCMusicContent(gone).size(), 1);
    EXPECT_EQ(PCSongTrasaction::selCenterDic2PCmediaFile(gone).first()->mediaID(), QStringLiteral("song-a"));
}

TEST_F(desktopSongActions, addingToAPlaylistUsesTheChosenPlaylistOrANewOne)
{
    PostCounter created(PC_NOTIFICATION_CREATEPLAYLIST);
    const auto actions = PCSongTrasaction::sharedPCSongTrasaction();
    const PCSongTrasaction::Selection selection{songInfos({songB}), false};

    // Cancelled: nothing made, nothing posted.
    presenter->answer(QStringLiteral("NEW_MEDIA_PLAYLIST"), 0);
    presenter->answerWindow(QStringLiteral("NEW_MEDIA_PLAYLIST"), {});
    const int before = int(PCMediaDatabase::sharedPCMediaDatabase()->fetchMusicPlaylists().size());
    actions->addToPlaylist(PCSongTrasaction::kNewLibraryPlaylistTag, QString(), selection);
    ASSERT_TRUE(spinUntil([&] { return actions->backgroundQueue().operationCount() == 0; }));
    EXPECT_EQ(int(PCMediaDatabase::sharedPCMediaDatabase()->fetchMusicPlaylists().size()), before);
    EXPECT_EQ(created.count(), 0);

    // Named: the playlist is made, announced, and gets the song.
    presenter->answerWindow(QStringLiteral("NEW_MEDIA_PLAYLIST"), typing(QStringLiteral("Road")));
    const QString added = text("ADDTOPLATLIST_RESULT")
                              .replace(QStringLiteral("[NUMBER]"), QStringLiteral("1"))
                              .replace(QStringLiteral("[PLAYLISTNAME]"), QStringLiteral("Road"));
    presenter->answer(added, 1);
    actions->addToPlaylist(PCSongTrasaction::kNewLibraryPlaylistTag, QString(), selection);
    ASSERT_TRUE(spinUntil([&] { return actions->backgroundQueue().operationCount() == 0; }));
    EXPECT_EQ(int(PCMediaDatabase::sharedPCMediaDatabase()->fetchMusicPlaylists().size()), before + 1);
    EXPECT_EQ(created.count(), 1);
    // The addition is a library task: the held queue runs it, and it reports
    // the one song added to the new playlist.
    blocker->open();
    ASSERT_TRUE(waitForQueue());
    EXPECT_TRUE(spinUntil([&] {
        const auto requests = presenter->requests();
        return std::any_of(requests.begin(), requests.end(), [&](const auto& r) { return r.key == added; });
    }));
}

TEST_F(desktopSongActions, aPhonePlaylistWaitsForNoOtherTask)
{
    // A library import is queued: the busy box, nothing handed over.
    auto import = std::make_shared<ImportTask>();
    OBLTaskQueue::sharedOBLTaskQueue()->addOperation(import);
    const QString busy = MessageBody::sharedMessageBody()->loadingMessageBodyFromTask();
    ASSERT_FALSE(busy.isEmpty());
    presenter->answer(busy, 1);
    const auto actions = PCSongTrasaction::sharedPCSongTrasaction();
    actions->addToPhonePlaylist(2001, QStringLiteral("Run"), {songInfos({songB}), false});
    const auto requests = presenter->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests.front().title, text("Unabletosendtophone"));
    EXPECT_EQ(requests.front().key, busy);
    EXPECT_TRUE(takeHandOvers().isEmpty());
}

TEST_F(desktopSongActions, aPhonePlaylistJoinsARunningSend)
{
    // A send to the phone waits in the transfer queue: the playlist goes too.
    operation->sendMediaToDevice({QStringLiteral("song-b")}, PCMediaOperation::MediaTypeMusic, QString(), {});
    ASSERT_TRUE(spinUntil([&] { return operation->dropsDeciding() == 0; }));
    ASSERT_TRUE(MessageBody::sharedMessageBody()->isTaskRun());
    ASSERT_TRUE(MessageBody::allowMultTaskRunPool());
    const auto actions = PCSongTrasaction::sharedPCSongTrasaction();
    presenter->answerWindow(QStringLiteral("NEW_DEVICE_PLAYLIST"), typing(QStringLiteral("Gym")));
    actions->addToPhonePlaylist(PCSongTrasaction::kNewPhonePlaylistTag, QString(), {songInfos({songB}), false});
    // The drop is queued once the phone's storage figures arrive.
    ASSERT_TRUE(spinUntil([&] { return operation->dropsDeciding() == 0; }));
    int drags = 0;
    for (const auto& queued : OBLTaskQueue::sharedOBLTaskQueue()->operations()) {
        const auto task = std::dynamic_pointer_cast<QVOBLTask>(queued);
        if (task && task->opType() == QVOBLTask::TaskTypeDrag) {
            ++drags;
            // Its copying is the drag task's own business, not this test's.
            task->cancel();
        }
    }
    EXPECT_EQ(drags, 1);
    for (const auto& request : presenter->requests())
        EXPECT_NE(request.kind, OBLScriptedPresenter::Request::Kind::MessageBox) << request.key.toStdString();
}

} // namespace
