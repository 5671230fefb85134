// Our connections write a log's frames a transaction at a time. Whatever the
// writers do (commits of a few frames or of more than is held at once, a
// transaction that spills its pages and writes some twice, rollbacks, two
// writers taking turns, checkpoints by a connection of the system's own
// layer), every commit is seen by a reader at once, and the files hold every
// commit at every moment: a copy taken while the connections are open, as a
// crash would leave them, opens with every committed row.
#include "FileSizeLimit.h"
#include "VLDatabase.h"
#include "VLResultSet.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>

namespace {

qint64 rowCount(VLDatabase& db)
{
    const auto rows = db.executeQuery(QStringLiteral("SELECT count(*) FROM t"));
    return rows && rows->next() ? rows->longLongIntForColumnIndex(0) : -1;
}

// Opened through the system's own layer.
struct PlainConnection
{
    explicit PlainConnection(const QString& path)
    {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    }
    ~PlainConnection() { sqlite3_close(db); }
    qint64 count() const
    {
        sqlite3_stmt* statement = nullptr;
        qint64 rows = -1;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM t", -1, &statement, nullptr) == SQLITE_OK
            && sqlite3_step(statement) == SQLITE_ROW)
            rows = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
        return rows;
    }
    QString integrity() const
    {
        sqlite3_stmt* statement = nullptr;
        QString answer;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK
            && sqlite3_step(statement) == SQLITE_ROW)
            answer = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
        return answer;
    }
    sqlite3* db = nullptr;
};

class vaultraWalWrites : public ::testing::Test
{
protected:
    QString path() const { return m_dir.filePath(QStringLiteral("log.db3")); }

    std::unique_ptr<VLDatabase> connect(int cacheSize = 2000)
    {
        auto db = std::make_unique<VLDatabase>();
        EXPECT_TRUE(db->open(path()));
        EXPECT_TRUE(db->executeStatements(QStringLiteral("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; "
                                                         "PRAGMA wal_autocheckpoint = 0; PRAGMA cache_size = %1")
                                              .arg(cacheSize)));
        return db;
    }

    void makeTable()
    {
        const auto db = connect();
        ASSERT_TRUE(db->executeStatements(
            QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, body TEXT); "
                           "CREATE INDEX t_name ON t (name); CREATE INDEX t_body ON t (body)")));
    }

    // The database and its log as they are now, copied beside, opened through
    // the system's layer: what a crash at this moment would leave.
    std::pair<qint64, QString> copyAsLeft()
    {
        const QString copy = m_dir.filePath(QStringLiteral("copy.db3"));
        QFile::remove(copy);
        QFile::remove(copy + QStringLiteral("-wal"));
        QFile::remove(copy + QStringLiteral("-shm"));
        EXPECT_TRUE(QFile::copy(path(), copy));
        if (QFile::exists(path() + QStringLiteral("-wal"))) {
            EXPECT_TRUE(QFile::copy(path() + QStringLiteral("-wal"), copy + QStringLiteral("-wal")));
        }
        const PlainConnection left(copy);
        return {left.count(), left.integrity()};
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(vaultraWalWrites, everyCommitIsSeenAtOnceAndInTheFilesWhateverTheWritersDo)
{
    const struct
    {
        const char* name;
        int transactions;
        int rowsEach;
        int bodyBytes;
        int rollbackEvery; // 0: none
        bool twoWriters;
        int cacheSize;
    } cases[] = {
        {"small commits", 300, 5, 40, 0, false, 2000},
        {"commits of more frames than are held at once", 60, 40, 1500, 0, false, 2000},
        {"two writers and rollbacks", 300, 5, 300, 7, true, 2000},
        {"transactions that spill their pages and write some twice", 6, 1500, 200, 4, false, 10},
        // A rolled-back transaction's spilled frames lie where the other
        // writer's next commit goes.
        {"two writers whose rollbacks spilled", 8, 1500, 200, 2, true, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path());
        makeTable();
        auto first = connect(c.cacheSize);
        auto second = connect(c.cacheSize);
        auto reader = connect();
        const PlainConnection checkpointer(path());
        qint64 committed = 0;
        for (int transaction = 0; transaction < c.transactions; ++transaction) {
            VLDatabase& writer = c.twoWriters && transaction % 3 == 1 ? *second : *first;
            ASSERT_TRUE(writer.beginTransaction());
            for (int row = 0; row < c.rowsEach; ++row) {
                // Names and bodies spread over the indexes, as records do.
                ASSERT_TRUE(writer.executeUpdate(
                    QStringLiteral("INSERT INTO t (name, body) VALUES (hex(randomblob(12)), substr(hex(randomblob(?)), 1, ?))"),
                    {c.bodyBytes, c.bodyBytes}));
                // A page changed again after it went to the log.
                if (c.cacheSize < 100 && row % 500 == 499) {
                    ASSERT_TRUE(writer.executeUpdate(QStringLiteral("UPDATE t SET name = name || 'x' WHERE id % 97 = 1")));
                }
            }
            const bool rollBack = c.rollbackEvery > 0 && transaction % c.rollbackEvery == c.rollbackEvery - 1;
            ASSERT_TRUE(rollBack ? writer.rollback() : writer.commit());
            if (!rollBack)
                committed += c.rowsEach;
            ASSERT_EQ(rowCount(*reader), committed) << "after transaction " << transaction;
            if (transaction % 25 == 24)
                sqlite3_wal_checkpoint_v2(checkpointer.db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            if (transaction % 50 == 49 || transaction == c.transactions - 1) {
                const auto [rows, integrity] = copyAsLeft();
                EXPECT_EQ(rows, committed) << "after transaction " << transaction;
                EXPECT_EQ(integrity, QStringLiteral("ok"));
            }
        }
        EXPECT_EQ(checkpointer.count(), committed);
        first.reset();
        second.reset();
        reader.reset();
        const PlainConnection again(path());
        EXPECT_EQ(again.count(), committed);
        EXPECT_EQ(again.integrity(), QStringLiteral("ok"));
    }
}

// A disk that fills as a commit's frames are written: the commit fails, no
// reader sees any of it, and the next commit, with room again, is whole.
TEST_F(vaultraWalWrites, aCommitWhoseFramesFindNoRoomFailsAndLeavesTheLastOne)
{
    makeTable();
    auto writer = connect();
    auto reader = connect();
    const QString body = QString(3000, QLatin1Char('b'));
    const auto insert = [&](int rows) {
        if (!writer->beginTransaction())
            return false;
        for (int row = 0; row < rows; ++row) {
            if (!writer->executeUpdate(QStringLiteral("INSERT INTO t (name, body) VALUES (?, ?)"),
                                       {QStringLiteral("n%1").arg(row), body + QString::number(row)})) {
                writer->rollback();
                return false;
            }
        }
        if (!writer->commit()) {
            writer->rollback();
            return false;
        }
        return true;
    };
    ASSERT_TRUE(insert(5));
    const qint64 logSize = QFile(path() + QStringLiteral("-wal")).size();
    ASSERT_GT(logSize, 0);
    {
        const FileSizeLimit full(rlim_t(logSize + 8192));
        ASSERT_TRUE(full.isSet());
        EXPECT_FALSE(insert(20));
        EXPECT_EQ(rowCount(*reader), 5);
    }
    EXPECT_EQ(copyAsLeft(), std::make_pair(qint64(5), QStringLiteral("ok")));
    ASSERT_TRUE(insert(20));
    EXPECT_EQ(rowCount(*reader), 25);
    EXPECT_EQ(copyAsLeft(), std::make_pair(qint64(25), QStringLiteral("ok")));
}
