// What the playlist page hands to the phone: the row indicator's songs (the
// clicked one alone, or the selection's songs it belongs to that are not on
// the phone) under the playlist's name, and the playlist's own indicator
// with the songs not on the phone; read off the send tests' gated queue.
#include "PlaylistDetailTestSupport.h"

#include "MediaSendTestSupport.h"
#include "OBLUserDefaults.h"

using namespace playlistdetailtest;

namespace {

class classicPlaylistSend : public PlaylistPageFixture<mediasendtest::MediaSendTest>
{
protected:
    // The songs of the hand-overs since the last call.
    QList<QStringList> handedSongs()
    {
        QList<QStringList> out;
        for (const mediasendtest::HandOver& handOver : takeHandOvers()) {
            QStringList ids = handOver.task.value(PCDeviceTaskKey::musics).toStringList();
            if (ids.isEmpty())
                ids = handOver.ids(PCDeviceTaskKey::media);
            ids.sort();
            out.append(ids);
        }
        return out;
    }
};

} // namespace

TEST_F(classicPlaylistSend, theRowIndicatorSendsItsSongOrTheSelectionItBelongsTo)
{
    const QString id = playlist(QStringLiteral("PL-S"), QStringLiteral("Send"), songs({"K", "L", "M", "N"}));
    open(id, QStringLiteral("Send"), PCGroupContent::MapNotOnPhone);
    rows()->setSelectionIndexes({0, 1, 2});
    // An unselected row's indicator: that song alone.
    page->tableViewMouseMove(page->playlistTableView(), 3, nullptr);
    ASSERT_EQ(statuses()[3], PCPlaylistDetailViewController::CodeNotOnPhoneHover);
    page->tableViewMouseDown(page->playlistTableView(), 3, 1);
    EXPECT_EQ(handedSongs(), QList<QStringList>{QStringList{"N"}});
    EXPECT_EQ(page->hoverMusicContent()->musicName(), QStringLiteral("N"));
    // One of the selected rows: the selection's songs not on the phone.
    page->tableViewMouseExit(page->playlistTableView(), 3, nullptr);
    page->tableViewMouseDown(page->playlistTableView(), 1, 1);
    EXPECT_EQ(handedSongs(), (QList<QStringList>{QStringList{"K", "L", "M"}}));
    // A row on the phone among them is not sent again.
    rows()->arrangedObjects().at(0)->setMusicMapStatus(PCPlaylistDetailViewController::CodeOnPhoneSelected);
    page->tableViewMouseDown(page->playlistTableView(), 2, 1);
    EXPECT_EQ(handedSongs(), (QList<QStringList>{QStringList{"L", "M"}}));
}

TEST_F(classicPlaylistSend, thePlaylistsIndicatorSendsTheSongsNotOnThePhone)
{
    const QString id = playlist(QStringLiteral("PL-W"), QStringLiteral("Whole"), songs({"K", "L", "M"}));
    open(id, QStringLiteral("Whole"), PCGroupContent::MapNotOnPhone);
    rows()->arrangedObjects().at(1)->setMusicMapStatus(1);
    ASSERT_EQ(page->getUpdateArray(0).size(), 2);
    page->indicatorAction();
    EXPECT_EQ(OBLUserDefaults::objectForKey(QStringLiteral("kConflictMessageBody")).toString(),
              text("RightMenu_SendToDevice"));
    // Nothing is asked of a playlist the page knows no phone for.
    open(id, QStringLiteral("Whole"), PCGroupContent::MapNoPhone);
    const auto before = presenter->requests().size();
    page->indicatorAction();
    EXPECT_EQ(presenter->requests().size(), before);
}
