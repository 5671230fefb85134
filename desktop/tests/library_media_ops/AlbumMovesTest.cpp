// Pictures and album groups moved into a library album: the files, the
// album rows, the records, the clash question, the clean-up and the report;
// and the counting and naming rules the moves use.
#include "MediaOpsTestSupport.h"

#include "OBLTaskQueue.h"
#include "PCAlbumOperatiion.h"
#include "PCContentsArray.h"

using namespace mediaopstest;

namespace {

QString moveReport(qint64 inserted, const QString& album)
{
    return PCMesssageTransition::messageTransition(
        text(inserted <= 1 ? "MOVEALBUM_RESULT" : "MOVEALBUM_RESULTS"),
        {{QStringLiteral("[NUMBER]"), QString::number(inserted)}, {QStringLiteral("[NAME]"), album}});
}

} // namespace

class desktopAlbumMoves : public MediaOpsTest
{
protected:
    void SetUp() override
    {
        MediaOpsTest::SetUp();
        root = HubrixConstants::galleryAlbumPath();
        tripID = makeAlbum(QStringLiteral("Trip"));
        sourceID = makeAlbum(QStringLiteral("Src"));
    }

    QString makeAlbum(const QString& name)
    {
        const QString folder = QDir(root).filePath(name);
        QDir().mkpath(folder);
        const QString id = QStringLiteral("ALBUM-") + name;
        EXPECT_TRUE(media()->createPhotoAlbum(name, id, 0, folder));
        return id;
    }

    // A photo in the album's folder, with its record and membership.
    QVariantMap addPhoto(const QString& id, const QString& album, const QString& fileName)
    {
        const QString folder = QDir(root).filePath(album);
        PCMediaFields fields;
        fields.mediaID = id;
        fields.mediaClass = kPhoto;
        fields.mediaPath = writeFile(folder, fileName, 60 + int(qHash(id) % 40));
        fields.mediaName = fileName;
        fields.mediaRootID = PCMediaDatabase::defaultRootID;
        fields.mediaParentID = PCMediaDatabase::defaultRootID;
        const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
        EXPECT_TRUE(store->insertNewObject(fields));
        EXPECT_TRUE(store->save(nullptr, nullptr));
        media()->insertPhotoAlbumIDs(id, fileName, QStringLiteral("ALBUM-") + album);
        return {{QStringLiteral("PC_Media_ID"), id}, {QStringLiteral("PC_Media_Path"), *fields.mediaPath}};
    }

    QString inAlbum(const QString& album, const QString& name) const { return QDir(QDir(root).filePath(album)).filePath(name); }

    static QStringList members(const QString& albumID)
    {
        QStringList ids;
        for (const auto& row : media()->fetchPhotoAlbumIDsWithAlbumID(albumID))
            ids.append(row.photoID());
        return sorted(ids);
    }

    QString root, tripID, sourceID;
};

TEST_F(desktopAlbumMoves, picturesMoveInAndTheReportCountsThem)
{
    const QVariantMap one = addPhoto(QStringLiteral("p-1"), QStringLiteral("Src"), QStringLiteral("one.jpg"));
    writeFile(QDir(root).filePath(QStringLiteral("Src")), QStringLiteral(".DS_Store"), 4);
    presenter->answer(moveReport(1, QStringLiteral("Trip")), 1);
    TaskDouble task;
    operation->addGalleryToAlbumOp({one}, tripID, QStringLiteral("Trip"), task);
    EXPECT_TRUE(QFileInfo::exists(inAlbum(QStringLiteral("Trip"), QStringLiteral("one.jpg"))));
    EXPECT_FALSE(QFileInfo::exists(one.value(QStringLiteral("PC_Media_Path")).toString()));
    EXPECT_EQ(record(QStringLiteral("p-1"))->mediaPath().value(), inAlbum(QStringLiteral("Trip"), QStringLiteral("one.jpg")));
    EXPECT_EQ(members(tripID), QStringList{QStringLiteral("p-1")});
    // The source album lost its last photo: its row and its folder (only
    // ".DS_Store" left) go.
    EXPECT_FALSE(media()->fetchPhotoAlbumWithAlbumID(sourceID));
    EXPECT_FALSE(QFileInfo::exists(QDir(root).filePath(QStringLiteral("Src"))));
    EXPECT_EQ(task.progress.last(), 100.0);

    // Three more, from an album that keeps a file of its own.
    const QString third = makeAlbum(QStringLiteral("Third"));
    writeFile(QDir(root).filePath(QStringLiteral("Third")), QStringLiteral("keep.txt"), 3);
    QVariantList three;
    for (const char* id : {"q-1", "q-2", "q-3"})
        three.append(addPhoto(QString::fromLatin1(id), QStringLiteral("Third"), QString::fromLatin1(id) + QStringLiteral(".jpg")));
    presenter->answer(moveReport(3, QStringLiteral("Trip")), 1);
    operation->addGalleryToAlbumOp(three, tripID, QStringLiteral("Trip"), task);
    EXPECT_EQ(members(tripID).size(), 4);
    EXPECT_FALSE(media()->fetchPhotoAlbumWithAlbumID(third));
    EXPECT_TRUE(QFileInfo::exists(QDir(root).filePath(QStringLiteral("Third"))));

    // Already in the album's folder: nothing happens, nothing is shown.
    const auto before = presenter->requests().size();
    operation->addGalleryToAlbumOp({QVariantMap{{QStringLiteral("PC_Media_ID"), QStringLiteral("p-1")},
                                                {QStringLiteral("PC_Media_Path"), inAlbum(QStringLiteral("Trip"), QStringLiteral("one.jpg"))}}},
                                   tripID, QStringLiteral("Trip"), task);
    EXPECT_EQ(presenter->requests().size(), before);

    // A clash answered with Stop moves nothing and reports 0.
    makeAlbum(QStringLiteral("Other"));
    const QVariantMap clash = addPhoto(QStringLiteral("c-1"), QStringLiteral("Other"), QStringLiteral("one.jpg"));
    const QString question = text("Files_Conflict_Tip").replace(QLatin1String("%@"), QStringLiteral("one.jpg"));
    presenter->answer(question, 2);
    presenter->answer(moveReport(0, QStringLiteral("Trip")), 1);
    operation->addGalleryToAlbumOp({clash}, tripID, QStringLiteral("Trip"), task);
    EXPECT_TRUE(QFileInfo::exists(clash.value(QStringLiteral("PC_Media_Path")).toString()));
    EXPECT_EQ(record(QStringLiteral("c-1"))->mediaPath().value(), clash.value(QStringLiteral("PC_Media_Path")).toString());
    EXPECT_EQ(presenter->requests().back().key, moveReport(0, QStringLiteral("Trip")));
}

TEST_F(desktopAlbumMoves, replaceInAGroupMoveTrashesThePhotoAlreadyThere)
{
    addPhoto(QStringLiteral("old"), QStringLiteral("Trip"), QStringLiteral("same.jpg"));
    addPhoto(QStringLiteral("new"), QStringLiteral("Src"), QStringLiteral("same.jpg"));
    addPhoto(QStringLiteral("other"), QStringLiteral("Src"), QStringLiteral("other.jpg"));
    // The target's own photo counts as a clash too, so the question is the
    // one for several.
    presenter->answer(text("Move_Files_Conflict_Tip"), 512);
    presenter->answer(moveReport(2, QStringLiteral("Trip")), 1);
    // The target itself among the groups changes nothing for it.
    TaskDouble task;
    operation->addGalleryGroupToAlbumOp({group(0, sourceID), group(0, tripID)}, tripID, QStringLiteral("Trip"), task);

    EXPECT_FALSE(record(QStringLiteral("old")));
    EXPECT_TRUE(QFileInfo(trashFolder() + QStringLiteral("/files/same.jpg")).isFile());
    EXPECT_EQ(members(tripID), (QStringList{QStringLiteral("new"), QStringLiteral("other")}));
    EXPECT_EQ(record(QStringLiteral("new"))->mediaPath().value(), inAlbum(QStringLiteral("Trip"), QStringLiteral("same.jpg")));
    EXPECT_FALSE(media()->fetchPhotoAlbumWithAlbumID(sourceID));
    EXPECT_EQ(task.finishes, 1);
}

TEST_F(desktopAlbumMoves, renamingMakesTheAlbumAndQueuesTheGroups)
{
    addPhoto(QStringLiteral("r-1"), QStringLiteral("Src"), QStringLiteral("r.jpg"));
    presenter->answer(moveReport(1, QStringLiteral("Renamed")), 1);
    const QString id = operation->renameGalleryAlbum({group(0, sourceID)}, QStringLiteral("Renamed"));
    ASSERT_FALSE(id.isEmpty());
    QElapsedTimer limit;
    limit.start();
    while ((!OBLTaskQueue::sharedOBLTaskQueue()->operations().empty() || presenter->requests().empty())
           && limit.elapsed() < 120000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        OBLMainThread::runPending();
    }
    // The report's window is closed on the main thread after the task ends.
    OBLMainThread::runPending();
    EXPECT_EQ(media()->queryAlbumPathWithID(id), QDir(root).filePath(QStringLiteral("Renamed")));
    EXPECT_EQ(members(id), QStringList{QStringLiteral("r-1")});
    EXPECT_TRUE(operation->renameGalleryAlbum({}, QStringLiteral("a/b")).isNull());
}

TEST(desktopAlbumRules, photosCountAsTheGalleryShowsThem)
{
    struct Case
    {
        QStringList inserted, existed;
        qint64 insertedItem, existedItem;
    };
    const QString a = QStringLiteral("/pics/a/"), b = QStringLiteral("/pics/b/");
    const Case cases[] = {
        {{a + "IMAG0001_BURST001.jpg", a + "IMAG0001_BURST002_COVER.jpg", a + "IMAG0001_BURST003.jpg"}, {}, 1, 0},
        {{a + "IMAG0001_BURST001.jpg"}, {a + "IMAG0001_BURST002.jpg", a + "IMAG0001_BURST003.jpg"}, 1, 0},
        {{a + "IMAG0002_BURST001.jpg"}, {}, 1, 0},
        {{a + "IMAG0003_QUOVA0001_SHOT.jpg", a + "IMAG0003_QUOVAVIDEO.mp4", a + "IMAG0003_QUOVA0002.jpg",
          a + "IMAG0003_QUOVA0003.jpg"}, {}, 1, 0},
        {{a + "IMAG0003_QUOVA0001_SHOT.jpg", a + "IMAG0003_QUOVAVIDEO.mp4", b + "IMAG0003_QUOVA0001_SHOT.jpg",
          b + "IMAG0003_QUOVAVIDEO.mp4"}, {}, 2, 0},
        {{a + "IMAG0004_QUOVA0001_SHOT.jpg", a + "IMAG0004_QUOVA0002.jpg", a + "IMAG0004_QUOVA0003.jpg"}, {}, 3, 0},
        {{a + "plain.jpg"}, {b + "plain.jpg", b + "second.jpg"}, 1, 2},
        {{}, {}, 0, 0},
    };
    for (const Case& c : cases) {
        qint64 inserted = -1, existed = -1;
        PCContentsArray::getPhotoCount(c.inserted, c.existed, inserted, existed);
        EXPECT_EQ(inserted, c.insertedItem) << c.inserted.join(u' ').toStdString();
        EXPECT_EQ(existed, c.existedItem) << c.inserted.join(u' ').toStdString();
    }
}

TEST(desktopAlbumRules, aFreeNameCountsUpFromOne)
{
    QTemporaryDir folder;
    for (const char* name : {"IMG.jpg", "IMG_1.jpg", "noext"})
        QFile(folder.filePath(QString::fromLatin1(name))).open(QIODevice::WriteOnly);
    EXPECT_EQ(PCAlbumOperatiion::getUniqueFileName(QStringLiteral("IMG.jpg"), folder.path()), QStringLiteral("IMG_2.jpg"));
    EXPECT_EQ(PCAlbumOperatiion::getUniqueFileName(QStringLiteral("new.jpg"), folder.path()), QStringLiteral("new.jpg"));
    EXPECT_EQ(PCAlbumOperatiion::getUniqueFileName(QStringLiteral("noext"), folder.path()), QStringLiteral("noext_1"));
    const std::pair<int, qint64> answers[] = {{2, 1}, {512, 4}, {256, 5}, {0, 2}, {1, 2}};
    for (const auto& [answer, operation] : answers)
        EXPECT_EQ(PCAlbumOperatiion::conflictOperationForAnswer(answer), operation) << answer;
}
