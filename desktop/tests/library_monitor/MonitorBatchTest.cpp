// Real changes in real folders become batches on the monitor's countdown.
#include "LibraryMonitorTestSupport.h"

#include <QDir>

#include <stdexcept>

namespace {

// A path changed twice is listed twice; these tests look at which changed.
QStringList sorted(QStringList list)
{
    list.removeDuplicates();
    list.sort();
    return list;
}

} // namespace

class MonitorBatch : public LibraryMonitorTest
{
protected:
    void SetUp() override
    {
        LibraryMonitorTest::SetUp();
        m_pictures = folder(QStringLiteral("Pictures"));
        for (const char* sub : {"a", "b", "c"})
            folder(QStringLiteral("Pictures/") + QLatin1String(sub));
        addCategory(QStringLiteral("Pictures"), m_pictures, 2);
        m_task = startedTask(PCMediaMonitor::LibraryTask);
    }

    QString m_pictures;
    std::shared_ptr<PCMediaMonitorTask> m_task;
};

TEST_F(MonitorBatch, threeChangesWithinASecondAreOneBatchAfterTheInterval)
{
    for (const char* sub : {"a", "b", "c"})
        touch(m_pictures + u'/' + QLatin1String(sub) + QStringLiteral("/new.jpg"));
    ASSERT_TRUE(pumpUntil([&] { return sorted(heldUnder(m_pictures)).size() == 3; }));
    EXPECT_EQ(monitor()->afterDelay(), 3);

    advanceSeconds(2);
    EXPECT_TRUE(batches().isEmpty());
    advanceSeconds(1);
    ASSERT_EQ(batches().size(), 1);
    const PCUpdatedWatchFolders batch = batches().constFirst();
    EXPECT_EQ(batch.keys(), QStringList{m_pictures});
    EXPECT_EQ(sorted(batch.value(m_pictures)),
              (QStringList{m_pictures + QStringLiteral("/a"), m_pictures + QStringLiteral("/b"),
                           m_pictures + QStringLiteral("/c")}));
    advanceSeconds(4);
    EXPECT_EQ(batches().size(), 1);
}

TEST_F(MonitorBatch, aChangeTwoSecondsIntoTheCountdownJoinsIt)
{
    touch(m_pictures + QStringLiteral("/a/one.jpg"));
    ASSERT_TRUE(pumpUntil([&] { return !heldUnder(m_pictures).isEmpty(); }));
    advanceSeconds(2);
    EXPECT_EQ(monitor()->afterDelay(), 1);
    touch(m_pictures + QStringLiteral("/b/two.jpg"));
    ASSERT_TRUE(pumpUntil([&] { return heldUnder(m_pictures).contains(m_pictures + QStringLiteral("/b")); }));
    EXPECT_EQ(monitor()->afterDelay(), 1);

    advanceSeconds(1);
    ASSERT_EQ(batches().size(), 1);
    EXPECT_EQ(sorted(batches().constFirst().value(m_pictures)),
              (QStringList{m_pictures + QStringLiteral("/a"), m_pictures + QStringLiteral("/b")}));
}

TEST_F(MonitorBatch, changesBelowADropboxCacheAtAnyDepthAndCaseGiveNothing)
{
    const QString cache = folder(QStringLiteral("Pictures/a/.Dropbox.CACHE/deep/er"));
    touch(cache + QStringLiteral("/blob"));
    touch(folder(QStringLiteral("Pictures/a/.dropbox.cache")) + QStringLiteral("/top"));
    // Events come in order: once this one is held, the cache's were seen.
    touch(m_pictures + QStringLiteral("/c/sentinel.jpg"));
    ASSERT_TRUE(pumpUntil([&] { return heldUnder(m_pictures).contains(m_pictures + QStringLiteral("/c")); }));

    for (const QString& path : heldUnder(m_pictures))
        EXPECT_FALSE(path.contains(QStringLiteral("dropbox"), Qt::CaseInsensitive)) << path.toStdString();
}

TEST_F(MonitorBatch, aFileInASubFolderMadeAfterTheStartIsSeen)
{
    const QString late = m_pictures + QStringLiteral("/late/later");
    ASSERT_TRUE(QDir().mkpath(late));
    touch(late + QStringLiteral("/photo.jpg"));
    // Made before or after the new folder's watch, the file is reported.
    ASSERT_TRUE(pumpUntil([&] { return heldUnder(m_pictures).contains(late); }));

    // And the new folder's own watch reports what comes later.
    const qsizetype before = heldUnder(m_pictures).count(late);
    touch(late + QStringLiteral("/second.jpg"));
    ASSERT_TRUE(pumpUntil([&] { return heldUnder(m_pictures).count(late) > before; }));
}

TEST_F(MonitorBatch, aRefreshThatThrowsIsLoggedAndTheNextBatchStillArrives)
{
    setOnBatch([](int index) {
        if (index == 0)
            throw std::runtime_error("library busy");
    });
    touch(m_pictures + QStringLiteral("/a/one.jpg"));
    ASSERT_TRUE(pumpUntil([&] { return !heldUnder(m_pictures).isEmpty(); }));
    advanceSeconds(3);
    ASSERT_EQ(batches().size(), 1);
    EXPECT_TRUE(logged(QStringLiteral("runMediaMonitor Exception:library busy")));

    touch(m_pictures + QStringLiteral("/b/two.jpg"));
    ASSERT_TRUE(pumpUntil([&] { return !heldUnder(m_pictures).isEmpty(); }));
    advanceSeconds(3);
    ASSERT_EQ(batches().size(), 2);
    EXPECT_EQ(sorted(batches().at(1).value(m_pictures)), QStringList{m_pictures + QStringLiteral("/b")});
    EXPECT_TRUE(monitor()->isProcessing());
}
