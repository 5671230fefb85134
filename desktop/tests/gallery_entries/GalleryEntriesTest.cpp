// The gallery's entry values: their archives (round trips, the poster's key,
// cut and foreign bytes refused), the album-group description that keeps
// every album, the selection description's IDs, and the entries' gallery
// items.
#include "OBLTemporaryHome.h"
#include "PCFileFilter.h"
#include "PCGalleryContent.h"
#include "PCMediaFile.h"
#include "PCPhotoAlbumGroup.h"
#include "QVAlbumContent.h"
#include "QVPVMediaContent.h"

#include <QDataStream>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

std::shared_ptr<QVAlbumContent> fullAlbum()
{
    auto album = std::make_shared<QVAlbumContent>();
    album->setGroupType(0);
    album->setType(QVAlbumContent::PhoneAlbum);
    album->setUuids({QStringLiteral("A-1"), QStringLiteral("A-2"), QStringLiteral("A-3")});
    album->setName(QStringLiteral("Camera"));
    album->setDate(QDateTime::fromSecsSinceEpoch(1700000000, QTimeZone::utc()));
    album->setDateStr(QStringLiteral("14 Nov 2023"));
    album->setPosterMediaFileUUID(QStringLiteral("M-9"));
    album->setPhoneSN(QStringLiteral("PHONE-1"));
    album->setItemCount(5000000000ULL);
    album->setNaviTreeUUID(QStringLiteral("NAVI-4"));
    album->setContentType(1);
    return album;
}

QVariantMap member(const char* id)
{
    return {{QStringLiteral("PC_Media_ID"), QString::fromLatin1(id)}, {QStringLiteral("PC_Media_Path"), QStringLiteral("/x")}};
}

QVariantMap fieldsOf(const QByteArray& archive)
{
    QDataStream stream(archive);
    stream.setVersion(QDataStream::Qt_6_0);
    quint32 layout = 0;
    QVariantMap fields;
    stream >> layout >> fields;
    return fields;
}

} // namespace

class galleryEntries : public OBLHomeTest
{
};

TEST_F(galleryEntries, anAlbumEntryKeepsEveryFieldThroughItsArchive)
{
    const auto album = fullAlbum();
    const QByteArray archive = album->encodeWithCoder();
    EXPECT_TRUE(fieldsOf(archive).contains(QStringLiteral("posterMediaFileUUIDS")));
    const auto back = QVAlbumContent::initWithCoder(archive);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->groupType(), album->groupType());
    EXPECT_EQ(back->type(), album->type());
    EXPECT_EQ(back->uuids(), album->uuids());
    EXPECT_EQ(back->name(), album->name());
    EXPECT_EQ(back->date(), album->date());
    EXPECT_EQ(back->dateStr(), album->dateStr());
    EXPECT_EQ(back->posterMediaFileUUID(), album->posterMediaFileUUID());
    EXPECT_EQ(back->phoneSN(), album->phoneSN());
    EXPECT_EQ(back->itemCount(), album->itemCount());
    EXPECT_EQ(back->naviTreeUUID(), album->naviTreeUUID());
    EXPECT_EQ(back->contentType(), album->contentType());
}

TEST_F(galleryEntries, anIconEntryKeepsItsFieldsButNotItsDateText)
{
    QVPVMediaContent entry;
    entry.setType(QVPVMediaContent::BurstGroup);
    auto portrait = std::make_shared<PCMediaFile>();
    portrait->setMediaID(QStringLiteral("B-2"));
    portrait->setMediaPath(QStringLiteral("/photos/IMG_0002_BURST.JPG"));
    entry.setPortrait(portrait);
    entry.setContentUUIDsAry({QStringLiteral("B-1"), QStringLiteral("B-2")});
    entry.setGroupUUID(QStringLiteral("EVENT-3"));
    entry.setDateStr(QStringLiteral("today"));

    const auto back = QVPVMediaContent::initWithCoder(entry.encodeWithCoder());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->type(), QVPVMediaContent::BurstGroup);
    ASSERT_TRUE(back->portrait());
    EXPECT_EQ(back->portrait()->mediaPath(), portrait->mediaPath());
    EXPECT_EQ(std::as_const(*back).contentUUIDsAry(), entry.contentUUIDsAry());
    EXPECT_EQ(back->groupUUID(), QStringLiteral("EVENT-3"));
    EXPECT_TRUE(back->dateStr().isEmpty());
}

// Every shorter prefix of a good archive, and bytes of another kind, give
// nothing rather than a half-read entry; an archive without keys gives an
// empty one.
TEST_F(galleryEntries, cutAndForeignArchivesAreRefused)
{
    QVPVMediaContent icon;
    icon.setContentUUIDsAry({QStringLiteral("P-1")});
    const QByteArray archives[] = {fullAlbum()->encodeWithCoder(), icon.encodeWithCoder()};
    for (const QByteArray& archive : archives) {
        for (qsizetype size = 0; size < archive.size(); ++size) {
            SCOPED_TRACE(size);
            EXPECT_FALSE(QVAlbumContent::initWithCoder(archive.left(size)));
            EXPECT_FALSE(QVPVMediaContent::initWithCoder(archive.left(size)));
        }
    }
    QByteArray newer;
    {
        QDataStream stream(&newer, QIODevice::WriteOnly);
        stream.setVersion(QDataStream::Qt_6_0);
        stream << quint32(99) << QVariantMap();
    }
    EXPECT_FALSE(QVAlbumContent::initWithCoder(newer));
    EXPECT_FALSE(QVAlbumContent::initWithCoder(QByteArray(64, '\xff')));

    QByteArray empty;
    {
        QDataStream stream(&empty, QIODevice::WriteOnly);
        stream.setVersion(QDataStream::Qt_6_0);
        stream << quint32(1) << QVariantMap{{QStringLiteral("type"), QStringLiteral("not a number")}};
    }
    const auto blank = QVPVMediaContent::initWithCoder(empty);
    ASSERT_TRUE(blank);
    EXPECT_EQ(blank->type(), QVPVMediaContent::Photo);
    EXPECT_FALSE(blank->portrait());
    EXPECT_TRUE(std::as_const(*blank).contentUUIDsAry().isEmpty());
}

TEST_F(galleryEntries, theAlbumGroupDescriptionCarriesEveryKeyAndEveryAlbum)
{
    struct Case
    {
        const char* name;
        std::shared_ptr<QVAlbumContent> album;
    };
    auto bare = std::make_shared<QVAlbumContent>();
    bare->setUuids({QStringLiteral("ONLY")});
    const Case cases[] = {{"full", fullAlbum()}, {"without phone or node", bare}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QVariantMap info = c.album->infoForGalleryGroup();
        for (const char* key : {"PC_Group_ID", "PC_Group_Type", "PC_Group_Name", "contentType", "allUUIDS",
                                "naviTreeUUID", "phoneSN"})
            EXPECT_TRUE(info.contains(QLatin1String(key))) << key;
        EXPECT_EQ(info.value(QStringLiteral("PC_Group_ID")).toString(), c.album->uuids().first());
        const auto back = QVAlbumContent::initWithDict(info);
        EXPECT_EQ(back->uuids(), c.album->uuids());
        EXPECT_EQ(back->groupType(), c.album->groupType());
        EXPECT_EQ(back->name(), c.album->name());
        EXPECT_EQ(back->contentType(), c.album->contentType());
        EXPECT_EQ(back->naviTreeUUID(), c.album->naviTreeUUID());
        EXPECT_EQ(back->phoneSN(), c.album->phoneSN());
    }
    // A description from a writer that knew only the first album.
    const auto first = QVAlbumContent::initWithDict({{QStringLiteral("PC_Group_ID"), QStringLiteral("A-1")}});
    EXPECT_EQ(first->uuids(), QStringList{QStringLiteral("A-1")});
}

TEST_F(galleryEntries, aSelectionDescriptionGivesItsMembersIDsInOrder)
{
    struct Case
    {
        const char* name;
        QVariantMap description;
        QStringList ids;
    };
    const Case cases[] = {
        {"burst of three",
         {{QStringLiteral("PC_Media_ID"), QStringLiteral("PC_Media_ID_For_Burst_Files")},
          {QStringLiteral("PC_Media_Burst_Files"), QVariantList{member("b3"), member("b1"), member("b2")}}},
         {QStringLiteral("b3"), QStringLiteral("b1"), QStringLiteral("b2")}},
        {"highlight video",
         {{QStringLiteral("PC_Media_ID"), QStringLiteral("PC_Media_ID_For_Quova_Files")},
          {QStringLiteral("PC_Media_Quova_Files"), QVariantList{member("q1"), member("q2")}}},
         {QStringLiteral("q1"), QStringLiteral("q2")}},
        {"plain", member("p1"), {QStringLiteral("p1")}},
        {"empty burst list", {{QStringLiteral("PC_Media_ID"), QStringLiteral("p2")}, {QStringLiteral("PC_Media_Burst_Files"), QVariantList{}}},
         {QStringLiteral("p2")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto entry = QVPVMediaContent::initWithDic(c.description);
        EXPECT_EQ(std::as_const(*entry).contentUUIDsAry(), c.ids);
        EXPECT_EQ(entry->type(), QVPVMediaContent::Photo);
        EXPECT_FALSE(entry->portrait());
    }
}

TEST_F(galleryEntries, entriesWithoutLibraryFilesOrOfUnknownTypeHaveNoGalleryItem)
{
    struct Case
    {
        int type;
        bool withPortrait;
        bool hasItem;
    };
    const Case cases[] = {
        {QVPVMediaContent::Photo, true, true},   {QVPVMediaContent::Video, true, true},
        {QVPVMediaContent::Photo, false, false}, {QVPVMediaContent::BurstGroup, true, false},
        {QVPVMediaContent::HighlightVideoGroup, true, false}, {5, true, false}, {9, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " portrait " << c.withPortrait);
        QVPVMediaContent entry;
        entry.setType(c.type);
        // Group members the library does not hold.
        entry.setContentUUIDsAry({QStringLiteral("gone-1"), QStringLiteral("gone-2")});
        if (c.withPortrait) {
            auto portrait = std::make_shared<PCMediaFile>();
            portrait->setMediaID(QStringLiteral("P-1"));
            portrait->setMediaPath(homePath() + QStringLiteral("/p.jpg"));
            portrait->setMediaClass(c.type == QVPVMediaContent::Video ? PCFileFilter::videoClass
                                                                         : PCFileFilter::photoClass);
            entry.setPortrait(portrait);
        }
        const auto item = entry.galleryContent();
        EXPECT_EQ(bool(item), c.hasItem);
        EXPECT_EQ(entry.transformToGalleryContent().size(), c.hasItem ? 1 : 0);
        EXPECT_EQ(entry.infoForGallery().isEmpty(), !c.hasItem);
        if (item) {
            EXPECT_EQ(item->gallaryID(), QStringLiteral("P-1"));
        }
    }
}

TEST_F(galleryEntries, anAlbumGroupStartsEmptyAndKeepsItsAlbums)
{
    PCPhotoAlbumGroup group;
    EXPECT_TRUE(group.albums().isEmpty());
    EXPECT_TRUE(group.albumIDs().isEmpty());
    auto camera = std::make_shared<PCPhotoAlbum>();
    camera->setAlbumID(QStringLiteral("CAM"));
    group.albums().append(camera);
    group.albumIDs().append(QStringLiteral("CAM"));
    group.setAlbumID(QStringLiteral("GROUP"));
    EXPECT_EQ(group.albums().first()->albumID(), QStringLiteral("CAM"));
    EXPECT_EQ(group.albumIDs(), QStringList{QStringLiteral("CAM")});
}
