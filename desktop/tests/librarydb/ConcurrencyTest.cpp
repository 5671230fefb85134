// Threads mixing media-database transactions, queries and collection
// changes: the database and the collection stay in step, and a transaction
// keeps other threads' writes out until it commits.
#include "LibraryDBTestSupport.h"

#include <QSet>

#include <algorithm>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

class desktopLibraryConcurrency : public LibraryDBTest
{
};

TEST_F(desktopLibraryConcurrency, fourThreadsMixTransactionsQueriesAndCollectionChanges)
{
    const auto db = database();
    const auto c = collection();
    constexpr int kRounds = 40;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([db, c, t] {
            const QString playlist = QStringLiteral("P%1").arg(t % 2);
            for (int i = 0; i < kRounds; ++i) {
                const QString song = QStringLiteral("t%1-s%2").arg(t).arg(i);
                db->beginTransaction();
                db->addMediaToPlaylist(song, playlist);
                db->addMediaToPlaylist(song, QStringLiteral("shared"));
                EXPECT_TRUE(db->commit());
                EXPECT_TRUE(db->isMusicExisted(song, playlist));
                c->fetchMusicsFromPlaylistCollection(QStringLiteral("shared"));
                if (i % 3 == 0)
                    db->removeMusicPlaylistIDsWithMusicID(song, QStringLiteral("shared"));
                if (i % 5 == 0) {
                    QStringList order = c->fetchMusicsFromPlaylistCollection(playlist);
                    std::reverse(order.begin(), order.end());
                    c->updateMusicArrayWithPlaylistCollection(QStringLiteral("order%1").arg(t), order);
                }
                if (i % 7 == 0)
                    c->archivePlaylistCollection();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    // Membership agrees between the rows and the collection.
    const PCPlaylistCollection::Collection fromDatabase = c->fetchPlaylistMusicsFormDB();
    for (const QString& playlist : {QStringLiteral("P0"), QStringLiteral("P1"), QStringLiteral("shared")}) {
        const QStringList rows = fromDatabase.value(playlist);
        const QStringList held = c->fetchMusicsFromPlaylistCollection(playlist);
        EXPECT_EQ(QSet<QString>(rows.cbegin(), rows.cend()), QSet<QString>(held.cbegin(), held.cend())) << qPrintable(playlist);
        EXPECT_EQ(rows.size(), held.size());
    }
    EXPECT_EQ(fromDatabase.value(QStringLiteral("P0")).size(), 2 * kRounds);
    EXPECT_EQ(fromDatabase.value(QStringLiteral("shared")).size(), 4 * (kRounds - (kRounds + 2) / 3));
}

TEST_F(desktopLibraryConcurrency, aTransactionHoldsOffOtherThreadsWrites)
{
    const auto db = database();
    std::atomic<bool> begun = false;
    std::atomic<bool> committed = false;
    std::atomic<bool> sawCommitted = false;
    std::thread writer([&] {
        while (!begun.load())
            std::this_thread::yield();
        db->addMediaToPlaylist(QStringLiteral("late"), QStringLiteral("P"));
        sawCommitted = committed.load();
    });
    db->beginTransaction();
    begun = true;
    db->addMediaToPlaylist(QStringLiteral("first"), QStringLiteral("P"));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    committed = true;
    ASSERT_TRUE(db->commit());
    writer.join();
    EXPECT_TRUE(sawCommitted);
    QStringList order;
    for (const PCMusicPlaylistIDs& row : db->fetchMusicPlaylistIDsWithPlaylistID(QStringLiteral("P")))
        order.append(row.musicID());
    EXPECT_EQ(order, (QStringList{QStringLiteral("first"), QStringLiteral("late")}));
}
