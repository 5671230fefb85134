// Song information through the media operations: the dialog's rows, its OK
// handed to one queued update that holds the monitors and the processing
// mark until it ends, the refusal while a task is queued, the older window
// over groups, and the album-cover pass with a scripted recognition manager.
#include "LibraryTagsTestSupport.h"

#include "MessageBody.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLOperationQueue.h"
#include "OBLTestGate.h"
#include "OBLUserDefaults.h"
#include "PCDeviceTask.h"
#include "PCLogControl.h"
#include "PCMediaOperation.h"
#include "PCMesssageTransition.h"
#include "PCMusicInfo.h"
#include "PCOpUpdateSongInfomation.h"
#include "QVOBLTask.h"
#include "QVSongInfoViewController.h"
#include "QVThumbnailCache.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QImage>
#include <QPushButton>
#include <QTableWidget>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>

using namespace librarytags;

namespace {

class GatedSendTask : public QVOBLTask
{
public:
    explicit GatedSendTask(qint32 type = TaskTypeGeneral) : QVOBLTask(type) {}
    OBLTestGate gate;

protected:
    void main() override { gate.pass(); }
};

class StopRecorder : public PCMediaOperationDelegate
{
public:
    void setStopGN() override { ++stops; }
    std::atomic<int> stops{0};
};

GracenoteItem coverItem(const QString& id, const QByteArray& cover)
{
    GracenoteItem item;
    item.musicIdentify = id;
    item.albumThumbnail = cover;
    return item;
}

QByteArray pngCover(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The cover outcome recorded for the song; 0 when none.
int coverOutcome(const QString& mediaID)
{
    sqlite3* db = nullptr;
    int outcome = 0;
    if (sqlite3_open_v2(QFile::encodeName(PCMediaDatabase::getDatabaseFile()).constData(), &db, SQLITE_OPEN_READONLY,
                        nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT thumbType FROM musicAlbumThumbnail WHERE id = ?", -1, &statement,
                               nullptr) == SQLITE_OK) {
            const QByteArray id = mediaID.toUtf8();
            sqlite3_bind_text(statement, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(statement) == SQLITE_ROW)
                outcome = sqlite3_column_int(statement, 0);
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return outcome;
}

QStringList rowIDs(const QList<std::shared_ptr<PCMusicInfo>>& rows)
{
    QStringList ids;
    for (const auto& row : rows)
        ids.append(row->musicUUID);
    return ids;
}

QString localized(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QLatin1String(""));
}

// Edits the first line's name (when asked) and presses the button.
OBLScriptedPresenter::WindowScript pressing(const char* button, const QString& firstName = {})
{
    return [button, firstName](QDialog& window) {
        auto* table = window.findChild<QTableWidget*>(QStringLiteral("songs"));
        auto* press = window.findChild<QPushButton*>(QString::fromLatin1(button));
        if (!table || !press)
            return 0;
        if (!firstName.isEmpty())
            table->item(0, 0)->setText(firstName);
        press->click();
        return window.result();
    };
}

} // namespace

class libraryTagsSongInfo : public LibraryTagsTest
{
protected:
    void SetUp() override
    {
        LibraryTagsTest::SetUp();
        const QString folder = homePath() + QStringLiteral("/Music/");
        addRecord({QStringLiteral("s0"), folder + QStringLiteral("s0.mp3"), kSongClass, QStringLiteral("First"),
                   QStringLiteral("A"), QStringLiteral("R"), QStringLiteral("G"), 1});
        addRecord({QStringLiteral("s1"), folder + QStringLiteral("s1.mp3"), kSongClass, QStringLiteral("Second"),
                   QStringLiteral("A"), QStringLiteral("R"), QStringLiteral("H"), 2});
        addRecord({QStringLiteral("s2"), folder + QStringLiteral("s2.mp3"), kSongClass, QStringLiteral("Third"),
                   QStringLiteral("B"), QStringLiteral("Q"), QStringLiteral("G"), 3});
        operation = PCMediaOperation::sharedPCMediaOperation();
        m_previousFactory = PCGracnoteTaskMgr::setFactory([this] {
            managers.push_back(std::make_shared<ScriptedGracenoteTaskMgr>());
            return managers.back();
        });
        // Identification asks for the network first; these machines may have none.
        QVSongInfoViewController::setReachability([] { return true; });
    }

    void TearDown() override
    {
        if (blocker) {
            blocker->gate.open();
            QElapsedTimer limit;
            limit.start();
            while (!OBLTaskQueue::sharedOBLTaskQueue()->operations().empty() && limit.elapsed() < 30000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        PCLogControl::setTestLineSink({});
        PCGracnoteTaskMgr::setFactory(std::move(m_previousFactory));
        QVSongInfoViewController::setReachability({});
        LibraryTagsTest::TearDown();
    }

    // Runs a queued update whose songs' files are not there: every row
    // fails, and the box that says so is answered.
    void runFailingUpdate(const std::shared_ptr<PCOpUpdateSongInfomation>& task, int rows)
    {
        presenter->answer(PCMesssageTransition::messageTransition(
                              localized("Songinformationupdated_Text1"),
                              {{QStringLiteral("[SUCCESSNUMBER]"), QStringLiteral("0")},
                               {QStringLiteral("[TOTALNUMBER]"), QString::number(rows)},
                               {QStringLiteral("[FAILEDNUMBER]"), QString::number(rows)}}),
                          1);
        {
            OBLOperationQueue lane(QStringLiteral("song information test"));
            lane.addOperation(task);
            lane.waitUntilAllOperationsAreFinished();
        }
        OBLMainThread::runPending();
    }

    std::shared_ptr<PCMediaOperation> operation;
    std::vector<std::shared_ptr<ScriptedGracenoteTaskMgr>> managers;
    std::shared_ptr<GatedSendTask> blocker;

private:
    PCGracnoteTaskMgr::Factory m_previousFactory;
};

TEST_F(libraryTagsSongInfo, okQueuesOneUpdateThatHoldsTheMonitorsAndTheMarkUntilItEnds)
{
    const auto queue = RecordingTaskQueue::install();
    NotificationLog log({QStringLiteral("PC_NOTIFICATION_MUSICDIRTY")});
    int linesShown = -1;
    qint64 slotCount = -1;
    presenter->answerWindow(QStringLiteral("QVSongInfoViewController"), [&](QDialog& window) {
        linesShown = window.findChild<QTableWidget*>(QStringLiteral("songs"))->rowCount();
        slotCount = operation->songInfoRowCount();
        return pressing("ok", QStringLiteral("Edited"))(window);
    });
    // A record, an item of a song in the library and one of a song gone.
    ASSERT_TRUE(operation->getMusicInformation({recordOf(QStringLiteral("s0")),
                                                QVariantMap{{QStringLiteral("PC_Media_ID"), QStringLiteral("s1")}},
                                                QVariantMap{{QStringLiteral("PC_Media_ID"), QStringLiteral("gone")}}}));
    OBLMainThread::runPending();
    EXPECT_EQ(linesShown, 2);
    EXPECT_EQ(slotCount, 2);
    EXPECT_FALSE(operation->songInfoViewController());
    EXPECT_EQ(operation->songInfoRowCount(), 0);

    const auto queued = queue->queued();
    ASSERT_EQ(queued.size(), 1u);
    const auto task = std::dynamic_pointer_cast<PCOpUpdateSongInfomation>(queued.front());
    ASSERT_TRUE(task);
    // Every shown row is written; the edited one is the changed one.
    EXPECT_EQ(rowIDs(task->musicArray()), (QStringList{QStringLiteral("s0"), QStringLiteral("s1")}));
    EXPECT_EQ(rowIDs(task->updateArray()), QStringList{QStringLiteral("s0")});
    EXPECT_EQ(task->musicArray().front()->musicName, QStringLiteral("Edited"));
    EXPECT_EQ(task->musicArray().front()->musicOriginalName, QStringLiteral("First"));
    EXPECT_EQ(OBLUserDefaults::objectForKey(QString::fromLatin1(kConflictMessageBody)).toString(), localized("UPDATESONG"));
    ASSERT_EQ(log.seen().size(), 1u);
    EXPECT_EQ(std::any_cast<int>(log.seen().front().object()), 1);
    EXPECT_EQ(monitorPauses(), (QList<qint64>{1, 1, 0}));
    EXPECT_TRUE(operation->isProcessing());

    // The update runs (the files are not there, so both shown rows fail and
    // it says so) and ends the pause and the mark.
    runFailingUpdate(task, 2);
    EXPECT_EQ(monitorPauses(), (QList<qint64>{0, 0, 0}));
    EXPECT_FALSE(operation->isProcessing());
    EXPECT_TRUE(operation->stopProcessingThread());
}

TEST_F(libraryTagsSongInfo, okWhileATaskIsQueuedIsRefusedAndChangesNothing)
{
    const auto queue = RecordingTaskQueue::install();
    blocker = std::make_shared<GatedSendTask>();
    queue->runWhenQueued(blocker);
    queue->addOperation(blocker);
    const QString waiting = MessageBody::sharedMessageBody()->loadingMessageBodyFromTask();
    presenter->answer(waiting, 1);
    presenter->answerWindow(QStringLiteral("QVSongInfoViewController"), pressing("ok", QStringLiteral("Edited")));
    NotificationLog log({QStringLiteral("PC_NOTIFICATION_MUSICDIRTY")});

    operation->getMusicInformation({recordOf(QStringLiteral("s0"))});
    OBLMainThread::runPending();

    const auto requests = presenter->requests();
    const auto refusal = std::find_if(requests.begin(), requests.end(), [](const auto& request) {
        return request.kind == OBLScriptedPresenter::Request::Kind::MessageBox;
    });
    ASSERT_NE(refusal, requests.end());
    EXPECT_EQ(refusal->key, waiting);
    EXPECT_EQ(refusal->title, QStringLiteral("Unable to update song information"));
    EXPECT_TRUE(queue->queued().empty());
    EXPECT_TRUE(log.seen().empty());
    EXPECT_EQ(monitorPauses(), (QList<qint64>{0, 0, 0}));
    EXPECT_FALSE(operation->isProcessing());
    EXPECT_FALSE(operation->songInfoViewController());
}

// The library's own import or refresh running in the queue does not refuse
// the save: the save is queued behind it (the queue cancels it for the save
// and rescans after), and the edit the user made is kept.
TEST_F(libraryTagsSongInfo, okWhileTheLibraryImportsIsQueuedAndKeepsTheEdit)
{
    for (const qint32 type : {qint32(QVOBLTask::TaskTypeImport), qint32(QVOBLTask::TaskTypeRefresh)}) {
        SCOPED_TRACE(type);
        const auto queue = RecordingTaskQueue::install();
        const auto import = std::make_shared<GatedSendTask>(type);
        queue->runWhenQueued(import);
        queue->addOperation(import);
        presenter->answerWindow(QStringLiteral("QVSongInfoViewController"), pressing("ok", QStringLiteral("Edited")));
        const std::size_t asked = presenter->requests().size();

        operation->getMusicInformation({recordOf(QStringLiteral("s0"))});
        OBLMainThread::runPending();

        const auto requests = presenter->requests();
        EXPECT_TRUE(std::none_of(requests.begin() + qsizetype(asked), requests.end(), [](const auto& request) {
            return request.kind == OBLScriptedPresenter::Request::Kind::MessageBox;
        }));
        const auto queued = queue->queued();
        ASSERT_EQ(queued.size(), 1u);
        const auto task = std::dynamic_pointer_cast<PCOpUpdateSongInfomation>(queued.front());
        ASSERT_TRUE(task);
        EXPECT_EQ(task->musicArray().front()->musicName, QStringLiteral("Edited"));
        import->gate.open();
        import->waitUntilFinished();

        // The update runs (the file is not there: it says the one row failed)
        // and ends the monitors' pause and the mark.
        runFailingUpdate(task, 1);
        EXPECT_EQ(monitorPauses(), (QList<qint64>{0, 0, 0}));
        EXPECT_FALSE(operation->isProcessing());
    }
}

TEST_F(libraryTagsSongInfo, groupRowsAndTheOlderWindow)
{
    const auto media = PCMediaDatabase::sharedPCMediaDatabase();
    const QString playlist = media->insertIntoPlaylist({}, QStringLiteral("Mix"), PCMediaDatabase::defaultRootID, 0);
    for (const char* member : {"s2", "gone", "s0"})
        media->addMediaToPlaylist(QString::fromLatin1(member), playlist);

    struct GroupCase
    {
        int type;
        QString name;
        QString extend;
        QStringList expected; // in order for the playlist, sorted otherwise
    };
    const GroupCase cases[] = {
        {14, {}, playlist, {QStringLiteral("s2"), QStringLiteral("s0")}},
        {16, QStringLiteral("A"), {}, {QStringLiteral("s0"), QStringLiteral("s1")}},
        {17, QStringLiteral("G"), {}, {QStringLiteral("s0"), QStringLiteral("s2")}},
        {19, QStringLiteral("R"), {}, {QStringLiteral("s0"), QStringLiteral("s1")}},
        {20, QStringLiteral("A"), QStringLiteral("G"), {QStringLiteral("s0")}},
        {13, QStringLiteral("A"), {}, {}},
        {1, QStringLiteral("A"), {}, {}},
    };
    for (const GroupCase& group : cases) {
        QStringList ids = rowIDs(operation->getGroupsContents(
            {QVariantMap{{QStringLiteral("PC_Group_Type"), group.type},
                         {QStringLiteral("PC_Group_Name"), group.name},
                         {QStringLiteral("PC_Group_Extend"), group.extend}}}));
        if (group.type != 14)
            ids.sort();
        EXPECT_EQ(ids, group.expected) << "type " << group.type;
    }

    const auto queue = RecordingTaskQueue::install();
    NotificationLog log({QStringLiteral("PC_NOTIFICATION_MUSICDIRTY")});
    const QVariantMap albumA{{QStringLiteral("PC_Group_Type"), 16}, {QStringLiteral("PC_Group_Name"), QStringLiteral("A")}};
    // No rows: no window.
    EXPECT_TRUE(operation->getMusicGroupInformation(
        {QVariantMap{{QStringLiteral("PC_Group_Type"), 13}, {QStringLiteral("PC_Group_Name"), QStringLiteral("A")}}}));
    EXPECT_TRUE(presenter->requests().empty());
    // Save stays disabled without an edit: nothing is queued and neither the
    // pause nor the mark stays.
    presenter->answerWindow(QStringLiteral("PCSongInfoWindowController"), pressing("ok"));
    EXPECT_TRUE(operation->getMusicGroupInformation({albumA}));
    EXPECT_TRUE(queue->queued().empty());
    EXPECT_TRUE(log.seen().empty());
    EXPECT_EQ(monitorPauses(), (QList<qint64>{0, 0, 0}));
    EXPECT_FALSE(operation->isProcessing());
    // An edit enables Save.
    presenter->answerWindow(QStringLiteral("PCSongInfoWindowController"), pressing("ok", QStringLiteral("Renamed")));
    EXPECT_TRUE(operation->getMusicGroupInformation({albumA}));
    const auto queued = queue->queued();
    ASSERT_EQ(queued.size(), 1u);
    const auto task = std::dynamic_pointer_cast<PCOpUpdateSongInfomation>(queued.front());
    ASSERT_TRUE(task);
    // The older window hands back every shown row, the edited one among them.
    ASSERT_EQ(task->musicArray().size(), 2);
    EXPECT_EQ(task->musicArray().front()->musicName, QStringLiteral("Renamed"));
    EXPECT_EQ(rowIDs(task->updateArray()), rowIDs(task->musicArray()));
    EXPECT_EQ(log.seen().size(), 1u);
    // Cancel changes nothing.
    presenter->answerWindow(QStringLiteral("PCSongInfoWindowController"), pressing("cancel", QStringLiteral("Other")));
    EXPECT_TRUE(operation->getMusicGroupInformation({albumA}));
    EXPECT_EQ(queue->queued().size(), 1u);
}

TEST_F(libraryTagsSongInfo, coverPassRecordsOneOutcomePerSong)
{
    operation->getMp3GraceNoteArray({{QStringLiteral("s0"), QStringLiteral("p0")}, {QStringLiteral("s1"), QStringLiteral("p1")}});
    operation->getMp3GraceNoteArray({{QStringLiteral("s2"), QStringLiteral("p2")}});
    ASSERT_EQ(managers.size(), 1u);
    const auto manager = managers.front();
    EXPECT_EQ(manager->delegate(), static_cast<PCGracnoteTaskMgrDelegate*>(operation.get()));
    EXPECT_EQ(manager->from(), 2);
    ASSERT_EQ(manager->queries().size(), 2);
    EXPECT_EQ(manager->queries().front().size(), 2);

    const auto cache = QVThumbnailCache::sharedQVThumbnailCache();
    const QString presentBig = QVThumbnailCache::thumbnailFilePathByMediaUUID(QStringLiteral("s1"), 1);
    writeFile(presentBig);
    const QByteArray cover = pngCover(200, 100);
    manager->received(coverItem(QStringLiteral("s0"), cover));
    manager->received(coverItem(QStringLiteral("s1"), cover));
    manager->received(coverItem(QStringLiteral("s2"), {}));
    manager->received(coverItem(QStringLiteral("gone"), cover));
    // Finishing after the cover keeps it.
    manager->finished({{QStringLiteral("s0"), QStringLiteral("p0")}});
    cache->waitForWrites();

    EXPECT_EQ(coverOutcome(QStringLiteral("s0")), 1);
    EXPECT_EQ(coverOutcome(QStringLiteral("s1")), 3);
    EXPECT_EQ(coverOutcome(QStringLiteral("s2")), 2);
    EXPECT_EQ(coverOutcome(QStringLiteral("gone")), 0);
    EXPECT_EQ(QImage(QVThumbnailCache::thumbnailFilePathByMediaUUID(QStringLiteral("s0"), 1)).size(), QSize(160, 160));
    EXPECT_EQ(QImage(QVThumbnailCache::thumbnailFilePathByMediaUUID(QStringLiteral("s0"), 0)).size(), QSize(80, 80));
    EXPECT_EQ(recordOf(QStringLiteral("s0"))->mediaThumbnail().value_or(0), 1);
    EXPECT_FALSE(QFile::exists(QVThumbnailCache::thumbnailFilePathByMediaUUID(QStringLiteral("s1"), 0)));
    EXPECT_NE(recordOf(QStringLiteral("s1"))->mediaThumbnail().value_or(0), 1);
    for (int type : {0, 1})
        EXPECT_FALSE(QFile::exists(QVThumbnailCache::thumbnailFilePathByMediaUUID(QStringLiteral("gone"), type)));

    NotificationLog log({QStringLiteral("PC_NOTIFICATION_BACKGROUNDUPDATETHUMBNAIL_FINISHED")});
    manager->failed(QStringLiteral("network unreachable"));
    manager->failed(QStringLiteral("query timeout after 30 s"));
    ASSERT_EQ(log.seen().size(), 1u);
    EXPECT_EQ(std::any_cast<QString>(log.seen().front().object()), QStringLiteral("Fail"));

    operation->stopGetMp3GraceNote();
    operation->removeGracenoteCacheFile();
    EXPECT_EQ(manager->stops(), 1);
    EXPECT_EQ(manager->clears(), 1);
    // An object without a manager borrows one for the clearing.
    PCMediaOperation other;
    other.removeGracenoteCacheFile();
    ASSERT_EQ(managers.size(), 2u);
    EXPECT_EQ(managers.back()->clears(), 1);
}

TEST_F(libraryTagsSongInfo, pauseQuestion)
{
    std::mutex linesMutex;
    QStringList lines;
    PCLogControl::setTestLineSink([&](const std::string& line) {
        const std::scoped_lock lock(linesMutex);
        lines.append(QString::fromStdString(line));
    });
    const auto recorder = std::make_shared<StopRecorder>();
    operation->setDelegate(recorder);
    operation->getMp3GraceNoteArray({});
    ASSERT_FALSE(managers.empty());
    const auto manager = managers.front();
    EXPECT_FALSE(manager->askPause());

    // A dialog's own recognition holds the pass until the dialog closes.
    bool whileRecognising = false;
    presenter->answerWindow(QStringLiteral("QVSongInfoViewController"), [&](QDialog& window) {
        window.findChild<QPushButton*>(QStringLiteral("update"))->click();
        whileRecognising = manager->askPause();
        window.findChild<QPushButton*>(QStringLiteral("cancel"))->click();
        return window.result();
    });
    operation->getMusicInformation({recordOf(QStringLiteral("s0"))});
    OBLMainThread::runPending();
    EXPECT_TRUE(whileRecognising);
    EXPECT_FALSE(manager->askPause());
    ASSERT_EQ(managers.size(), 2u);
    EXPECT_EQ(managers.back()->queries().size(), 1);
    EXPECT_GE(managers.back()->stops(), 1);
    EXPECT_EQ(recorder->stops.load(), 0);

    // A transfer holds it too, and the delegate is told to stop.
    PCDeviceTask::sharedPCDeviceTask()->setIsTaskRunning(true);
    EXPECT_TRUE(manager->askPause());
    PCDeviceTask::sharedPCDeviceTask()->setIsTaskRunning(false);
    EXPECT_EQ(recorder->stops.load(), 1);
    PCLogControl::setTestLineSink({});
    const std::scoped_lock lock(linesMutex);
    EXPECT_TRUE(lines.contains(QStringLiteral("OBL:BackgroundThumbnail:SendToPhone or MtpFile is running,needPause.")))
        << lines.join(u'\n').toStdString();
}
