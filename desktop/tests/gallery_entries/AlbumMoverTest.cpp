// Library pictures moved into an album's folder by the album mover, on the
// real media store and database in a temporary home: the clash rules, the
// free names, the counting, and a Replace that cannot move keeping what the
// album already held.
#include "MediaOpsTestSupport.h"

#include "PCAlbumOperatiion.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <atomic>
#include <iostream>
#include <thread>

using namespace mediaopstest;

class galleryAlbumMover : public MediaOpsTest
{
public:
    QString folder(const QString& album) const { return QDir(root).filePath(album); }

protected:
    void SetUp() override
    {
        MediaOpsTest::SetUp();
        root = HubrixConstants::galleryAlbumPath();
        tripID = makeAlbum(QStringLiteral("Trip"));
        makeAlbum(QStringLiteral("Src"));
    }
    void TearDown() override
    {
        // A folder left read-only would outlive the home.
        QFile::setPermissions(folder(QStringLiteral("Src")), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                 | QFileDevice::ExeOwner);
        MediaOpsTest::TearDown();
    }

    QString makeAlbum(const QString& name)
    {
        QDir().mkpath(folder(name));
        const QString id = QStringLiteral("ALBUM-") + name;
        EXPECT_TRUE(media()->createPhotoAlbum(name, id, 0, folder(name)));
        return id;
    }

    QVariantMap addPhoto(const QString& id, const QString& album, const QString& fileName)
    {
        PCMediaFields fields;
        fields.mediaID = id;
        fields.mediaClass = kPhoto;
        fields.mediaPath = writeFile(folder(album), fileName, 60 + int(qHash(id) % 40));
        fields.mediaName = fileName;
        fields.mediaRootID = PCMediaDatabase::defaultRootID;
        fields.mediaParentID = PCMediaDatabase::defaultRootID;
        const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
        EXPECT_TRUE(store->insertNewObject(fields));
        EXPECT_TRUE(store->save(nullptr, nullptr));
        media()->insertPhotoAlbumIDs(id, fileName, QStringLiteral("ALBUM-") + album);
        return {{QStringLiteral("PC_Media_ID"), id}, {QStringLiteral("PC_Media_Path"), *fields.mediaPath}};
    }

    void moveIn(PCAlbumOperatiion& mover, const QVariantList& items)
    {
        mover.addGalleryToAlbum(items, {}, tripID, QStringLiteral("Trip"), folder(QStringLiteral("Trip")),
                                QStringLiteral("CATEGORY"));
    }

    QStringList filesIn(const QString& album) const
    {
        return sorted(QDir(folder(album)).entryList(QDir::Files | QDir::Hidden));
    }

    static QStringList members(const QString& albumID)
    {
        QStringList ids;
        for (const auto& row : media()->fetchPhotoAlbumIDsWithAlbumID(albumID))
            ids.append(row.photoID());
        return sorted(ids);
    }

    QString root, tripID;
};

TEST_F(galleryAlbumMover, replaceMovesTheNewFileInAndTrashesTheOldItem)
{
    addPhoto(QStringLiteral("old"), QStringLiteral("Trip"), QStringLiteral("same.jpg"));
    const QVariantMap incoming = addPhoto(QStringLiteral("new"), QStringLiteral("Src"), QStringLiteral("same.jpg"));
    PCAlbumOperatiion mover;
    mover.setFileConflictOperation(PCAlbumOperatiion::ConflictReplace);
    moveIn(mover, {incoming});

    EXPECT_FALSE(record(QStringLiteral("old")));
    EXPECT_TRUE(QFileInfo(trashFolder() + QStringLiteral("/files/same.jpg")).isFile());
    EXPECT_TRUE(members(tripID).contains(QStringLiteral("new")));
    EXPECT_EQ(record(QStringLiteral("new"))->mediaPath().value(), QDir(folder(QStringLiteral("Trip"))).filePath(QStringLiteral("same.jpg")));
    EXPECT_EQ(filesIn(QStringLiteral("Trip")), QStringList{QStringLiteral("same.jpg")}); // nothing staged is left
    EXPECT_EQ(mover.insertedItem(), 1);
    EXPECT_EQ(mover.removedMediaIDArray(), QStringList{QStringLiteral("old")});
}

// Whatever keeps the new file from leaving its place, the item already in
// the album keeps its record, its membership and its file.
TEST_F(galleryAlbumMover, aReplaceThatCannotMoveKeepsTheOldItem)
{
    struct Case
    {
        const char* name;
        std::function<bool(galleryAlbumMover&, const QVariantMap&)> breakMove; // false: not possible here
    };
    const Case cases[] = {
        {"file gone",
         [](galleryAlbumMover&, const QVariantMap& item) {
             return QFile::remove(item.value(QStringLiteral("PC_Media_Path")).toString());
         }},
        {"read-only folder",
         [](galleryAlbumMover& test, const QVariantMap&) {
             const QString source = test.folder(QStringLiteral("Src"));
             QFile::setPermissions(source, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
             // A privileged user writes anyway: the case proves nothing then.
             QFile probe(QDir(source).filePath(QStringLiteral("probe")));
             if (!probe.open(QIODevice::WriteOnly))
                 return true;
             probe.remove();
             return false;
         }},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString suffix = QString::number(run++);
        const QString oldID = QStringLiteral("old") + suffix;
        const QString newID = QStringLiteral("new") + suffix;
        const QString name = QStringLiteral("same%1.jpg").arg(suffix);
        addPhoto(oldID, QStringLiteral("Trip"), name);
        const QVariantMap incoming = addPhoto(newID, QStringLiteral("Src"), name);
        const QString oldPath = QDir(folder(QStringLiteral("Trip"))).filePath(name);
        const QByteArray oldBytes = [&] {
            QFile file(oldPath);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        if (!c.breakMove(*this, incoming)) {
            std::cout << "[ SKIPPED  ] " << c.name << ": the file system lets this user write anyway\n";
            continue;
        }
        PCAlbumOperatiion mover;
        mover.setFileConflictOperation(PCAlbumOperatiion::ConflictReplace);
        moveIn(mover, {incoming});

        ASSERT_TRUE(record(oldID));
        EXPECT_EQ(record(oldID)->mediaPath().value(), oldPath);
        EXPECT_TRUE(members(tripID).contains(oldID));
        QFile file(oldPath);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), oldBytes);
        EXPECT_EQ(record(newID)->mediaPath().value(), incoming.value(QStringLiteral("PC_Media_Path")).toString());
        EXPECT_FALSE(members(tripID).contains(newID));
        EXPECT_EQ(mover.insertedItem(), 0);
        EXPECT_TRUE(mover.removedMediaIDArray().isEmpty());
        QFile::setPermissions(folder(QStringLiteral("Src")), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                 | QFileDevice::ExeOwner);
    }
}

TEST_F(galleryAlbumMover, bothKeepsTheFileThereAndNamesTheNewOneFreely)
{
    addPhoto(QStringLiteral("there"), QStringLiteral("Trip"), QStringLiteral("IMG.jpg"));
    const QVariantMap incoming = addPhoto(QStringLiteral("in"), QStringLiteral("Src"), QStringLiteral("IMG.jpg"));
    presenter->answer(text("Files_Conflict_Tip").replace(QLatin1String("%@"), QStringLiteral("IMG.jpg")), 256);
    PCAlbumOperatiion mover;
    moveIn(mover, {incoming});

    EXPECT_EQ(mover.fileConflictOperation(), PCAlbumOperatiion::ConflictBoth);
    EXPECT_EQ(filesIn(QStringLiteral("Trip")), (QStringList{QStringLiteral("IMG.jpg"), QStringLiteral("IMG_1.jpg")}));
    const auto moved = record(QStringLiteral("in"));
    EXPECT_EQ(moved->mediaName().value(), QStringLiteral("IMG_1.jpg"));
    EXPECT_EQ(PCMediaFile::pathKey(moved->mediaPath().value()),
              PCMediaFile::pathKey(QDir(folder(QStringLiteral("Trip"))).filePath(QStringLiteral("IMG_1.jpg"))));
    EXPECT_EQ(members(tripID), (QStringList{QStringLiteral("in"), QStringLiteral("there")}));
}

// The question is asked once per mover, from the task's thread through the
// main thread, and later passes reuse the answer even with new clashes.
TEST_F(galleryAlbumMover, theClashQuestionIsAskedOnceFromTheTaskThread)
{
    addPhoto(QStringLiteral("t1"), QStringLiteral("Trip"), QStringLiteral("a.jpg"));
    addPhoto(QStringLiteral("t2"), QStringLiteral("Trip"), QStringLiteral("b.jpg"));
    const QVariantMap a = addPhoto(QStringLiteral("s1"), QStringLiteral("Src"), QStringLiteral("a.jpg"));
    const QVariantMap b = addPhoto(QStringLiteral("s2"), QStringLiteral("Src"), QStringLiteral("b.jpg"));
    presenter->answer(text("Files_Conflict_Tip").replace(QLatin1String("%@"), QStringLiteral("a.jpg")), 2); // Stop
    PCAlbumOperatiion mover;
    std::atomic<bool> done = false;
    std::thread task([&] {
        moveIn(mover, {a});
        moveIn(mover, {a, b});
        done = true;
    });
    // The first pass has one clash; the second would have two.
    QElapsedTimer guard;
    guard.start();
    while (!done && guard.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    task.join();
    ASSERT_TRUE(done);
    const auto asked = presenter->requests();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked.front().key.indexOf(QStringLiteral("\"a.jpg\"")), -1);
    EXPECT_EQ(mover.fileConflictOperation(), PCAlbumOperatiion::ConflictStop);
    EXPECT_EQ(filesIn(QStringLiteral("Src")), (QStringList{QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}));
}

TEST_F(galleryAlbumMover, picturesAlreadyInTheFolderAskNothingAndCountAsPresent)
{
    const QVariantMap there = addPhoto(QStringLiteral("in-trip"), QStringLiteral("Trip"), QStringLiteral("x.jpg"));
    PCAlbumOperatiion mover;
    moveIn(mover, {there});
    EXPECT_TRUE(presenter->requests().empty());
    EXPECT_EQ(mover.existedItem(), 1);
    EXPECT_EQ(mover.insertedItem(), 0);
}

TEST_F(galleryAlbumMover, aBurstCountsAsOneItemMovedOrPresent)
{
    QVariantList frames;
    for (int i = 0; i < 5; ++i)
        frames.append(addPhoto(QStringLiteral("f%1").arg(i), QStringLiteral("Src"), QStringLiteral("BURST%1.jpg").arg(i)));
    const QVariantMap burst{{QStringLiteral("PC_Media_ID"), QStringLiteral("PC_Media_ID_For_Burst_Files")},
                            {QStringLiteral("PC_Media_Burst_Files"), frames}};
    PCAlbumOperatiion first;
    moveIn(first, {burst});
    EXPECT_EQ(first.insertedItem(), 1);
    EXPECT_EQ(first.existedItem(), 0);
    EXPECT_EQ(filesIn(QStringLiteral("Trip")).size(), 5);
    // The frames' old places now clash by name; a plain move finds them in
    // the album already.
    presenter->answer(text("Move_Files_Conflict_Tip"), 0);
    PCAlbumOperatiion again;
    moveIn(again, {burst});
    EXPECT_EQ(again.insertedItem(), 0);
    EXPECT_EQ(again.existedItem(), 1);
}

TEST_F(galleryAlbumMover, namingAnswersAndCountingRules)
{
    const QString trip = folder(QStringLiteral("Trip"));
    for (const char* name : {"IMG.jpg", "IMG_1.jpg", "noext", "noext_1", ".hidden"})
        writeFile(trip, QString::fromLatin1(name), 3);
    const std::pair<const char*, const char*> names[] = {
        {"IMG.jpg", "IMG_2.jpg"}, {"free.jpg", "free.jpg"}, {"noext", "noext_2"}, {".hidden", ".hidden_1"},
    };
    for (const auto& [given, expected] : names)
        EXPECT_EQ(PCAlbumOperatiion::getUniqueFileName(QString::fromLatin1(given), trip), QString::fromLatin1(expected));

    const std::pair<int, qint64> answers[] = {{2, PCAlbumOperatiion::ConflictStop},
                                              {512, PCAlbumOperatiion::ConflictReplace},
                                              {256, PCAlbumOperatiion::ConflictBoth},
                                              {0, PCAlbumOperatiion::ConflictMove},
                                              {1, PCAlbumOperatiion::ConflictMove}};
    for (const auto& [answer, operation] : answers)
        EXPECT_EQ(PCAlbumOperatiion::conflictOperationForAnswer(answer), operation) << answer;

    struct Count
    {
        qint64 moved, present;
        bool firstLevel;
        qint64 inserted, existed;
    };
    const Count counts[] = {{3, 2, true, 3, 2}, {3, 2, false, 1, 0}, {0, 4, false, 0, 1}, {0, 0, false, 0, 0}};
    for (const Count& c : counts) {
        PCAlbumOperatiion mover;
        mover.calculateItems(c.moved, c.present, c.firstLevel);
        EXPECT_EQ(mover.insertedItem(), c.inserted);
        EXPECT_EQ(mover.existedItem(), c.existed);
    }
}
