#include "VLDatabase.h"
#include "VLDatabaseQueue.h"
#include "VLResultSet.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

class vaultraDatabase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(m_db.open(path()));
        ASSERT_TRUE(m_db.executeStatements(QStringLiteral("CREATE TABLE t (name TEXT, n INTEGER, x REAL, b BLOB, d REAL)")));
    }
    QString path() const { return m_dir.filePath(QStringLiteral("t.db3")); }

    QTemporaryDir m_dir;
    VLDatabase m_db;
};

TEST_F(vaultraDatabase, valuesRoundTripByKindAndColumnName)
{
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(1'600'000'000'123);
    // A text that would end the statement if it were pasted in stays a value.
    const QString hostile = QStringLiteral("x'); DROP TABLE t; --");
    ASSERT_TRUE(m_db.executeUpdate(QStringLiteral("INSERT INTO t VALUES (?, ?, ?, ?, ?)"),
                                   {hostile, qint64(1) << 40, 2.5, QByteArray("\0\1", 2), when}));
    ASSERT_TRUE(m_db.executeUpdate(QStringLiteral("INSERT INTO t VALUES (?, ?, ?, ?, ?)"),
                                   {QVariant(), QVariant(), QVariant(), QVariant(), QVariant()}));
    EXPECT_EQ(m_db.lastInsertRowId(), 2);

    auto rows = m_db.executeQuery(QStringLiteral("SELECT * FROM t ORDER BY rowid"));
    ASSERT_TRUE(rows && rows->next());
    EXPECT_EQ(rows->stringForColumn(QStringLiteral("NAME")), hostile);
    EXPECT_EQ(rows->longLongIntForColumn(QStringLiteral("n")), qint64(1) << 40);
    EXPECT_EQ(rows->doubleForColumn(QStringLiteral("x")), 2.5);
    EXPECT_EQ(rows->dataForColumnIndex(3), QByteArray("\0\1", 2));
    EXPECT_EQ(rows->dateForColumn(QStringLiteral("d")), when);
    EXPECT_EQ(rows->columnIndexForName(QStringLiteral("missing")), -1);
    EXPECT_TRUE(rows->stringForColumn(QStringLiteral("missing")).isNull());
    ASSERT_TRUE(rows->next());
    EXPECT_TRUE(rows->columnIsNull(QStringLiteral("name")));
    EXPECT_TRUE(rows->stringForColumn(QStringLiteral("name")).isNull());
    EXPECT_FALSE(rows->dateForColumn(QStringLiteral("d")).isValid());
    EXPECT_FALSE(rows->next());
    rows.reset();
    EXPECT_TRUE(m_db.tableExists(QStringLiteral("t")));
}

TEST_F(vaultraDatabase, tablesColumnsAndFailuresAreReported)
{
    EXPECT_TRUE(m_db.tableExists(QStringLiteral("T")));
    EXPECT_FALSE(m_db.tableExists(QStringLiteral("u")));
    EXPECT_TRUE(m_db.columnExists(QStringLiteral("n"), QStringLiteral("t")));
    EXPECT_FALSE(m_db.columnExists(QStringLiteral("m"), QStringLiteral("t")));
    EXPECT_FALSE(m_db.executeUpdate(QStringLiteral("INSERT INTO nowhere VALUES (1)")));
    EXPECT_FALSE(m_db.lastErrorMessage().isEmpty());
    // A count of values that does not match the placeholders is refused.
    EXPECT_FALSE(m_db.executeUpdate(QStringLiteral("INSERT INTO t (n) VALUES (?)"), {1, 2}));
    EXPECT_EQ(m_db.executeQuery(QStringLiteral("SELEC nothing")), nullptr);
}

TEST_F(vaultraDatabase, nestedQueriesOfOneTextAndTransactions)
{
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(m_db.executeUpdate(QStringLiteral("INSERT INTO t (n) VALUES (?)"), {i}));
    const QString sql = QStringLiteral("SELECT n FROM t WHERE n >= ? ORDER BY n");
    auto outer = m_db.executeQuery(sql, {0});
    int pairs = 0;
    while (outer && outer->next()) {
        auto inner = m_db.executeQuery(sql, {outer->intForColumnIndex(0)});
        while (inner && inner->next())
            ++pairs;
    }
    EXPECT_EQ(pairs, 3 + 2 + 1);

    ASSERT_TRUE(m_db.beginImmediateTransaction());
    EXPECT_TRUE(m_db.inTransaction());
    ASSERT_TRUE(m_db.executeUpdate(QStringLiteral("DELETE FROM t")));
    ASSERT_TRUE(m_db.rollback());
    auto count = m_db.executeQuery(QStringLiteral("SELECT count(*) FROM t"));
    ASSERT_TRUE(count && count->next());
    EXPECT_EQ(count->intForColumnIndex(0), 3);
}

TEST_F(vaultraDatabase, aResultSetOutlivingItsConnectionIsHarmless)
{
    auto rows = m_db.executeQuery(QStringLiteral("SELECT * FROM t"));
    m_db.close();
    EXPECT_FALSE(rows->next());
    rows.reset();
    EXPECT_FALSE(m_db.executeUpdate(QStringLiteral("SELECT 1")));
}

TEST_F(vaultraDatabase, aFileThatIsNoDatabaseFailsAtItsFirstStatement)
{
    const QString junk = m_dir.filePath(QStringLiteral("junk.db3"));
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    VLDatabase db;
    ASSERT_TRUE(db.open(junk));
    EXPECT_FALSE(db.tableExists(QStringLiteral("t")));
    EXPECT_FALSE(db.executeStatements(QStringLiteral("CREATE TABLE u (a)")));
}

TEST_F(vaultraDatabase, queueRunsBlocksOneAtATimeAndRollsBackOnRequest)
{
    m_db.close();
    VLDatabaseQueue queue(path());
    ASSERT_TRUE(queue.isOpen());
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&queue] {
            for (int i = 0; i < 50; ++i) {
                queue.inTransaction([](VLDatabase& db, bool&) {
                    db.executeUpdate(QStringLiteral("INSERT INTO t (n) VALUES (?)"), {1});
                });
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_FALSE(queue.inTransaction([](VLDatabase& db, bool& rollback) {
        db.executeUpdate(QStringLiteral("DELETE FROM t"));
        rollback = true;
    }));
    int count = 0;
    queue.inDatabase([&](VLDatabase& db) {
        queue.inDatabase([&](VLDatabase& inner) {
            auto rows = inner.executeQuery(QStringLiteral("SELECT count(*) FROM t"));
            if (rows && rows->next())
                count = rows->intForColumnIndex(0);
        });
        (void)db;
    });
    EXPECT_EQ(count, 200);
    queue.close();
    bool ran = false;
    queue.inDatabase([&](VLDatabase&) { ran = true; });
    EXPECT_FALSE(ran);
}

} // namespace
