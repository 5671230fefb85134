// The songs table's behaviour: a phone-indicator click sends or removes the
// clicked song, or the selected songs it is one of; negative statuses do
// nothing; the indicator's tool tip by status; right clicks keep or replace
// the selection; the arrows, Return and Delete; rows dragged out as songs;
// files dropped from the file manager.
#include "SongsTestSupport.h"

#include "OBLSpinUntil.h"
#include "PCDeviceTask.h"
#include "QVMainViewController.h"
#include "QVMusicPasteboard.h"
#include "QVSongDataSource.h"
#include "QVSongUILogic.h"
#include "QVSongViewController.h"
#include "QVTableView.h"

#include <QDropEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QUrl>

namespace {

using namespace songstest;

class desktopSongLogic : public SongsTest
{
protected:
    void SetUp() override
    {
        SongsTest::SetUp();
        songD = addRecord(QStringLiteral("song-d"), kSong, writeFile(musicFolder, QStringLiteral("d.mp3"), 220),
                          QStringLiteral("Artist2"));
        page = QVSongViewController::sharedQVSongViewController();
        page->view()->resize(800, 400);
        page->view()->show();
        page->viewCtrlWillAppear();
        page->loadContentViews();
        ASSERT_TRUE(spinUntil([&] { return !page->isFirstShow(); }));
        ASSERT_TRUE(spinUntil([&] { return status(QStringLiteral("song-a")) == 1; }));
        logic = page->songCVUILogic();
        table = page->tableView();
    }

    void TearDown() override
    {
        if (logic)
            logic->backgroundQueue().waitUntilAllOperationsAreFinished();
        if (page) {
            page->viewCtrlWillDisappear();
            page->view()->hide();
        }
        page.reset();
        SongsTest::TearDown();
    }

    int rowOf(const QString& id) const
    {
        const auto songs = page->songCVDataSource()->musicContents().value_or(PCMusicContentList());
        for (int row = 0; row < songs.size(); ++row) {
            if (songs[row]->musicUUID() == id)
                return row;
        }
        return -1;
    }
    int status(const QString& id) const
    {
        const auto song = page->songCVDataSource()->songAtRow(rowOf(id));
        return song ? song->musicMapStatus() : -100;
    }
    void selectRows(const QList<int>& rows)
    {
        table->clearSelection();
        for (const int row : rows)
            table->selectionModel()->select(table->model()->index(row, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    QList<int> selectedRows() const
    {
        QList<int> rows;
        for (const QModelIndex& index : table->selectionModel()->selectedRows())
            rows.append(index.row());
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    static int indicatorColumn()
    {
        return int(QVSongDataSource::columnIdentifiers.indexOf(QStringLiteral("Indicator")));
    }
    void clickIndicator(const QString& id)
    {
        logic->tableViewMouseDown(table, rowOf(id), indicatorColumn());
        // The phone's storages are asked for on a worker; the songs are
        // gathered once they arrive.
        EXPECT_TRUE(obltest::spinUntil(
            [] { return QVMainViewController::sharedQVMainViewController()->storageChecksPending() == 0; }));
        logic->backgroundQueue().waitUntilAllOperationsAreFinished();
    }
    bool key(int code)
    {
        QKeyEvent event(QEvent::KeyPress, code, Qt::NoModifier);
        return logic->keyDown(table, &event);
    }

    PCMediaFilePtr songD;
    std::shared_ptr<QVSongViewController> page;
    std::shared_ptr<QVSongUILogic> logic;
    QVTableView* table = nullptr;
};

TEST_F(desktopSongLogic, theIndicatorSendsTheSongOrItsSelection)
{
    struct Case
    {
        const char* name;
        QStringList selected;
        const char* clicked;
        qint32 type;
        QStringList handed;
    };
    const std::vector<Case> cases{
        {"outside the selection: the song alone", {"song-a", "song-d"}, "song-b", PCDeviceTaskTypeSendMedia,
         {"song-b"}},
        {"inside the selection: all of it", {"song-b", "song-d"}, "song-b", PCDeviceTaskTypeSendMedia,
         {"song-b", "song-d"}},
        {"nothing selected", {}, "song-d", PCDeviceTaskTypeSendMedia, {"song-d"}},
    };
    for (const Case& c : cases) {
        QList<int> rows;
        for (const QString& id : c.selected)
            rows.append(rowOf(id));
        selectRows(rows);
        clickIndicator(QString::fromLatin1(c.clicked));
        const QList<HandOver> handed = takeHandOvers();
        ASSERT_EQ(handed.size(), 1) << c.name;
        EXPECT_EQ(handed[0].type, c.type) << c.name;
        EXPECT_EQ(handed[0].ids(PCDeviceTaskKey::media), c.handed) << c.name;
        EXPECT_EQ(logic->songsArray().size(), 4) << c.name;
    }
    EXPECT_TRUE(presenter->requests().empty());
}

// The phone's copy goes for good: the click asks first, about the song
// alone or the selection it is in, and a No leaves the song on the phone.
TEST_F(desktopSongLogic, theIndicatorRemovesTheSongFromThePhoneOnlyOnceTheUserAgrees)
{
    struct Case
    {
        const char* name;
        QStringList selected;
        const char* question;
        int answer;
        QStringList handed;
    };
    const std::vector<Case> cases{
        {"one song, refused", {"song-b"}, "DELETE_FILE_FROM_PHONE", 0, {}},
        {"one song, agreed", {"song-b"}, "DELETE_FILE_FROM_PHONE", 1, {"song-a"}},
        // Asked about the whole selection; what of it the phone holds goes.
        {"its selection, agreed", {"song-a", "song-d"}, "DELETE_FILES_FROM_PHONE", 1, {"song-a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<int> rows;
        for (const QString& id : c.selected)
            rows.append(rowOf(id));
        selectRows(rows);
        const QString question = text(c.question);
        presenter->answer(question, c.answer);
        const std::size_t before = presenter->requests().size();
        clickIndicator(QStringLiteral("song-a"));
        const auto asked = presenter->requests();
        ASSERT_EQ(asked.size(), before + 1);
        EXPECT_EQ(asked.back().key, question);
        const QList<HandOver> handed = takeHandOvers();
        if (c.handed.isEmpty()) {
            EXPECT_TRUE(handed.isEmpty());
            continue;
        }
        ASSERT_EQ(handed.size(), 1);
        EXPECT_EQ(handed[0].type, PCDeviceTaskTypeRemoveMedia);
        QStringList ids = handed[0].ids(PCDeviceTaskKey::media);
        ids.sort();
        EXPECT_EQ(ids, c.handed);
    }
}

TEST_F(desktopSongLogic, negativeStatusesNeitherSendNorTip)
{
    const int row = rowOf(QStringLiteral("song-b"));
    struct Case
    {
        int status;
        QString tip;
    };
    const std::vector<Case> cases{
        {0, text("Tips_For_Sendtophone")},     {-126, text("Tips_For_Sendtophone")},
        {-127, text("Tips_For_Sendtophone")},  {1, text("Tips_For_Removefromphone")},
        {126, text("Tips_For_Removefromphone")}, {127, text("Tips_For_Removefromphone")},
        {-1, QString()},                       {-2, QString()},
    };
    const auto song = page->songCVDataSource()->songAtRow(row);
    for (const Case& c : cases) {
        song->setMusicMapStatus(c.status);
        EXPECT_EQ(logic->tableViewToolTipForCell(table, {}, QStringLiteral("Indicator"), row, {}), c.tip) << c.status;
        EXPECT_TRUE(logic->tableViewToolTipForCell(table, {}, QStringLiteral("title"), row, {}).isEmpty());
    }
    for (const int negative : {-1, -2, -126, -127}) {
        song->setMusicMapStatus(negative);
        clickIndicator(QStringLiteral("song-b"));
        EXPECT_TRUE(takeHandOvers().isEmpty()) << negative;
    }
    // Below the last row: nothing.
    logic->tableViewMouseDown(table, 40, indicatorColumn());
    EXPECT_TRUE(takeHandOvers().isEmpty());
}

// The mark is only a picture: the table's cell carries its words for the
// pointer and for a screen reader, and the text columns keep their own.
TEST_F(desktopSongLogic, theIndicatorCellIsNamedByItsTipInTheTable)
{
    const int row = rowOf(QStringLiteral("song-b"));
    const auto song = page->songCVDataSource()->songAtRow(row);
    const QModelIndex mark = table->model()->index(row, indicatorColumn());
    const QModelIndex title =
        table->model()->index(row, int(QVSongDataSource::columnIdentifiers.indexOf(QStringLiteral("title"))));
    for (const auto& [status, tip] : {std::pair{0, text("Tips_For_Sendtophone")}, std::pair{1, text("Tips_For_Removefromphone")}}) {
        SCOPED_TRACE(status);
        song->setMusicMapStatus(status);
        ASSERT_FALSE(tip.isEmpty());
        EXPECT_EQ(mark.data(Qt::ToolTipRole).toString(), tip);
        EXPECT_EQ(mark.data(Qt::AccessibleTextRole).toString(), tip);
        EXPECT_EQ(title.data(Qt::ToolTipRole).toString(), title.data(Qt::DisplayRole).toString());
        EXPECT_EQ(title.data(Qt::AccessibleTextRole).toString(), title.data(Qt::DisplayRole).toString());
    }
}

TEST_F(desktopSongLogic, aRightClickSelectsItsRowUnlessInsideTheSelection)
{
    activateApplication();
    const int a = rowOf(QStringLiteral("song-a"));
    const int b = rowOf(QStringLiteral("song-b"));
    const int d = rowOf(QStringLiteral("song-d"));
    selectRows({a, d});
    std::unique_ptr<QMenu> inside(logic->contextMenu(table, d));
    ASSERT_TRUE(inside);
    EXPECT_EQ(selectedRows(), QList<int>({std::min(a, d), std::max(a, d)}));
    std::unique_ptr<QMenu> outside(logic->contextMenu(table, b));
    ASSERT_TRUE(outside);
    EXPECT_EQ(selectedRows(), QList<int>({b}));
    EXPECT_EQ(QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->getSelectionDictAllKeys(),
              QStringList({"song-b"}));
    // Below the rows: the selection stays.
    std::unique_ptr<QMenu> below(logic->contextMenu(table, 40));
    EXPECT_EQ(selectedRows(), QList<int>({b}));
}

TEST_F(desktopSongLogic, arrowsMoveOneRowAndStopAtTheEnds)
{
    const int last = int(page->songCount()) - 1;
    struct Case
    {
        const char* name;
        QList<int> before;
        int key;
        QList<int> after;
    };
    const std::vector<Case> cases{
        {"left on the first row", {0}, Qt::Key_Left, {0}},
        {"right on the last row", {last}, Qt::Key_Right, {last}},
        {"left", {2}, Qt::Key_Left, {1}},
        {"right from the first of several", {1, 3}, Qt::Key_Right, {2}},
        {"left with nothing selected", {}, Qt::Key_Left, {0}},
        {"right with nothing selected", {}, Qt::Key_Right, {0}},
    };
    for (const Case& c : cases) {
        selectRows(c.before);
        EXPECT_FALSE(key(c.key)) << c.name;
        EXPECT_EQ(selectedRows(), c.after) << c.name;
    }
}

TEST_F(desktopSongLogic, returnPlaysTheSelectionAndIsAlwaysHandled)
{
    PlayRecorder plays;
    table->clearSelection();
    QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->clearSelection();
    EXPECT_TRUE(key(Qt::Key_Return));
    EXPECT_TRUE(plays.take().isEmpty());
    selectRows({rowOf(QStringLiteral("song-b"))});
    EXPECT_TRUE(key(Qt::Key_Return));
    const auto played = plays.take();
    ASSERT_EQ(played.size(), 1);
    // Every library song by name, from the selected one.
    EXPECT_EQ(played.first().ids, QStringList({"song-a", "song-c", "song-d", "song-b"}));
    EXPECT_EQ(played.first().index, 3);

    // A double click plays the shown list from the clicked song.
    table->setCurrentIndex(table->model()->index(rowOf(QStringLiteral("song-d")), 2));
    logic->doubleClick(table);
    const auto clicked = plays.take();
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked.first().index, rowOf(QStringLiteral("song-d")));
}

TEST_F(desktopSongLogic, deleteAsksAboutTheSelectionOfTheMoment)
{
    const QString question = text("DELETE_FILES_WARN");
    selectRows({rowOf(QStringLiteral("song-b")), rowOf(QStringLiteral("song-d"))});
    presenter->answer(question, 0);
    EXPECT_TRUE(key(Qt::Key_Delete));
    EXPECT_EQ(QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->getSelectionCount(), 2);
    // Kept on disk: the songs leave the library and the selection is cleared.
    presenter->answer(question, 16);
    EXPECT_TRUE(key(Qt::Key_Backspace));
    EXPECT_EQ(QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->getSelectionCount(), 0);
    EXPECT_FALSE(PCMapPool::mediaFromCollection(QStringLiteral("song-b"), 0));
    EXPECT_TRUE(QFileInfo::exists(songB->mediaPath().value()));
    int asked = 0;
    for (const auto& request : presenter->requests())
        asked += request.key == question;
    EXPECT_EQ(asked, 2);
}

TEST_F(desktopSongLogic, draggedRowsCarryTheirSongs)
{
    QMimeData data;
    const int b = rowOf(QStringLiteral("song-b"));
    const int a = rowOf(QStringLiteral("song-a"));
    ASSERT_TRUE(logic->tableViewWriteRowsWithIndexes(table, {a, b}, &data));
    EXPECT_TRUE(QVMusicPasteboard::hasType(data, QVMusicPasteboard::musicFilesType));
    QStringList ids;
    for (const auto& song : QVMusicPasteboard::songs(data))
        ids.append(song->musicUUID());
    EXPECT_EQ(ids, QStringList({"song-a", "song-b"}));
}

TEST_F(desktopSongLogic, fileDropsImportFoldersAndRefuseTheRest)
{
    const QString folder = homePath() + QStringLiteral("/drop");
    const QString album = folder + QStringLiteral("/album");
    const QString song = writeFile(album, QStringLiteral("tune.mp3"), 30);
    const QString picture = writeFile(folder + QStringLiteral("/pics"), QStringLiteral("p.jpg"), 30);
    auto dropOf = [](const QStringList& paths, QMimeData& data) {
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls.append(QUrl::fromLocalFile(path));
        data.setUrls(urls);
        return std::make_unique<QDropEvent>(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    };
    struct Case
    {
        const char* name;
        QStringList paths;
        Qt::DropAction action;
    };
    const std::vector<Case> cases{
        {"a music file", {song}, Qt::CopyAction},
        {"a folder", {album}, Qt::CopyAction},
        {"a picture alone", {picture}, Qt::IgnoreAction},
        {"a missing path", {folder + QStringLiteral("/gone.mp3")}, Qt::IgnoreAction},
        {"a picture, then a song", {picture, song}, Qt::CopyAction},
    };
    for (const Case& c : cases) {
        QMimeData data;
        auto drop = dropOf(c.paths, data);
        EXPECT_EQ(logic->tableViewValidateDrop(table, drop.get(), -1, false), c.action) << c.name;
        EXPECT_EQ(page->songViewDraggingEntered(drop.get()), c.action) << c.name;
    }
    // Dropped: a folder is added at once; a file's folder after the
    // question, and not at all when it is cancelled.
    auto imports = [] {
        int count = 0;
        for (const auto& queued : OBLTaskQueue::sharedOBLTaskQueue()->operations()) {
            const auto task = std::dynamic_pointer_cast<QVOBLTask>(queued);
            count += task && QVOBLTask::isImportTaskType(task->opType());
        }
        return count;
    };
    const QString question = QVMusicPasteboard::importFoldersQuestionKey;
    presenter->answer(question, 0);
    // The dropped "song" is a few bytes of no music: the import that takes
    // its folder names it at its end.
    presenter->answer(QStringLiteral("LIBRARY_NOT_READ"), 1);
    {
        QMimeData data;
        auto drop = dropOf({song}, data);
        EXPECT_FALSE(logic->tableViewAcceptDrop(table, drop.get(), -1, false));
        EXPECT_EQ(imports(), 0);
    }
    presenter->answer(question, 1);
    {
        QMimeData data;
        auto drop = dropOf({song}, data);
        EXPECT_TRUE(page->songViewPerformDragOperation(drop.get()));
        EXPECT_EQ(imports(), 1);
    }
    int asked = 0;
    for (const auto& request : presenter->requests()) {
        if (request.key != question)
            continue;
        ++asked;
        EXPECT_TRUE(request.text.contains(album)) << request.text.toStdString();
    }
    EXPECT_EQ(asked, 2);

    QMimeData none;
    none.setText(QStringLiteral("no files"));
    QDropEvent text(QPointF(5, 5), Qt::CopyAction, &none, Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(logic->tableViewValidateDrop(table, &text, -1, false), Qt::IgnoreAction);
    EXPECT_FALSE(logic->tableViewAcceptDrop(table, &text, -1, false));
}

} // namespace
