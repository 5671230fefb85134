// The older window tree's selection: records of the gallery page's items
// (sets with their members), the selection's type, clearing, the song order
// and the lock that keeps a reader from seeing half an update.
#include "PCMediaSelectionCenter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

PCGalleryContentPtr item(const char* id, qint64 type, int status = 0)
{
    auto made = std::make_shared<PCGalleryContent>();
    made->setGallaryID(QString::fromLatin1(id));
    made->setGalleryPath(QStringLiteral("/gallery/") + QString::fromLatin1(id));
    made->setGalleryType(type);
    made->setGalleryMapStatus(status);
    return made;
}

} // namespace

TEST(classicSelectionCenter, aBurstIsOneRecordWhoseMembersCarryItsStatus)
{
    PCMediaSelectionCenter center;
    PCGalleryContentPtr burst = item("cover", PCGalleryContent::TypePhoto, 1);
    burst->setBurstFiles(PCGalleryContentList{item("b1", 1, 0), item("b2", 1, -1), item("b3", 1, 0)});
    // A set with both lists is a burst.
    burst->setQuovaFiles(PCGalleryContentList{item("q1", 2, 0)});
    center.updateSelectedMedia({item("plain", 1), burst}, {1});

    ASSERT_EQ(center.count(), 1);
    const QVariantMap record = center.selectedMedia().first().toMap();
    EXPECT_EQ(record.value(QStringLiteral("PC_Media_ID")).toString(), QStringLiteral("PC_Media_ID_For_Burst_Files"));
    EXPECT_EQ(record.value(QStringLiteral("PC_Media_Path")).toString(), QStringLiteral("/gallery/cover"));
    EXPECT_FALSE(record.contains(QStringLiteral("PC_Media_Quova_Files")));
    const QVariantList members = record.value(QStringLiteral("PC_Media_Burst_Files")).toList();
    ASSERT_EQ(members.size(), 3);
    for (const QVariant& member : members)
        EXPECT_EQ(member.toMap().value(QStringLiteral("PC_Media_Map_Status")).toInt(), 1);
    EXPECT_EQ(members.at(1).toMap().value(QStringLiteral("PC_Media_ID")).toString(), QStringLiteral("b2"));
    EXPECT_EQ(center.selectedMediaCount(), 1);
    EXPECT_TRUE(center.isSelectOne());
    EXPECT_TRUE(center.isMediaSelected());
    EXPECT_EQ(center.firstMediaIndex(), 1);
}

TEST(classicSelectionCenter, theTypeFollowsWhatIsSelected)
{
    struct Case
    {
        QList<qint64> types;
        qint64 expected;
    };
    const Case cases[] = {
        {{PCGalleryContent::TypeVideo, PCGalleryContent::TypePhoto}, PCMediaSelectionCenter::TypeGalleryPhoto},
        {{PCGalleryContent::TypeVideo, PCGalleryContent::TypeVideo}, PCMediaSelectionCenter::TypeGalleryVideo},
        {{0, 7}, 24}, // neither kind: the previous type stays
    };
    for (const Case& c : cases) {
        PCMediaSelectionCenter center;
        center.setSelectedMediaType(24);
        PCGalleryContentList items;
        std::set<qint64> indexes;
        for (const qint64 type : c.types) {
            indexes.insert(items.size());
            items.append(item("x", type));
        }
        center.updateSelectedMedia(items, indexes);
        EXPECT_EQ(center.selectedMediaType(), c.expected);
        EXPECT_EQ(center.count(), c.types.size());
        EXPECT_FALSE(center.isSelectOne());
    }
}

TEST(classicSelectionCenter, clearingKeepsIsGroupUntilTheNextGallerySelection)
{
    PCMediaSelectionCenter center;
    center.setIsGroup(true);
    center.setSelectedMediasDic({{QStringLiteral("k"), 1}});
    center.clearSelection();
    EXPECT_TRUE(center.isGroup());
    EXPECT_EQ(center.selectedMediaType(), PCMediaSelectionCenter::TypeNone);
    EXPECT_EQ(center.firstMediaIndex(), -1);
    EXPECT_FALSE(center.isMediaSelected());
    EXPECT_TRUE(center.selectedMediasDic().isEmpty());
    center.updateSelectedMedia({item("a", 1)}, {0});
    EXPECT_FALSE(center.isGroup());
    EXPECT_FALSE(center.doAction({}));
}

TEST(classicSelectionCenter, songsAreOrderedByGroupTrackAndNameOnlyForType24)
{
    auto song = [](const char* group, QVariant track, const char* name) {
        return QVariantMap{{QStringLiteral("parentGroupUUID"), QString::fromLatin1(group)},
                           {QStringLiteral("musicTrackNumber"), track},
                           {QStringLiteral("musicName"), QString::fromLatin1(name)}};
    };
    const QVariantMap byKey{{QStringLiteral("1"), song("b", 1, "x")},
                            {QStringLiteral("2"), song("A", 10, "y")},
                            {QStringLiteral("3"), song("a", 2, "z")},
                            {QStringLiteral("4"), song("a", 2, "W")}};
    PCMediaSelectionCenter center;
    center.setSelectedMedia({QStringLiteral("untouched")});
    center.setSelectedMediasDic(byKey);
    center.setSelectedMediaType(0);
    center.orderSelectedMedias();
    EXPECT_EQ(center.selectedMedia(), QVariantList{QStringLiteral("untouched")});

    center.setSelectedMediaType(24);
    center.orderSelectedMedias();
    QStringList names;
    for (const QVariant& record : center.selectedMedia())
        names.append(record.toMap().value(QStringLiteral("musicName")).toString());
    EXPECT_EQ(names, (QStringList{"W", "z", "y", "x"}));
}

// Pages write on one thread while commands read on others: a reader inside
// doAction sees the list and its count from the same update.
TEST(classicSelectionCenter, aReaderUnderTheLockSeesWholeUpdates)
{
    const auto center = PCMediaSelectionCenter::sharedPCMediaSelectionCenter();
    ASSERT_EQ(center, PCMediaSelectionCenter::sharedPCMediaSelectionCenter());
    PCGalleryContentList items;
    for (int i = 0; i < 8; ++i)
        items.append(item("m", i % 2 ? PCGalleryContent::TypePhoto : PCGalleryContent::TypeVideo));
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r) {
        readers.emplace_back([&] {
            while (!done.load()) {
                center->doAction([&] {
                    if (qint64(center->count()) != center->selectedMediaCount())
                        torn.fetch_add(1);
                    return true;
                });
            }
        });
    }
    std::thread writer([&] {
        for (int round = 0; round < 2000; ++round) {
            std::set<qint64> indexes;
            for (int i = 0; i <= round % 8; ++i)
                indexes.insert(i);
            center->updateSelectedMedia(items, indexes);
            if (round % 3 == 0)
                center->clearSelection();
        }
    });
    writer.join();
    done.store(true);
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(torn.load(), 0);
}
