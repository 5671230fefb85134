// The music tree in the left column offscreen, with the real view-path
// manager, a library in a temporary home and a scripted phone listed with
// the device manager: its rows, the view path both ways, the phone and sync
// rows across mount and vanish, and drops on rows through constructed
// drag events (what they queue is read off the task queue held at a gate).
#include "DCLogCapture.h"
#include "DevicePlaylist.h"
#include "DragOp.h"
#include "HubrixNotifications.h"
#include "MediaOp.h"
#include "OBLControlsTestKit.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLNotificationCenter.h"
#include "OBLScriptedPresenter.h"
#include "OBLSingleton.h"
#include "OBLTaskQueue.h"
#include "OBLTemporaryHome.h"
#include "OBLTestGate.h"
#include "PCCoreDataMgr.h"
#include "PCDeviceAudio.h"
#include "PCDeviceMgr.h"
#include "PCMediaDatabase.h"
#include "PCMusicContent.h"
#include "PCMusicPlaylist.h"
#include "PCSyncDevice.h"
#include "QVMainViewController.h"
#include "QVMediaSelectionCenter.h"
#include "QVMediaSplitViewController.h"
#include "QVMusicGroupContent.h"
#include "QVMusicPasteboard.h"
#include "QVMusicPhoneViewDataManager.h"
#include "QVNaviBackViewController.h"
#include "QVNaviMusicController.h"
#include "QVOutlineView.h"
#include "QVViewPathMgr.h"
#include "ScriptedDevice.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

class TreeMainViewController : public QVMainViewController
{
public:
    std::shared_ptr<QVNaviBackViewController> navigation;
    bool setViewPath() override { return navigation->setViewPath(); }
};

bool spinUntil(const std::function<bool()>& condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > 60000)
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

QString tr(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

const QString musicMac = QStringLiteral("QVVP_L0,2,nil,QVVP_L1,1,nil");
const QString homeSummary = QStringLiteral("QVVP_L0,1,nil,QVVP_L1,128,nil");
constexpr qint64 bigID = (qint64(1) << 31) + 5;
const QString roadID = QString::number(bigID);
const QString roadNode = roadID + QStringLiteral("|Road|Trip");
const QString gymNode = QStringLiteral("-1|gym");

DevicePlaylistPtr phonePlaylist(qint64 id, const QString& name)
{
    auto playlist = std::make_shared<DevicePlaylist>();
    playlist->setDevicePlaylistID(id);
    playlist->setPlaylistName(name);
    return playlist;
}

// The name dialog, answered by typing a name and pressing OK.
OBLScriptedPresenter::WindowScript typing(const QString& name)
{
    return [name](QDialog& window) {
        auto* edit = window.findChild<QLineEdit*>(QStringLiteral("inputName"));
        auto* ok = window.findChild<QPushButton*>(QStringLiteral("ok"));
        if (!edit || !ok)
            return 0;
        edit->setText(name);
        ok->click();
        return window.result();
    };
}

} // namespace

class MusicTreeTest : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        presenter = OBLScriptedPresenter::install();
        mainView = OBLViewController::make<TreeMainViewController>();
        OBLSingleton<QVMainViewController>::replace(mainView);
        navigation = OBLViewController::make<QVNaviBackViewController>();
        mainView->navigation = navigation;
        navigation->view()->resize(274, 600);
        navigation->view()->show();
        const auto media = PCMediaDatabase::sharedPCMediaDatabase();
        media->insertIntoPlaylist(QStringLiteral("PL-B"), QStringLiteral("b-list"), PCMediaDatabase::defaultRootID, 0);
        media->insertIntoPlaylist(QStringLiteral("PL-A"), QStringLiteral("A-list"), PCMediaDatabase::defaultRootID, 0);
        QVMusicPhoneViewDataManager::sharedQVMusicPhoneViewDataManager()->setDevicePlaylists(phonePlaylists());
    }
    static DevicePlaylistList phonePlaylists()
    {
        return {phonePlaylist(bigID, QStringLiteral("Road|Trip")), phonePlaylist(-1, QStringLiteral("gym"))};
    }
    void TearDown() override
    {
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
        QVMusicPhoneViewDataManager::sharedQVMusicPhoneViewDataManager()->setDevicePlaylists({});
        navigation->view()->hide();
        OBLHomeTest::TearDown();
    }

    static std::shared_ptr<QVViewPathMgr> paths() { return QVViewPathMgr::sharedQVViewPathMgr(); }

    bool go(const QString& path)
    {
        paths()->initCurrentViewPath(path);
        return navigation->setViewPath();
    }

    QVNaviMusicController* tree() const { return navigation->musicController().get(); }

    void connectPhone(bool available = true)
    {
        device = std::make_shared<ScriptedDevice>();
        device->setIdentity(QStringLiteral("TREE-PHONE"), QStringLiteral("T1"), QStringLiteral("Tree phone"));
        device->setDeviceAvailable(available);
        // What the phone page's data manager reads from the phone.
        device->setPlaylistCache(phonePlaylists());
        phone = std::make_shared<PCSyncDevice>(device);
        phone->setDeviceUUID(QStringLiteral("TREE-PHONE"));
        phone->setDeviceName(QStringLiteral("Tree phone"));
        phone->setDeviceFirstName(QStringLiteral("Tree phone"));
        phone->setDeviceState(3);
        phone->setDeviceStorage(QStringLiteral("internalStorage"));
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone});
    }
    void vanish()
    {
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
        navigation->notifyDeviceVanished(OBLNotification(QString::fromLatin1(PC_NOTIFICATION_DEVICE_VANISHED)));
    }
    void mount()
    {
        navigation->notifyDeviceMounted(OBLNotification(QString::fromLatin1(PC_NOTIFICATION_DEVICE_MOUNTED)));
    }
    // The phone page's data manager reads the phone (a mount or vanish may
    // have started a read already) and announces what it read.
    static void phoneDataLoaded()
    {
        const auto manager = QVMusicPhoneViewDataManager::sharedQVMusicPhoneViewDataManager();
        manager->waitForLoads();
        drainMainThread();
        manager->reloadData();
        manager->waitForLoads();
        drainMainThread();
    }

    // The shown rows' titles, every row expanded.
    QStringList titles()
    {
        for (const QVOutlineBaseNodePtr& top : tree()->rootNode()->children()) {
            if (!tree()->isItemExpanded(top.get()))
                tree()->outlineView()->expand(tree()->outlineView()->indexOfRow(tree()->rowForItem(top.get())));
        }
        QStringList shown;
        for (int row = 0; tree()->itemAtRow(row); ++row)
            shown.append(tree()->itemAtRow(row)->nodeTitle());
        return shown;
    }
    QVOutlineBaseNodePtr nodeWithId(const QString& id) const
    {
        const QVOutlineBaseNodeList found = tree()->rootNode()->nodesWithKey(QStringLiteral("nodeId"), id);
        return found.isEmpty() ? nullptr : found.first();
    }
    QPoint centreOf(const QString& id)
    {
        titles();
        const QVOutlineBaseNodePtr node = nodeWithId(id);
        EXPECT_TRUE(node) << id.toStdString();
        QVOutlineView* outline = tree()->outlineView();
        return node ? outline->visualRect(outline->indexOfRow(tree()->rowForItem(node.get()))).center() : QPoint();
    }
    QString selectedId()
    {
        const QVOutlineBaseNodePtr node = tree()->itemAtRow(tree()->selectedRow());
        return node ? node->nodeId() : QString();
    }

    std::shared_ptr<OBLScriptedPresenter> presenter;
    std::shared_ptr<TreeMainViewController> mainView;
    std::shared_ptr<QVNaviBackViewController> navigation;
    std::shared_ptr<ScriptedDevice> device;
    PCSyncDevicePtr phone;
};

TEST_F(MusicTreeTest, rowsAndViewPathsBothWays)
{
    connectPhone();
    ASSERT_TRUE(go(musicMac));
    ASSERT_EQ(navigation->activeController(), tree());
    const QString add = tr("Add_New_Playlist");
    // Playlists by name without case, after the add row; a name with "|"
    // is kept whole.
    EXPECT_EQ(titles(), (QStringList{tr("This_Computer"), add, QStringLiteral("A-list"), QStringLiteral("b-list"),
                                     QStringLiteral("Tree phone"), add, QStringLiteral("gym"),
                                     QStringLiteral("Road|Trip"), tr("Music_Settings"), tr("Settings_Display"),
                                     tr("DEVICE_SYNC")}));
    EXPECT_EQ(nodeWithId(roadNode)->viewPath(), NAVI_VIEWPATH_PHONE_GROUP);
    EXPECT_TRUE(nodeWithId(NAVI_NODEID_MUSIC_MAC)->hasDisclosure());

    // Row -> path, clicked.
    struct RowCase
    {
        QString id;
        QString path;
    };
    const RowCase rows[] = {
        {QStringLiteral("PL-A"), QStringLiteral("QVVP_L0,2,nil,QVVP_L1,1,NAVI_NODEID_MUSIC_MAC,8,PL-A")},
        {NAVI_NODEID_MUSIC_PHONE, QStringLiteral("QVVP_L0,2,nil,QVVP_L1,2,NAVI_NODEID_MUSIC_PHONE")},
        {roadNode, QStringLiteral("QVVP_L0,2,nil,QVVP_L1,2,NAVI_NODEID_MUSIC_PHONE,8,") + roadNode},
        {gymNode, QStringLiteral("QVVP_L0,2,nil,QVVP_L1,2,NAVI_NODEID_MUSIC_PHONE,8,") + gymNode},
        {NAVI_NODEID_MUSIC_DISPLAY, QStringLiteral("QVVP_L0,2,nil,QVVP_L1,32,nil")},
        {NAVI_NODEID_MUSIC_SYNC, QStringLiteral("QVVP_L0,2,nil,QVVP_L1,64,nil")},
        {NAVI_NODEID_MUSIC_MAC, QStringLiteral("QVVP_L0,2,nil,QVVP_L1,1,NAVI_NODEID_MUSIC_MAC")},
    };
    for (const RowCase& c : rows) {
        SCOPED_TRACE(c.id.toStdString());
        QTest::mouseClick(tree()->outlineView()->viewport(), Qt::LeftButton, {}, centreOf(c.id));
        ASSERT_TRUE(spinUntil([&] { return paths()->currentViewPath() == c.path; }))
            << paths()->currentViewPath().toStdString();
    }
    // This computer reopens the music page in its last grouping.
    paths()->setCategoryForMusic(QStringLiteral("Category_MusicAlbum"));
    QTest::mouseClick(tree()->outlineView()->viewport(), Qt::LeftButton, {}, centreOf(QStringLiteral("PL-B")));
    QTest::mouseClick(tree()->outlineView()->viewport(), Qt::LeftButton, {}, centreOf(NAVI_NODEID_MUSIC_MAC));
    EXPECT_TRUE(spinUntil([] {
        return paths()->currentViewPath()
               == QStringLiteral("QVVP_L0,2,nil,QVVP_L1,1,NAVI_NODEID_MUSIC_MAC,QVVP_L2,64,Category_MusicAlbum");
    })) << paths()->currentViewPath().toStdString();

    // Path -> row, falling back to this computer or failing in place.
    struct PathCase
    {
        const char* name;
        QString path;
        std::function<void()> before;
        QString selected;     // the row shown (none: not checked)
        QString after;        // the path afterwards (none: unchanged)
        const char* failure;  // the logged failure, if any
    };
    const auto noop = [] {};
    const QString macNil = QStringLiteral("QVVP_L0,2,nil,QVVP_L1,1,nil");
    // Falling back to this computer reopens the last grouping too.
    const QString macFallback = macNil + QStringLiteral(",QVVP_L2,64,Category_MusicAlbum");
    const PathCase cases[] = {
        {"a library playlist", QStringLiteral("QVVP_L0,2,nil,QVVP_L1,1,NAVI_NODEID_MUSIC_MAC,8,PL-B"), noop,
         QStringLiteral("PL-B"), {}, nullptr},
        {"a phone playlist with a 64-bit ID", QStringLiteral("QVVP_L0,2,nil,QVVP_L1,2,nil,8,") + roadNode, noop,
         roadNode, {}, nullptr},
        {"the display settings", QStringLiteral("QVVP_L0,2,nil,QVVP_L1,32,nil"), noop, NAVI_NODEID_MUSIC_DISPLAY, {},
         nullptr},
        {"a deleted library playlist", QStringLiteral("QVVP_L0,2,nil,QVVP_L1,1,nil,8,GONE"), noop,
         NAVI_NODEID_MUSIC_MAC, macFallback, nullptr},
        {"a deleted phone playlist", QStringLiteral("QVVP_L0,2,nil,QVVP_L1,2,nil,8,7|x"), noop, NAVI_NODEID_MUSIC_MAC,
         macFallback, nullptr},
        {"a code of no row", QStringLiteral("QVVP_L0,2,nil,QVVP_L1,3,nil"), noop, {}, {}, "navi view: should not here"},
        {"the display row gone", QStringLiteral("QVVP_L0,2,nil,QVVP_L1,32,nil"),
         [this] {
             nodeWithId(NAVI_NODEID_MUSIC_SETTINGS)->removeObject(nodeWithId(NAVI_NODEID_MUSIC_DISPLAY).get());
             tree()->reloadOutline();
         },
         {}, {}, "navi view: display node not found"},
        {"the sync row without a phone", QStringLiteral("QVVP_L0,2,nil,QVVP_L1,64,nil"), [this] { vanish(); },
         NAVI_NODEID_MUSIC_MAC, macFallback, nullptr},
        {"the phone without a phone", QStringLiteral("QVVP_L0,2,nil,QVVP_L1,2,nil"), noop, NAVI_NODEID_MUSIC_MAC, macFallback,
         nullptr},
        {"this computer gone", macNil,
         [this] {
             tree()->rootNode()->removeObject(nodeWithId(NAVI_NODEID_MUSIC_MAC).get());
             tree()->reloadOutline();
         },
         {}, {}, "navi view: mac node not found"},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        // A vanish starts a read of the phone whose announcement makes the
        // tree apply the path again: it lands before this case's path, not
        // in the middle of the next case on a slow machine.
        QVMusicPhoneViewDataManager::sharedQVMusicPhoneViewDataManager()->waitForLoads();
        drainMainThread();
        DCLogCapture log;
        const bool found = go(c.path);
        drainMainThread();
        EXPECT_EQ(found, c.after.isNull() && !c.failure);
        EXPECT_EQ(paths()->currentViewPath(), c.after.isNull() ? c.path : c.after);
        if (!c.selected.isNull()) {
            EXPECT_EQ(selectedId(), c.selected);
        }
        if (c.failure) {
            EXPECT_EQ(log.count(QStringLiteral("NaviBaseView handleViewPathError -1")), 1);
            const QStringList lines = log.lines();
            EXPECT_TRUE(std::any_of(lines.cbegin(), lines.cend(), [&c](const QString& line) {
                return line.contains(QString::fromLatin1(c.failure));
            })) << lines.join(u'\n').toStdString();
        }
    }
}

TEST_F(MusicTreeTest, phoneAndSyncRowsFollowMountAndVanish)
{
    ASSERT_TRUE(go(musicMac));
    auto has = [this](const QString& id) { return nodeWithId(id) != nullptr; };
    EXPECT_FALSE(has(NAVI_NODEID_MUSIC_PHONE));
    EXPECT_FALSE(has(NAVI_NODEID_MUSIC_SYNC));

    // The phone is listed once its data is loaded, before the settings.
    connectPhone();
    mount();
    EXPECT_TRUE(has(NAVI_NODEID_MUSIC_SYNC));
    EXPECT_FALSE(has(NAVI_NODEID_MUSIC_PHONE));
    phoneDataLoaded();
    ASSERT_TRUE(has(roadNode));
    const QVOutlineBaseNodeList top = tree()->rootNode()->children();
    ASSERT_EQ(top.size(), 3);
    EXPECT_EQ(top.at(1)->nodeId(), NAVI_NODEID_MUSIC_PHONE);

    // Gone while its playlist is shown: both rows leave, and the page falls
    // back to this computer.
    QTest::mouseClick(tree()->outlineView()->viewport(), Qt::LeftButton, {}, centreOf(roadNode));
    ASSERT_TRUE(spinUntil([] { return paths()->level1KeyCode() == 10; }));
    vanish();
    drainMainThread();
    EXPECT_FALSE(has(NAVI_NODEID_MUSIC_PHONE));
    EXPECT_FALSE(has(NAVI_NODEID_MUSIC_SYNC));
    EXPECT_EQ(paths()->currentViewPath(), musicMac);
    EXPECT_EQ(selectedId(), NAVI_NODEID_MUSIC_MAC);

    // A phone whose device object is not available has no rows.
    connectPhone(false);
    mount();
    phoneDataLoaded();
    EXPECT_FALSE(has(NAVI_NODEID_MUSIC_PHONE));
    EXPECT_FALSE(has(NAVI_NODEID_MUSIC_SYNC));

    // Back again: both rows.
    connectPhone();
    mount();
    phoneDataLoaded();
    EXPECT_TRUE(has(NAVI_NODEID_MUSIC_PHONE));
    EXPECT_TRUE(has(NAVI_NODEID_MUSIC_SYNC));
}

TEST_F(MusicTreeTest, libraryPlaylistsAreListedAnewWhenTheyChange)
{
    ASSERT_TRUE(go(musicMac));
    const auto media = PCMediaDatabase::sharedPCMediaDatabase();
    // Made while the tree is not shown: listed at its next activation.
    ASSERT_TRUE(go(homeSummary));
    media->insertIntoPlaylist(QStringLiteral("PL-C"), QStringLiteral("c-list"), PCMediaDatabase::defaultRootID, 0);
    const OBLNotification created = OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_CREATEPLAYLIST),
                                                          QStringLiteral("PL-C"));
    tree()->notifyCreatedPlaylist(created);
    EXPECT_FALSE(nodeWithId(QStringLiteral("PL-C")));
    ASSERT_TRUE(go(musicMac));
    EXPECT_TRUE(nodeWithId(QStringLiteral("PL-C")));

    // Made while shown, from another thread: listed once the hop has run,
    // the selected row kept.
    ASSERT_TRUE(go(QStringLiteral("QVVP_L0,2,nil,QVVP_L1,1,NAVI_NODEID_MUSIC_MAC,8,PL-A")));
    media->insertIntoPlaylist(QStringLiteral("PL-D"), QStringLiteral("d-list"), PCMediaDatabase::defaultRootID, 0);
    std::thread poster([this, created] { tree()->notifyCreatedPlaylist(created); });
    poster.join();
    drainMainThread();
    EXPECT_TRUE(nodeWithId(QStringLiteral("PL-D")));
    EXPECT_EQ(selectedId(), QStringLiteral("PL-A"));
    EXPECT_TRUE(tree()->isExistInNaviMusicControllerUnderThisComputer(std::any(QStringLiteral("PL-D"))));
    EXPECT_FALSE(tree()->isExistInNaviMusicControllerUnderThisComputer(std::any(QStringLiteral("PL-Z"))));
}

class MusicTreeDropTest : public MusicTreeTest
{
protected:
    void SetUp() override
    {
        MusicTreeTest::SetUp();
        connectPhone();
        ASSERT_TRUE(go(musicMac));
        queue = OBLTaskQueue::sharedOBLTaskQueue();
        gate = std::make_shared<OBLTestGate>();
        queue->addOperation(std::make_shared<OBLOperation>([gate = gate] { gate->pass(); }));
        gate->waitEntered();
    }
    void TearDown() override
    {
        // What a case queued is only read: it never runs.
        for (const auto& queued : queue->operations())
            queued->cancel();
        gate->open();
        queue->waitUntilAllOperationsAreFinished();
        MusicTreeTest::TearDown();
    }

    template<class T>
    QList<std::shared_ptr<T>> queued() const
    {
        QList<std::shared_ptr<T>> found;
        for (const auto& operation : queue->operations()) {
            if (auto typed = std::dynamic_pointer_cast<T>(operation); typed && !typed->isCancelled())
                found.append(typed);
        }
        return found;
    }

    // A drag over a row as the application delivers it: moves and the drop
    // reach only the widget that took the drag's enter, so every drag
    // enters first. The operation the row answers (IgnoreAction: refused),
    // and the drag then leaves or drops.
    Qt::DropAction enterAndMove(const QMimeData& data, const QString& id)
    {
        QWidget* viewport = tree()->outlineView()->viewport();
        const QPoint at = centreOf(id);
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &enter);
        if (!enter.isAccepted())
            return Qt::IgnoreAction;
        QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
        return move.isAccepted() ? move.dropAction() : Qt::IgnoreAction;
    }
    Qt::DropAction hover(const QMimeData& data, const QString& id)
    {
        const Qt::DropAction answer = enterAndMove(data, id);
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(tree()->outlineView()->viewport(), &leave);
        return answer;
    }
    // The operation the drop answers (IgnoreAction: refused).
    Qt::DropAction drop(const QMimeData& data, const QString& id)
    {
        enterAndMove(data, id);
        QDropEvent event(centreOf(id), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(tree()->outlineView()->viewport(), &event);
        return event.isAccepted() ? event.dropAction() : Qt::IgnoreAction;
    }

    static std::unique_ptr<QMimeData> groupsFrom(const QString& playlistID)
    {
        auto group = std::make_shared<QVMusicGroupContent>();
        group->setGroupType(QVMusicGroupContent::TypePlaylist);
        group->setUuid(playlistID);
        auto data = std::make_unique<QMimeData>();
        QVMusicPasteboard::writeGroups(*data, {group}, playlistID);
        return data;
    }
    // A song of the library, as the songs table drags it.
    static std::unique_ptr<QMimeData> librarySong()
    {
        PCMediaFields fields;
        fields.mediaID = QStringLiteral("SONG-1");
        fields.mediaClass = QStringLiteral("object.item.audioItem.musicTrack");
        fields.mediaPath = QStringLiteral("/music/s1.mp3");
        fields.mediaName = QStringLiteral("s1");
        fields.mediaRootID = PCMediaDatabase::defaultRootID;
        fields.mediaParentID = PCMediaDatabase::defaultRootID;
        const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
        EXPECT_TRUE(store->insertNewObject(fields));
        EXPECT_TRUE(store->save(nullptr, nullptr));
        auto song = std::make_shared<PCMusicContent>();
        song->setMusicUUID(QStringLiteral("SONG-1"));
        auto data = std::make_unique<QMimeData>();
        QVMusicPasteboard::writeSongs(*data, {song});
        return data;
    }
    static std::unique_ptr<QMimeData> phoneSongsFrom(const QString& phonePlaylistID)
    {
        auto song = std::make_shared<PCDeviceAudio>();
        song->setDevicePath(QStringLiteral("/storage/emulated/0/Music/a.mp3"));
        song->setDeviceName(QStringLiteral("a"));
        auto data = std::make_unique<QMimeData>();
        QVMusicPasteboard::writeDeviceSongs(*data, {song}, phonePlaylistID);
        return data;
    }

    std::shared_ptr<OBLTaskQueue> queue;
    std::shared_ptr<OBLTestGate> gate;
};

TEST_F(MusicTreeDropTest, rowsAnswerDragsByKindAndSource)
{
    const auto fromA = groupsFrom(QStringLiteral("PL-A"));
    const auto songs = std::make_unique<QMimeData>();
    QVMusicPasteboard::writeSongs(*songs, {});
    const auto fromRoad = phoneSongsFrom(roadID);
    auto files = std::make_unique<QMimeData>();
    files->setUrls({QUrl::fromLocalFile(homePath())});
    struct Case
    {
        const char* name;
        const QMimeData* data;
        QString row;
        Qt::DropAction answer;
    };
    const Case cases[] = {
        {"a playlist on its own row", fromA.get(), QStringLiteral("PL-A"), Qt::IgnoreAction},
        {"a playlist on another", fromA.get(), QStringLiteral("PL-B"), Qt::MoveAction},
        {"songs of no playlist", songs.get(), QStringLiteral("PL-A"), Qt::CopyAction},
        {"a playlist on the add row", fromA.get(), NAVI_NODEID_MAC_ADD_NEW_PLAYLIST, Qt::CopyAction},
        {"a playlist on a phone playlist", fromA.get(), gymNode, Qt::MoveAction},
        {"phone songs on their own playlist", fromRoad.get(), roadNode, Qt::IgnoreAction},
        {"phone songs on another phone playlist", fromRoad.get(), gymNode, Qt::MoveAction},
        {"phone songs on the phone's add row", fromRoad.get(), NAVI_NODEID_PHONE_ADD_NEW_PLAYLIST, Qt::CopyAction},
        {"a playlist on the display row", fromA.get(), NAVI_NODEID_MUSIC_DISPLAY, Qt::IgnoreAction},
        // The phone's row takes songs for the phone, in no playlist.
        {"a playlist's songs on the phone row", fromA.get(), NAVI_NODEID_MUSIC_PHONE, Qt::CopyAction},
        {"file-manager files", files.get(), QStringLiteral("PL-A"), Qt::IgnoreAction},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hover(*c.data, c.row), c.answer);
    }
    // Refused drops queue nothing.
    EXPECT_EQ(drop(*files, QStringLiteral("PL-A")), Qt::IgnoreAction);
    EXPECT_EQ(drop(*fromA, QStringLiteral("PL-A")), Qt::IgnoreAction);
    EXPECT_EQ(drop(*fromRoad, roadNode), Qt::IgnoreAction);
    EXPECT_TRUE(queued<DragOp>().isEmpty());
    EXPECT_TRUE(queued<MediaOp>().isEmpty());
}

TEST_F(MusicTreeDropTest, dropsHandTheItemsToTheTargetPlaylist)
{
    // Phone songs on another phone playlist: handed over with the source ID.
    ASSERT_EQ(drop(*phoneSongsFrom(roadID), gymNode), Qt::MoveAction);
    QList<std::shared_ptr<DragOp>> drags = queued<DragOp>();
    ASSERT_EQ(drags.size(), 1);
    EXPECT_EQ(drags.first()->dragType(), DragOp::KindPlaylistDutToDut);
    EXPECT_EQ(drags.first()->dicParam().value(DragOpKey::DestPlaylist).toString(), QStringLiteral("gym"));
    EXPECT_EQ(drags.first()->dicParam().value(DragOpKey::FromPlaylist).toString(), roadID);
    drags.first()->cancel();

    // Phone songs on a library playlist: into the library and that playlist.
    ASSERT_EQ(drop(*phoneSongsFrom(roadID), QStringLiteral("PL-B")), Qt::MoveAction);
    drags = queued<DragOp>();
    ASSERT_EQ(drags.size(), 1);
    EXPECT_EQ(drags.first()->dragType(), DragOp::KindMusicToHostPlaylist);
    EXPECT_EQ(drags.first()->dicParam().value(DragOpKey::HostID).toString(), QStringLiteral("PL-B"));
    EXPECT_EQ(drags.first()->dicParam().value(DragOpKey::playlistName).toString(), QStringLiteral("b-list"));
    drags.first()->cancel();

    // A library playlist on another: its group is added there.
    ASSERT_EQ(drop(*groupsFrom(QStringLiteral("PL-A")), QStringLiteral("PL-B")), Qt::MoveAction);
    const QList<std::shared_ptr<MediaOp>> edits = queued<MediaOp>();
    ASSERT_EQ(edits.size(), 1);
    EXPECT_EQ(edits.first()->_dicParam().value(QStringLiteral("PlaylistID")).toString(), QStringLiteral("PL-B"));
    EXPECT_EQ(edits.first()->_dicParam().value(QStringLiteral("MusicGroupArray")).toList().size(), 1);

    // Library songs on a phone playlist: sent to the phone into it, by its
    // whole name.
    ASSERT_EQ(drop(*librarySong(), roadNode), Qt::CopyAction);
    // Queued once the phone's storage figures came back from its worker.
    ASSERT_TRUE(spinUntil([this] { return !queued<DragOp>().isEmpty(); }));
    drags = queued<DragOp>();
    ASSERT_EQ(drags.size(), 1);
    EXPECT_EQ(drags.first()->dragType(), DragOp::KindMusicToDevicePlaylist);
    EXPECT_EQ(drags.first()->dicParam().value(DragOpKey::PlaylistName).toString(), QStringLiteral("Road|Trip"));
    const auto sent = drags.first()->dicParam().value(DragOpKey::Musics).value<QList<PCDeviceMediaPtr>>();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first()->hostMediaPath(), QStringLiteral("/music/s1.mp3"));
    drags.first()->cancel();

    // A phone add row whose name dialog is cancelled refuses the drop.
    presenter->answer(QStringLiteral("NEW_DEVICE_PLAYLIST"), 0);
    EXPECT_EQ(drop(*phoneSongsFrom(roadID), NAVI_NODEID_PHONE_ADD_NEW_PLAYLIST), Qt::IgnoreAction);
    EXPECT_TRUE(queued<DragOp>().isEmpty());
}

TEST_F(MusicTreeDropTest, addPlaylistRowsMakeAPlaylistWithTheSelection)
{
    // The announcements of new playlists (the window hands them to the tree).
    QStringList announced;
    const auto center = OBLNotificationCenter::defaultCenter();
    const auto observer = center->addObserver(
        QString::fromLatin1(PC_NOTIFICATION_CREATEPLAYLIST),
        [&announced](const OBLNotification& notification) {
            const QString* id = std::any_cast<QString>(&notification.object());
            announced.append(id ? *id : QString());
        },
        OBLNotificationCenter::Delivery::MainThread);
    const auto selection = QVMediaSelectionCenter::sharedQVMediaSelectionCenter();
    const QVariantList picked{QVariantMap{{QStringLiteral("PC_Media_ID"), QStringLiteral("SONG-1")}}};
    struct Case
    {
        const char* name;
        QString row;
        QString dialog;
        QString typed;  // none: the dialog is cancelled
        bool selected;
        bool groups;
        qint32 mediaOp;  // the edit queued (-1: none)
        qint32 drag;     // the phone transfer queued (-1: none)
    };
    const QString library = QStringLiteral("NEW_MEDIA_PLAYLIST");
    const QString phoneDialog = QStringLiteral("NEW_DEVICE_PLAYLIST");
    const Case cases[] = {
        {"library, cancelled", NAVI_NODEID_MAC_ADD_NEW_PLAYLIST, library, {}, true, false, -1, -1},
        {"library, songs selected", NAVI_NODEID_MAC_ADD_NEW_PLAYLIST, library, QStringLiteral("Drive"), true, false,
         MediaOp::MusicToNewPlaylist, -1},
        {"library, groups selected", NAVI_NODEID_MAC_ADD_NEW_PLAYLIST, library, QStringLiteral("Walk"), true, true,
         MediaOp::MusicGroupToNewPlaylist, -1},
        {"library, nothing selected", NAVI_NODEID_MAC_ADD_NEW_PLAYLIST, library, QStringLiteral("Empty"), false, false,
         -1, -1},
        {"phone, cancelled", NAVI_NODEID_PHONE_ADD_NEW_PLAYLIST, phoneDialog, {}, false, false, -1, -1},
        {"phone, nothing selected", NAVI_NODEID_PHONE_ADD_NEW_PLAYLIST, phoneDialog, QStringLiteral("Run"), false,
         false, -1, DragOp::KindNewPlaylistDutToDut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& operation : queue->operations())
            operation->cancel();
        selection->clearSelection();
        if (c.selected) {
            selection->setSelection(picked);
            selection->setIsMediaSelected(true);
            selection->setIsGroup(c.groups);
        }
        const std::size_t asked = presenter->requests().size();
        if (c.typed.isNull()) {
            presenter->answer(c.dialog, 0);
            presenter->answerWindow(c.dialog, {});
        } else {
            presenter->answerWindow(c.dialog, typing(c.typed));
        }
        QTest::mouseClick(tree()->outlineView()->viewport(), Qt::LeftButton, {}, centreOf(c.row));
        ASSERT_TRUE(spinUntil([&] { return presenter->requests().size() > asked; }));
        EXPECT_EQ(presenter->requests().back().key, c.dialog);
        // The add rows are never selected.
        EXPECT_NE(selectedId(), c.row);

        const auto made = [&c]() -> std::optional<QString> {
            for (const PCMusicPlaylist& playlist : PCMediaDatabase::sharedPCMediaDatabase()->fetchMusicPlaylists()) {
                if (playlist.playlistName() == c.typed)
                    return playlist.playlistID();
            }
            return std::nullopt;
        };
        if (c.mediaOp >= 0) {
            ASSERT_TRUE(spinUntil([this] { return !queued<MediaOp>().isEmpty(); }));
            const auto edit = queued<MediaOp>().first();
            EXPECT_EQ(edit->_MediaOpType(), c.mediaOp);
            const QString listKey = c.groups ? QStringLiteral("MusicGroupArray") : QStringLiteral("MusicArray");
            EXPECT_EQ(edit->_dicParam().value(listKey).toList(), picked);
            ASSERT_TRUE(made());
            EXPECT_EQ(edit->_dicParam().value(QStringLiteral("PlaylistID")).toString(), *made());
        }
        if (c.drag >= 0) {
            ASSERT_TRUE(spinUntil([this] { return !queued<DragOp>().isEmpty(); }));
            EXPECT_EQ(queued<DragOp>().first()->dragType(), c.drag);
            EXPECT_EQ(queued<DragOp>().first()->dicParam().value(DragOpKey::DestPlaylist).toString(), c.typed);
        }
        if (c.row == NAVI_NODEID_MAC_ADD_NEW_PLAYLIST && !c.typed.isNull() && !c.selected) {
            // An empty new playlist is announced, with its ID.
            ASSERT_TRUE(spinUntil([&] { return !announced.isEmpty(); }));
            ASSERT_TRUE(made());
            EXPECT_EQ(announced, QStringList{*made()});
        }
    }
    selection->clearSelection();
    center->removeObserver(observer);
    // The cancelled dialogs made nothing; only the empty playlist was
    // announced.
    EXPECT_EQ(announced.size(), 1);
    QStringList names;
    for (const PCMusicPlaylist& playlist : PCMediaDatabase::sharedPCMediaDatabase()->fetchMusicPlaylists())
        names.append(playlist.playlistName());
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("A-list"), QStringLiteral("Drive"), QStringLiteral("Empty"),
                                  QStringLiteral("Walk"), QStringLiteral("b-list")}));
}
