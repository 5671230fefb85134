// Gallery groups over a real library in a temporary home: an album's entry
// count and preview pictures, its entry list under a limit, and library
// changes merged into a shown album or event list.
#include "HighlightVideoWriter.h"
#include "NSImage_Utility.h"
#include "OBLEventManager.h"
#include "OBLSingleton.h"
#include "OBLTemporaryHome.h"
#include "PCContentsArray.h"
#include "PCCoreDataMgr.h"
#include "PCGalleryGroupForArray.h"
#include "PCGroupContent.h"
#include "PCMediaCollection.h"
#include "PCMediaDatabase.h"
#include "PCMediaFile.h"
#include "QVThumbnailCache.h"
#include "TemporaryEventStore.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

const QString kAlbum = QStringLiteral("ALBUM-1");

// Each picture's colour tells which it is: named artwork is painted by the
// name's first letter, thumbnails by their ID's last digit.
QColor colourOfName(const QString& name)
{
    return name == QLatin1String("icon_photo_album") ? Qt::green : Qt::blue;
}
QColor colourOfID(int n)
{
    return QColor(60 * n, 0, 0);
}
// What a picture shows, read back from its colour (thumbnails are stored as
// JPEG, so their colours come back near, not equal).
QString whichPicture(const QImage& picture)
{
    const QColor colour = picture.pixelColor(0, 0);
    if (colour.blue() > 200)
        return QStringLiteral("video placeholder");
    if (colour.green() > 200)
        return QStringLiteral("album placeholder");
    return QStringLiteral("thumbnail %1").arg(qRound(colour.red() / 60.0));
}

class ContentsArrayLibraryTest : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        OBLSingleton<PCMediaDatabase>::replace(std::make_shared<PCMediaDatabase>());
        media()->updateDBVersion20300000();
        media()->buildPhotoAlbumTable();
        ASSERT_TRUE(media()->createPhotoAlbum(QStringLiteral("Album"), kAlbum, 0, homePath() + QStringLiteral("/A")));
        setImageNamedSource([](const QString& name) {
            QImage image(2, 2, QImage::Format_RGB32);
            image.fill(colourOfName(name));
            return image;
        });
        m_events.emplace();
        QDir().mkpath(homePath() + QStringLiteral("/A"));
    }
    void TearDown() override
    {
        setImageNamedSource({});
        OBLEventManager::sharedOBLEventManager()->close();
        m_events.reset();
        OBLSingleton<QVThumbnailCache>::reset();
        OBLSingleton<PCMediaCollection>::reset();
        OBLSingleton<PCCoreDataMgr>::reset();
        OBLSingleton<PCMediaDatabase>::reset();
        OBLHomeTest::TearDown();
    }
    static std::shared_ptr<PCMediaDatabase> media() { return PCMediaDatabase::sharedPCMediaDatabase(); }

    // A library record of a file in the album folder, its ID the name; in
    // the album when asked. A video named "…_frames.mp4" plays.
    PCMediaFilePtr add(const QString& name, bool inAlbum = true, const QString& monthYear = {})
    {
        const QString path = homePath() + QStringLiteral("/A/") + name;
        const bool video = name.endsWith(QLatin1String(".mp4"));
        HighlightVideoWriter writer;
        if (m_playable.contains(name))
            writer.frame(1, "frame");
        EXPECT_TRUE(writer.write(path));
        PCMediaFields fields;
        fields.mediaID = name;
        fields.mediaName = name;
        fields.mediaPath = path;
        fields.mediaClass = video ? QStringLiteral("object.item.videoItem.movie") : QStringLiteral("object.item.imageItem.photo");
        fields.mediaDate = QDateTime::fromSecsSinceEpoch(1000, Qt::UTC);
        if (!monthYear.isEmpty())
            fields.mediaMonthYearDate = monthYear;
        fields.mediaParentID = PCMediaDatabase::defaultRootID;
        fields.mediaRootID = PCMediaDatabase::defaultRootID;
        const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
        EXPECT_TRUE(store->insertNewObject(fields));
        EXPECT_TRUE(store->save(nullptr, nullptr));
        if (inAlbum) {
            EXPECT_TRUE(media()->insertPhotoAlbumIDs(name, name, kAlbum));
        }
        PCMediaCollection::sharedPCMediaCollection()->clearMediaCollection(1);
        return PCMediaFile::initByFields(fields);
    }
    void thumbnail(const QString& id, int n)
    {
        QImage image(2, 2, QImage::Format_RGB32);
        image.fill(colourOfID(n));
        ASSERT_TRUE(QVThumbnailCache::sharedQVThumbnailCache()->syncAddThumbnail(image, id, 1));
    }

    QStringList m_playable;
    std::optional<TemporaryEventStore> m_events;
};

// Each entry as "shown" or "shown:member,member".
QStringList entriesOf(const PCGalleryContentList& items)
{
    QStringList entries;
    for (const PCGalleryContentPtr& item : items) {
        const auto& members = item->burstFiles() ? item->burstFiles() : item->quovaFiles();
        QStringList ids;
        for (const PCGalleryContentPtr& member : members.value_or(PCGalleryContentList()))
            ids.append(member->gallaryID());
        entries.append(members ? item->gallaryID() + u':' + ids.join(u',') : item->gallaryID());
    }
    return entries;
}

} // namespace

TEST_F(ContentsArrayLibraryTest, albumSummaryCountsEntriesAsShown)
{
    struct Case
    {
        const char* what;
        QStringList names;
        qint64 count;
    };
    m_playable = {QStringLiteral("QUOVA_0001.mp4")};
    const Case cases[] = {
        {"a burst and a photo", {"IMAG0001_BURST001.jpg", "IMAG0001_BURST002_COVER.jpg", "a.jpg"}, 2},
        {"an old-form group with one more still",
         {"IMAG0002_QUOVA0001_SHOT.jpg", "IMAG0002_QUOVAVIDEO.mp4", "IMAG0002_QUOVA0002.jpg"}, 1},
        {"two old-form stills without video", {"IMAG0003_QUOVA0001_SHOT.jpg", "IMAG0003_QUOVA0002.jpg"}, 2},
        {"a new-form pair", {"QUOVA_0001.jpg", "QUOVA_0001.mp4"}, 1},
        {"a new-form video without frames is a plain file", {"QUOVA_0002.jpg", "QUOVA_0002.mp4"}, 2},
        {"a video named like a burst shot is a plain file", {"IMAG0004_BURST001.mp4", "b.jpg"}, 2},
        {"an empty album", {}, 0},
    };
    for (const Case& c : cases) {
        media()->removePhotoAlbumIDsWithAlbumID(kAlbum);
        PCContentsArray::MediaFiles records;
        for (const QString& name : c.names)
            records.append(PCMediaFile::initByFields(add(name)->fields()));
        PCGroupContent fromAlbum;
        fromAlbum.setGroupUUID(kAlbum);
        PCContentsArray::galleryGroupSummaryAlbum(fromAlbum);
        EXPECT_EQ(fromAlbum.groupContensCount(), c.count) << c.what;
        EXPECT_EQ(fromAlbum.groupThumbnails().size(), 3) << c.what;
        PCGroupContent fromRecords;
        PCContentsArray::galleryGroupSummaryAlbum(fromRecords, records);
        EXPECT_EQ(fromRecords.groupContensCount(), c.count) << c.what << " from records";
    }
}

TEST_F(ContentsArrayLibraryTest, albumPreviewsAreTheShownEntriesThenPlaceholders)
{
    add(QStringLiteral("IMAG0001_BURST001.jpg"));
    add(QStringLiteral("IMAG0001_BURST002_COVER.jpg"));
    add(QStringLiteral("y.jpg"));
    add(QStringLiteral("z.mp4"));
    thumbnail(QStringLiteral("IMAG0001_BURST001.jpg"), 1);
    thumbnail(QStringLiteral("IMAG0001_BURST002_COVER.jpg"), 2);
    thumbnail(QStringLiteral("y.jpg"), 3);
    PCGroupContent group;
    group.setGroupUUID(kAlbum);
    PCContentsArray::galleryGroupSummaryAlbum(group);
    EXPECT_EQ(group.groupContensCount(), 3);
    QStringList pictures;
    for (const QImage& picture : group.groupThumbnails())
        pictures.append(whichPicture(picture));
    EXPECT_EQ(pictures, QStringList({"thumbnail 2", "thumbnail 3", "video placeholder"}));
    EXPECT_EQ(whichPicture(group.groupThumbnail()), QStringLiteral("thumbnail 2"));

    PCGroupContent empty;
    empty.setGroupUUID(QStringLiteral("NO-ALBUM"));
    PCContentsArray::galleryGroupSummaryAlbum(empty);
    EXPECT_EQ(empty.groupContensCount(), 0);
    for (const QImage& picture : empty.groupThumbnails())
        EXPECT_EQ(whichPicture(picture), QStringLiteral("album placeholder"));
}

TEST_F(ContentsArrayLibraryTest, albumListStopsAtItsLimit)
{
    for (int i = 0; i < 500; ++i)
        media()->insertPhotoAlbumIDs(QStringLiteral("p%1").arg(i, 3, 10, QLatin1Char('0')),
                                     QStringLiteral("p%1.jpg").arg(i, 3, 10, QLatin1Char('0')), kAlbum);
    for (int i = 0; i < 12; ++i)
        add(QStringLiteral("p%1").arg(i, 3, 10, QLatin1Char('0')), false);
    const PCGalleryContentList entries = PCContentsArray::galleryGroupAlbum(kAlbum, 10, false);
    ASSERT_EQ(entries.size(), 10);
    EXPECT_EQ(entries.last()->gallaryID(), QStringLiteral("p009"));
}

TEST_F(ContentsArrayLibraryTest, removalsShrinkGroupsOrAnswerEntries)
{
    PCContentsArray::MediaFiles records;
    for (const char* name : {"IMAG0001_BURST001.jpg", "IMAG0001_BURST002_COVER.jpg", "IMAG0001_BURST003.jpg",
                             "IMAG0002_BURST001_COVER.jpg", "IMAG0002_BURST002.jpg", "x.jpg"})
        records.append(add(QString::fromLatin1(name)));
    const auto removed = [&](const QStringList& ids) {
        PCContentsArray::MediaFiles files;
        for (const QString& id : ids) {
            auto file = std::make_shared<PCMediaFile>();
            file->setMediaID(id);
            files.append(file);
        }
        return files;
    };
    const PCGalleryContentList shown = PCGalleryGroupForArray::galleryGroupWithMediaFiles(records);
    ASSERT_EQ(entriesOf(shown).size(), 3);
    EXPECT_TRUE(PCContentsArray::getRemovedMedia(removed({"IMAG0001_BURST002_COVER.jpg", "IMAG0002_BURST002.jpg"}),
                                                 shown)
                    .isEmpty());
    EXPECT_EQ(entriesOf(shown), QStringList({"IMAG0001_BURST001.jpg:IMAG0001_BURST001.jpg,IMAG0001_BURST003.jpg",
                                             "IMAG0002_BURST001_COVER.jpg", "x.jpg"}));
    EXPECT_EQ(PCContentsArray::getRemovedMedia(removed({"x.jpg", "elsewhere.jpg"}), shown),
              PCContentsArray::IndexSet({2}));
    EXPECT_TRUE(PCContentsArray::getRemovedMedia(removed({"elsewhere.jpg"}), shown).isEmpty());
}

TEST_F(ContentsArrayLibraryTest, addedFilesJoinTheirShownGroups)
{
    const auto first = add(QStringLiteral("IMAG0001_BURST001.jpg"));
    const auto other = add(QStringLiteral("b.jpg"));
    const auto cover = add(QStringLiteral("IMAG0001_BURST002_COVER.jpg"));
    const auto outside = add(QStringLiteral("c.jpg"), false);
    // The album as shown before the cover arrived: the first shot and b.jpg.
    PCGalleryContentList shown = PCGalleryGroupForArray::galleryGroupWithMediaFiles({first, other});

    bool added = false;
    PCContentsArray::updateAddedMedia({outside}, shown, kAlbum, &added, false);
    EXPECT_FALSE(added);
    EXPECT_EQ(entriesOf(shown), QStringList({"IMAG0001_BURST001.jpg", "b.jpg"}));

    PCContentsArray::updateAddedMedia({cover}, shown, kAlbum, &added, false);
    EXPECT_TRUE(added);
    EXPECT_EQ(entriesOf(shown), QStringList({"IMAG0001_BURST002_COVER.jpg:IMAG0001_BURST001.jpg,"
                                             "IMAG0001_BURST002_COVER.jpg",
                                             "b.jpg"}));

    // A second shot without cover forms no group: both shots go to the end.
    PCGalleryContentList single = PCGalleryGroupForArray::galleryGroupWithMediaFiles({first, other});
    const auto third = add(QStringLiteral("IMAG0001_BURST003.jpg"));
    PCContentsArray::updateAddedMedia({third}, single, kAlbum, nullptr, false);
    EXPECT_EQ(entriesOf(single), QStringList({"b.jpg", "IMAG0001_BURST001.jpg", "IMAG0001_BURST003.jpg"}));
}

TEST_F(ContentsArrayLibraryTest, eventListsFollowTheEventAlone)
{
    const auto kept = add(QStringLiteral("k.jpg"), false, QStringLiteral("2020-01"));
    const auto leaving = add(QStringLiteral("l.jpg"), false, QStringLiteral("2020-01"));
    ASSERT_TRUE(m_events->addEvent(QStringLiteral("EV-1"), {kept, leaving}));
    PCGalleryContentList shown = PCContentsArray::galleryGroupTime(QStringLiteral("EV-1"), 0xFFFFFFFFu, false);
    ASSERT_EQ(entriesOf(shown), QStringList({"k.jpg", "l.jpg"}));

    // l.jpg leaves the event; both are reported updated.
    ASSERT_TRUE(m_events->store()->removeItems({QStringLiteral("l.jpg")}, QStringLiteral("EV-1")));
    bool updated = false;
    EXPECT_EQ(PCContentsArray::updateUpdatedMediaForAlbumTime({kept, leaving}, shown, QStringLiteral("EV-1"), true,
                                                              &updated),
              PCContentsArray::IndexSet({1}));
    EXPECT_TRUE(updated);

    // A file added to the event joins, whatever month it was taken in.
    const auto later = add(QStringLiteral("m.jpg"), false, QStringLiteral("2024-07"));
    const auto stranger = add(QStringLiteral("n.jpg"), false, QStringLiteral("2020-01"));
    ASSERT_TRUE(m_events->store()->addItems({QStringLiteral("m.jpg")}, {OBLEvent::PlainItem}, QStringLiteral("EV-1")));
    bool added = false;
    PCContentsArray::updateAddedMediaForAlbumTime({later, stranger}, shown, QStringLiteral("EV-1"), &added, false);
    EXPECT_TRUE(added);
    EXPECT_EQ(entriesOf(shown), QStringList({"k.jpg", "l.jpg", "m.jpg"}));
}

TEST_F(ContentsArrayLibraryTest, updatesRefreshShownEntriesAndMembers)
{
    const auto shot = add(QStringLiteral("IMAG0001_BURST001.jpg"));
    const auto cover = add(QStringLiteral("IMAG0001_BURST002_COVER.jpg"));
    const auto plain = add(QStringLiteral("p.jpg"));
    const PCGalleryContentList shown = PCGalleryGroupForArray::galleryGroupWithMediaFiles({shot, cover, plain});
    ASSERT_EQ(shown.size(), 2);

    const QDateTime later = QDateTime::fromSecsSinceEpoch(5000, Qt::UTC);
    for (const QString& id : {QStringLiteral("IMAG0001_BURST002_COVER.jpg"), QStringLiteral("p.jpg")})
        PCCoreDataMgr::sharedPCCoreDataMgr()->updateMediaFileWithMediaID(id, {{QStringLiteral("mediaDate"), later}});
    bool updated = false;
    PCContentsArray::updateUpdatedMedia({cover, plain}, shown, &updated);
    EXPECT_TRUE(updated);
    EXPECT_EQ(shown.at(0)->gallaryID(), QStringLiteral("IMAG0001_BURST002_COVER.jpg"));
    EXPECT_EQ(shown.at(0)->galleryDate(), 5000.0) << "the group takes its refreshed cover's date";
    EXPECT_EQ(shown.at(1)->galleryDate(), 5000.0);

    bool untouched = false;
    PCContentsArray::updateUpdatedMedia({add(QStringLiteral("q.jpg"))}, shown, &untouched);
    EXPECT_FALSE(untouched);
}
