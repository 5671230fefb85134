#include "OBLTemporaryHome.h"
#include "PCCoreDataMgr.h"
#include "PCImportResult.h"
#include "PCMediaCategory.h"
#include "PCMediaCollection.h"
#include "PCQueryResult.h"

#include <gtest/gtest.h>

namespace {

class desktopPCMediaCollection : public OBLHomeTest
{
protected:
    static void add(const QString& id, const char* mediaClass, const QString& root = QStringLiteral("root"))
    {
        PCMediaFields fields;
        fields.mediaID = id;
        fields.mediaClass = QString::fromLatin1(mediaClass);
        fields.mediaRootID = root;
        ASSERT_TRUE(PCCoreDataMgr::sharedPCCoreDataMgr()->insertNewObject(fields));
    }
};

TEST_F(desktopPCMediaCollection, lookupsFillOnceHandOutCopiesAndRefetchWhenCleared)
{
    const auto collection = PCMediaCollection::sharedPCMediaCollection();
    // A library without songs refetches at every lookup.
    EXPECT_EQ(collection->getMediaFromCollection(QStringLiteral("s1"), 0), nullptr);
    add(QStringLiteral("s1"), "object.item.audioItem.musicTrack");
    add(QStringLiteral("p1"), "object.item.imageItem.photo");
    add(QStringLiteral("v1"), "object.item.videoItem.movie");
    add(QStringLiteral("gone"), "object.item.imageItem.photo", QStringLiteral("root<flag=1>"));

    const PCMediaFilePtr first = collection->getMediaFromCollection(QStringLiteral("s1"), 0);
    const PCMediaFilePtr second = collection->getMediaFromCollection(QStringLiteral("s1"), 0);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->fields(), second->fields());
    EXPECT_EQ(collection->getMediaFromCollection(QStringLiteral("s1"), 1), nullptr);
    EXPECT_TRUE(collection->getMediaFromCollection(QStringLiteral("p1"), 1));
    EXPECT_TRUE(collection->getMediaFromCollection(QStringLiteral("v1"), 1));
    EXPECT_EQ(collection->getMediaFromCollection(QStringLiteral("gone"), 1), nullptr);

    // The table stays until cleared.
    add(QStringLiteral("p2"), "object.item.imageItem.photo");
    EXPECT_EQ(collection->getMediaFromCollection(QStringLiteral("p2"), 1), nullptr);
    collection->clearMediaCollection(1);
    EXPECT_TRUE(collection->getMediaFromCollection(QStringLiteral("p2"), 1));

    for (const int unsupported : {2, -1}) {
        EXPECT_EQ(collection->getMediaFromCollection(QStringLiteral("s1"), unsupported), nullptr);
        collection->prepareMediaCollection(unsupported);
        collection->clearMediaCollection(unsupported);
    }
    EXPECT_TRUE(collection->getMediaFromCollection(QStringLiteral("s1"), 0));
}

TEST(desktopPCImportResult, kindsListsAndFlags)
{
    PCImportResult result;
    EXPECT_FALSE(result.isChanged());
    for (const qint64 kind : {1, 2, 3})
        result.addMedia(QStringLiteral("g%1").arg(kind), kind);
    EXPECT_EQ(result.galleryResult().addedArray().size(), 3);
    EXPECT_FALSE(result.isMediaChanged(0));
    result.removeMedia(QStringLiteral("m"), 0);
    EXPECT_TRUE(result.isMediaChanged(0));
    EXPECT_TRUE(result.isMediaChanged());

    PCImportResult flagged;
    flagged.setPlaylistUpdated(true);
    flagged.updateMedia(QStringLiteral("m2"), 0);
    PCImportResult plain;
    plain.appendImportResult(flagged);
    EXPECT_TRUE(plain.playlistUpdated());
    plain.appendImportResult(PCImportResult());
    EXPECT_TRUE(plain.playlistUpdated());
    EXPECT_EQ(plain.musicResult().updatedArray().value(0)->mediaID(), QStringLiteral("m2"));

    // Appended in the order added, updated, removed; a result appended to itself doubles.
    PCMediaResult media;
    media.appendMediaResult(result.musicResult());
    media.appendMediaResult(media);
    EXPECT_EQ(media.removedArray().size(), 2);

    const PCQueryResult query;
    EXPECT_TRUE(query.isEmpty());
    EXPECT_FALSE(query.nonMap());
    EXPECT_EQ(query.queryFolder(), nullptr);
    EXPECT_FALSE(PCImportResult().libraryArray().has_value());

    const PCMediaCategory category(QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("/p"), 5);
    EXPECT_EQ(category.categoryPath(), QStringLiteral("/p"));
    EXPECT_EQ(category.categoryDate(), 5);
}

} // namespace
