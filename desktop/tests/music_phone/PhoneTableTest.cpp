// The phone's music page on the folder phone: a folder dropped on a playlist
// view is walked off the main thread and sends exactly its music files; a
// drag of songs whose tags hold "/" and ".." stages files named after their
// phone paths; a confirmed delete queues the phone-page removal, the file
// leaves the phone and the page reloads; the empty view, the search and the
// delete questions.
#include "PCPhoneDragOut.h"
#include "MediaSendTestSupport.h"

#include "DevicePlaylist.h"
#include "DragOp.h"
#include "HubrixNotifications.h"
#include "OBLNotificationCenter.h"
#include "OBLSpinUntil.h"
#include "OBLTestGate.h"
#include "OBLViewController.h"
#include "PCDeviceAudio.h"
#include "PCDeviceMusic.h"
#include "PhoneVCOp.h"
#include "QVFolderWalker.h"
#include "QVMediaSelectionCenter.h"
#include "QVMusicPasteboard.h"
#include "QVMusicPhoneViewController.h"
#include "QVMusicPhoneViewDataManager.h"
#include "QVMusicPhoneViewDataSource.h"
#include "QVMusicPhoneViewUILogic.h"
#include "QVPhoneViewController.h"
#include "QVProcBarViewController.h"
#include "QVTableView.h"
#include "QVTableViewController.h"
#include "QVViewPathMgr.h"

#include <QDropEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMimeData>
#include <QUrl>

namespace {

using namespace mediasendtest;

constexpr int kWaitCap = 60000; // a bound for a hung run, never a timing assumption

using obltest::spinUntil;

// How often a notification was posted.
class Posts
{
public:
    explicit Posts(const char* name)
    {
        m_id = OBLNotificationCenter::defaultCenter()->addObserver(QString::fromLatin1(name),
                                                                   [this](const OBLNotification&) { ++m_count; });
    }
    ~Posts() { OBLNotificationCenter::defaultCenter()->removeObserver(m_id); }
    int count() const { return m_count.load(); }

private:
    std::atomic<int> m_count{0};
    OBLNotificationCenter::ObserverId m_id = 0;
};

class musicPhoneTable : public MediaSendTest
{
protected:
    void SetUp() override
    {
        MediaSendTest::SetUp();
        // Made on the main thread, as the application makes it.
        QVProcBarViewController::sharedQVProcBarViewController();
        manager = QVMusicPhoneViewDataManager::sharedQVMusicPhoneViewDataManager();
        // The phone: a.mp3 (album "Blue", artist "Ann"), b.mp3 (album
        // "Green", artist "Bob"); playlist 5 "Road" holding b.
        pathA = kMount + QStringLiteral("/mobile/music/a.mp3");
        pathB = putOnPhone(songB, QStringLiteral("music"), QStringLiteral("b.mp3"));
        setPhoneSongs({song(pathA, QStringLiteral("Alpha"), QStringLiteral("Blue"), QStringLiteral("Ann")),
                       song(pathB, QStringLiteral("Beta"), QStringLiteral("Green"), QStringLiteral("Bob"))});
        auto road = std::make_shared<DevicePlaylist>();
        road->setDevicePlaylistID(5);
        road->setPlaylistName(QStringLiteral("Road"));
        auto member = std::make_shared<PCDeviceMusic>();
        member->setDeviceMediaPath(pathB);
        road->setMusics({member});
        device->setPlaylists({road});
    }

    void TearDown() override
    {
        for (const auto& drag : queued<DragOp>())
            drag->cancel();
        if (page && page->isViewLoaded())
            page->view()->close();
        page.reset();
        QVFolderWalker::sharedQVFolderWalker()->waitForWalks();
        manager->waitForLoads();
        MediaSendTest::TearDown();
    }

    static PCDeviceAudioPtr song(const QString& path, const QString& name, const QString& album = {},
                                 const QString& artist = {})
    {
        auto made = std::make_shared<PCDeviceAudio>();
        made->setDevicePath(path);
        made->setMediaID(path);
        made->setDeviceName(name);
        made->setDeviceAlbum(album);
        made->setDeviceArtist(artist);
        return made;
    }

    // What the phone's media service reports from now on (a folder has no
    // scanner of its own).
    void setPhoneSongs(const QList<PCDeviceAudioPtr>& songs)
    {
        for (const char* operation : {"getDeviceAudios", "getAudioByDevicePath"})
            device->script().clearRows(QString::fromLatin1(operation));
        DeviceScriptRow all;
        all.operation = QStringLiteral("getDeviceAudios");
        all.answer = QVariant::fromValue(songs);
        device->script().add(all);
        for (const auto& one : songs) {
            DeviceScriptRow row;
            row.operation = QStringLiteral("getAudioByDevicePath");
            row.arguments = {one->devicePath()};
            row.answer = QVariant::fromValue(one);
            device->script().add(row);
        }
    }

    // The page on the view path's level 1 ("2,<phone>" for all songs, with
    // ",8,<id>|<name>" for a playlist), its rows once the first load is in.
    void openPage(const QString& level1, int rows)
    {
        const auto paths = QVViewPathMgr::sharedQVViewPathMgr();
        paths->initCurrentViewPath(QStringLiteral("QVVP_L0,2,nil,QVVP_L1,") + level1);
        page = OBLViewController::make<QVMusicPhoneViewController>();
        page->view()->resize(800, 500);
        page->view()->show();
        ASSERT_TRUE(page->setViewPath());
        // The page hides its empty view on the query's report, which comes
        // to the main thread after the table has its rows.
        ASSERT_TRUE(spinUntil([&] {
            return manager->dataAvailable() && rowCount() == rows && (rows == 0 || !page->isEmptyViewShown());
        }));
    }
    int rowCount() const
    {
        return page && page->tableView() && page->tableView()->model() ? page->tableView()->model()->rowCount() : -1;
    }
    QStringList rowNames() const
    {
        QStringList names;
        for (const auto& shown : page->phoneViewDataSource()->songs())
            names.append(shown->deviceName());
        return names;
    }
    void selectRows(const QList<int>& rows)
    {
        auto* table = page->tableView();
        table->clearSelection();
        for (const int row : rows)
            table->selectionModel()->select(table->model()->index(row, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    template<class Task>
    static QList<std::shared_ptr<Task>> queued()
    {
        QList<std::shared_ptr<Task>> found;
        for (const auto& operation : OBLTaskQueue::sharedOBLTaskQueue()->operations()) {
            if (auto task = std::dynamic_pointer_cast<Task>(operation); task && !task->isCancelled())
                found.append(task);
        }
        return found;
    }

    // A file dropped from the file manager onto the table.
    bool dropOnTable(const QStringList& paths)
    {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls.append(QUrl::fromLocalFile(path));
        data.setUrls(urls);
        QWidget* viewport = page->tableView()->viewport();
        const QPointF at(10, 10);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &drop);
        return drop.isAccepted();
    }

    std::shared_ptr<QVMusicPhoneViewDataManager> manager;
    std::shared_ptr<QVMusicPhoneViewController> page;
    QString pathA, pathB;
};

// Music three levels deep, a link back to the dropped folder and a text
// file: the walk runs while the main loop keeps turning, then exactly the
// music goes to the playlist shown. A folder without music sends nothing.
TEST_F(musicPhoneTable, aDroppedFolderSendsExactlyItsMusicWhileTheMainLoopTurns)
{
    openPage(QStringLiteral("2,POOL-PHONE-1,8,5|Road"), 1);
    const QString drop = homePath() + QStringLiteral("/drop");
    const QString deep = drop + QStringLiteral("/one/two/three");
    ASSERT_TRUE(QDir().mkpath(deep));
    QDir().mkpath(homePath() + QStringLiteral("/quiet"));
    for (const QString& file : {deep + QStringLiteral("/deep.mp3"), drop + QStringLiteral("/top.mp3"),
                                drop + QStringLiteral("/notes.txt"), homePath() + QStringLiteral("/quiet/read.txt")})
        writeFile(QFileInfo(file).path(), QFileInfo(file).fileName(), 10);
    ASSERT_TRUE(QFile::link(drop, drop + QStringLiteral("/one/loop")));

    // The walker is held by an earlier walk: the drop returns, and the main
    // loop serves its events, before the dropped folder is looked at.
    const auto walker = QVFolderWalker::sharedQVFolderWalker();
    const auto hold = std::make_shared<OBLTestGate>();
    walker->walkInBackground({drop + QStringLiteral("/top.mp3")}, [hold](const QFileInfo&) {
        hold->pass();
        return false;
    }, {});
    hold->waitEntered();
    ASSERT_TRUE(dropOnTable({drop}));
    bool turned = false;
    OBLMainThread::async([&turned] { turned = true; });
    ASSERT_TRUE(spinUntil([&] { return turned; }));
    EXPECT_TRUE(queued<DragOp>().isEmpty());

    hold->open();
    ASSERT_TRUE(spinUntil([&] { return !queued<DragOp>().isEmpty(); }));
    const auto drags = queued<DragOp>();
    ASSERT_EQ(drags.size(), 1);
    EXPECT_EQ(drags.first()->dragType(), DragOp::KindMusicToDevicePlaylist);
    EXPECT_EQ(drags.first()->dicParam().value(DragOpKey::PlaylistName).toString(), QStringLiteral("Road"));
    QStringList sent;
    for (const PCDeviceMediaPtr& media : drags.first()->dicParam().value(DragOpKey::Musics).value<QList<PCDeviceMediaPtr>>())
        sent.append(media->hostMediaPath());
    EXPECT_EQ(sent, (QStringList{deep + QStringLiteral("/deep.mp3"), drop + QStringLiteral("/top.mp3")}));

    ASSERT_TRUE(dropOnTable({homePath() + QStringLiteral("/quiet")}));
    walker->waitForWalks();
    OBLMainThread::runPending();
    QCoreApplication::processEvents();
    EXPECT_EQ(queued<DragOp>().size(), 1);
}

// Tags "a/b" and ".." never name the staged files: the phone paths'
// last components do, a repeat (case ignored) numbered.
TEST_F(musicPhoneTable, aDragOfTaggedSongsStagesFilesNamedAfterTheirPaths)
{
    blocker->open();
    ASSERT_TRUE(waitForQueue());
    QDir().mkpath(phoneFolder + QStringLiteral("/mobile/music/sub"));
    const QString pathUpper = putOnPhone(songB, QStringLiteral("music"), QStringLiteral("sub/A.mp3"));
    setPhoneSongs({song(pathA, QStringLiteral("a/b")), song(pathUpper, QStringLiteral(".."))});
    openPage(QStringLiteral("2,POOL-PHONE-1"), 2);
    ASSERT_EQ(rowNames(), (QStringList{QStringLiteral(".."), QStringLiteral("a/b")}));

    // Each batch of distinct names is one copy from the phone; none reports
    // a result, the drop being the user's.
    const auto boxesBefore = presenter->requests().size();
    auto data = page->tableVC()->dragDataOfRows({0, 1});
    ASSERT_TRUE(data);
    EXPECT_EQ(presenter->requests().size(), boxesBefore);
    EXPECT_TRUE(QVMusicPasteboard::hasType(*data, QVMusicPasteboard::deviceMusicFilesType));
    QStringList names;
    QList<qint64> sizes;
    QString stagingFolder;
    for (const QUrl& url : data->urls()) {
        const QFileInfo staged(url.toLocalFile());
        names.append(staged.fileName());
        sizes.append(staged.size());
        stagingFolder = staged.absolutePath();
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("A.mp3"), QStringLiteral("a_1.mp3")}));
    // b's copy under "sub/A.mp3", a's under "a.mp3".
    EXPECT_EQ(sizes, (QList<qint64>{200, 100}));
    data.reset();
    // Kept for the receiver until the next drag.
    EXPECT_TRUE(QFileInfo::exists(stagingFolder));
    PCPhoneDragOut::sharedPCPhoneDragOut()->dragDataOfPhoneMedia({}, nullptr);
    EXPECT_FALSE(QFileInfo::exists(stagingFolder));
}

// A confirmed delete queues the phone-page removal; the file leaves the
// folder phone and the data manager reloads, so the page lists one song.
TEST_F(musicPhoneTable, aConfirmedDeleteRemovesTheFileAndReloads)
{
    openPage(QStringLiteral("2,POOL-PHONE-1"), 2);
    ASSERT_EQ(rowNames(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")}));
    selectRows({0});
    ASSERT_EQ(QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->selectedMediaCount(), 1);
    presenter->answer(text("DELETE_FILE_FROM_PHONE"), 1);
    page->phoneViewUILogic()->removeMedia(nullptr, {0});
    ASSERT_EQ(queued<PhoneVCOp>().size(), 1);
    EXPECT_EQ(queued<PhoneVCOp>().first()->_PhoneVcOpType(), PhoneVCOp::MusicPage);
    EXPECT_TRUE(QFileInfo::exists(device->hostPathOf(pathA)));

    Posts published(QV_NOTIFICATION_PHONEVIEW_MUSIC_DATA_UPDATED);
    setPhoneSongs({song(pathB, QStringLiteral("Beta"))});
    blocker->open();
    ASSERT_TRUE(waitForQueue());
    ASSERT_TRUE(spinUntil([&] { return published.count() > 0 && manager->dataAvailable() && rowCount() == 1; }));
    EXPECT_FALSE(QFileInfo::exists(device->hostPathOf(pathA)));
    EXPECT_TRUE(QFileInfo::exists(device->hostPathOf(pathB)));
    EXPECT_FALSE(manager->fetchSongWithDevicePath(pathA));
    EXPECT_EQ(rowNames(), QStringList{QStringLiteral("Beta")});
}

// One song asks the singular question, two the plural; Cancel removes
// nothing.
TEST_F(musicPhoneTable, theDeleteQuestionCountsTheSongsAndCancelKeepsThem)
{
    openPage(QStringLiteral("2,POOL-PHONE-1"), 2);
    const struct
    {
        QList<int> rows;
        const char* title;
        const char* message;
    } cases[] = {{{0}, "DIALOGTITLE_DELETEITEM", "DELETE_FILE_FROM_PHONE"},
                 {{0, 1}, "DIALOGTITLE_DELETEITEMS", "DELETE_FILES_FROM_PHONE"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        freshPresenter();
        presenter->answer(text(c.message), 0);
        selectRows(c.rows);
        page->phoneViewUILogic()->removeMedia(nullptr, c.rows);
        EXPECT_EQ(boxes(), QStringList{box(c.title, c.message)});
        EXPECT_TRUE(queued<PhoneVCOp>().isEmpty());
    }
    EXPECT_TRUE(QFileInfo::exists(device->hostPathOf(pathA)));
    EXPECT_TRUE(QFileInfo::exists(device->hostPathOf(pathB)));
}

// A playlist view lists its members; the search matches title, album and
// artist; no match shows the search text, no songs at all the page's own.
TEST_F(musicPhoneTable, searchAndEmptyViews)
{
    openPage(QStringLiteral("2,POOL-PHONE-1"), 2);
    EXPECT_FALSE(page->isEmptyViewShown());
    const struct
    {
        const char* search; // nullptr: cancelled
        QStringList shown;
    } cases[] = {{"blue", {QStringLiteral("Alpha")}}, {"BOB", {QStringLiteral("Beta")}},
                 {"et", {QStringLiteral("Beta")}},    {"zzz", {}},
                 {nullptr, {QStringLiteral("Alpha"), QStringLiteral("Beta")}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.search ? c.search : "cancelled");
        if (c.search)
            page->search(QString::fromLatin1(c.search));
        else
            page->cancelSearch();
        ASSERT_TRUE(spinUntil([&] {
            return rowNames() == c.shown && rowCount() == c.shown.size()
                && page->isEmptyViewShown() == c.shown.isEmpty();
        }));
        if (c.shown.isEmpty()) {
            EXPECT_EQ(page->emptyViewField()->text(), text("SEARCH_CONTENT_WARN"));
        }
    }

    page.reset();
    setPhoneSongs({});
    openPage(QStringLiteral("2,POOL-PHONE-1,8,5|Road"), 0);
    ASSERT_TRUE(spinUntil([&] { return page->isEmptyViewShown(); }));
    EXPECT_EQ(page->emptyViewField()->text(), text("NoData_Music_Files"));
}

} // namespace
