// The least-recently-used picture memory: its limit, its order and its
// removals.
#include "DCInMemStackCache.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

QImage picture(int shade)
{
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(qRgb(shade % 256, 0, 0));
    return image;
}

QString key(int n)
{
    return QStringLiteral("id%1_1").arg(n);
}

} // namespace

// Full with 256, one looked up: the 257th insert evicts the oldest of the
// others, and the one looked up stays.
TEST(inMemStackCache, the257thInsertEvictsTheLeastRecentlyUsed)
{
    DCInMemStackCache cache;
    EXPECT_EQ(cache.maxCount(), 256u);
    for (int n = 0; n < 256; ++n)
        cache.cacheObject(picture(n), key(n));
    EXPECT_EQ(cache.count(), 256u);
    EXPECT_FALSE(cache.objectForKey(key(0)).isNull());
    cache.cacheObject(picture(256), key(256));
    EXPECT_EQ(cache.count(), 256u);
    EXPECT_FALSE(cache.objectForKey(key(0)).isNull());
    EXPECT_TRUE(cache.objectForKey(key(1)).isNull());
    EXPECT_FALSE(cache.objectForKey(key(2)).isNull());
    EXPECT_FALSE(cache.objectForKey(key(256)).isNull());
}

TEST(inMemStackCache, limitsRemovalsAndReplacements)
{
    struct Case
    {
        const char* name;
        void (*act)(DCInMemStackCache&);
        unsigned count;
        QList<int> kept;
        QList<int> gone;
    };
    // Each case starts from keys 0, 1, 2 cached in that order (2 the most recent).
    const Case cases[] = {
        {"a limit of 0 is ignored", [](DCInMemStackCache& c) { c.setMaxCount(0); }, 3, {0, 1, 2}, {}},
        {"a lower limit drops the oldest", [](DCInMemStackCache& c) { c.setMaxCount(2); }, 2, {1, 2}, {0}},
        {"a lookup saves from the lower limit",
         [](DCInMemStackCache& c) {
             c.objectForKey(key(0));
             c.setMaxCount(1);
         },
         1, {0}, {1, 2}},
        {"remove one", [](DCInMemStackCache& c) { c.removeObjectForKey(key(1)); }, 2, {0, 2}, {1}},
        {"remove the last", [](DCInMemStackCache& c) { c.removeLastObject(); }, 2, {1, 2}, {0}},
        {"caching a key again replaces it",
         [](DCInMemStackCache& c) {
             c.cacheObject(picture(9), key(0));
             c.setMaxCount(1);
         },
         1, {0}, {1, 2}},
        {"null pictures and empty keys are not cached",
         [](DCInMemStackCache& c) {
             c.cacheObject(QImage(), key(5));
             c.cacheObject(picture(5), QString());
         },
         3, {0, 1, 2}, {5}},
        {"after dealloc nothing is cached",
         [](DCInMemStackCache& c) {
             c.deallocCache();
             c.cacheObject(picture(5), key(5));
         },
         0, {}, {0, 5}},
        {"reset empties and opens again",
         [](DCInMemStackCache& c) {
             c.deallocCache();
             c.resetCache();
             c.cacheObject(picture(5), key(5));
         },
         1, {5}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DCInMemStackCache cache;
        for (int n = 0; n < 3; ++n)
            cache.cacheObject(picture(n), key(n));
        c.act(cache);
        EXPECT_EQ(cache.count(), c.count);
        for (const int n : c.kept)
            EXPECT_FALSE(cache.objectForKey(key(n)).isNull()) << n;
        for (const int n : c.gone)
            EXPECT_TRUE(cache.objectForKey(key(n)).isNull()) << n;
    }
    DCInMemStackCache replaced;
    replaced.cacheObject(picture(1), key(0));
    replaced.cacheObject(picture(2), key(0));
    EXPECT_EQ(replaced.objectForKey(key(0)).pixel(0, 0), picture(2).pixel(0, 0));
}
