// The album and playlist task: progress texts, the album notifications, the
// held-back import and a cancelled task's completion, with a recording
// operations object in place of the playlist and album work.
#include "LibraryOpsTestSupport.h"
#include "MediaOp.h"
#include "OBLEvent.h"
#include "PCCoreDataMgr.h"
#include "PCMediaDatabase.h"
#include "TemporaryEventStore.h"
#include "OBLEventManager.h"
#include "OBLLocalization.h"
#include "OBLNotificationCenter.h"
#include "OBLOperationQueue.h"
#include "OBLSingleton.h"
#include "OBLViewController.h"
#include "PCMediaFile.h"
#include "PCMediaOperation.h"
#include "PCMediaTask.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

namespace {

class TitleBar : public RecordingBar
{
public:
    void progressing(double progress, const QString& title) override
    {
        RecordingBar::progressing(progress, title);
        const std::scoped_lock lock(m_titleLock);
        titles.append(title);
    }
    bool executeProcBarVCBlock(const std::function<void()>& block, bool isBreak) override
    {
        breaks.append(isBreak);
        if (block)
            block();
        return true;
    }
    std::mutex m_titleLock;
    QStringList titles;
    QList<bool> breaks;
};

// The work operations: each moves the listed files away (like an album move)
// when asked to, reports per item, honours the cancel flag and finishes.
class RecordingOperations : public PCMediaOperation
{
public:
    void addGalleryToAlbumOp(const QVariantList& items, const QString&, const QString&,
                             const std::shared_ptr<MediaOp>& op) override
    {
        work(items, op);
    }
    void addMusicToPlaylistOp(const QVariantList& items, const QString&, const std::shared_ptr<MediaOp>& op) override
    {
        work(items, op);
    }
    void addGalleryGroupToAlbumOp(const QVariantList& items, const QString&, const QString&,
                                  const std::shared_ptr<MediaOp>& op) override
    {
        work(items, op);
    }
    void work(const QVariantList& items, const std::shared_ptr<MediaOp>& op)
    {
        int position = 0;
        for (const QVariant& item : items) {
            if (op->isCancel())
                break;
            if (removeFiles)
                QFile::remove(item.toMap().value(QStringLiteral("PC_Media_Path")).toString());
            ++position;
            op->setProcess(position * 100.0 / items.size());
            if (cancelAfter == position)
                op->cancel();
        }
        op->finish([this] { ++blocksRun; }, op->isCancel());
    }
    // The held-back import's restart asks for a library refresh.
    bool refreshLibrary() override
    {
        ++restarts;
        return true;
    }
    bool removeFiles = false;
    std::atomic<int> restarts{0};
    int cancelAfter = -1;
    int blocksRun = 0;
};

} // namespace

class libraryOpsMediaOp : public LibraryScanTest
{
protected:
    void SetUp() override
    {
        LibraryScanTest::SetUp();
        m_operations = std::make_shared<RecordingOperations>();
        OBLSingleton<PCMediaOperation>::replace(m_operations);
        RecordingTaskQueue::install(false);
        m_observer = OBLNotificationCenter::defaultCenter()->addObserver({}, [this](const OBLNotification& n) {
            if (n.name().startsWith(QLatin1String("PC_NOTIFICATION_CREATEALBUM")) ||
                n.name() == QLatin1String("PC_NOTIFICATIONADDGALLERYTOALBUM")) {
                const std::scoped_lock lock(m_mutex);
                m_albumNotes.append(n.name());
            }
        });
    }
    void TearDown() override
    {
        OBLNotificationCenter::defaultCenter()->removeObserver(m_observer);
        LibraryScanTest::TearDown();
    }
    std::shared_ptr<TitleBar> run(qint32 type, const QVariantMap& parameters, bool importHeld = false)
    {
        auto op = std::make_shared<MediaOp>();
        op->set_MediaOpType(type);
        op->set_dicParam(parameters);
        op->setIsTaskImportRun(importHeld);
        const auto bar = OBLViewController::make<TitleBar>();
        op->setProcBarVC(bar);
        OBLOperationQueue queue(QStringLiteral("media op test"));
        queue.addOperation(op);
        queue.waitUntilAllOperationsAreFinished();
        return bar;
    }
    QVariantList pictures(const QString& folder, int count)
    {
        QVariantList items;
        for (int n = 0; n < count; ++n) {
            const QString path = folder + QStringLiteral("/p%1.jpg").arg(n);
            LibraryScanSupport::putPicture(path);
            items.append(QVariantMap{{QStringLiteral("PC_Media_Path"), path}});
        }
        return items;
    }
    QStringList albumNotes()
    {
        const std::scoped_lock lock(m_mutex);
        return std::exchange(m_albumNotes, {});
    }

    std::shared_ptr<RecordingOperations> m_operations;
    quint64 m_observer = 0;
    std::mutex m_mutex;
    QStringList m_albumNotes;
};

TEST_F(libraryOpsMediaOp, progressShowsAtLeastOnePercent)
{
    auto op = std::make_shared<MediaOp>();
    const auto bar = OBLViewController::make<TitleBar>();
    op->setProcBarVC(bar);
    struct Case
    {
        qint32 type;
        double percent;
        const char* textKey;
        const char* shown;
    };
    const Case cases[] = {{1, 0.4, "Copying_Items", "1%"}, {5, 37.6, "Moving_Infomation", "38%"}, {9, 50, nullptr, "50%"}};
    for (const Case& c : cases) {
        op->set_MediaOpType(c.type);
        op->setProcess(c.percent);
        const QString text = c.textKey ? OBLLocalization::localizedString(QLatin1String(c.textKey)) : QString();
        EXPECT_EQ(bar->titles.last(), text + u' ' + QLatin1String(c.shown)) << c.type;
    }
    EXPECT_DOUBLE_EQ(bar->fractions().first(), 0.01);
}

TEST_F(libraryOpsMediaOp, albumNotificationsFollowTheSourceFolders)
{
    const QString source = mediaRoot() + QStringLiteral("/Source");
    const QString other = mediaRoot() + QStringLiteral("/Other");
    const QVariantMap album{{QStringLiteral("albumID"), QStringLiteral("album-1")},
                            {QStringLiteral("albumName"), QStringLiteral("Album")}};
    struct Case
    {
        qint32 type;
        bool moveAway;
        const char* expected;
    };
    const Case cases[] = {
        {4, true, "PC_NOTIFICATION_CREATEALBUM"},       // the folder lost its last pictures
        {4, false, "PC_NOTIFICATIONADDGALLERYTOALBUM"}, // it still has pictures
        {5, false, "PC_NOTIFICATION_CREATEALBUM"},      // a new album always
    };
    for (const Case& c : cases) {
        QDir(source).removeRecursively();
        QVariantMap parameters = album;
        parameters.insert(QStringLiteral("galleryArray"), pictures(source, 2));
        pictures(other, 1);
        m_operations->removeFiles = c.moveAway;
        run(c.type, parameters);
        EXPECT_EQ(albumNotes(), QStringList{QLatin1String(c.expected)}) << c.type << c.moveAway;
    }
}

TEST_F(libraryOpsMediaOp, heldImportRestartsAndCancelBreaksAtOnce)
{
    const QString folder = mediaRoot() + QStringLiteral("/Pics");
    QVariantMap parameters{{QStringLiteral("galleryGroupArray"), pictures(folder, 3)},
                           {QStringLiteral("albumID"), QStringLiteral("a")}};
    // Type 7 carries the held import forward, finished or cancelled.
    run(7, parameters, true);
    m_operations->cancelAfter = 1;
    run(7, parameters, true);
    EXPECT_EQ(m_operations->restarts.load(), 2);
    run(7, parameters, false);
    EXPECT_EQ(m_operations->restarts.load(), 2);

    // A cancelled type 1 hands its block over as a break: no wait for the bar.
    m_operations->cancelAfter = 1;
    const int before = m_operations->blocksRun;
    const auto bar = run(1, {{QStringLiteral("MusicArray"), QVariantList{1, 2, 3}},
                             {QStringLiteral("PlaylistID"), QStringLiteral("p")}});
    EXPECT_EQ(bar->breaks, QList<bool>{true});
    EXPECT_EQ(m_operations->blocksRun, before + 1);
    m_operations->cancelAfter = -1;
    EXPECT_EQ(run(1, {{QStringLiteral("MusicArray"), QVariantList{1}}})->breaks, QList<bool>{false});
}

TEST_F(libraryOpsMediaOp, libraryQueuesEachRequestWithItsParameters)
{
    const auto queue = RecordingTaskQueue::install(false);
    const auto operations = std::make_shared<PCMediaOperation>();
    const QVariantList list{1};
    operations->addMusicToNewPlaylist(list, QStringLiteral("p"));
    operations->addMusicGroupToPlaylist(list, QStringLiteral("p"));
    operations->addGalleryToAlbum(list, QStringLiteral("a"), QStringLiteral("A"));
    operations->setIsTaskImportRun(true);
    operations->addGalleryGroupToNewAlbum(list, QStringLiteral("a"), QStringLiteral("A"));
    operations->addGalleryGroupToAlbum(list, QStringLiteral("a"), QStringLiteral("A"));
    QList<qint32> types;
    QList<bool> held;
    QStringList keys;
    for (const auto& queued : queue->queued()) {
        const auto op = std::dynamic_pointer_cast<MediaOp>(queued);
        ASSERT_TRUE(op);
        EXPECT_EQ(op->opType(), 9);
        EXPECT_FALSE(op->uuid().isEmpty());
        types.append(op->_MediaOpType());
        held.append(op->isTaskImportRun());
        keys.append(op->_dicParam().keys().join(u','));
    }
    EXPECT_EQ(types, (QList<qint32>{0, 3, 4, 7, 6}));
    EXPECT_EQ(held, (QList<bool>{false, false, false, true, false}));
    EXPECT_EQ(keys, (QStringList{QStringLiteral("MusicArray,PlaylistID"), QStringLiteral("MusicGroupArray,PlaylistID"),
                                 QStringLiteral("albumID,albumName,galleryArray"),
                                 QStringLiteral("albumID,albumName,galleryGroupArray"),
                                 QStringLiteral("albumID,albumName,galleryGroupArray")}));
}

namespace {

class OneEventManager : public OBLEventManager
{
public:
    std::shared_ptr<OBLEvent> queryEventByUUID(const QString& uuid) const override
    {
        return uuid == event->uuid() ? event : nullptr;
    }
    std::shared_ptr<OBLEvent> event;
};

// A photo's record, put into the library.
std::shared_ptr<PCMediaFile> galleryRecord(const QString& id, const QString& name, int minutesAgo)
{
    PCMediaFields fields;
    fields.mediaID = id;
    fields.mediaName = name;
    fields.mediaPath = QStringLiteral("/pictures/") + name;
    fields.mediaClass = QStringLiteral("object.item.imageItem.photo");
    fields.mediaType = 2;
    fields.mediaParentID = PCMediaDatabase::defaultRootID;
    fields.mediaRootID = PCMediaDatabase::defaultRootID;
    fields.mediaDate = QDateTime::currentDateTimeUtc().addSecs(-60 * minutesAgo);
    fields.mediaOriginalDate = fields.mediaDate;
    const auto library = PCCoreDataMgr::sharedPCCoreDataMgr();
    EXPECT_TRUE(library->insertNewObject(fields));
    EXPECT_TRUE(library->save(nullptr, nullptr));
    return PCMediaFile::initByFields(fields);
}

} // namespace

TEST_F(libraryOpsMediaOp, timelineEventsReachTheAlbumAsItemsWithABurstAsOneItem)
{
    const auto queue = RecordingTaskQueue::install(false);
    const auto events = std::make_shared<OneEventManager>();
    TemporaryEventStore stored;
    events->event = stored.addEvent(
        QStringLiteral("trip"),
        {galleryRecord(QStringLiteral("b1"), QStringLiteral("IMAG0007_BURST001.jpg"), 3),
         galleryRecord(QStringLiteral("b2"), QStringLiteral("IMAG0007_BURST002_COVER.jpg"), 3),
         galleryRecord(QStringLiteral("p"), QStringLiteral("beach.jpg"), 9)});
    OBLSingleton<OBLEventManager>::replace(events);
    const auto direct =
        stored.addEvent(QStringLiteral("walk"), {galleryRecord(QStringLiteral("w"), QStringLiteral("walk.jpg"), 20)});
    const auto operations = std::make_shared<PCMediaOperation>();

    operations->addGalleryTimelineGroupToAlbum({}, QStringLiteral("a"), QStringLiteral("A"), false);
    operations->addGalleryTimelineGroupToAlbum({QVariantMap{{QStringLiteral("PC_Group_ID"), QStringLiteral("trip")}}},
                                               QString(), QStringLiteral("A"), false);
    EXPECT_TRUE(queue->queued().isEmpty());

    operations->addGalleryTimelineGroupToAlbum(
        {QVariantMap{{QStringLiteral("PC_Group_ID"), QStringLiteral("trip")}},
         QVariantMap{{QStringLiteral("PC_Group_ID"), QStringLiteral("unknown")}}, QVariant::fromValue(direct)},
        QStringLiteral("a"), QStringLiteral("A"), false);
    operations->addGalleryTimelineGroupToAlbum({QVariant::fromValue(direct)}, QStringLiteral("n"),
                                               QStringLiteral("N"), true);
    OBLSingleton<OBLEventManager>::reset();

    const auto queued = queue->queued();
    ASSERT_EQ(queued.size(), 2);
    const auto first = std::dynamic_pointer_cast<MediaOp>(queued.at(0));
    const auto second = std::dynamic_pointer_cast<MediaOp>(queued.at(1));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->_MediaOpType(), 4);
    EXPECT_EQ(second->_MediaOpType(), 5);
    QStringList described;
    for (const QVariant& item : first->_dicParam().value(QStringLiteral("galleryArray")).toList()) {
        const QVariantMap info = item.toMap();
        QStringList members;
        for (const QVariant& member : info.value(QStringLiteral("PC_Media_Burst_Files")).toList())
            members.append(member.toMap().value(QStringLiteral("PC_Media_ID")).toString());
        described.append(info.value(QStringLiteral("PC_Media_ID")).toString() +
                         (members.isEmpty() ? QString() : u'[' + members.join(u',') + u']'));
    }
    EXPECT_EQ(described, (QStringList{QStringLiteral("PC_Media_ID_For_Burst_Files[b1,b2]"), QStringLiteral("p"),
                                      QStringLiteral("w")}));
}
