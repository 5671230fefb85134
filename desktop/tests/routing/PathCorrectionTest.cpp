// Paths whose item is gone: each loader's correction on a real store and
// database, made without undo (or with it, for a missing key), never during
// an undo; the music checks; the titles of playlist and event pages; the
// contents handed to the photo detail page.
#include "MediaFixtures.h"
#include "OBLAutoEvent.h"
#include "OBLManualEvent.h"
#include "OBLEventManager.h"
#include "QVAlbumIconsCVDataSource.h"
#include "QVMusicDetailCVDataSource.h"
#include "QVMusicDetailViewController.h"
#include "QVMusicGroupContent.h"
#include "QVNaviGalleryDataManager.h"
#include "QVPVIconsViewController.h"
#include "QVPVMediaContent.h"
#include "QVPhotoDetailViewController.h"
#include "RoutingTestSupport.h"

#include <QDir>
#include <QFile>

using namespace routingtest;

namespace {

class TableEventManager : public OBLEventManager
{
public:
    QHash<QString, std::shared_ptr<OBLEvent>> events;
    std::shared_ptr<OBLEvent> queryEventByUUID(const QString& uuid) const override { return events.value(uuid); }
};

// The albums a phone's folders on this computer would give.
class TwoAlbumsNavigation : public QVNaviGalleryDataManager
{
public:
    std::optional<QStringList> fetchPhotoAlbumsForKeys(const QStringList&, const QStringList&) override
    {
        return QStringList{QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3")};
    }
    QString albumNameForKeys(const QStringList&, const QStringList&) override { return QStringLiteral("Phone"); }
};

} // namespace

class PathCorrectionTest : public RoutingTest
{
protected:
    void SetUp() override
    {
        RoutingTest::SetUp();
        addRecords({song(QStringLiteral("S1"), QStringLiteral("Ada"), QStringLiteral("Blue"), QStringLiteral("Jazz")),
                    photo(QStringLiteral("P1"))});
        ASSERT_TRUE(PCMediaDatabase::sharedPCMediaDatabase()->createPhotoAlbum(
            QStringLiteral("Trips"), QStringLiteral("ALB"), 0, homePath() + QStringLiteral("/Trips")));
    }

    // Applies the path and waits for the correction it asked for.
    bool routeAndSettle(const QString& path)
    {
        const bool accepted = route(path);
        drainMainThread();
        return accepted;
    }

    QString unplayableVideo()
    {
        const QString path = homePath() + QStringLiteral("/broken.mp4");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("no movie in here");
        return path;
    }
};

TEST_F(PathCorrectionTest, eachLoaderDropsWhatIsGoneWithoutUndo)
{
    addRecords({video(QStringLiteral("BROKEN"), unplayableVideo())});
    presenter->answer(QStringLiteral("IDS_MediaPlayFailed"), 1);
    struct Case
    {
        const char* name;
        const char* path;
        bool answer;
        const char* corrected;
        const char* page; // after the corrected path was applied
    };
    const Case cases[] = {
        {"an artist no song has", "QVVP_L0,2,nil,QVVP_L1,1,NODE,131072,Gone", true, "QVVP_L0,2,nil,QVVP_L1,1,NODE",
         "QVMusicViewController"},
        {"an album no song has", "QVVP_L0,2,nil,QVVP_L1,1,NODE,262144,Gone", true, "QVVP_L0,2,nil,QVVP_L1,1,NODE",
         "QVMusicViewController"},
        {"a genre no song has", "QVVP_L0,2,nil,QVVP_L1,1,NODE,524288,Gone", true, "QVVP_L0,2,nil,QVVP_L1,1,NODE",
         "QVMusicViewController"},
        {"an album that is not in the library", "QVVP_L0,4,nil,QVVP_L1,1,NODE,4,NOALBUM", false,
         "QVVP_L0,4,nil,QVVP_L1,1,nil", "QVGalleryViewController"},
        {"an event that is not there", "QVVP_L0,4,nil,QVVP_L1,1,NODE,32768,EV-GONE", false,
         "QVVP_L0,4,nil,QVVP_L1,1,NODE", "QVGalleryViewController"},
        {"a photo that is not in the library", "QVVP_L0,4,nil,QVVP_L1,1,NODE,4,ALB,512,GONE", false,
         "QVVP_L0,4,nil,QVVP_L1,1,NODE,4,ALB", "QVPVIconsViewController"},
        {"a burst of an event, not in the library", "QVVP_L0,4,nil,QVVP_L1,1,NODE,32768,EV1,2048,GONE", false,
         "QVVP_L0,4,nil,QVVP_L1,1,NODE,32768,EV1", "QVPVIconsViewController"},
        {"a library video that is not there", "QVVP_L0,4,nil,QVVP_L1,1,NODE,4,ALB,1024,GONE", false,
         "QVVP_L0,4,nil,QVVP_L1,1,NODE,4,ALB", "QVPVIconsViewController"},
        {"a phone video without a local copy", "QVVP_L0,4,nil,QVVP_L1,2,PHONE,1024,PV-GONE", false,
         "QVVP_L0,4,nil,QVVP_L1,2,PHONE", "QVGalleryPhoneViewController"},
        {"a slow-motion video that is not there", "QVVP_L0,4,nil,QVVP_L1,1,NODE,4,ALB,2097152,GONE", false,
         "QVVP_L0,4,nil,QVVP_L1,1,NODE,4,ALB", "QVPVIconsViewController"},
        {"a video that cannot be played", "QVVP_L0,4,nil,QVVP_L1,1,NODE,4,ALB,1024,BROKEN", false,
         "QVVP_L0,4,nil,QVVP_L1,1,NODE,4,ALB", "QVPVIconsViewController"},
        {"a phone photo without its ID", "QVVP_L0,4,nil,QVVP_L1,2,PHONE,512,nil", false,
         "QVVP_L0,4,nil,QVVP_L1,2,PHONE,512,nil", "OBLViewController"},
    };
    auto events = std::make_shared<TableEventManager>();
    const QDateTime day(QDate(2026, 3, 14), QTime(12, 0));
    events->events.insert(QStringLiteral("EV1"), OBLEvent::initByUUID<OBLDayEvent>(QStringLiteral("EV1"), 0,
                                                                                  QStringLiteral("day"), 1, day, day, {}));
    OBLSingleton<OBLEventManager>::replace(events);
    for (const Case& c : cases) {
        OBLSingleton<QVMediaSplitViewController>::reset();
        split()->setCenterVC(OBLViewController::make<OBLViewController>());
        EXPECT_EQ(routeAndSettle(QString::fromLatin1(c.path)), c.answer) << c.name;
        EXPECT_EQ(paths()->currentViewPath(), QString::fromLatin1(c.corrected)) << c.name;
        EXPECT_EQ(centreClass(), QString::fromLatin1(c.page)) << c.name;
        EXPECT_TRUE(paths()->undoVPAry().isEmpty()) << c.name;
    }
}

TEST_F(PathCorrectionTest, aMusicDetailWithoutItsKeyGoesToTheMusicDefaultWithUndo)
{
    // The key code of one key "131073" asks for an artist page that names none.
    const QString path = QStringLiteral("QVVP_L0,2,nil,QVVP_L1,131073,Ada");
    EXPECT_FALSE(routeAndSettle(path));
    EXPECT_EQ(paths()->currentViewPath(), QStringLiteral("QVVP_L0,2,nil"));
    EXPECT_EQ(paths()->undoVPAry(), QStringList{path});
    EXPECT_EQ(centreClass(), QStringLiteral("QVMusicViewController"));
}

TEST_F(PathCorrectionTest, aMissingArtistStillShowsItsPageForThisCall)
{
    EXPECT_TRUE(route(QStringLiteral("QVVP_L0,2,nil,QVVP_L1,1,NODE,131072,Gone")));
    EXPECT_EQ(centreClass(), QStringLiteral("QVMusicDetailViewController"));
    const auto page = std::dynamic_pointer_cast<QVMusicDetailViewController>(split()->centerVC());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->name(), QStringLiteral("Gone"));
}

TEST_F(PathCorrectionTest, anUnplayableVideoDuringUndoShowsTheBoxButLeavesThePath)
{
    addRecords({video(QStringLiteral("BROKEN"), unplayableVideo())});
    presenter->answer(QStringLiteral("IDS_MediaPlayFailed"), 1);
    const QString before = QStringLiteral("QVVP_L0,4,nil,QVVP_L1,1,NODE");
    const QString broken = QStringLiteral("QVVP_L0,4,nil,QVVP_L1,1,NODE,4,ALB,1024,BROKEN");
    paths()->resetCurrentViewPath(before, false);
    paths()->resetCurrentViewPath(broken, true);
    paths()->resetCurrentViewPath(QStringLiteral("QVVP_L0,2,nil"), true);
    ASSERT_TRUE(split()->setViewPath());
    split()->showHideRightOrBottomViewController(false, false);
    ASSERT_FALSE(split()->isRightOrBottomHidden());
    paths()->undo(); // back to the broken video: refused, and on to the gallery
    drainMainThread();
    EXPECT_EQ(paths()->currentViewPath(), before);
    EXPECT_EQ(centreClass(), QStringLiteral("QVGalleryViewController"));
    const auto requests = presenter->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests.front().key, QStringLiteral("IDS_MediaPlayFailed"));
    EXPECT_EQ(requests.front().title, QStringLiteral("Video cannot be played"));
    EXPECT_TRUE(split()->isRightOrBottomHidden());
}

TEST_F(PathCorrectionTest, duringAnUndoNoLoaderCorrects)
{
    for (const char* gone : {"QVVP_L0,4,nil,QVVP_L1,1,NODE,4,NOALBUM", "QVVP_L0,4,nil,QVVP_L1,1,NODE,32768,EV-GONE",
                             "QVVP_L0,4,nil,QVVP_L1,1,NODE,4,ALB,512,GONE",
                             "QVVP_L0,4,nil,QVVP_L1,1,NODE,4,ALB,1024,GONE",
                             "QVVP_L0,4,nil,QVVP_L1,1,NODE,4,ALB,2097152,GONE",
                             "QVVP_L0,2,nil,QVVP_L1,1,NODE,131072,Gone"}) {
        const QString before = QStringLiteral("QVVP_L0,1,nil,QVVP_L1,256,NODE");
        paths()->resetCurrentViewPath(before, false);
        paths()->resetCurrentViewPath(QString::fromLatin1(gone), true);
        paths()->resetCurrentViewPath(QStringLiteral("QVVP_L0,8,nil"), true);
        paths()->undo();
        drainMainThread();
        // Each refuses, and the manager goes one entry further back.
        EXPECT_EQ(paths()->currentViewPath(), before) << gone;
    }
}

TEST_F(PathCorrectionTest, songGroupsAreFoundByOneExactBoundMatch)
{
    addRecords({song(QStringLiteral("S2"), QStringLiteral("O'Brien"), QStringLiteral("50% Off"), QStringLiteral("Folk")),
                photo(QStringLiteral("P-ARTIST"))});
    const auto splitView = split();
    const struct
    {
        const char* name;
        int type;
        bool exists;
    } cases[] = {
        {"Ada", 0, true},       {"ada", 0, false},        {"Ad*", 0, false},      {"Ad%", 0, false},
        {"O'Brien", 0, true},   {"' OR '1'='1", 0, false}, {"Blue", 1, true},      {"50% Off", 1, true},
        {"50%", 1, false},      {"Jazz", 4, true},        {"Jazz", 0, false},     {"Ada", 3, false},
        {"Ada", 2, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitView->checkNonPlaylistIsExist(QString::fromUtf8(c.name), c.type), c.exists)
            << c.name << " type " << c.type;
    // A playlist always counts as there; its own check asks the database.
    EXPECT_TRUE(splitView->checkMusicViewPath(3, QStringLiteral("NO-SUCH-PLAYLIST")));
    EXPECT_FALSE(splitView->checkPlaylistIsExist(QStringLiteral("NO-SUCH-PLAYLIST")));
    ASSERT_FALSE(PCMediaDatabase::sharedPCMediaDatabase()
                     ->insertIntoPlaylist(QStringLiteral("PL9"), QStringLiteral("Nine"), PCMediaDatabase::defaultRootID, 0)
                     .isNull());
    EXPECT_TRUE(splitView->checkPlaylistIsExist(QStringLiteral("PL9")));
}

TEST_F(PathCorrectionTest, aPlaylistPageIsTitledBySongsAndWholeMinutes)
{
    const auto database = PCMediaDatabase::sharedPCMediaDatabase();
    addRecords({song(QStringLiteral("ONE"), {}, {}, {}, 59'999), song(QStringLiteral("TWO-A"), {}, {}, {}, 70'000),
                song(QStringLiteral("TWO-B"), {}, {}, {}, 50'000)});
    const struct
    {
        const char* playlist;
        QStringList members;
        const char* title;
    } cases[] = {
        {"PL-ONE", {QStringLiteral("ONE")}, "1 Song, 0 Minute"},
        // A member no longer in the library is not counted.
        {"PL-TWO", {QStringLiteral("TWO-A"), QStringLiteral("TWO-B"), QStringLiteral("GONE")}, "2 Songs, 2 Minutes"},
        {"PL-EMPTY", {}, "0 Song, 0 Minute"},
    };
    for (const auto& c : cases) {
        const QString id = QString::fromLatin1(c.playlist);
        ASSERT_EQ(database->insertIntoPlaylist(id, id + QStringLiteral(" name"), PCMediaDatabase::defaultRootID, 0), id);
        for (const QString& member : c.members)
            database->addMediaToPlaylist(member, id);
        ASSERT_TRUE(route(QStringLiteral("QVVP_L0,2,nil,QVVP_L1,1,NODE,8,") + id)) << c.playlist;
        const auto page = std::dynamic_pointer_cast<QVMusicDetailViewController>(split()->centerVC());
        ASSERT_TRUE(page) << c.playlist;
        EXPECT_EQ(page->name(), QString::fromLatin1(c.title)) << c.playlist;
        const auto dataSource = std::dynamic_pointer_cast<QVMusicDetailCVDataSource>(page->dataSource());
        ASSERT_TRUE(dataSource && dataSource->musicContent());
        EXPECT_EQ(dataSource->musicContent()->groupType(), 3);
        EXPECT_EQ(dataSource->musicContent()->uuid(), id);
        EXPECT_EQ(dataSource->musicContent()->musicPlaylist(), id + QStringLiteral(" name"));
    }
}

TEST_F(PathCorrectionTest, anEventPageIsTitledByItsKindOfEvent)
{
    auto events = std::make_shared<TableEventManager>();
    const QDateTime date(QDate(2026, 3, 7), QTime(12, 0));
    const auto add = [&](std::shared_ptr<OBLEvent> event) { events->events.insert(event->uuid(), std::move(event)); };
    add(OBLEvent::initByUUID<OBLDayEvent>(QStringLiteral("DAY"), 0, QStringLiteral("day"), 1, date, date, {}));
    add(OBLEvent::initByUUID<OBLMonthEvent>(QStringLiteral("MONTH"), 0, QStringLiteral("month"), 1, date, date, {}));
    add(OBLEvent::initByUUID<OBLYearEvent>(QStringLiteral("YEAR"), 0, QStringLiteral("year"), 1, date, date, {}));
    add(OBLEvent::initByUUID<OBLManualEvent>(QStringLiteral("TRIP"), 0, QStringLiteral("Trip to Rome"), 1, date, date,
                                             {}));
    OBLSingleton<OBLEventManager>::replace(events);
    const struct
    {
        const char* uuid;
        const char* title;
    } cases[] = {{"DAY", "03/07/2026"}, {"MONTH", "03/2026"}, {"YEAR", "2026"}, {"TRIP", "Trip to Rome"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(route(QStringLiteral("QVVP_L0,4,nil,QVVP_L1,1,NODE,32768,") + QString::fromLatin1(c.uuid)));
        const auto page = std::dynamic_pointer_cast<QVPVIconsViewController>(split()->centerVC());
        ASSERT_TRUE(page);
        EXPECT_EQ(page->name(), QString::fromLatin1(c.title)) << c.uuid;
    }
}

TEST_F(PathCorrectionTest, aPhotoDetailGetsItsAlbumGroupAndDate)
{
    // A photo in the second and third of three albums of the path: the last
    // of them is its group.
    OBLSingleton<QVNaviGalleryDataManager>::replace(std::make_shared<TwoAlbumsNavigation>());
    const auto database = PCMediaDatabase::sharedPCMediaDatabase();
    ASSERT_TRUE(database->insertPhotoAlbumIDs(QStringLiteral("P1"), QStringLiteral("P1.jpg"), QStringLiteral("A2")));
    ASSERT_TRUE(database->insertPhotoAlbumIDs(QStringLiteral("P1"), QStringLiteral("P1.jpg"), QStringLiteral("A3")));
    paths()->setFilterForGalleryIcons(QStringLiteral("Filter_Burst"));
    ASSERT_TRUE(route(QStringLiteral("QVVP_L0,4,nil,QVVP_L1,1,NODE,2,PHONE,4,ALBUMS,512,P1")));
    const auto page = std::dynamic_pointer_cast<QVPhotoDetailViewController>(split()->centerVC());
    ASSERT_TRUE(page);
    const auto content = page->mediaContent();
    EXPECT_EQ(content->groupUUID(), QStringLiteral("A3"));
    EXPECT_EQ(content->type(), QVPVMediaContent::Photo);
    EXPECT_EQ(content->contentUUIDsAry(), QStringList{QStringLiteral("P1")});
    ASSERT_TRUE(content->portrait());
    EXPECT_EQ(content->portrait()->mediaID(), QStringLiteral("P1"));
    EXPECT_FALSE(content->dateStr().isEmpty());
    const auto dataSource = std::dynamic_pointer_cast<QVAlbumIconsCVDataSource>(page->dataSource());
    ASSERT_TRUE(dataSource);
    EXPECT_EQ(dataSource->filterType(), 2);
    EXPECT_EQ(dataSource->albumUUIDs().size(), 3);
}

TEST_F(PathCorrectionTest, aBurstDetailListsItsFramesInOrder)
{
    // Library records named as the phone's camera names a burst's frames.
    const QString folder = homePath() + QStringLiteral("/Camera");
    QList<Record> frames;
    const QStringList names{QStringLiteral("IMAG0007_BURST001_COVER.jpg"), QStringLiteral("IMAG0007_BURST002.jpg"),
                            QStringLiteral("IMAG0007_BURST003.jpg")};
    for (int i = 0; i < names.size(); ++i)
        frames.append(photo(QStringLiteral("B%1").arg(i + 1), folder + u'/' + names.at(i)));
    addRecords(frames);
    ASSERT_TRUE(PCMediaDatabase::sharedPCMediaDatabase()->insertPhotoAlbumIDs(QStringLiteral("B2"), names.at(1),
                                                                               QStringLiteral("ALB")));
    ASSERT_TRUE(route(QStringLiteral("QVVP_L0,4,nil,QVVP_L1,1,NODE,4,ALB,2048,B2")));
    const auto page = std::dynamic_pointer_cast<QVPhotoDetailViewController>(split()->centerVC());
    ASSERT_TRUE(page);
    const auto content = page->mediaContent();
    EXPECT_EQ(content->type(), QVPVMediaContent::BurstGroup);
    EXPECT_EQ(content->contentUUIDsAry(), (QStringList{QStringLiteral("B1"), QStringLiteral("B2"), QStringLiteral("B3")}));
    EXPECT_EQ(content->groupUUID(), QStringLiteral("ALB"));
    ASSERT_TRUE(content->portrait());
}
