// Checkpoints of a committing connection's log, taken over by a thread.
#include "PCWalCheckpointer.h"
#include "VLDatabase.h"
#include "VLResultSet.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

constexpr int checkpointPages = 40;

qint64 rowCount(VLDatabase& db)
{
    auto rs = db.executeQuery(QStringLiteral("SELECT count(*) FROM rows"));
    return rs && rs->next() ? rs->longLongIntForColumnIndex(0) : -1;
}

// A table for the tests' rows, in a log the checkpointer watches.
void makeTable(VLDatabase& db, const QString& path)
{
    ASSERT_TRUE(db.open(path));
    // As the stores' own connections: the thread's connection reads the log
    // index when it starts, which a write lock taken that moment waits out.
    db.setBusyTimeout(30000);
    ASSERT_TRUE(db.executeStatements(QStringLiteral("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;"
                                                    "CREATE TABLE rows (id TEXT PRIMARY KEY, body TEXT)")));
}

} // namespace

TEST(PCWalCheckpointerTest, logStaysBoundedWhileCommitsGoOnAndNothingIsLost)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("store.db3"));
    VLDatabase db;
    makeTable(db, path);
    auto checkpointer = std::make_unique<PCWalCheckpointer>(db.handle(), path, checkpointPages);

    // Small commits, each touching a few pages, as a scan's groups do.
    constexpr int commits = 400;
    const QString body(600, QLatin1Char('x'));
    qint64 largestLog = 0;
    for (int i = 0; i < commits; ++i) {
        ASSERT_TRUE(db.beginImmediateTransaction());
        for (int row = 0; row < 5; ++row)
            ASSERT_TRUE(db.executeUpdate(QStringLiteral("INSERT INTO rows VALUES (?, ?)"),
                                         {QStringLiteral("%1-%2").arg(i * 7919 % commits).arg(row), body}));
        ASSERT_TRUE(db.commit());
        largestLog = std::max(largestLog, QFileInfo(path + QStringLiteral("-wal")).size());
    }
    // The thread's rounds: on a loaded machine it may not have been
    // scheduled between a round's start and the bound, where the committing
    // connection checkpoints itself; further commits, each leaving it a
    // moment, give it rounds until one is done (the bound guards a hang only).
    int extraCommits = 0;
    while (checkpointer->backgroundCheckpoints() == 0 && extraCommits < 5000) {
        ASSERT_TRUE(db.beginImmediateTransaction());
        for (int row = 0; row < 5; ++row)
            ASSERT_TRUE(db.executeUpdate(QStringLiteral("INSERT INTO rows VALUES (?, ?)"),
                                         {QStringLiteral("extra%1-%2").arg(extraCommits).arg(row), body}));
        ASSERT_TRUE(db.commit());
        largestLog = std::max(largestLog, QFileInfo(path + QStringLiteral("-wal")).size());
        ++extraCommits;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_GT(checkpointer->backgroundCheckpoints(), 0);
    // The log starts over: without checkpoints every commit would leave at
    // least two pages in it (the table's and the key index's). At twice the
    // checkpoint size the committing connection waits for the thread and
    // checkpoints itself, however late a loaded machine schedules the
    // thread, so the log ends a commit (five rows, under ten pages) past it.
    EXPECT_LT(largestLog, qint64(2 * checkpointPages + 10) * (4096 + 24) + 32);
    checkpointer.reset();

    // Another connection sees every row, in a sound file.
    VLDatabase reader;
    ASSERT_TRUE(reader.open(path));
    EXPECT_EQ(rowCount(reader), 5 * (commits + extraCommits));
    auto check = reader.executeQuery(QStringLiteral("PRAGMA integrity_check"));
    ASSERT_TRUE(check && check->next());
    EXPECT_EQ(check->stringForColumnIndex(0), QStringLiteral("ok"));
}

TEST(PCWalCheckpointerTest, theThreadCopiesTheLogIntoTheDatabaseFile)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("store.db3"));
    VLDatabase db;
    makeTable(db, path);
    const auto checkpointer = std::make_unique<PCWalCheckpointer>(db.handle(), path, checkpointPages);
    const qint64 fileBefore = QFileInfo(path).size();

    // Commits until the log holds the checkpoint size, then none: only the
    // thread can copy the log into the file. A row fills most of a page.
    const QString body(3000, QLatin1Char('x'));
    const qint64 logFull = qint64(checkpointPages) * (4096 + 24) + 32;
    int rows = 0;
    for (; QFileInfo(path + QStringLiteral("-wal")).size() < logFull; ++rows) {
        ASSERT_LT(rows, checkpointPages);
        ASSERT_TRUE(db.executeUpdate(QStringLiteral("INSERT INTO rows VALUES (?, ?)"), {QString::number(rows), body}));
    }
    for (int polls = 0; checkpointer->backgroundCheckpoints() == 0 && polls < 3000; ++polls)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_GT(checkpointer->backgroundCheckpoints(), 0);
    EXPECT_GE(QFileInfo(path).size(), fileBefore + qint64(rows) * 4096);
}
