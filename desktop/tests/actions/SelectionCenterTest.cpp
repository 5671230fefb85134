// The shared media selection: its edge cases, a button bound to its summary
// following a worker's writes on the main thread, and doAction writers and
// readers on threads (run under ThreadSanitizer to check the locking).
#include "OBLMainThread.h"
#include "QVCheckButn.h"
#include "QVEnabledBinding.h"
#include "QVMediaSelectionCenter.h"
#include "QueueTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using queuetest::spinUntil;

std::shared_ptr<QVMediaSelectionCenter> centre()
{
    return QVMediaSelectionCenter::sharedQVMediaSelectionCenter();
}

PCGalleryContentPtr item(const QString& id, qint64 type, int members = 0)
{
    auto content = std::make_shared<PCGalleryContent>();
    content->setGallaryID(id);
    content->setGalleryPath(QStringLiteral("/pictures/") + id);
    content->setGalleryType(type);
    content->setGalleryMapStatus(1);
    if (members > 0) {
        PCGalleryContentList files;
        for (int i = 0; i < members; ++i)
            files.append(item(id + QString::number(i), type));
        content->setBurstFiles(files);
    }
    return content;
}

QVariantMap song(const QString& group, qint64 track, const QString& name)
{
    return {{QStringLiteral("parentGroupUUID"), group},
            {QStringLiteral("musicTrackNumber"), track},
            {QStringLiteral("musicName"), name}};
}

TEST(actionsSelectionCenterTest, galleryUpdatesSummariseTheChosenItemsAndMissingArgumentsChangeNothing)
{
    const PCGalleryContentList shown{item(QStringLiteral("p"), 1), item(QStringLiteral("v"), 2),
                                     item(QStringLiteral("w"), 2), item(QStringLiteral("b"), 1, 5),
                                     item(QStringLiteral("x"), 7)};
    struct Case
    {
        const char* name;
        std::set<qint64> indexes;
        qint64 type;
        qint64 count;
        bool one;
        qint64 first;
    };
    const Case cases[] = {
        {"a photo and a video are photos", {0, 1}, 1, 2, false, 0},
        {"two videos are videos", {1, 2}, 2, 2, false, 1},
        {"neither keeps the type before", {4}, 24, 1, true, 4},
        {"a burst alone counts once", {3}, 1, 1, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        centre()->setSelectedMediaType(24);
        centre()->setIsGroup(true);
        centre()->setSelectionDict({{QStringLiteral("kept"), 1}});
        centre()->updateSelectedMedia(&shown, &c.indexes);
        EXPECT_EQ(centre()->selectedMediaType(), c.type);
        EXPECT_EQ(centre()->selectedMediaCount(), c.count);
        EXPECT_EQ(centre()->isSelectOne(), c.one);
        EXPECT_EQ(centre()->firstMediaIndex(), c.first);
        EXPECT_TRUE(centre()->isMediaSelected());
        EXPECT_FALSE(centre()->isGroup());
        EXPECT_EQ(centre()->getSelectionCount(), qint64(c.indexes.size()));
        EXPECT_EQ(centre()->getSelectionDictAllKeys(), QStringList{QStringLiteral("kept")});
    }

    const QVariantMap burst = centre()->getSelectionAtIndex(0).toMap();
    EXPECT_EQ(burst.value(QStringLiteral("PC_Media_ID")).toString(), QStringLiteral("PC_Media_ID_For_Burst_Files"));
    EXPECT_EQ(burst.value(QStringLiteral("PC_Media_Burst_Files")).toList().size(), 5);
    EXPECT_FALSE(centre()->getSelectionAtIndex(1).isValid()) << "an index equal to the count answers nothing";

    const std::set<qint64> some{0};
    centre()->updateSelectedMedia(nullptr, &some);
    centre()->updateSelectedMedia(&shown, nullptr);
    EXPECT_EQ(centre()->getSelectionAtIndex(0).toMap(), burst);
}

TEST(actionsSelectionCenterTest, clearingKeepsGroupAndOrderingSortsOnlyASongSelection)
{
    centre()->setIsGroup(true);
    centre()->setSelectionAry({1, 2});
    centre()->clearSelection();
    EXPECT_TRUE(centre()->isGroup());
    EXPECT_EQ(centre()->selectedMediaType(), -1);
    EXPECT_EQ(centre()->firstMediaIndex(), -1);
    EXPECT_EQ(centre()->selectedMediaCount(), 0);
    EXPECT_TRUE(centre()->getSelection().isEmpty());

    const QVariantMap a1 = song(QStringLiteral("album-A"), 1, QStringLiteral("x"));
    const QVariantMap a2 = song(QStringLiteral("ALBUM-a"), 2, QStringLiteral("a"));
    const QVariantMap b1 = song(QStringLiteral("album-b"), 1, QStringLiteral("b"));
    const QVariantMap b1n = song(QStringLiteral("album-b"), 1, QStringLiteral("C"));
    const QVariantMap dict{{QStringLiteral("1"), b1n}, {QStringLiteral("2"), a2}, {QStringLiteral("3"), b1},
                           {QStringLiteral("4"), a1}};
    centre()->setSelectionDict(dict);
    centre()->setSelectionAry({QStringLiteral("unsorted")});
    centre()->setSelectedMediaType(1);
    centre()->orderSelectedMediaAry();
    EXPECT_EQ(centre()->getSelection(), QVariantList{QStringLiteral("unsorted")}) << "a gallery selection stays";
    centre()->setSelectedMediaType(24);
    centre()->orderSelectedMediaAry();
    EXPECT_EQ(centre()->getSelection(), (QVariantList{a1, a2, b1, b1n}));
}

// What a music page does when its selection changes, from a worker.
void writeSongs(QVMediaSelectionCenter& c, int n)
{
    QVariantList songs;
    QVariantMap byID;
    for (int i = 0; i < n; ++i) {
        songs.append(i);
        byID.insert(QString::number(i), i);
    }
    c.setSelectedMediaType(24);
    c.setIsMediaSelected(true);
    c.setIsGroup(false);
    c.setSelectionAry(songs);
    c.setSelectionDict(byID);
    c.setSelectedMediaCount(n);
    c.setIsSelectOne(n == 1);
}

TEST(actionsSelectionCenterTest, aBoundButtonFollowsTheSelectionOnTheMainThreadWhateverThreadWrites)
{
    QVCheckButn button;
    centre()->clearSelection();
    ASSERT_TRUE(QVEnabledBinding::bind(&button, centre().get(), "isMediaSelected"));
    EXPECT_FALSE(button.isEnabled());

    std::thread worker([] { centre()->doAction([](QVMediaSelectionCenter& c) { writeSongs(c, 3); }); });
    worker.join();
    ASSERT_TRUE(spinUntil([&] { return button.isEnabled(); }));

    std::thread clearer([] { centre()->clearSelection(); });
    clearer.join();
    ASSERT_TRUE(spinUntil([&] { return !button.isEnabled(); }));

    QVEnabledBinding::unbind(&button);
    EXPECT_TRUE(QVEnabledBinding::boundKeyPath(&button).isEmpty());
    centre()->setIsMediaSelected(true);
    QCoreApplication::processEvents();
    EXPECT_FALSE(button.isEnabled()) << "an unbound button keeps its state";
    EXPECT_FALSE(QVEnabledBinding::bind(&button, centre().get(), "noSuchKey"));
}

TEST(actionsSelectionCenterTest, doActionWritersNeverShowReadersHalfAnUpdate)
{
    constexpr int kRounds = 2000;
    centre()->clearSelection();
    std::atomic<int> torn{0};
    std::atomic<bool> writing{true};
    std::vector<std::thread> threads;
    for (int w = 0; w < 2; ++w) {
        threads.emplace_back([w] {
            for (int i = 0; i < kRounds; ++i) {
                if (i % 3 == 0)
                    centre()->clearSelection();
                else
                    centre()->doAction([&](QVMediaSelectionCenter& c) { writeSongs(c, 1 + (i + w) % 4); });
            }
        });
    }
    std::thread reader([&] {
        while (writing.load()) {
            centre()->doAction([&](QVMediaSelectionCenter& c) {
                const qint64 count = c.selectedMediaCount();
                const bool consistent = c.getSelectionCount() == count && c.getSelectionDict().size() == count
                                        && c.isSelectOne() == (count == 1) && c.isMediaSelected() == (count > 0)
                                        && (count > 0 ? c.selectedMediaType() == 24 : c.selectedMediaType() == -1);
                if (!consistent)
                    ++torn;
            });
        }
    });
    for (std::thread& t : threads)
        t.join();
    writing = false;
    reader.join();
    EXPECT_EQ(torn.load(), 0);
}

} // namespace
