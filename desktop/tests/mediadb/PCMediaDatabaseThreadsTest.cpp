#include "OBLTemporaryHome.h"
#include "PCCoreDataMgr.h"
#include "PCDatabaseOperation.h"
#include "PCMediaDatabase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

class desktopPCMediaDatabaseThreads : public OBLHomeTest
{
protected:
    QString file() const { return homePath() + QStringLiteral("/Hubrix.db3"); }
};

// Four threads share the one connection: each writes whole transactions
// (a playlist and its songs), single updates (one shared membership added
// once), and reads in between. Every transaction shows whole to every
// reader, and nothing is lost or doubled.
TEST_F(desktopPCMediaDatabaseThreads, fourThreadsMixTransactionsUpdatesAndQueries)
{
    PCMediaDatabase db(file());
    constexpr int kThreads = 4;
    constexpr int kRounds = 40;
    std::atomic<int> tornReads = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                const QString playlist = QStringLiteral("P%1-%2").arg(t).arg(round);
                if (round % 2 == 0) {
                    EXPECT_TRUE(db.beginTransaction());
                    db.insertIntoPlaylist(playlist, db.uniquePlaylistName(QStringLiteral("Mix")), PCMediaDatabase::defaultRootID, 0);
                    for (int song = 0; song < 3; ++song)
                        db.addMediaToPlaylist(QStringLiteral("S%1").arg(song), playlist);
                    EXPECT_TRUE(db.commit());
                } else {
                    EXPECT_TRUE(db.insertThumbnail(playlist, 1));
                    db.addMediaToPlaylistUnq(QStringLiteral("S0"), QStringLiteral("shared"));
                }
                // Every playlist that a reader sees whole has its three songs.
                db.lockDatabase();
                const auto playlists = db.fetchMusicPlaylists();
                const auto members = db.fetchMusicPlaylistIDs();
                const bool shared = db.isMusicExisted(QStringLiteral("S0"), QStringLiteral("shared"));
                db.unlockDatabase();
                if (members.size() != playlists.size() * 3 + (shared ? 1 : 0))
                    ++tornReads;
                db.addGracenoteQueryCount(QStringLiteral("S0"));
                QSet<QString> ids;
                db.getAllIDs(ids);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(tornReads.load(), 0);
    EXPECT_EQ(db.queryMusicPlaylistCount(), kThreads * kRounds / 2);
    EXPECT_EQ(db.fetchMusicPlaylistIDs().size(), kThreads * kRounds / 2 * 3 + 1);
    QSet<QString> settled;
    db.getAllIDs(settled);
    // The thumbnails written, and the song asked for more than three times.
    EXPECT_EQ(settled.size(), kThreads * kRounds / 2 + 1);
    EXPECT_EQ(db.getCountOfGetGracenote(QStringLiteral("S0")), kThreads * kRounds);
}

// While one thread holds a transaction another thread's write waits for
// the commit: it lands after the transaction's last row, not inside it.
TEST_F(desktopPCMediaDatabaseThreads, aTransactionHoldsOffOtherThreadsWrites)
{
    PCMediaDatabase db(file());
    std::atomic<bool> writerStarted = false;
    std::atomic<bool> writerDone = false;
    ASSERT_TRUE(db.beginTransaction());
    db.addMediaToPlaylist(QStringLiteral("first"), QStringLiteral("P"));
    std::thread writer([&] {
        writerStarted = true;
        db.addMediaToPlaylist(QStringLiteral("other"), QStringLiteral("P"));
        writerDone = true;
    });
    while (!writerStarted)
        std::this_thread::yield();
    // Room for a writer that ignored the lock to get in.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(writerDone);
    db.addMediaToPlaylist(QStringLiteral("last"), QStringLiteral("P"));
    EXPECT_TRUE(db.commit());
    writer.join();
    QStringList order;
    for (const auto& row : db.fetchMusicPlaylistIDsWithPlaylistID(QStringLiteral("P")))
        order.append(row.musicID());
    EXPECT_EQ(order, (QStringList{"first", "last", "other"}));
}

// The identification job's playlist songs: the media-store record of each
// membership row in order, a song in two playlists twice; nothing once the
// stop-reading flag is set.
TEST_F(desktopPCMediaDatabaseThreads, playlistSongsAreCollectedInRowOrderUntilTheStopFlag)
{
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    for (const char* id : {"S1", "S2"}) {
        store->insertMediaFile(nullptr, [id](const PCDBFilePtr& record, bool&) {
            record->setMediaID(QLatin1String(id));
            record->setMediaPath(QStringLiteral("/music/") + QLatin1String(id) + QStringLiteral(".mp3"));
        });
    }
    const auto db = PCMediaDatabase::sharedPCMediaDatabase();
    db->addMediaToPlaylist(QStringLiteral("S2"), QStringLiteral("P"));
    db->addMediaToPlaylist(QStringLiteral("gone"), QStringLiteral("P"));
    db->addMediaToPlaylist(QStringLiteral("S1"), QStringLiteral("P"));
    db->addMediaToPlaylist(QStringLiteral("S2"), QStringLiteral("Q"));

    const auto operation = PCDatabaseOperation::sharedPCDatabaseOperation();
    QList<PCMediaFilePtr> songs;
    operation->getAllIDsInPlaylist(songs);
    QStringList ids;
    for (const PCMediaFilePtr& song : songs)
        ids.append(*song->mediaID());
    EXPECT_EQ(ids, (QStringList{"S2", "S1", "S2"}));

    operation->setStopReadPlaylistState(true);
    QList<PCMediaFilePtr> stopped;
    operation->getAllIDsInPlaylist(stopped);
    EXPECT_TRUE(stopped.isEmpty());
}

} // namespace
