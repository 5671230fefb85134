// The songs view's song actions: deleting down to no row, the indicator's
// choice of songs, what the phone send leaves out, the menu's Show file
// entry, the Return and Delete keys, and play entries.
#include "SongsTestSupport.h"

#include "HubrixNotifications.h"
#include "PCMusicSongActions.h"
#include "PCMusicSongsArrayController.h"
#include "PCMusicSongsVisualViewController.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>

using namespace songstest;

namespace {

class classicMusicSongsActions : public SongsTest
{
protected:
    std::shared_ptr<PCMusicSongsVisualViewController> listPage()
    {
        auto page = makePage<PCMusicSongsVisualViewController>({700, 500});
        page->activate();
        page->order(PCMusicContent::SortName);
        return page;
    }
    static PCMusicContentPtr song(const QString& id, int status)
    {
        auto made = std::make_shared<PCMusicContent>();
        made->setMusicUUID(id);
        made->setMusicMapStatus(status);
        return made;
    }
};

TEST_F(classicMusicSongsActions, deletingTheLastRowPostsMusicEmpty)
{
    const auto page = listPage();
    page->searchMedia(QStringLiteral("été"));
    ASSERT_EQ(page->songsArrayController()->arrangedObjects().size(), 1);
    page->songsArrayController()->setSelectionIndexes({0});
    presenter->answer(text("DELETE_FILE_WARN"), 16); // keep the file
    Posts empty(QString::fromLatin1(PC_NOTIFICATION_MUSICEMPTY));
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    EXPECT_TRUE(page->collectionViewKeyDown(&del));
    EXPECT_EQ(empty.count, 1);
    EXPECT_TRUE(page->songsArrayController()->arrangedObjects().isEmpty());
    EXPECT_EQ(page->songContents().size(), 11);
    EXPECT_EQ(page->contentType(), 2);
}

TEST_F(classicMusicSongsActions, theIndicatorTakesTheSelectionOnlyWhenTheClickedSongIsInIt)
{
    const PCMusicContentPtr a = song("a", 0), b = song("b", 0), c = song("c", 1), d = song("d", 0);
    const auto notOnPhone = [](const PCMusicContent& s) { return s.musicMapStatus() < 1; };
    struct Case
    {
        PCMusicContentPtr clicked;
        PCMusicContentList selected;
        PCMusicContentList expected;
    };
    for (const Case& one : {Case{d, {a, b}, {d}}, Case{a, {a, b, c}, {a, b}}, Case{a, {}, {a}}}) {
        EXPECT_EQ(PCMusicSongActions::indicatorSongs(one.clicked, one.selected, notOnPhone), one.expected)
            << one.clicked->musicUUID().toStdString();
    }
}

TEST_F(classicMusicSongsActions, songsOnThePhoneAreLeftOutOfThePhoneSend)
{
    const auto page = listPage();
    const PCMusicContentList& arranged = page->songsArrayController()->arrangedObjects();
    arranged.at(0)->setMusicMapStatus(1);
    arranged.at(1)->setMusicMapStatus(1);
    arranged.at(2)->setMusicMapStatus(0);
    page->songsArrayController()->setSelectionIndexes({0, 1, 2});
    const std::optional<QVariantList> kept = page->selectMedia();
    ASSERT_TRUE(kept.has_value());
    ASSERT_EQ(kept->size(), 1);
    EXPECT_EQ(kept->first().toMap().value("PC_Media_ID").toString(), arranged.at(2)->musicUUID());
    EXPECT_TRUE(page->graySendToPhone());
    page->songsArrayController()->setSelectionIndexes({0, 1});
    EXPECT_FALSE(page->graySendToPhone());
    page->songsArrayController()->setSelectionIndexes({});
    EXPECT_FALSE(page->selectMedia().has_value());
}

TEST_F(classicMusicSongsActions, showFileWorksOnlyForExactlyOneSong)
{
    const auto page = listPage();
    const auto showFile = [&] {
        const std::unique_ptr<QMenu> menu = page->contextMenu();
        for (QAction* item : menu->actions()) {
            if (item->text() == text("Mac_Menu_ShowFile"))
                return item->isEnabled();
        }
        ADD_FAILURE() << "no Show file item";
        return false;
    };
    for (const auto& [rows, enabled] : {std::pair{QList<int>{2}, true}, std::pair{QList<int>{1, 2}, false}}) {
        page->songsArrayController()->setSelectionIndexes(rows);
        EXPECT_EQ(showFile(), enabled) << rows.size();
    }
    // The playlist submenu starts with the new playlist item.
    const std::unique_ptr<QMenu> playlists = page->playlistMenu();
    ASSERT_FALSE(playlists->actions().isEmpty());
    EXPECT_EQ(PCMusicSongActions::menuTagOf(playlists->actions().first()), 1000);
}

TEST_F(classicMusicSongsActions, returnWithoutSelectionIsTakenAndPlaysNothingDeleteIsPassedOn)
{
    const auto page = listPage();
    Posts played(QString::fromLatin1(PC_NOTIFICATION_PLAYMUSIC));
    QKeyEvent ret(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    EXPECT_TRUE(page->collectionViewKeyDown(&ret));
    EXPECT_EQ(played.count, 0);
    EXPECT_FALSE(page->collectionViewKeyDown(&del));

    // With a selection Return plays every row from the first selected, as
    // play entries that carry only ID, path and length.
    page->songsArrayController()->setSelectionIndexes({4, 6});
    Posts group(QString::fromLatin1(PC_NOTIFICATION_PLAYMUSICGROUP));
    EXPECT_TRUE(page->collectionViewKeyDown(&ret));
    ASSERT_EQ(played.count, 1);
    ASSERT_EQ(group.count, 1);
    const auto* posted = std::any_cast<QVariant>(&played.last);
    ASSERT_NE(posted, nullptr);
    const QVariantMap request = posted->toMap();
    const auto list = request.value("MusicPlaylist").value<PCMusicContentList>();
    ASSERT_EQ(list.size(), 12);
    EXPECT_EQ(request.value("MusicIndex").toInt(), 4);
    const PCMusicContentPtr& shown = page->songsArrayController()->arrangedObjects().at(4);
    EXPECT_NE(list.at(4), shown);
    EXPECT_EQ(list.at(4)->musicUUID(), shown->musicUUID());
    EXPECT_EQ(list.at(4)->musicPath(), shown->musicPath());
    EXPECT_TRUE(list.at(4)->musicName().isEmpty());
    EXPECT_EQ(page->songsArrayController()->selectionIndexes(), (QList<int>{4, 6}));
}

} // namespace
