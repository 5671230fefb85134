// The albums grid's data source over scripted album data and the real media
// database: the batches of the first load, a requery keeping the old list,
// a superseded read publishing nothing, the entries it builds, the search
// filter and the poster it picks.
#include "AlbumsTestSupport.h"

#include "QVThumbnailCache.h"

using namespace albumstest;

namespace {

QVNaviGalleryDataManager::PCPhotoAlbumList numberedAlbums(int count, const QString& prefix = QStringLiteral("A"))
{
    QVNaviGalleryDataManager::PCPhotoAlbumList albums;
    for (int n = 0; n < count; ++n)
        albums.append(libraryAlbum(QStringLiteral("%1-%2").arg(prefix).arg(n), QStringLiteral("%1%2").arg(prefix).arg(n)));
    return albums;
}

QStringList numberedNames(int count, const QString& prefix = QStringLiteral("A"))
{
    QStringList names;
    for (int n = 0; n < count; ++n)
        names.append(QStringLiteral("%1%2").arg(prefix).arg(n));
    return names;
}

} // namespace

class galleryAlbumsDataSource : public AlbumsTest
{
protected:
    void SetUp() override
    {
        AlbumsTest::SetUp();
        source = std::make_shared<QVAlbumsCVDataSource>();
        spy = std::make_unique<RecordingObserver>(*source);
        source->setObserver(spy.get());
    }
    void TearDown() override
    {
        navigation->release();
        source.reset();
        spy.reset();
        AlbumsTest::TearDown();
    }

    std::shared_ptr<QVAlbumsCVDataSource> source;
    std::unique_ptr<RecordingObserver> spy;
};

TEST_F(galleryAlbumsDataSource, firstLoadPublishesAfterIndexesEightAndSixteenThenAtTheEnd)
{
    navigation->setAlbums(numberedAlbums(20));
    source->query();
    ASSERT_TRUE(spy->waitForEnds(1));
    const auto reports = spy->reports();
    ASSERT_EQ(reports.size(), 4u);
    EXPECT_EQ(reports[0].kind, Report::Started);
    EXPECT_EQ(reports[1].kind, Report::Updated);
    EXPECT_EQ(reports[1].names, numberedNames(9)) << "up to the album with index 8";
    EXPECT_EQ(reports[2].kind, Report::Updated);
    EXPECT_EQ(reports[2].names, numberedNames(17));
    EXPECT_EQ(reports[3].kind, Report::Ended);
    EXPECT_EQ(reports[3].names, numberedNames(20));
    EXPECT_TRUE(source->dataAvailable());
    EXPECT_EQ(source->queryItems().size(), 20);
    EXPECT_EQ(thumbnails->cancellations.load(), 1) << "a query drops the pending thumbnail loads";
    EXPECT_EQ(thumbnails->terminations.load(), 0) << "without waiting for them";
}

TEST_F(galleryAlbumsDataSource, aRequeryKeepsTheOldListUntilItEnds)
{
    navigation->setAlbums(numberedAlbums(20));
    source->query();
    ASSERT_TRUE(spy->waitForEnds(1));
    spy->clear();

    navigation->setAlbums(numberedAlbums(12, QStringLiteral("B")));
    navigation->hold();
    source->query();
    ASSERT_TRUE(navigation->waitForReads(2));
    EXPECT_EQ(namesOf(source->albumContents()), numberedNames(20)) << "the old list while the new one is read";
    navigation->release();
    ASSERT_TRUE(spy->waitForEnds(1));
    const auto reports = spy->reports();
    ASSERT_EQ(reports.size(), 2u) << "no batches after the first load";
    EXPECT_EQ(reports[1].kind, Report::Ended);
    EXPECT_EQ(reports[1].names, numberedNames(12, QStringLiteral("B")));
}

TEST_F(galleryAlbumsDataSource, aSupersededReadPublishesNothing)
{
    navigation->setAlbums(numberedAlbums(20));
    navigation->hold();
    source->query();
    ASSERT_TRUE(navigation->waitForReads(1));
    // A second query while the first one reads: the first goes on, but may
    // neither publish its batches nor report its end.
    source->query();
    navigation->release();
    ASSERT_TRUE(spy->waitForEnds(1));
    source->queue()->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(spy->count(Report::Updated), 0);
    EXPECT_EQ(spy->count(Report::Ended), 1);
    EXPECT_EQ(namesOf(source->albumContents()), numberedNames(20));
}

TEST_F(galleryAlbumsDataSource, withoutAlbumDataNothingIsToldAndTheGridStaysEmpty)
{
    navigation->setAlbums(std::nullopt);
    source->query();
    source->queue()->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(spy->count(Report::Started), 1);
    EXPECT_EQ(spy->count(Report::Ended), 0);
    EXPECT_FALSE(source->dataAvailable());
    EXPECT_TRUE(source->albumContents().isEmpty());
}

TEST_F(galleryAlbumsDataSource, entriesCarryTheirAlbumsKindsAndTheSearchKeepsMatchingNames)
{
    const QString phone = QStringLiteral("PHONE-1");
    QVNaviGalleryDataManager::PCPhotoAlbumList albums{
        albumGroup(QStringLiteral("NAVI_NODEID_CAMERASHOTSPHONE-1"), QStringLiteral("Camera Shots"),
                   {QStringLiteral("cam-1"), QStringLiteral("cam-2")}, phone),
        phoneFolderAlbum(QStringLiteral("trips"), QStringLiteral("Trips"), phone),
        libraryAlbum(QStringLiteral("lib"), QStringLiteral("Holiday"), 1'400'000'000),
    };
    navigation->setAlbums(albums);
    source->query();
    ASSERT_TRUE(spy->waitForEnds(1));
    const auto entries = source->albumContents();
    ASSERT_EQ(entries.size(), 3);
    struct Expected
    {
        QString node;
        QStringList uuids;
        int contentType;
        int type;
        QString phoneSN;
    };
    const Expected expected[] = {
        {QStringLiteral("NAVI_NODEID_CAMERASHOTSPHONE-1"), {QStringLiteral("cam-1"), QStringLiteral("cam-2")}, 1, 2, phone},
        {QStringLiteral("trips"), {QStringLiteral("trips")}, 0, 2, phone},
        {QStringLiteral("lib"), {QStringLiteral("lib")}, 0, 0, QString()},
    };
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(entries[n]->naviTreeUUID(), expected[n].node);
        EXPECT_EQ(entries[n]->uuids(), expected[n].uuids);
        EXPECT_EQ(entries[n]->contentType(), expected[n].contentType);
        EXPECT_EQ(entries[n]->type(), expected[n].type);
        EXPECT_EQ(entries[n]->phoneSN(), expected[n].phoneSN);
        EXPECT_EQ(entries[n]->groupType(), 0);
        EXPECT_EQ(entries[n]->itemCount(), 0u);
    }
    EXPECT_EQ(entries[2]->date().toSecsSinceEpoch(), 1'400'000'000);
    EXPECT_FALSE(entries[2]->dateStr().isEmpty());

    // The filter, in any letter case.
    spy->clear();
    auto many = numberedAlbums(20);
    many[12] = libraryAlbum(QStringLiteral("x"), QStringLiteral("Old TRIPS"));
    many[16] = libraryAlbum(QStringLiteral("y"), QStringLiteral("trips 2"));
    navigation->setAlbums(many);
    source->search(QStringLiteral("tRiPs"));
    ASSERT_TRUE(spy->waitForEnds(1));
    EXPECT_EQ(namesOf(source->albumContents()), (QStringList{QStringLiteral("Old TRIPS"), QStringLiteral("trips 2")}));
}

TEST_F(galleryAlbumsDataSource, thePosterPrefersACachedThumbnailElseTheFirstMemberByName)
{
    addMembers(QStringLiteral("cached"), {QStringLiteral("c-a"), QStringLiteral("c-b"), QStringLiteral("c-c")});
    addMembers(QStringLiteral("cold"), {QStringLiteral("d-b"), QStringLiteral("d-a")});
    writeBytes(QVThumbnailCache::thumbnailFilePathByMediaUUID(QStringLiteral("c-b"), 1));
    // Another kind of thumbnail does not count.
    writeBytes(QVThumbnailCache::thumbnailFilePathByMediaUUID(QStringLiteral("d-b"), 0));
    // Enough members in one cache folder for it to be read whole.
    QStringList many;
    for (int n = 0; n < 40; ++n)
        many.append(QStringLiteral("m-%1").arg(n, 2, 10, QLatin1Char('0')));
    addMembers(QStringLiteral("many"), many);
    writeBytes(QVThumbnailCache::thumbnailFilePathByMediaUUID(QStringLiteral("m-37"), 1));
    navigation->setAlbums(QVNaviGalleryDataManager::PCPhotoAlbumList{
        libraryAlbum(QStringLiteral("cached"), QStringLiteral("Cached")),
        libraryAlbum(QStringLiteral("cold"), QStringLiteral("Cold")),
        libraryAlbum(QStringLiteral("empty"), QStringLiteral("Empty")),
        libraryAlbum(QStringLiteral("many"), QStringLiteral("Many")),
    });
    source->query();
    ASSERT_TRUE(spy->waitForEnds(1));
    const auto entries = source->albumContents();
    ASSERT_EQ(entries.size(), 4);
    EXPECT_EQ(entries[0]->posterMediaFileUUID(), QStringLiteral("c-b"));
    EXPECT_EQ(entries[1]->posterMediaFileUUID(), QStringLiteral("d-a"));
    EXPECT_TRUE(entries[2]->posterMediaFileUUID().isEmpty());
    EXPECT_EQ(entries[3]->posterMediaFileUUID(), QStringLiteral("m-37"));
}

TEST_F(galleryAlbumsDataSource, hooksRequeryOnlyWithAnObject)
{
    navigation->setAlbums(numberedAlbums(2));
    source->importGalleryUpdated(QVariant());
    source->notifyGalleryAlbumRemoved(QVariant());
    source->importMediaFileUpdated(QVariant(QStringLiteral("x")));
    ASSERT_TRUE(spinFor([this] { return spy->count(Report::Ended) == 1; }));
    // Nothing else was queued: another round of the main thread adds nothing.
    routingtest::drainMainThread();
    source->queue()->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(spy->count(Report::Started), 1);
}
