// The view path turned into the centre page: every area's level-1 codes,
// which pages are kept and which made anew, the Files page's storage, the
// player pane below, the hand-down of events, and that replaced pages go.
#include "DeviceMediaPlayer.h"
#include "FOTADeviceMgr.h"
#include "MediaFixtures.h"
#include "OBLAutoEvent.h"
#include "OBLEventManager.h"
#include "OBLNotification.h"
#include "PCDeviceMgr.h"
#include "PCSyncDevice.h"
#include "QVFilesViewController.h"
#include "QVMediaPlayerViewController.h"
#include "QVMediaRightOrBottomViewController.h"
#include "RoutingTestSupport.h"
#include "FolderDevice.h"
#include "PCDeviceStorageInfo.h"

#include <QDir>

using namespace routingtest;

namespace {

class TableEventManager : public OBLEventManager
{
public:
    QHash<QString, std::shared_ptr<OBLEvent>> events;
    std::shared_ptr<OBLEvent> queryEventByUUID(const QString& uuid) const override { return events.value(uuid); }
};

// Notes which pane got which event, in order.
QStringList g_handDowns;

class RecordingPage : public OBLViewController
{
    Q_OBJECT
public:
    explicit RecordingPage(QString name) : m_name(std::move(name)) {}
    void notifyMediaRefreshed(const OBLNotification&) override { g_handDowns.append(m_name + QStringLiteral(":media")); }
    void notifyRenameEvent(const OBLNotification&) override { g_handDowns.append(m_name + QStringLiteral(":rename")); }
    void notifyDeviceMounted(const OBLNotification&) override { g_handDowns.append(m_name + QStringLiteral(":mounted")); }

private:
    QString m_name;
};

class RecordingPlayerPane : public QVMediaRightOrBottomViewController
{
    Q_OBJECT
public:
    void notifyMediaRefreshed(const OBLNotification&) override { g_handDowns.append(QStringLiteral("bottom:media")); }
    void notifyRenameEvent(const OBLNotification&) override { g_handDowns.append(QStringLiteral("bottom:rename")); }
    void notifyDeviceMounted(const OBLNotification&) override { g_handDowns.append(QStringLiteral("bottom:mounted")); }
};

// A usable phone with two storages whose folders all exist, so that the
// Files page finds the folders its paths name.
void connectUsablePhone()
{
    const QString root = QDir::homePath() + QStringLiteral("/routing-phone");
    for (const char* storage : {"/internal", "/sd"})
        QDir().mkpath(root + QLatin1String(storage));
    auto device = std::make_shared<FolderDevice>(QList<FolderBackedDevice::Storage>{
        {internalStorageKey, QStringLiteral("/mnt/sdcard"), root + QStringLiteral("/internal"), 1 << 30, 1 << 29},
        {externalStorageKey, QStringLiteral("/mnt/sdcard2"), root + QStringLiteral("/sd"), 1 << 30, 1 << 29}});
    device->setIdentity(QStringLiteral("ROUTING-PHONE"), QStringLiteral("R1"), QStringLiteral("Routing phone"));
    // Folders are tested on the phone itself, which answers every one there.
    device->script({DeviceScriptRow{.operation = QStringLiteral("kIsItemExist"), .answer = QStringLiteral("dir")}});
    auto phone = std::make_shared<PCSyncDevice>(device);
    phone->setDeviceUUID(QStringLiteral("ROUTING-PHONE"));
    phone->setDeviceState(3);
    phone->setDeviceStorage(QStringLiteral("internalStorage"));
    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone});
}

} // namespace

class CentrePageRoutingTest : public RoutingTest
{
protected:
    void SetUp() override
    {
        RoutingTest::SetUp();
        // A library for the detail pages: a song, a playlist, an album with a
        // photo, an event and a playable video.
        addRecords({song(QStringLiteral("S1"), QStringLiteral("Ada"), QStringLiteral("Blue"), QStringLiteral("Jazz")),
                    photo(QStringLiteral("P1"))});
        const QString moviePath = homePath() + QStringLiteral("/movies/clip.mp4");
        QDir().mkpath(homePath() + QStringLiteral("/movies"));
        ASSERT_TRUE(MediaFixtures::makeVideo(moviePath, 64, 48, 10));
        addRecords({video(QStringLiteral("V1"), moviePath)});
        const auto database = PCMediaDatabase::sharedPCMediaDatabase();
        ASSERT_EQ(database->insertIntoPlaylist(QStringLiteral("PL1"), QStringLiteral("Mix"),
                                               PCMediaDatabase::defaultRootID, 0),
                  QStringLiteral("PL1"));
        ASSERT_TRUE(database->createPhotoAlbum(QStringLiteral("Trips"), QStringLiteral("ALB"), 0,
                                               homePath() + QStringLiteral("/Trips")));
        ASSERT_TRUE(database->insertPhotoAlbumIDs(QStringLiteral("P1"), QStringLiteral("P1.jpg"), QStringLiteral("ALB")));
        events = std::make_shared<TableEventManager>();
        const QDateTime date(QDate(2026, 3, 14), QTime(12, 0));
        events->events.insert(QStringLiteral("EV1"), OBLEvent::initByUUID<OBLDayEvent>(QStringLiteral("EV1"), 0,
                                                                                      QStringLiteral("day"), 1, date,
                                                                                      date, {}));
        OBLSingleton<OBLEventManager>::replace(events);
        DeviceMediaPlayer::sharedDeviceMediaPlayer()->setPlayPath(QStringLiteral("PV1"), moviePath);
    }

    std::shared_ptr<TableEventManager> events;
};

TEST_F(CentrePageRoutingTest, everyAreaRoutesItsCodesToTheirPage)
{
    struct Case
    {
        const char* path;
        const char* page; // "-" for the page that was there before
        bool answer;
        bool phone = false;
    };
    const Case cases[] = {
        // Home.
        {"QVVP_L0,1,nil", "QVHomeSummaryViewController", true},
        {"QVVP_L0,1,nil,QVVP_L1,128,NODE", "QVHomeSummaryViewController", true},
        {"QVVP_L0,1,nil,QVVP_L1,256,NODE", "QVTransferViewController", true},
        {"QVVP_L0,1,nil,QVVP_L1,16,NODE", "QVHomeSettingViewController", true},
        {"QVVP_L0,1,nil,QVVP_L1,16,NODE,QVVP_L2,0,nil", "QVHomeSettingViewController", true},
        {"QVVP_L0,1,nil,QVVP_L1,16,NODE,QVVP_L2,8,nil", "QVSyncSettingContactViewController", true, true},
        {"QVVP_L0,1,nil,QVVP_L1,16,NODE,QVVP_L2,16,nil", "QVSyncSettingCalendarViewController", true, true},
        {"QVVP_L0,1,nil,QVVP_L1,16,NODE,QVVP_L2,32,nil", "QVSyncSettingBookmarkViewController", true, true},
        {"QVVP_L0,1,nil,QVVP_L1,16,NODE,QVVP_L2,64,nil", "-", true, true},
        {"QVVP_L0,1,nil,QVVP_L1,16,NODE,QVVP_L2,8,nil", "-", false},
        {"QVVP_L0,1,nil,QVVP_L1,16,NODE,QVVP_L2,32,nil", "-", false},
        {"QVVP_L0,1,nil,QVVP_L1,16,NODE,QVVP_L2,64,nil", "-", false},
        // Music.
        {"QVVP_L0,2,nil", "QVMusicViewController", true},
        {"QVVP_L0,2,nil,QVVP_L1,1,NODE", "QVMusicViewController", true},
        {"QVVP_L0,2,nil,QVVP_L1,2,PHONE", "QVMusicPhoneViewController", true},
        {"QVVP_L0,2,nil,QVVP_L1,2,PHONE,8,PHONE-PL", "QVMusicPhoneViewController", true},
        {"QVVP_L0,2,nil,QVVP_L1,1,NODE,8,PL1", "QVMusicDetailViewController", true},
        {"QVVP_L0,2,nil,QVVP_L1,1,NODE,131072,Ada", "QVMusicDetailViewController", true},
        {"QVVP_L0,2,nil,QVVP_L1,1,NODE,262144,Blue", "QVMusicDetailViewController", true},
        {"QVVP_L0,2,nil,QVVP_L1,1,NODE,524288,Jazz", "QVMusicDetailViewController", true},
        {"QVVP_L0,2,nil,QVVP_L1,32,nil", "QVMusicSettingDisplayViewController", true},
        {"QVVP_L0,2,nil,QVVP_L1,64,nil", "QVMusicSettingSyncViewController", true},
        {"QVVP_L0,2,nil,QVVP_L1,4,nil", "-", true},
        // Gallery.
        {"QVVP_L0,4,nil", "QVGalleryViewController", true},
        {"QVVP_L0,4,nil,QVVP_L1,1,NODE", "QVGalleryViewController", true},
        {"QVVP_L0,4,nil,QVVP_L1,2,PHONE", "QVGalleryPhoneViewController", true},
        {"QVVP_L0,4,nil,QVVP_L1,2,PHONE,4,PHONE-ALBUM", "QVGalleryPhoneViewController", true},
        {"QVVP_L0,4,nil,QVVP_L1,32,nil", "QVGallerySettingDisplayViewController", true},
        {"QVVP_L0,4,nil,QVVP_L1,64,nil", "QVGallerySettingSyncViewController", true},
        {"QVVP_L0,4,nil,QVVP_L1,1,NODE,4,ALB", "QVPVIconsViewController", true},
        {"QVVP_L0,4,nil,QVVP_L1,1,NODE,32768,EV1", "QVPVIconsViewController", true},
        {"QVVP_L0,4,nil,QVVP_L1,1,NODE,4,ALB,512,P1", "QVPhotoDetailViewController", true},
        {"QVVP_L0,4,nil,QVVP_L1,1,NODE,32768,EV1,512,P1", "QVPhotoDetailViewController", true},
        {"QVVP_L0,4,nil,QVVP_L1,1,NODE,4,ALB,1024,V1", "QVVideoDetailViewController", true},
        {"QVVP_L0,4,nil,QVVP_L1,1,NODE,32768,EV1,1024,V1", "QVVideoDetailViewController", true},
        {"QVVP_L0,4,nil,QVVP_L1,1,NODE,4,ALB,2097152,V1", "QVVideoDetailViewController", true},
        {"QVVP_L0,4,nil,QVVP_L1,2,PHONE,1024,PV1", "QVVideoDetailViewController", true},
        // The phone photo page takes its path only while a phone is usable.
        {"QVVP_L0,4,nil,QVVP_L1,2,PHONE,512,PHONE-PHOTO", "QVPhonePhotoDetailViewController", true, true},
        {"QVVP_L0,4,nil,QVVP_L1,2,PHONE,512,PHONE-PHOTO", "QVPhonePhotoDetailViewController", false},
        {"QVVP_L0,4,nil,QVVP_L1,2,PHONE,4,PHONE-ALBUM,512,PHONE-PHOTO", "QVPhonePhotoDetailViewController", true, true},
        // The photo key with the album key alone is no page of its own.
        {"QVVP_L0,4,nil,QVVP_L1,4,ALB,512,P1", "-", true},
        // Files: the browser takes its path only while the phone shows the folder.
        {"QVVP_L0,8,nil", "QVFilesViewController", true, true},
        {"QVVP_L0,8,nil,QVVP_L1,8192,NODE", "QVFilesViewController", true, true},
        {"QVVP_L0,8,nil,QVVP_L1,16384,NODE", "QVFilesViewController", true, true},
        {"QVVP_L0,8,nil,QVVP_L1,8192,NODE", "QVFilesViewController", false},
        {"QVVP_L0,8,nil,QVVP_L1,16,NODE", "QVFilesSettingsViewController", true},
        {"QVVP_L0,8,nil,QVVP_L1,4,NODE", "-", true},
        // No such area.
        {"QVVP_L0,16,nil", "-", false},
    };
    presenter->answer(QStringLiteral("IDS_MediaPlayFailed"), 1);
    for (const Case& c : cases) {
        const QString path = QString::fromLatin1(c.path);
        if (c.phone)
            connectUsablePhone();
        else
            PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
        // A page of no area stands in the centre before each case.
        OBLSingleton<QVMediaSplitViewController>::reset();
        split()->setCenterVC(OBLViewController::make<OBLViewController>());
        EXPECT_EQ(route(path), c.answer) << c.path;
        const QString expected = qstrcmp(c.page, "-") == 0 ? QStringLiteral("OBLViewController") : QString::fromLatin1(c.page);
        EXPECT_EQ(centreClass(), expected) << c.path;
        EXPECT_EQ(split()->rightOrBottomVC(), QVMediaRightOrBottomViewController::sharedQVMediaRightOrBottomViewController())
            << c.path;
        drainMainThread();
    }
    EXPECT_TRUE(presenter->requests().empty()) << "every movie played";
}

TEST_F(CentrePageRoutingTest, withoutAPathNothingIsRouted)
{
    ASSERT_TRUE(paths()->currentViewPath().isNull());
    const auto placeholder = OBLViewController::make<OBLViewController>();
    split()->setCenterVC(placeholder);
    EXPECT_FALSE(split()->setViewPath());
    EXPECT_FALSE(split()->setViewPathForHome());
    EXPECT_FALSE(split()->setViewPathForMusic());
    EXPECT_FALSE(split()->setViewPathForGallery());
    EXPECT_TRUE(split()->setViewPathForFiles());
    EXPECT_FALSE(split()->showGalleryForAlbum());
    EXPECT_FALSE(split()->showLocalVideo());
    EXPECT_FALSE(split()->showPhonePhoto());
    EXPECT_EQ(split()->centerVC(), placeholder);
}

TEST_F(CentrePageRoutingTest, aSyncSubPageWithoutPhoneFallsBackToTheSyncSettingsWithUndo)
{
    ASSERT_TRUE(route(QStringLiteral("QVVP_L0,1,nil")));
    const QString subPage = QStringLiteral("QVVP_L0,1,nil,QVVP_L1,16,NODE,QVVP_L2,8,nil");
    EXPECT_FALSE(route(subPage));
    EXPECT_TRUE(spinUntil([] { return paths()->currentViewPath() == QStringLiteral("QVVP_L0,1,nil,QVVP_L1,16,NODE"); }));
    EXPECT_EQ(paths()->undoVPAry().value(0), subPage);
    EXPECT_EQ(centreClass(), QStringLiteral("QVHomeSettingViewController"));

    // During an undo the branch only refuses.
    paths()->resetCurrentViewPath(subPage, false);
    paths()->resetCurrentViewPath(QStringLiteral("QVVP_L0,2,nil"), true);
    paths()->resetCurrentViewPath(QStringLiteral("QVVP_L0,4,nil"), true);
    mainView->applied.clear();
    paths()->undo(); // to the music page
    paths()->undo(); // to the sub-page, refused: on to the entry before it
    drainMainThread();
    EXPECT_EQ(mainView->applied.value(1), subPage);
    // No correction was made: with no entry left the manager's default stands.
    EXPECT_EQ(paths()->currentViewPath(), QVViewPathMgr::defaultViewPath);
}

TEST_F(CentrePageRoutingTest, theSummaryStaysWhileTheTransferPageIsMadeAnewEachTime)
{
    ASSERT_TRUE(route(QStringLiteral("QVVP_L0,1,nil,QVVP_L1,128,NODE")));
    const auto summary = split()->centerVC();
    paths()->resetCurrentViewPath(QStringLiteral("QVVP_L0,1,nil"), false);
    ASSERT_TRUE(split()->setViewPath());
    EXPECT_EQ(split()->centerVC(), summary);

    ASSERT_TRUE(route(QStringLiteral("QVVP_L0,1,nil,QVVP_L1,256,NODE")));
    const auto transfer = split()->centerVC();
    ASSERT_TRUE(split()->setViewPath());
    EXPECT_NE(split()->centerVC(), transfer);
    EXPECT_EQ(centreClass(), QStringLiteral("QVTransferViewController"));
}

TEST_F(CentrePageRoutingTest, browsersAreKeptAndGridPagesCancelThumbnailLoadsFirst)
{
    struct Case
    {
        const char* path;
        bool kept;        // a second apply keeps the page
        int cancelsFirst; // thumbnail-load cancels at the first apply
    };
    const Case cases[] = {
        // The music page stops them again as it shows its grouping and as its
        // grid's query starts.
        {"QVVP_L0,2,nil,QVVP_L1,1,NODE", true, 3},
        {"QVVP_L0,2,nil,QVVP_L1,2,PHONE", true, 0},
        {"QVVP_L0,2,nil,QVVP_L1,1,NODE,131072,Ada", false, 1},
        {"QVVP_L0,2,nil,QVVP_L1,32,nil", false, 0},
        {"QVVP_L0,4,nil,QVVP_L1,1,NODE", true, 1},
        {"QVVP_L0,4,nil,QVVP_L1,2,PHONE", true, 0},
        {"QVVP_L0,4,nil,QVVP_L1,1,NODE,4,ALB", true, 1},
        {"QVVP_L0,8,nil,QVVP_L1,8192,NODE", true, 1},
        {"QVVP_L0,8,nil,QVVP_L1,16,NODE", false, 0},
    };
    connectUsablePhone();
    for (const Case& c : cases) {
        OBLSingleton<QVMediaSplitViewController>::reset();
        split()->setCenterVC(OBLViewController::make<OBLViewController>());
        const int before = thumbnails->terminations;
        ASSERT_TRUE(route(QString::fromLatin1(c.path))) << c.path;
        EXPECT_EQ(thumbnails->terminations - before, c.cancelsFirst) << c.path;
        const auto first = split()->centerVC();
        ASSERT_TRUE(split()->setViewPath()) << c.path;
        EXPECT_EQ(split()->centerVC() == first, c.kept) << c.path;
    }
}

TEST_F(CentrePageRoutingTest, theFilesPageIsSharedAndToldItsStorage)
{
    connectUsablePhone();
    const auto files = QVFilesViewController::sharedQVFilesViewController();
    const struct
    {
        const char* path;
        int storage;
    } cases[] = {{"QVVP_L0,8,nil,QVVP_L1,16384,NODE", 2}, {"QVVP_L0,8,nil", 1}, {"QVVP_L0,8,nil,QVVP_L1,16384,NODE", 2},
                 {"QVVP_L0,8,nil,QVVP_L1,8192,NODE", 1}};
    for (const auto& c : cases) {
        ASSERT_TRUE(route(QString::fromLatin1(c.path))) << c.path;
        EXPECT_EQ(split()->centerVC(), files) << c.path;
        EXPECT_EQ(files->storageType(), c.storage) << c.path;
    }
}

TEST_F(CentrePageRoutingTest, pagesLeftBehindAreReleased)
{
    // A thousand switches between a page made anew each time and a detail
    // page: only the page now shown is alive.
    std::vector<std::weak_ptr<OBLViewController>> shown;
    for (int i = 0; i < 1000; ++i) {
        const QString path = i % 2 == 0 ? QStringLiteral("QVVP_L0,1,nil,QVVP_L1,256,NODE")
                                        : QStringLiteral("QVVP_L0,2,nil,QVVP_L1,1,NODE,131072,Ada");
        ASSERT_TRUE(route(path)) << i;
        shown.push_back(split()->centerVC());
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto alive = std::count_if(shown.begin(), shown.end(), [](const auto& page) { return !page.expired(); });
    EXPECT_EQ(alive, 1);
    EXPECT_FALSE(shown.back().expired());
}

TEST_F(CentrePageRoutingTest, eventsGoToTheCentreAndThePlayerPaneInTheirOrder)
{
    g_handDowns.clear();
    auto player = OBLViewController::make<RecordingPlayerPane>();
    OBLSingleton<QVMediaRightOrBottomViewController>::replace(player);
    split()->setCenterVC(OBLViewController::make<RecordingPage>(QStringLiteral("centre")));
    // A code that changes no page: the recording page stays, the pane goes below.
    ASSERT_TRUE(route(QStringLiteral("QVVP_L0,2,nil,QVVP_L1,4,nil")));

    const OBLNotification notification(QStringLiteral("event"));
    split()->notifyMediaRefreshed(notification);
    split()->notifyDeviceMounted(notification);
    split()->notifyRenameEvent(notification);
    EXPECT_EQ(g_handDowns, (QStringList{QStringLiteral("centre:media"), QStringLiteral("bottom:media"),
                                        QStringLiteral("centre:mounted"), QStringLiteral("bottom:mounted"),
                                        QStringLiteral("centre:rename")}));
}

TEST_F(CentrePageRoutingTest, aPlayedVideoStopsTheMusicFirst)
{
    ASSERT_TRUE(route(QStringLiteral("QVVP_L0,4,nil,QVVP_L1,1,NODE,4,ALB,1024,V1")));
    const auto player = QVMediaRightOrBottomViewController::sharedQVMediaRightOrBottomViewController()->mediaPlayerVC();
    EXPECT_EQ(player->stopCount(), 1);
}

#include "CentrePageRoutingTest.moc"
