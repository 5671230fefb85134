// A gallery item and the groups it stands for: members leaving a burst or a
// highlight video, the shown member changing, groups compared by name and
// folder, and the item as the pages hand it on.
#include "PCGalleryContent.h"

#include <gtest/gtest.h>

namespace {

PCGalleryContentPtr file(const QString& id, int type = PCGalleryContent::TypePhoto, int status = 0)
{
    auto item = std::make_shared<PCGalleryContent>();
    item->setGallaryID(id);
    item->setGalleryPath(QStringLiteral("/m/a/") + id);
    item->setGalleryName(id);
    item->setGalleryType(type);
    item->setGalleryMapStatus(status);
    return item;
}

// A burst group of the given member IDs shown by the member at cover.
PCGalleryContentPtr burst(const QStringList& ids, qint64 cover)
{
    PCGalleryContentList members;
    for (const QString& id : ids)
        members.append(file(id));
    members[cover]->setIsCover(true);
    auto group = members.at(0)->copy();
    group->setBurstFiles(members);
    group->setCover(cover);
    return group;
}

QStringList memberIDs(const std::optional<PCGalleryContentList>& members)
{
    QStringList ids;
    for (const PCGalleryContentPtr& member : members.value_or(PCGalleryContentList()))
        ids.append(member->gallaryID());
    return ids;
}

} // namespace

TEST(desktopGalleryContent, removingMembersKeepsTheShownMember)
{
    struct Case
    {
        const char* what;
        qint64 cover;
        QList<qint64> removals;
        QStringList members; // empty: dissolved
        const char* shownID;
        qint64 shownIndex;
    };
    const Case cases[] = {
        {"the cover goes: the first shot is shown", 1, {1}, {"s1", "s3"}, "s1", 0},
        {"a shot in front of the cover goes: the index follows the cover", 2, {0}, {"s2", "s3"}, "s3", 1},
        {"a shot behind the cover goes", 0, {2}, {"s1", "s2"}, "s1", 0},
        {"two go: the last one left is the item", 1, {1, 0}, {}, "s3", 0},
        {"an index past the members changes nothing", 1, {3}, {"s1", "s2", "s3"}, "s2", 1},
    };
    for (const Case& c : cases) {
        const auto group = burst({"s1", "s2", "s3"}, c.cover);
        for (const qint64 index : c.removals)
            group->removeBurstShotAtIndex(index);
        EXPECT_EQ(memberIDs(group->burstFiles()), c.members) << c.what;
        EXPECT_EQ(group->burstFiles().has_value(), !c.members.isEmpty()) << c.what;
        EXPECT_EQ(group->gallaryID(), QString::fromLatin1(c.shownID)) << c.what;
        EXPECT_EQ(group->galleryPath(), QStringLiteral("/m/a/") + QString::fromLatin1(c.shownID)) << c.what;
        EXPECT_EQ(group->burstCoverIndex(), c.shownIndex) << c.what;
    }

    // A new-form pair losing its still becomes the video.
    const auto pair = file(QStringLiteral("still"));
    pair->groupNewQuova(file(QStringLiteral("video"), PCGalleryContent::TypeVideo));
    pair->removeNewQuovaShotAtIndex(0);
    EXPECT_FALSE(pair->quovaFiles());
    EXPECT_EQ(pair->gallaryID(), QStringLiteral("video"));
    EXPECT_EQ(pair->galleryType(), PCGalleryContent::TypeVideo);
}

TEST(desktopGalleryContent, shownMemberAndNewFormPairs)
{
    const auto group = burst({"s1", "s2", "s3"}, 1);
    group->setCover(3);
    group->setCover(-1);
    EXPECT_EQ(group->gallaryID(), QStringLiteral("s2"));
    group->setCover(2);
    EXPECT_EQ(group->gallaryID(), QStringLiteral("s3"));
    EXPECT_EQ(group->burstCoverIndex(), 2);

    struct Case
    {
        const char* what;
        bool onVideo;
        int stillStatus;
        int videoStatus;
        int groupStatus;
    };
    const Case cases[] = {
        {"on the still, both on the phone", false, 1, 1, 1},
        {"on the still, the video not on the phone", false, 1, 0, 0},
        {"on the video: the still is shown", true, 1, 0, 0},
        {"on the video, the still unreadable", true, -2, 1, -2},
    };
    for (const Case& c : cases) {
        const auto still = file(QStringLiteral("QUOVA_1.jpg"), PCGalleryContent::TypePhoto, c.stillStatus);
        const auto video = file(QStringLiteral("QUOVA_1.mp4"), PCGalleryContent::TypeVideo, c.videoStatus);
        const auto item = c.onVideo ? video : still;
        item->groupNewQuova(c.onVideo ? still : video);
        EXPECT_EQ(memberIDs(item->quovaFiles()), QStringList({"QUOVA_1.jpg", "QUOVA_1.mp4"})) << c.what;
        EXPECT_EQ(item->quovaShotIndex(), 0) << c.what;
        EXPECT_EQ(item->gallaryID(), QStringLiteral("QUOVA_1.jpg")) << c.what;
        EXPECT_EQ(item->galleryPath(), QStringLiteral("/m/a/QUOVA_1.jpg")) << c.what;
        EXPECT_EQ(item->galleryMapStatus(), c.groupStatus) << c.what;
        item->setShot(2);
        EXPECT_EQ(item->gallaryID(), QStringLiteral("QUOVA_1.jpg")) << c.what;
    }
}

TEST(desktopGalleryContent, sameGroupByNameAndFolderWithoutCase)
{
    struct Case
    {
        const char* path;
        const char* name;
        const char* otherPath;
        const char* otherName;
        bool same;
    };
    const Case cases[] = {
        {"/Photos/A/IMAG0001_BURST001.jpg", "IMAG0001", "/photos/a/imag0001_burst002.jpg", "imag0001", true},
        {"/Photos/A/IMAG0001_BURST001.jpg", "IMAG0001", "/Photos/B/IMAG0001_BURST002.jpg", "IMAG0001", false},
        {"/Photos/A/IMAG0001_BURST001.jpg", "IMAG0001", "/Photos/A/IMAG0002_BURST002.jpg", "IMAG0002", false},
        {"/Photos/A/x.jpg", "", "/Photos/A/y.jpg", "", false},
    };
    for (const Case& c : cases) {
        PCGalleryContent one;
        PCGalleryContent other;
        one.setGalleryPath(QString::fromLatin1(c.path));
        other.setGalleryPath(QString::fromLatin1(c.otherPath));
        one.setBurstName(QString::fromLatin1(c.name));
        other.setBurstName(QString::fromLatin1(c.otherName));
        one.setQuovaName(QString::fromLatin1(c.name));
        other.setQuovaName(QString::fromLatin1(c.otherName));
        EXPECT_EQ(one.isSameBurst(other), c.same) << c.path << " " << c.otherPath;
        EXPECT_EQ(one.isSameQuova(other), c.same) << c.path << " " << c.otherPath;
    }
}

TEST(desktopGalleryContent, identityAndDescription)
{
    const auto group = burst({"s1", "s2", "s3"}, 1);
    group->setGalleryMapStatus(0);
    const QVariantMap info = group->infoForGallery();
    EXPECT_EQ(info.value(QStringLiteral("PC_Media_ID")).toString(), QStringLiteral("PC_Media_ID_For_Burst_Files"));
    EXPECT_EQ(info.value(QStringLiteral("PC_Media_Path")).toString(), QStringLiteral("/m/a/s2"));
    EXPECT_EQ(info.value(QStringLiteral("PC_Media_Type")).toLongLong(), PCGalleryContent::TypePhoto);
    EXPECT_EQ(info.value(QStringLiteral("PC_Media_Map_Status")).toInt(), 0);
    const QVariantList members = info.value(QStringLiteral("PC_Media_Burst_Files")).toList();
    ASSERT_EQ(members.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(members.at(i).toMap().value(QStringLiteral("PC_Media_ID")).toString(), QStringLiteral("s%1").arg(i + 1));

    PCGalleryContent empty;
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_FALSE(empty.isEqual(empty));
    EXPECT_TRUE(file(QStringLiteral("s1"))->isEqual(*group->burstFiles()->at(0)));
    EXPECT_FALSE(file(QStringLiteral("s1"))->isEqual(*group));
    EXPECT_EQ(group->description(), QStringLiteral("galleryID:s2 galleryPath:/m/a/s2"));

    // A copy leaves the member lists and working marks behind.
    group->setIsDiscarded(true);
    const auto copy = group->copy();
    EXPECT_FALSE(copy->burstFiles());
    EXPECT_FALSE(copy->isDiscarded());
    EXPECT_TRUE(copy->isEqual(*group));
}
