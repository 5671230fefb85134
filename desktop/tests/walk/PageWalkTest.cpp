// Every page of both windows on the emulated phone, as a user reaches them:
// the live window's four areas and each row of their left column, the older
// window's five tabs, its phone page and its settings pages. Each page is
// checked for what a user could not read or use (PageWalkChecker) and kept
// as a picture in the build folder (walk/<page>.png, listed in
// walk/pages.txt).
#include "PageWalkChecker.h"

#include "../EventMakingStop.h"
#include "FOTADeviceMgr.h"
#include "FolderDevice.h"
#include "MediaFixtures.h"
#include "PCMediaOperation.h"
#include "QVSummaryInfo.h"
#include "HubrixAppDelegate.h"
#include "OBLMainThread.h"
#include "OBLScriptedPresenter.h"
#include "OBLSingleton.h"
#include "OBLTaskQueue.h"
#include "OBLTemporaryHome.h"
#include "PCApplicationPalette.h"
#include "PCCheckBox.h"
#include "PCDeviceMediaData.h"
#include "PCDeviceMediaSyncOption.h"
#include "PCDeviceMgr.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCMainWindow.h"
#include "PCSyncDevice.h"
#include "QVAlbumCountTextField.h"
#include "QVCollectionViewController.h"
#include "QVCollectionViewDataSource.h"
#include "QVDeviceIndicatorImageView.h"
#include "QVGalleryViewController.h"
#include "QVMainViewController.h"
#include "QVMediaSplitViewController.h"
#include "QVMusicViewController.h"
#include "QVNaviActionSplitViewController.h"
#include "QVNaviBackViewController.h"
#include "QVNaviHomeDataManager.h"
#include "QVNaviViewController.h"
#include "QVOBLMainWindow.h"
#include "QVSongDataSource.h"
#include "QVSongViewController.h"
#include "QVOutlineView.h"
#include "QVViewPathMgr.h"
#include "TervaneHostRunner.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>

namespace {

constexpr int kWaitCap = 120000; // a bound for a hung page, never a timing assumption
const QString kPhoneUUID = QStringLiteral("WALK-PHONE");

// Until the application's queue is empty and what it handed to the main
// thread has run: the page has what it asked for.
bool settle()
{
    QElapsedTimer limit;
    limit.start();
    int quiet = 0;
    while (quiet < 3) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        OBLMainThread::runPending();
        quiet = OBLTaskQueue::sharedOBLTaskQueue()->operationCount() == 0 ? quiet + 1 : 0;
        if (limit.elapsed() > kWaitCap)
            return false;
    }
    return true;
}

// A page of the live window settled: the queries of its grids and counts
// ended and what they handed back shown.
bool settlePage()
{
    if (!settle())
        return false;
    const auto centre = QVMediaSplitViewController::sharedQVMediaSplitViewController()->centerVC();
    if (auto* music = dynamic_cast<QVMusicViewController*>(centre.get())) {
        QVCollectionViewController* grid = music->collectionVC();
        if (grid && grid->dataSource())
            grid->dataSource()->queue()->waitUntilAllOperationsAreFinished();
        if (const auto songs = music->songViewController(); songs && songs->songCVDataSource()) {
            if (!QTest::qWaitFor([&] { return songs->songCVDataSource()->queryStatus() == 2; }, kWaitCap))
                return false;
        }
        QVMusicViewController::waitForBackgroundWork();
    }
    QVGalleryViewController::waitForBackgroundWork();
    QVAlbumCountTextField::waitForCounts();
    QVDeviceIndicatorImageView::waitForQueries();
    return settle();
}

QString fileName(const QString& page)
{
    QString name = page.toLower();
    name.replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("-"));
    return name.left(60);
}

// The pages walked so far, their pictures and what was found on them.
class Walk
{
public:
    explicit Walk(const char* tree) : m_tree(QString::fromLatin1(tree)) { QDir().mkpath(folder()); }
    ~Walk()
    {
        QFile list(folder() + QStringLiteral("/pages-%1.txt").arg(m_tree));
        if (list.open(QIODevice::WriteOnly | QIODevice::Truncate))
            list.write(m_pages.join(QLatin1Char('\n')).toUtf8() + '\n');
    }

    static QString folder() { return QStringLiteral(ORBILO_WALK_SCREENSHOTS); }

    void visit(const QString& page, QWidget* window)
    {
        SCOPED_TRACE(qPrintable(page));
        walk::Options options;
        options.dataTexts = m_dataTexts;
        walk::PageWalkChecker checker(options);
        const QList<walk::Finding> findings = checker.check(window);
        const QString file = fileName(page) + QStringLiteral(".png");
        EXPECT_TRUE(checker.lastPicture().save(folder() + QLatin1Char('/') + file)) << qPrintable(file);
        m_pages << QStringLiteral("%1\t%2").arg(file, page);
        // A check box shows its box: a bare one draws nothing to click.
        for (const PCCheckBox* box : window->findChildren<PCCheckBox*>()) {
            if (box->isVisible() && box->image().isNull())
                ADD_FAILURE() << qPrintable(page) << " | a check box draws no box: "
                              << qPrintable(box->objectName() + QLatin1Char(' ') + box->text());
        }
        for (const walk::Finding& finding : findings) {
            const QString named = page + QStringLiteral(" | ") + finding.key();
            ADD_FAILURE() << qPrintable(named) << "\n  " << qPrintable(finding.detail) << "\n  in "
                          << qPrintable(folder() + QLatin1Char('/') + file);
        }
    }
    void addDataText(const QString& text) { m_dataTexts.insert(text); }
    int pages() const { return int(m_pages.size()); }

private:
    QString m_tree;
    QStringList m_pages;
    QSet<QString> m_dataTexts;
};

class desktopPageWalk : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        // The colours the program sets as it starts.
        formerPalette = QApplication::palette();
        PCApplicationPalette::install();
        presenter = OBLScriptedPresenter::install();
        QVMainViewController::setMonitorsDevicesOnLoad(false);
        std::string failure;
        ASSERT_TRUE(host.seed({}, &failure)) << failure;
        ASSERT_TRUE(host.start()) << host.log();
        device = std::make_shared<FolderDevice>();
        QString attachFailure;
        ASSERT_TRUE(device->attach(QString::fromStdString(host.phoneRoot()), host.port(), &attachFailure))
            << qPrintable(attachFailure);
        device->setServiceRoad(true);
        device->setIdentity(kPhoneUUID, QStringLiteral("Z1"), QStringLiteral("Zelto Z1"));
        phone = std::make_shared<PCSyncDevice>(device);
        phone->setDeviceUUID(kPhoneUUID);
        phone->setDeviceName(QStringLiteral("Zelto Z1"));
        phone->setDeviceDesc(QStringLiteral("Zelto Z1"));
        phone->setDeviceState(3);
        phone->setDeviceStorage(QStringLiteral("internalStorage"));
        const auto database = PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->openDeviceDB(kPhoneUUID);
        ASSERT_TRUE(database);
        phone->deviceOperation()->setDeviceSyncDatabase(database);
        phone->setDeviceConnectState(2);
        // Synchronised once, so that the pages show their dates.
        for (const PCDeviceMediaDataPtr& kind : phone->deviceMediaDataArray()) {
            PCDeviceMediaSyncOption option = kind->syncOption();
            option.setSyncDate(QDateTime(QDate(2026, 12, 29), QTime(9, 30), QTimeZone::utc()));
            kind->setSyncOption(option);
            kind->refreshSyncDateDescriptor();
        }
    }

    // The phone as the connection reports it to the firmware registry and
    // the summary.
    void reportPhone()
    {
        const QVariantMap info{{QStringLiteral("SerialNumber"), kPhoneUUID},
                               {QStringLiteral("DeviceName"), QStringLiteral("Zelto Z1")},
                               {QStringLiteral("AndroidVersion"), QStringLiteral("4.1.2")},
                               {QStringLiteral("ZeltoVeldraVersion"), QStringLiteral("5.5")},
                               {QStringLiteral("SoftwareNumber"), QStringLiteral("Z1-1.0.7")},
                               {QStringLiteral("PhoneNumber"), QString()},
                               {QStringLiteral("Status"), QStringLiteral("1")},
                               {QStringLiteral("Version"), QStringLiteral("1.0.7")},
                               {QStringLiteral("WQPhone"), QStringLiteral("FALSE")}};
        FOTADeviceMgr::sharedFOTADeviceMgr()->setOsModeType(FOTADeviceMgr::OsModeNormal);
        FOTADeviceMgr::sharedFOTADeviceMgr()->setHomeInfo(info);
        const auto summary = QVSummaryInfo::sharedQVSummaryInfo();
        summary->setFirshShow(QStringLiteral("Zelto Z1"), false);
        summary->devicePlugged(info);
    }

    // A small library in the home: songs made by lame, pictures with the
    // long names cameras give them, both imported and scanned.
    void importLibrary(Walk& walked)
    {
        const QString music = homePath() + QStringLiteral("/Music/Walk");
        const QString pictures = homePath() + QStringLiteral("/Pictures/Walk");
        ASSERT_TRUE(QDir().mkpath(music));
        ASSERT_TRUE(QDir().mkpath(pictures));
        const QStringList songs{QStringLiteral("A song whose title is longer than any column could hold"),
                                QStringLiteral("Short"), QStringLiteral("Café au lait")};
        for (int i = 0; i < songs.size(); ++i) {
            ASSERT_TRUE(MediaFixtures::makeMp3(music + QStringLiteral("/track%1.mp3").arg(i), 2.0,
                                               {QStringLiteral("--tt"), songs[i], QStringLiteral("--ta"),
                                                QStringLiteral("The Walkers"), QStringLiteral("--tl"),
                                                QStringLiteral("Songs for a long walk in the park")}));
        }
        for (int i = 0; i < 4; ++i) {
            const QString name = QStringLiteral("IMG_2025101%1_093%1").arg(i);
            walked.addDataText(name);
            const QString path = pictures + QLatin1Char('/') + name + QStringLiteral(".jpg");
            ASSERT_TRUE(MediaFixtures::saveImage(MediaFixtures::fourColours(320, 240), path));
            ASSERT_TRUE(MediaFixtures::setModified(path, QDateTime(QDate(2026, 12, 29), QTime(9, 30 + i))));
        }
        ASSERT_TRUE(PCMediaOperation::sharedPCMediaOperation()->importMusicDirectory({music}));
        ASSERT_TRUE(settle());
        ASSERT_TRUE(PCMediaOperation::sharedPCMediaOperation()->importGalleryDirectory({pictures}));
        ASSERT_TRUE(settle());
    }
    void TearDown() override
    {
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
        OBLTaskQueue::sharedOBLTaskQueue()->cancelAllOperations();
        OBLTaskQueue::sharedOBLTaskQueue()->waitUntilAllOperationsAreFinished();
        settle();
        if (device)
            device->detach();
        if (host.pid() > 0) {
            EXPECT_EQ(host.stop(), 0) << host.log();
        }
        stopEventMaking();
        QVMainViewController::setMonitorsDevicesOnLoad(true);
        QApplication::setPalette(formerPalette);
        OBLHomeTest::TearDown();
    }

    QPalette formerPalette;

    std::shared_ptr<OBLScriptedPresenter> presenter;
    zuza_test::TervaneHostRunner host;
    std::shared_ptr<FolderDevice> device;
    PCSyncDevicePtr phone;
};

// Buttons of a page that open pages of their own.
struct PageButton
{
    const char* objectName;
    const char* page;
};
const PageButton kPageButtons[] = {
    {"btnContact", "Contacts"},
    {"btnCalendar", "Calendar"},
    {"btnBookmark", "Bookmarks"},
    {"manageButn", "Manage Backups"},
};

struct Area
{
    const char* name;
    const char* key; // the area's level-0 key
};

} // namespace

TEST_F(desktopPageWalk, everyPageOfTheLiveWindowReadsAsAUserExpects)
{
    Walk walked("live");
    importLibrary(walked);
    reportPhone();
    const auto paths = QVViewPathMgr::sharedQVViewPathMgr();
    paths->initCurrentViewPath(QVViewPathMgr::defaultViewPath);
    HubrixAppDelegate delegate;
    delegate.setOpenWindows();
    QVOBLMainWindow window;
    window.setAppDelegate(&delegate);
    delegate.setWindow(&window);
    delegate.setupTitleBar();
    window.lanuchControl();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(settle());

    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone});
    QVMainViewController::sharedQVMainViewController()->deviceMounted(phone);
    ASSERT_TRUE(QTest::qWaitFor([] { return QVNaviHomeDataManager::sharedQVNaviHomeDataManager()->buttonState() == 2; },
                                kWaitCap))
        << "the mount never reached the left column";
    ASSERT_TRUE(settle());

    // The windows the left column's rows open are walked as they come, then
    // cancelled.
    for (const char* key : {"NEW_MEDIA_PLAYLIST", "NEW_DEVICE_PLAYLIST", "NEW_MEDIA_ALBUM", "QVBackupManageViewController"}) {
        presenter->answerWindow(QString::fromLatin1(key), [&walked, key](QDialog& dialog) {
            dialog.show();
            if (QTest::qWaitForWindowExposed(&dialog) && settle())
                walked.visit(QStringLiteral("live window %1").arg(QLatin1String(key)), &dialog);
            dialog.hide();
            return 0;
        });
    }

    const auto column = QVNaviActionSplitViewController::sharedQVNaviActionSplitViewController();
    auto* navigation = dynamic_cast<QVNaviBackViewController*>(column->centerVC().get());
    ASSERT_TRUE(navigation);

    const Area areas[] = {{"Home", "1"}, {"Music", "2"}, {"Gallery", "4"}, {"Files", "8"}};
    for (const Area& area : areas) {
        SCOPED_TRACE(area.name);
        bool done = false;
        paths->resetViewPathForLevel0forKeys({QString::fromLatin1(area.key)}, {QStringLiteral("nil")}, false,
                                             [&] { done = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, kWaitCap));
        ASSERT_TRUE(settlePage());
        walked.visit(QStringLiteral("live %1").arg(QLatin1String(area.name)), &window);

        QVNaviViewController* outline = navigation->activeController();
        ASSERT_TRUE(outline);
        // Every folded row opened, as a user opens them to reach their pages.
        for (int row = 0; row < 60 && outline->itemAtRow(row); ++row) {
            const QVOutlineBaseNodePtr node = outline->itemAtRow(row);
            if (node->hasDisclosure() && !node->children().isEmpty() && !outline->isItemExpanded(node.get())) {
                outline->expandItem(node);
                ASSERT_TRUE(settlePage());
            }
        }
        // Each row once; a title met again (the phone's own "New playlist")
        // is told apart by its count.
        QSet<const QVOutlineBaseNode*> seen;
        QHash<QString, int> titles;
        for (int row = 0; row < 60; ++row) {
            const QVOutlineBaseNodePtr node = outline->itemAtRow(row);
            if (!node)
                break;
            if (node->isDisable() || seen.contains(node.get()))
                continue;
            seen.insert(node.get());
            const int times = ++titles[node->nodeTitle()];
            const QString title = times == 1 ? node->nodeTitle() : QStringLiteral("%1 %2").arg(node->nodeTitle()).arg(times);
            QVOutlineView* view = outline->outlineView();
            const QRect rect = view->visualRect(view->indexOfRow(row));
            if (rect.isEmpty())
                continue;
            view->scrollTo(view->indexOfRow(row));
            const QRect shown = view->visualRect(view->indexOfRow(row));
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(shown.left() + 3, shown.center().y()));
            ASSERT_TRUE(settlePage()) << qPrintable(title);
            walked.visit(QStringLiteral("live %1 %2").arg(QLatin1String(area.name), title), &window);
            // The pages a page's own buttons open (the sync settings' pages
            // of each kind), each left again through its row.
            for (const PageButton& opener : kPageButtons) {
                auto* button = window.findChild<QAbstractButton*>(QString::fromLatin1(opener.objectName));
                if (!button || !button->isVisible() || !button->isEnabled())
                    continue;
                QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
                ASSERT_TRUE(settlePage()) << opener.page;
                walked.visit(QStringLiteral("live %1 %2 %3").arg(QLatin1String(area.name), title,
                                                                 QLatin1String(opener.page)),
                             &window);
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(shown.left() + 3, shown.center().y()));
                ASSERT_TRUE(settlePage()) << qPrintable(title);
            }
        }
    }
    // The groupings of this computer's music and pictures, which the page's
    // own menu chooses.
    struct Grouping
    {
        const char* name;
        const char* area;
        QStringList keys;
        QStringList values;
    };
    const Grouping groupings[] = {
        {"Music Artists", "2", {QStringLiteral("64")}, {QStringLiteral("Category_MusicArtist")}},
        {"Music Albums", "2", {QStringLiteral("64")}, {QStringLiteral("Category_MusicAlbum")}},
        {"Music Genres", "2", {QStringLiteral("64")}, {QStringLiteral("Category_MusicGenre")}},
        {"Music Songs", "2", {QStringLiteral("64")}, {QStringLiteral("Category_MusicSong")}},
        {"Gallery Albums", "4", {QStringLiteral("64")}, {QStringLiteral("Category_GalleryAlbum")}},
        {"Gallery Timeline by day", "4", {QStringLiteral("64"), QStringLiteral("256")},
         {QStringLiteral("Category_GalleryTimeline"), QStringLiteral("GroupBy_Day")}},
        {"Gallery Timeline by month", "4", {QStringLiteral("64"), QStringLiteral("256")},
         {QStringLiteral("Category_GalleryTimeline"), QStringLiteral("GroupBy_Month")}},
        {"Gallery Timeline by year", "4", {QStringLiteral("64"), QStringLiteral("256")},
         {QStringLiteral("Category_GalleryTimeline"), QStringLiteral("GroupBy_Year")}},
    };
    for (const Grouping& grouping : groupings) {
        SCOPED_TRACE(grouping.name);
        bool done = false;
        paths->resetViewPathForLevel0forKeys({QString::fromLatin1(grouping.area)}, {QStringLiteral("nil")},
                                             {QStringLiteral("1")}, {QStringLiteral("nil")}, grouping.keys,
                                             grouping.values, false, [&] { done = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, kWaitCap));
        ASSERT_TRUE(settlePage());
        walked.visit(QStringLiteral("live %1").arg(QLatin1String(grouping.name)), &window);
    }
    EXPECT_GE(walked.pages(), 8);
    delegate.setWindow(nullptr);
}

TEST_F(desktopPageWalk, everyTabOfTheOlderWindowReadsAsAUserExpects)
{
    Walk walked("classic");
    importLibrary(walked);
    reportPhone();
    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone});
    auto window = std::make_unique<PCMainWindow>();
    window->awakeFromNib();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_TRUE(settle());

    window->enterDevice(phone);
    ASSERT_TRUE(settle());
    walked.visit(QStringLiteral("classic phone"), window.get());
    window->setActivedDeviceUUID(kPhoneUUID);

    struct Tab
    {
        const char* name;
        void (PCMainWindow::*show)();
    };
    const Tab tabs[] = {{"Home", &PCMainWindow::home}, {"Music", &PCMainWindow::music},
                        {"Gallery", &PCMainWindow::gallery}, {"Files", &PCMainWindow::files},
                        {"More", &PCMainWindow::more}};
    for (const Tab& tab : tabs) {
        SCOPED_TRACE(tab.name);
        (window.get()->*tab.show)();
        ASSERT_TRUE(settle());
        walked.visit(QStringLiteral("classic %1").arg(QLatin1String(tab.name)), window.get());
    }
    for (int item = 1; item <= 4; ++item) {
        SCOPED_TRACE(item);
        window->enterSetting(item);
        ASSERT_TRUE(settle());
        walked.visit(QStringLiteral("classic settings %1").arg(item), window.get());
    }
    window.reset();
    settle();
}
