#include "VLDatabase.h"
#include "VLDatabaseQueue.h"
#include "VLResultSet.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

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

// Keyed statements and value lists store the same bytes, and texts the
// bytes SQLite's own UTF-16 conversion gave, lone surrogates included.
TEST_F(vaultraDatabase, keyedStatementsAndValueListsStoreTheSameBytes)
{
    struct Text
    {
        QString value;
        const char* hex;
    };
    const Text texts[] = {
        {QString(), ""}, // a null text is empty text, not NULL
        {QStringLiteral("plain"), "706C61696E"},
        {QString::fromUtf8("Bj\xc3\xb6rk"), "426AC3B6726B"},
        {QStringLiteral("a\u0308"), "61CC88"},
        {QString::fromUtf16(u"\U0001F3B5 song"), "F09F8EB520736F6E67"},
        {QString::fromUtf16(u"nul\u0000in", 6), "6E756C00696E"},
        {QStringLiteral("a") + QChar(0xD83D), "61EDA0BD"},
        {QString(QChar(0xD83D)) + QStringLiteral("x"), "F09F91B8"},
        {QStringLiteral("x") + QChar(0xDC00) + QStringLiteral("y"), "78F09081B9"},
        // Past the first eight units, and within them in a longer text.
        {QStringLiteral("0123456789") + QChar(0xD83D), "30313233343536373839EDA0BD"},
        {QChar(0xDC00) + QStringLiteral("0123456789"), "F09080B0313233343536373839"},
        {QString::fromUtf16(u"0123456789🎵"), "30313233343536373839F09F8EB5"},
    };
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(1'600'000'000'123);
    static const VLStatementKey insert(QStringLiteral("INSERT INTO t VALUES (?, ?, ?, ?, ?)"));
    for (const Text& text : texts) {
        ASSERT_TRUE(m_db.executeUpdate(QStringLiteral("INSERT INTO t VALUES (?, ?, ?, ?, ?)"),
                                       {text.value, qint32(-7), 2.5, QVariant(), when}));
        ASSERT_TRUE(m_db.executeUpdate(insert, [&](VLBindings& values) {
            values.bind(text.value);
            values.bind(qint32(-7));
            values.bind(2.5);
            values.bind(std::optional<qint64>());
            values.bind(std::optional(when));
        }));
    }
    const QString columns = QStringLiteral("typeof(name) || hex(name), typeof(n) || hex(n), typeof(x) || hex(x), "
                                           "typeof(b) || hex(b), typeof(d) || hex(d)");
    auto rows = m_db.executeQuery(QStringLiteral("SELECT %1 FROM t ORDER BY rowid").arg(columns));
    ASSERT_TRUE(rows);
    for (const Text& text : texts) {
        ASSERT_TRUE(rows->next());
        QStringList fromList;
        for (int column = 0; column < 5; ++column)
            fromList.append(rows->stringForColumnIndex(column));
        ASSERT_TRUE(rows->next());
        for (int column = 0; column < 5; ++column)
            EXPECT_EQ(rows->stringForColumnIndex(column), fromList[column]) << text.hex << " column " << column;
        EXPECT_EQ(fromList[0], QStringLiteral("text") + QLatin1StringView(text.hex));
        EXPECT_EQ(fromList[1], QStringLiteral("integer") + QString::fromLatin1(QByteArray::number(-7).toHex().toUpper()));
    }
    rows.reset();

    // Each text reads back as SQLite's own UTF-16 conversion gives it, the
    // stored forms of lone surrogates included.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path().toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT name FROM t ORDER BY rowid", -1, &statement, nullptr), SQLITE_OK);
    auto names = m_db.executeQuery(QStringLiteral("SELECT name FROM t ORDER BY rowid"));
    ASSERT_TRUE(names);
    for (const Text& text : texts) {
        for (int copy = 0; copy < 2; ++copy) {
            ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
            ASSERT_TRUE(names->next());
            const auto* units = static_cast<const char16_t*>(sqlite3_column_text16(statement, 0));
            const QString expected =
                QString::fromUtf16(units, sqlite3_column_bytes16(statement, 0) / qsizetype(sizeof(char16_t)));
            EXPECT_EQ(names->stringForColumnIndex(0), expected) << text.hex;
        }
    }
    names.reset();
    sqlite3_finalize(statement);
    sqlite3_close(raw);

    // Another number of values than placeholders, or no statement, runs nothing.
    EXPECT_FALSE(m_db.executeUpdate(insert, [](VLBindings& values) { values.bind(1); }));
    EXPECT_FALSE(m_db.executeUpdate(insert, [](VLBindings& values) {
        for (int i = 0; i < 6; ++i)
            values.bind(i);
    }));
    static const VLStatementKey broken(QStringLiteral("INSERT INTO missing VALUES (?)"));
    EXPECT_FALSE(m_db.executeUpdate(broken, [](VLBindings& values) { values.bind(1); }));

    // A keyed look-up finds the rows the value list wrote, and only with
    // every value bound; it leaves its statement ready for the next run.
    static const VLStatementKey lookUp(QStringLiteral("SELECT 1 FROM t WHERE name = ? AND n = ?"));
    for (const Text& text : texts) {
        EXPECT_TRUE(m_db.hasRow(lookUp, [&](VLBindings& values) {
            values.bind(text.value);
            values.bind(-7);
        })) << text.hex;
    }
    EXPECT_FALSE(m_db.hasRow(lookUp, [](VLBindings& values) {
        values.bind(QStringLiteral("absent"));
        values.bind(-7);
    }));
    EXPECT_FALSE(m_db.hasRow(lookUp, [](VLBindings& values) { values.bind(QStringLiteral("plain")); }));
    static const VLStatementKey brokenLookUp(QStringLiteral("SELECT 1 FROM missing"));
    EXPECT_FALSE(m_db.hasRow(brokenLookUp, {}));
    auto count = m_db.executeQuery(QStringLiteral("SELECT count(*) FROM t"));
    ASSERT_TRUE(count && count->next());
    EXPECT_EQ(count->longLongIntForColumnIndex(0), qint64(2 * std::size(texts)));
    count.reset();

    // A keyed statement prepared on a closed connection is made again on the next.
    m_db.close();
    EXPECT_FALSE(m_db.executeUpdate(insert, {}));
    ASSERT_TRUE(m_db.open(path()));
    EXPECT_TRUE(m_db.executeUpdate(insert, [](VLBindings& values) {
        for (int i = 0; i < 5; ++i)
            values.bindNull();
    }));
}

TEST_F(vaultraDatabase, textsReadThroughACacheAreThoseReadWithoutAndEqualOnesShareOneText)
{
    // A lone surrogate is stored in its three-byte form, which is no plain
    // UTF-8: read through a cache it must come back as it does without.
    const QString loneSurrogate = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b");
    const QList<QVariant> names = {QStringLiteral("Abbey Road"), QVariant(), QStringLiteral(""),
                                   QStringLiteral("Abbey Road"), loneSurrogate, QStringLiteral("Ærø"),
                                   loneSurrogate, QStringLiteral("Ærø"), QStringLiteral("Help!")};
    for (const QVariant& name : names)
        ASSERT_TRUE(m_db.executeUpdate(QStringLiteral("INSERT INTO t (name) VALUES (?)"), {name}));

    struct Run
    {
        const char* what;
        qsizetype limit;
    };
    for (const Run& run : {Run{"room for every text", 100}, Run{"room for two texts", 2}}) {
        SCOPED_TRACE(run.what);
        VLTextCache cache(run.limit);
        QList<QString> cached;
        QList<QString> plain;
        auto rows = m_db.executeQuery(QStringLiteral("SELECT name FROM t ORDER BY rowid"));
        while (rows && rows->next()) {
            cached.append(rows->stringForColumnIndex(0, cache));
            plain.append(rows->stringForColumnIndex(0));
        }
        ASSERT_EQ(cached.size(), names.size());
        for (qsizetype i = 0; i < names.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(cached.at(i), plain.at(i));
            EXPECT_EQ(cached.at(i).isNull(), plain.at(i).isNull());
            // (The lone surrogate reads back as SQLite's conversion makes it,
            // with the cache as without.)
            if (names.at(i) != QVariant(loneSurrogate)) {
                EXPECT_EQ(cached.at(i), names.at(i).toString());
            }
        }
        EXPECT_LE(cache.size(), run.limit);
        // The second "Abbey Road" is the first one's text, not a copy; past
        // the limit the later texts are read afresh, still equal.
        EXPECT_EQ(cached.at(3).constData(), cached.at(0).constData());
        if (run.limit > 4) {
            EXPECT_EQ(cached.at(6).constData(), cached.at(4).constData());
            EXPECT_EQ(cached.at(7).constData(), cached.at(5).constData());
        }
    }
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
