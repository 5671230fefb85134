// The left column's navigation offscreen, with the real view-path manager:
// the window's root hands every path to the navigation container, as the
// live window does, and records it.
#include "DCLogCapture.h"
#include "HubrixNotifications.h"
#include "NSImage_Utility.h"
#include "OBLControlsTestKit.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLManualClock.h"
#include "OBLNotificationCenter.h"
#include "OBLSingleton.h"
#include "OBLTemporaryHome.h"
#include "PCSearchField.h"
#include "QVGalleryInfoViewController.h"
#include "QVMainViewController.h"
#include "QVMediaSplitViewController.h"
#include "QVNaviGalleryDataManager.h"
#include "QVNaviBackViewController.h"
#include "QVNaviFilesController.h"
#include "QVNaviGalleryController.h"
#include "QVNaviHomeController.h"
#include "QVNaviMusicController.h"
#include "QVOutlineImageAndTextCell.h"
#include "QVOutlineView.h"
#include "QVViewPathMgr.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

class NaviMainViewController : public QVMainViewController
{
public:
    std::shared_ptr<QVNaviBackViewController> navigation;
    QStringList applied;

    bool setViewPath() override
    {
        applied.append(QVViewPathMgr::sharedQVViewPathMgr()->currentViewPath());
        return navigation->setViewPath();
    }
};

class RecordingCentre : public OBLViewController
{
public:
    QStringList searches;
    int cancels = 0;
    bool search(const QString& text) override
    {
        searches.append(text);
        return true;
    }
    bool cancelSearch() override
    {
        ++cancels;
        return true;
    }
};

bool spinUntil(const std::function<bool()>& condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > 20000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        OBLMainThread::runPending();
    }
    return true;
}

// Runs what was queued on the main thread before this call, and what that
// queued in turn.
void drainMainThread()
{
    for (int round = 0; round < 3; ++round) {
        bool reached = false;
        OBLMainThread::async([&reached] { reached = true; });
        EXPECT_TRUE(spinUntil([&reached] { return reached; }));
    }
}

const QString homeSummary = QStringLiteral("QVVP_L0,1,nil,QVVP_L1,128,nil");
const QString homeTransfer = QStringLiteral("QVVP_L0,1,nil,QVVP_L1,256,nil");
const QString homeSettings = QStringLiteral("QVVP_L0,1,nil,QVVP_L1,16,nil");
const QString musicMac = QStringLiteral("QVVP_L0,2,nil,QVVP_L1,1,nil");

QVariantMap node(const QString& id, const QVariantList& children = {})
{
    QVariantMap map{{QStringLiteral("nodeId"), id}, {QStringLiteral("nodeTitle"), id}, {QStringLiteral("viewPath"), id}};
    if (!children.isEmpty()) {
        map.insert(QStringLiteral("children"), children);
        map.insert(QStringLiteral("hasDisclosure"), true);
    }
    return map;
}

} // namespace

class NaviOutlineTest : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        clock = std::make_shared<OBLManualClock>();
        OBLSingleton<OBLClock>::replace(clock);
        mainView = OBLViewController::make<NaviMainViewController>();
        OBLSingleton<QVMainViewController>::replace(mainView);
        navigation = OBLViewController::make<QVNaviBackViewController>();
        mainView->navigation = navigation;
        navigation->view()->resize(274, 400);
        navigation->view()->show();
        centre = OBLViewController::make<RecordingCentre>();
        QVMediaSplitViewController::sharedQVMediaSplitViewController()->setCenterVC(centre);
    }

    static std::shared_ptr<QVViewPathMgr> paths() { return QVViewPathMgr::sharedQVViewPathMgr(); }

    // Installs the path behind the panes' back and lets the navigation show it.
    bool go(const QString& path)
    {
        paths()->initCurrentViewPath(path);
        return navigation->setViewPath();
    }

    QVNaviViewController* active() const { return navigation->activeController(); }

    QStringList titles()
    {
        QStringList shown;
        for (int row = 0; active()->itemAtRow(row); ++row)
            shown.append(active()->itemAtRow(row)->nodeTitle());
        return shown;
    }

    QRect rowRect(int row)
    {
        QVOutlineView* outline = active()->outlineView();
        return outline->visualRect(outline->indexOfRow(row));
    }

    // A click on the row's icon strip, away from any arrow.
    void clickRow(int row, QPoint at = {})
    {
        const QRect rect = rowRect(row);
        QTest::mouseClick(active()->outlineView()->viewport(), Qt::LeftButton, {},
                          at.isNull() ? QPoint(rect.left() + 3, rect.center().y()) : at);
    }

    void mount() { navigation->notifyDeviceMounted(OBLNotification(QString::fromLatin1(PC_NOTIFICATION_DEVICE_MOUNTED))); }

    OBLFlatArtwork artwork;
    OBLFixedTextMeasure measure;
    std::shared_ptr<OBLManualClock> clock;
    std::shared_ptr<NaviMainViewController> mainView;
    std::shared_ptr<QVNaviBackViewController> navigation;
    std::shared_ptr<RecordingCentre> centre;
};

TEST_F(NaviOutlineTest, homeRowsFollowThePhone)
{
    ASSERT_TRUE(go(homeSummary));
    ASSERT_EQ(active(), navigation->homeController().get());
    const QString summary = OBLLocalization::localizedString(QStringLiteral("Summary"));
    const QString transfer = OBLLocalization::localizedString(QStringLiteral("Transfer_And_Backup"));
    const QString settings = OBLLocalization::localizedString(QStringLiteral("Sync_Settings"));
    struct Case
    {
        const char* name;
        std::function<void()> event;
        QStringList rows;
        bool disabled;
    };
    const Case cases[] = {
        {"no phone", [] {}, {summary}, false},
        {"its service is ready",
         [] { OBLNotificationCenter::defaultCenter()->post(OBLNotification(QString::fromLatin1(PC_NOTIFICATION_DEVICE_APKREADY))); },
         {summary, transfer, settings}, true},
        {"it is mounted", [this] { mount(); }, {summary, transfer, settings}, false},
        {"it is gone",
         [this] { navigation->notifyDeviceVanished(OBLNotification(QString::fromLatin1(PC_NOTIFICATION_DEVICE_VANISHED))); },
         {summary}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.event();
        ASSERT_EQ(titles(), c.rows);
        for (int row = 1; row < c.rows.size(); ++row)
            EXPECT_EQ(active()->itemAtRow(row)->isDisable(), c.disabled);
        if (c.rows.size() > 1) {
            EXPECT_EQ(rowRect(1).top() - rowRect(0).top(), 35);
            // A disabled row swallows the click; an enabled one navigates.
            mainView->applied.clear();
            clickRow(1);
            drainMainThread();
            EXPECT_EQ(paths()->currentViewPath(), c.disabled ? homeSummary : homeTransfer);
            EXPECT_EQ(active()->selectedRow(), c.disabled ? 0 : 1);
            ASSERT_TRUE(go(homeSummary));
        }
    }
}

TEST_F(NaviOutlineTest, rowAndPathStayInStep)
{
    ASSERT_TRUE(go(homeSummary));
    mount();
    mainView->applied.clear();

    // Click → path, recorded for undo.
    clickRow(1);
    ASSERT_TRUE(spinUntil([this] { return paths()->currentViewPath() == homeTransfer; }));
    EXPECT_EQ(paths()->undoVPAry().value(0), homeSummary);
    EXPECT_EQ(mainView->applied, QStringList{homeTransfer});

    // Path → row, without navigating again.
    paths()->resetViewPathForLevel1forKeys({QStringLiteral("16")}, {QStringLiteral("nil")}, QVViewPathMgr::Completion());
    ASSERT_TRUE(spinUntil([this] { return mainView->applied.size() == 2; }));
    EXPECT_EQ(active()->selectedRow(), 2);
    drainMainThread();
    EXPECT_EQ(mainView->applied, (QStringList{homeTransfer, homeSettings}));
    EXPECT_EQ(paths()->currentViewPath(), homeSettings);

    // A click on the selected row navigates again (here, back from a path
    // changed behind the outline's back).
    paths()->initCurrentViewPath(homeSummary);
    clickRow(2);
    ASSERT_TRUE(spinUntil([this] { return paths()->currentViewPath() == homeSettings; }));

    // The phone goes while Sync settings is shown: Summary, rows gone.
    navigation->notifyDeviceVanished(OBLNotification(QString::fromLatin1(PC_NOTIFICATION_DEVICE_VANISHED)));
    ASSERT_TRUE(spinUntil([this] { return paths()->currentViewPath() == homeSummary; }));
    drainMainThread();
    EXPECT_EQ(titles().size(), 1);
    EXPECT_EQ(active()->selectedRow(), 0);
}

TEST_F(NaviOutlineTest, disclosureClickOnlyToggles)
{
    ASSERT_TRUE(go(musicMac));
    QVNaviViewController* music = navigation->musicController().get();
    auto root = std::make_shared<QVOutlineBaseNode>();
    root->addChild(QVOutlineBaseNode::initWithDictionary(
        node(QStringLiteral("Group"), {node(QStringLiteral("A")), node(QStringLiteral("B"))})));
    root->addChild(QVOutlineBaseNode::initWithDictionary(node(QStringLiteral("C"))));
    music->setRootNode(root);
    music->reloadOutline();
    music->selectRowIndexes({1}, false);
    const QVOutlineBaseNodePtr group = music->itemAtRow(0);
    const QVOutlineBaseNodePtr selected = music->itemAtRow(1);
    mainView->applied.clear();

    // Where the cell draws the group's arrow.
    auto* cell = qobject_cast<QVOutlineImageAndTextCell*>(music->outlineView()->itemDelegateForColumn(0));
    ASSERT_TRUE(cell);
    cell->setLeftImage(QImage());
    cell->setDisclosureImage(imageNamed_2(QStringLiteral("leftmenu_arrow_close_normal")));
    const QModelIndex index = music->outlineView()->indexOfRow(0);
    const QPoint arrow = cell->disclosureFrameForFrame(rowRect(0), index).center().toPoint();

    for (bool expanded : {true, false}) {
        clickRow(0, arrow);
        EXPECT_EQ(music->isItemExpanded(group.get()), expanded);
        EXPECT_EQ(music->itemAtRow(music->selectedRow()), selected);
    }
    drainMainThread();
    EXPECT_TRUE(mainView->applied.isEmpty());
    EXPECT_EQ(paths()->currentViewPath(), musicMac);
}

TEST_F(NaviOutlineTest, searchWaitsForTheLastKey)
{
    ASSERT_TRUE(go(musicMac));
    PCSearchField* field = active()->searchField();
    ASSERT_TRUE(field->isVisible());

    QTest::keyClicks(field, QStringLiteral("ab"));
    clock->advance(600ms);
    EXPECT_TRUE(centre->searches.isEmpty());
    clock->advance(100ms);
    EXPECT_EQ(centre->searches, QStringList{QStringLiteral("ab")});

    // Deleting the text cancels at once; the search typed on the way never runs.
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(centre->cancels, 1);
    clock->advance(1s);
    EXPECT_EQ(centre->searches.size(), 1);

    // Return searches at once.
    QTest::keyClicks(field, QStringLiteral("cd"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(centre->searches, (QStringList{QStringLiteral("ab"), QStringLiteral("cd")}));
    clock->advance(1s);
    EXPECT_EQ(centre->searches.size(), 2);
    EXPECT_EQ(active()->searchString(), QStringLiteral("cd"));

    // Escape cancels at once.
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(centre->cancels, 2);
    EXPECT_EQ(active()->searchString(), QString());
}

TEST_F(NaviOutlineTest, groupRowsToggleAndHeadersProposeTheirFirstPage)
{
    ASSERT_TRUE(go(musicMac));
    QVNaviViewController* music = navigation->musicController().get();
    auto root = std::make_shared<QVOutlineBaseNode>();
    root->addChild(QVOutlineBaseNode::initWithDictionary(node(QStringLiteral("Group"), {node(QStringLiteral("A"))})));
    // The header as the music tree builds it: always expanded, so that the
    // expansion the tree gave its own settings row carries over the reload.
    QVariantMap header = node(NAVI_NODEID_MUSIC_SETTINGS, {node(QStringLiteral("Display"))});
    header.insert(QStringLiteral("isNotSelectable"), true);
    header.insert(QStringLiteral("isAlwaysExpand"), true);
    root->addChild(QVOutlineBaseNode::initWithDictionary(header));
    music->setRootNode(root);
    music->reloadOutline();
    const QVOutlineBaseNodePtr group = music->itemAtRow(0);
    const QVOutlineBaseNodePtr settings = music->itemAtRow(1);

    // A double click on a group's row toggles it.
    const QRect rect = rowRect(0);
    QTest::mouseDClick(music->outlineView()->viewport(), Qt::LeftButton, {}, QPoint(rect.left() + 3, rect.center().y()));
    EXPECT_TRUE(music->isItemExpanded(group.get()));

    // A click on the settings header selects its first page instead.
    music->expandItem(settings);
    ASSERT_TRUE(music->isItemExpanded(settings.get()));
    clickRow(music->rowForItem(settings.get()));
    EXPECT_EQ(music->itemAtRow(music->selectedRow()), settings->children().first());
}

TEST_F(NaviOutlineTest, galleryNotificationsReachTheNavigationData)
{
    struct RecordingGalleryData : QVNaviGalleryDataManager
    {
        QStringList heard;
        void initData() override { heard.append(QStringLiteral("initData")); }
        void notifyMediaRefreshed(const std::any&) override { heard.append(QStringLiteral("refreshed")); }
        void notifyGalleryAlbumCreated(const std::any&) override { heard.append(QStringLiteral("created")); }
        void notifyGalleryAlbumRemoved(const std::any&) override { heard.append(QStringLiteral("removed")); }
    };
    auto data = std::make_shared<RecordingGalleryData>();
    OBLSingleton<QVNaviGalleryDataManager>::replace(data);
    const auto container = OBLViewController::make<QVNaviBackViewController>();
    container->view();
    const OBLNotification any(QStringLiteral("any"));
    container->notifyGalleryAlbumCreated(any);
    container->notifyGalleryAlbumRemoved(any);
    container->notifyMediaRefreshed(any);
    container->notifyGalleryRefreshed(any);
    EXPECT_EQ(data->heard, (QStringList{QStringLiteral("initData"), QStringLiteral("created"), QStringLiteral("removed"),
                                        QStringLiteral("refreshed"), QStringLiteral("refreshed")}));
}

TEST_F(NaviOutlineTest, areasKeepTheirTrees)
{
    ASSERT_TRUE(go(musicMac));
    const auto music = navigation->musicController();
    auto root = std::make_shared<QVOutlineBaseNode>();
    root->addChild(QVOutlineBaseNode::initWithDictionary(node(QStringLiteral("Group"), {node(QStringLiteral("A"))})));
    music->setRootNode(root);
    music->reloadOutline();
    const QVOutlineBaseNodePtr group = music->itemAtRow(0);
    music->expandItem(group);
    ASSERT_TRUE(music->isItemExpanded(group.get()));
    EXPECT_FALSE(navigation->homeController());

    ASSERT_TRUE(go(homeSummary));
    const auto home = navigation->homeController();
    ASSERT_TRUE(home);
    EXPECT_FALSE(music->isActive());
    go(musicMac);
    EXPECT_EQ(navigation->musicController(), music);
    EXPECT_TRUE(music->isActive());
    EXPECT_TRUE(music->isItemExpanded(group.get()));
    go(homeSummary);
    EXPECT_EQ(navigation->homeController(), home);

    // Files is activated again on every path of its own.
    DCLogCapture log;
    const QString files = QStringLiteral("QVVP_L0,8,nil,QVVP_L1,1,nil");
    go(files);
    go(files);
    EXPECT_EQ(log.count(QStringLiteral("NaviFiles activate")), 2);
    EXPECT_EQ(log.count(QStringLiteral("NaviFiles deactivate")), 1);
}

TEST_F(NaviOutlineTest, galleryCodesPickTheirController)
{
    struct Case
    {
        const char* level1;
        bool detail;
    };
    const Case cases[] = {{"2,nil,512,P", true}, {"2,nil", false}, {"1024,V", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level1);
        go(QStringLiteral("QVVP_L0,4,nil,QVVP_L1,") + QString::fromLatin1(c.level1));
        if (c.detail)
            EXPECT_EQ(active(), navigation->galleryInfoController().get());
        else
            EXPECT_EQ(active(), navigation->galleryController().get());
    }
}

TEST_F(NaviOutlineTest, inconsistentHomePathsAreLoggedAndLeftAlone)
{
    ASSERT_TRUE(go(homeSummary));
    struct Case
    {
        const char* name;
        QString path;
        bool dropSummary;
        const char* logged; // none: corrected
        QString after;
    };
    const Case cases[] = {
        {"Sync settings without a phone", homeSettings, false, nullptr, homeSummary},
        {"a Home code of no row", QStringLiteral("QVVP_L0,1,nil,QVVP_L1,16,nil,128,nil"), false, "navi view: should not here",
         QStringLiteral("QVVP_L0,1,nil,QVVP_L1,16,nil,128,nil")},
        {"Summary missing", homeSummary, true, "navi view: mac node not found", homeSummary},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.dropSummary) {
            navigation->homeController()->rootNode()->removeAllChildren();
            navigation->homeController()->reloadOutline();
        }
        DCLogCapture log;
        EXPECT_FALSE(go(c.path));
        drainMainThread();
        EXPECT_EQ(paths()->currentViewPath(), c.after);
        const QStringList lines = log.lines();
        if (c.logged) {
            EXPECT_TRUE(std::any_of(lines.cbegin(), lines.cend(), [&c](const QString& line) {
                return line.contains(QString::fromLatin1(c.logged))
                       && line.contains(QStringLiteral("LeftNaviVCAndPropertyVC/QVNaviHomeController"));
            })) << lines.join(u'\n').toStdString();
            EXPECT_EQ(log.count(QStringLiteral("NaviBaseView handleViewPathError -1")), 1);
        }
    }
}

TEST_F(NaviOutlineTest, rowsShowTheirStateAndHover)
{
    ASSERT_TRUE(go(homeSummary));
    OBLNotificationCenter::defaultCenter()->post(OBLNotification(QString::fromLatin1(PC_NOTIFICATION_DEVICE_APKREADY)));
    QVOutlineView* outline = active()->outlineView();
    auto iconAt = [&](int row) {
        const QImage shot = outline->viewport()->grab().toImage();
        const QRect rect = rowRect(row);
        return shot.pixelColor(rect.left() + 4, rect.center().y());
    };
    auto colour = [](const char* name) { return OBLFlatArtwork::colourOf(QString::fromLatin1(name)); };
    // The selected row its hover icon, a disabled row its disabled one.
    EXPECT_TRUE(OBLFlatArtwork::near(iconAt(0), colour("summary_hover")));
    EXPECT_TRUE(OBLFlatArtwork::near(iconAt(1), colour("transfer_disable")));
    mount();
    EXPECT_TRUE(OBLFlatArtwork::near(iconAt(1), colour("transfer_normal")));
    // Below the last row, the outline's grey.
    const QImage shot = outline->viewport()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(5, rowRect(2).bottom() + 20), QColor(242, 242, 242));

    // The mouse over a row marks its node, and leaving it unmarks it.
    const QVOutlineBaseNodePtr transfer = active()->itemAtRow(1);
    const QVOutlineBaseNodePtr settings = active()->itemAtRow(2);
    QTest::mouseMove(outline->viewport(), rowRect(1).center());
    EXPECT_TRUE(transfer->isHover());
    QTest::mouseMove(outline->viewport(), rowRect(2).center());
    EXPECT_FALSE(transfer->isHover());
    EXPECT_TRUE(settings->isHover());
}

TEST_F(NaviOutlineTest, updateMediaFindsTheRowAgainOrFallsBack)
{
    ASSERT_TRUE(go(musicMac));
    QVNaviViewController* music = navigation->musicController().get();
    auto build = [](bool withAlbum) {
        auto root = std::make_shared<QVOutlineBaseNode>();
        QVariantList albums;
        if (withAlbum)
            albums.append(QVariantMap{{QStringLiteral("nodeId"), QStringLiteral("ALB")},
                                      {QStringLiteral("viewPath"), NAVI_VIEWPATH_MAC_GROUP}});
        QVariantMap mac = node(QStringLiteral("MAC"), albums);
        mac.insert(QStringLiteral("isAlwaysExpand"), true);
        root->addChild(QVOutlineBaseNode::initWithDictionary(mac));
        QVariantMap phone{{QStringLiteral("nodeId"), QStringLiteral("PHONE-1")},
                          {QStringLiteral("viewPath"), NAVI_VIEWPATH_PHONE}};
        if (withAlbum)
            phone.insert(QStringLiteral("children"),
                         QVariantList{QVariantMap{{QStringLiteral("nodeId"), QStringLiteral("PL")},
                                                  {QStringLiteral("viewPath"), NAVI_VIEWPATH_PHONE_GROUP}}});
        root->addChild(QVOutlineBaseNode::initWithDictionary(phone));
        return root;
    };
    struct Case
    {
        const char* name;
        QStringList selected; // the row's path
        bool keep;            // the block rebuilds it
        QString after;        // none: the path stays
    };
    const QString start = QStringLiteral("QVVP_L0,2,nil,QVVP_L1,8,X");
    const Case cases[] = {
        {"a row rebuilt with the same path", {QStringLiteral("MAC"), NAVI_VIEWPATH_MAC_GROUP}, true, QString()},
        {"an album row gone", {QStringLiteral("MAC"), NAVI_VIEWPATH_MAC_GROUP}, false, musicMac},
        {"a phone playlist gone", {NAVI_VIEWPATH_PHONE, NAVI_VIEWPATH_PHONE_GROUP}, false,
         QStringLiteral("QVVP_L0,2,nil,QVVP_L1,2,PHONE-1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        music->setRootNode(build(true));
        music->reloadOutline();
        for (const QVOutlineBaseNodePtr& top : music->rootNode()->children())
            music->expandItem(top);
        const QVOutlineBaseNodePtr row = music->objectAtViewPaths(c.selected);
        ASSERT_TRUE(row);
        music->selectRowIndexes({music->rowForItem(row.get())}, false);
        paths()->initCurrentViewPath(start);
        const QStringList values = row->values();

        music->updateMedia([&] { music->setRootNode(build(c.keep)); });
        drainMainThread();
        EXPECT_EQ(paths()->currentViewPath(), c.after.isNull() ? start : c.after);
        if (c.keep) {
            const QVOutlineBaseNodePtr again = music->itemAtRow(music->selectedRow());
            ASSERT_TRUE(again);
            EXPECT_EQ(again->values(), values);
            EXPECT_NE(again, row);
        }
    }
}
