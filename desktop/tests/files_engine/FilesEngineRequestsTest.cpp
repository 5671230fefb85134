// The engine's requests end to end on the in-memory MTP phone: what it
// accepts, copies between and within storages, conflicts, room, cuts,
// folders into themselves, replaced folders and a cancel between items.
#include "FilesEngineTestSupport.h"

#include "DeviceMapMedia.h"
#include "OBLLocalization.h"
#include "PCCoreDataMgr.h"
#include "PCDeviceSyncDatabase.h"
#include "PCMediaDatabase.h"
#include "PCMediaFields.h"

using namespace filesengine;

namespace {

QString text(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

QString conflictKey(const char* key, const QString& name)
{
    return text(key).replace(QStringLiteral("%@"), name);
}

class filesEngineRequests : public FilesEngineTest
{
};

} // namespace

TEST_F(filesEngineRequests, refusesNoListUnknownCodesAndASecondRequestWhileTheFirstIsPending)
{
    EXPECT_EQ(engine->processItems(1, std::nullopt), -1);
    EXPECT_EQ(engine->processItems(0, QList<FileProcessInfoPtr>{}), 0);
    EXPECT_EQ(engine->processItems(6, QList<FileProcessInfoPtr>{}), -2);

    const quint32 dcim = session->addFolder(internal, InMemoryMtpSession::root, QStringLiteral("DCIM"));
    addFile(internal, dcim, QStringLiteral("a.jpg"));
    ASSERT_EQ(engine->processItems(1, QList<FileProcessInfoPtr>{item(QStringLiteral("/mnt/sdcard/DCIM/a.jpg"), {},
                                                                     false, 3)}),
              0);
    // Nothing of the pending request changes.
    EXPECT_EQ(engine->processItems(3, QList<FileProcessInfoPtr>{}), -3);
    ASSERT_TRUE(pumpUntil([&] {
        const auto task = engine->fileTaskOp();
        return task && task->isFinished() && !engine->isRunning();
    }));
    EXPECT_EQ(engine->fileOp(), 1);
    EXPECT_FALSE(exists(internal, QStringLiteral("DCIM/a.jpg")));
}

TEST_F(filesEngineRequests, copyToTheCardArrivesAndCopiesBesideTheSourceTakeFreeNames)
{
    const quint32 dcim = session->addFolder(internal, InMemoryMtpSession::root, QStringLiteral("DCIM"));
    addFile(internal, dcim, QStringLiteral("a.jpg"), "picture");
    ViewUpdates updates;

    run(3, {item(QStringLiteral("/mnt/sdcard/DCIM/a.jpg"), QStringLiteral("/mnt/sdcard2/a.jpg"), false, 1)});
    EXPECT_EQ(bytesAt(external, QStringLiteral("a.jpg")), QByteArray("picture"));
    ASSERT_EQ(updates.posts().size(), 1);
    EXPECT_EQ(updates.posts().at(0).size(), 1);
    EXPECT_EQ(engine->finishedFilesCount(), engine->processFilesCount());

    // Pasted into its own folder: keep both, twice.
    presenter->answer(conflictKey("Copy_File_Conflict_Tip", QStringLiteral("a.jpg")), 16);
    for (int round = 0; round < 2; ++round)
        run(3, {item(QStringLiteral("/mnt/sdcard/DCIM/a.jpg"), QStringLiteral("/mnt/sdcard/DCIM/a.jpg"), false, 3)});
    EXPECT_EQ(bytesAt(internal, QStringLiteral("DCIM/a_1.jpg")), QByteArray("picture"));
    EXPECT_EQ(bytesAt(internal, QStringLiteral("DCIM/a_2.jpg")), QByteArray("picture"));
    EXPECT_EQ(bytesAt(internal, QStringLiteral("DCIM/a.jpg")), QByteArray("picture"));
}

TEST_F(filesEngineRequests, withOneTopLevelFolderTheFirstMergeAnswerHoldsForItsSubFolders)
{
    const quint32 pop = session->addFolder(internal, InMemoryMtpSession::root, QStringLiteral("Pop"));
    const quint32 live = session->addFolder(internal, pop, QStringLiteral("Live"));
    addFile(internal, live, QStringLiteral("new.mp3"), "new");
    const quint32 cardPop = session->addFolder(external, InMemoryMtpSession::root, QStringLiteral("Pop"));
    const quint32 cardLive = session->addFolder(external, cardPop, QStringLiteral("Live"));
    addFile(external, cardLive, QStringLiteral("old.mp3"), "old");
    presenter->answer(conflictKey("Copy_File_Conflict_Tip", QStringLiteral("Pop")), 16);

    run(3, {item(QStringLiteral("/mnt/sdcard/Pop"), QStringLiteral("/mnt/sdcard2/Pop"), true, 1)});
    EXPECT_EQ(boxKeys(), QStringList{conflictKey("Copy_File_Conflict_Tip", QStringLiteral("Pop"))});
    EXPECT_EQ(bytesAt(external, QStringLiteral("Pop/Live/new.mp3")), QByteArray("new"));
    EXPECT_EQ(bytesAt(external, QStringLiteral("Pop/Live/old.mp3")), QByteArray("old"));
}

TEST_F(filesEngineRequests, tooLittleRoomShowsTheBoxAndCopiesNothingUnlessNoStorageIsNamed)
{
    // Half the capacity is free: 64 bytes.
    session->removeStorage(external);
    external = session->addStorage(4, QStringLiteral("\\mnt\\sdcard2"), 128);
    OBLError error;
    device->deviceStorageInfos();
    const quint32 dcim = session->addFolder(internal, InMemoryMtpSession::root, QStringLiteral("DCIM"));
    addFile(internal, dcim, QStringLiteral("big.jpg"), QByteArray(100, 'x'));
    // A folder sized by its listings: 80 bytes in two files.
    const quint32 album = session->addFolder(internal, InMemoryMtpSession::root, QStringLiteral("Album"));
    addFile(internal, album, QStringLiteral("one.jpg"), QByteArray(40, 'x'));
    addFile(internal, album, QStringLiteral("two.jpg"), QByteArray(40, 'x'));
    ASSERT_TRUE(device->connect(&error));
    presenter->answer(text("DEVICE_NO_SPACE"), 1);
    ViewUpdates updates;

    run(3, {item(QStringLiteral("/mnt/sdcard/DCIM/big.jpg"), QStringLiteral("/mnt/sdcard2/big.jpg"), false, 1)});
    EXPECT_EQ(boxKeys(), QStringList{text("DEVICE_NO_SPACE")});
    EXPECT_FALSE(exists(external, QStringLiteral("big.jpg")));
    EXPECT_TRUE(updates.posts().isEmpty());
    run(3, {item(QStringLiteral("/mnt/sdcard/Album"), QStringLiteral("/mnt/sdcard2/Album"), true, 1)});
    EXPECT_EQ(boxKeys().size(), 2);
    EXPECT_FALSE(exists(external, QStringLiteral("Album")));
    EXPECT_EQ(engine->processFilesCount(), 2u);

    run(3, {item(QStringLiteral("/mnt/sdcard/DCIM/big.jpg"), QStringLiteral("/mnt/sdcard2/big.jpg"), false, 0)});
    EXPECT_TRUE(exists(external, QStringLiteral("big.jpg")));
}

TEST_F(filesEngineRequests, aCutKeepsTheSourcesOfSkippedFilesAndTheirFolder)
{
    const quint32 pop = session->addFolder(internal, InMemoryMtpSession::root, QStringLiteral("Pop"));
    addFile(internal, pop, QStringLiteral("a.mp3"), "a");
    addFile(internal, pop, QStringLiteral("b.mp3"), "b-new");
    const quint32 cardPop = session->addFolder(external, InMemoryMtpSession::root, QStringLiteral("Pop"));
    addFile(external, cardPop, QStringLiteral("b.mp3"), "b-old");
    const quint32 rock = session->addFolder(internal, InMemoryMtpSession::root, QStringLiteral("Rock"));
    addFile(internal, rock, QStringLiteral("c.mp3"), "c");
    presenter->answer(conflictKey("Files_Conflict_Tip", QStringLiteral("Pop")), 16);
    presenter->answer(conflictKey("Files_Conflict_Tip", QStringLiteral("b.mp3")), 0);

    run(2, {item(QStringLiteral("/mnt/sdcard/Pop"), QStringLiteral("/mnt/sdcard2/Pop"), true, 1)});
    EXPECT_EQ(bytesAt(external, QStringLiteral("Pop/a.mp3")), QByteArray("a"));
    EXPECT_EQ(bytesAt(external, QStringLiteral("Pop/b.mp3")), QByteArray("b-old"));
    EXPECT_FALSE(exists(internal, QStringLiteral("Pop/a.mp3")));
    EXPECT_EQ(bytesAt(internal, QStringLiteral("Pop/b.mp3")), QByteArray("b-new"));

    // Nothing skipped: the emptied folder goes too.
    run(2, {item(QStringLiteral("/mnt/sdcard/Rock"), QStringLiteral("/mnt/sdcard2/Rock"), true, 1)});
    EXPECT_EQ(bytesAt(external, QStringLiteral("Rock/c.mp3")), QByteArray("c"));
    EXPECT_FALSE(exists(internal, QStringLiteral("Rock")));
}

TEST_F(filesEngineRequests, aFolderIntoItsOwnSubFolderIsRefused)
{
    const quint32 pop = session->addFolder(internal, InMemoryMtpSession::root, QStringLiteral("Pop"));
    session->addFolder(internal, pop, QStringLiteral("Live"));
    addFile(internal, pop, QStringLiteral("a.mp3"), "a");

    for (int fileOp : {2, 3})
        run(fileOp, {item(QStringLiteral("/mnt/sdcard/Pop"), QStringLiteral("/mnt/sdcard/Pop/Live/Pop"), true, 3)});
    EXPECT_FALSE(exists(internal, QStringLiteral("Pop/Live/Pop")));
    EXPECT_EQ(bytesAt(internal, QStringLiteral("Pop/a.mp3")), QByteArray("a"));
    EXPECT_TRUE(boxKeys().isEmpty());
}

TEST_F(filesEngineRequests, aReplacedFolderIsSwappedInOnlyOnceItsCopyArrived)
{
    const quint32 pop = session->addFolder(internal, InMemoryMtpSession::root, QStringLiteral("Pop"));
    addFile(internal, pop, QStringLiteral("new.mp3"), "new");
    const quint32 cardPop = session->addFolder(external, InMemoryMtpSession::root, QStringLiteral("Pop"));
    addFile(external, cardPop, QStringLiteral("old.mp3"), "old");
    presenter->answer(conflictKey("Copy_File_Conflict_Tip", QStringLiteral("Pop")), 1);

    // The copy fails: the old folder stays whole.
    session->failures.insert(QStringLiteral("sendFile"), 1);
    run(3, {item(QStringLiteral("/mnt/sdcard/Pop"), QStringLiteral("/mnt/sdcard2/Pop"), true, 1)});
    EXPECT_EQ(bytesAt(external, QStringLiteral("Pop/old.mp3")), QByteArray("old"));
    EXPECT_FALSE(exists(external, QStringLiteral("Pop_1")));

    run(3, {item(QStringLiteral("/mnt/sdcard/Pop"), QStringLiteral("/mnt/sdcard2/Pop"), true, 1)});
    EXPECT_EQ(bytesAt(external, QStringLiteral("Pop/new.mp3")), QByteArray("new"));
    EXPECT_FALSE(exists(external, QStringLiteral("Pop/old.mp3")));
    EXPECT_FALSE(exists(external, QStringLiteral("Pop_1")));
    EXPECT_FALSE(exists(external, QStringLiteral("Pop_2")));
}

TEST_F(filesEngineRequests, aCancelBetweenItemsStopsAndStillReportsWhatWasDone)
{
    const quint32 dcim = session->addFolder(internal, InMemoryMtpSession::root, QStringLiteral("DCIM"));
    addFile(internal, dcim, QStringLiteral("a.jpg"), "a");
    addFile(internal, dcim, QStringLiteral("b.jpg"), "b");
    // The user stops the run while the first file is written.
    session->afterSendFile = [this] { engine->cancelProcessing(); };
    ViewUpdates updates;

    run(3, {item(QStringLiteral("/mnt/sdcard/DCIM/a.jpg"), QStringLiteral("/mnt/sdcard2/a.jpg"), false, 1),
            item(QStringLiteral("/mnt/sdcard/DCIM/b.jpg"), QStringLiteral("/mnt/sdcard2/b.jpg"), false, 1)});
    EXPECT_EQ(bytesAt(external, QStringLiteral("a.jpg")), QByteArray("a"));
    EXPECT_FALSE(exists(external, QStringLiteral("b.jpg")));
    ASSERT_EQ(updates.posts().size(), 1);
    EXPECT_EQ(updates.posts().at(0).size(), 1);
}

TEST_F(filesEngineRequests, deletesPostWithNothingAndSendsToTheComputerPostNothing)
{
    const quint32 dcim = session->addFolder(internal, InMemoryMtpSession::root, QStringLiteral("DCIM"));
    addFile(internal, dcim, QStringLiteral("a.jpg"), "a");
    addFile(internal, dcim, QStringLiteral("b.jpg"), "b");
    const quint32 trip = session->addFolder(internal, InMemoryMtpSession::root, QStringLiteral("Trip"));
    addFile(internal, trip, QStringLiteral("c.jpg"), "c");
    addFile(internal, trip, QStringLiteral("d.jpg"), "d");
    ViewUpdates updates;
    const QString target = home->path() + QStringLiteral("/a.jpg");

    run(4, {item(QStringLiteral("/mnt/sdcard/DCIM/a.jpg"), target, false, 3)});
    EXPECT_TRUE(QFileInfo::exists(target));
    EXPECT_TRUE(updates.posts().isEmpty());

    run(1, {item(QStringLiteral("/mnt/sdcard/DCIM/b.jpg"), {}, false, 3)});
    EXPECT_FALSE(exists(internal, QStringLiteral("DCIM/b.jpg")));
    EXPECT_EQ(updates.posts(), QList<QStringList>{QStringList{}});

    // A folder's items are counted for the bar's title off the main thread.
    const int onMainThread = session->listingsOnMainThread;
    run(1, {item(QStringLiteral("/mnt/sdcard/Trip"), {}, true, 3)});
    EXPECT_FALSE(exists(internal, QStringLiteral("Trip")));
    EXPECT_EQ(session->listingsOnMainThread, onMainThread);
}

TEST_F(filesEngineRequests, theCardChosenFallsBackToThePhonesStorageOnceTheCardIsGone)
{
    engine->setLoadStorage(2);
    EXPECT_EQ(engine->getStorage(), QStringLiteral("externalStorage"));
    engine->setLoadStorage(7);
    EXPECT_EQ(engine->loadStorage(), QStringLiteral("externalStorage"));

    session->removeStorage(external);
    ASSERT_TRUE(device->getDeviceStorageInfos());
    EXPECT_EQ(engine->getStorage(), QStringLiteral("internalStorage"));
    // Without a phone nothing is chosen.
    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
    EXPECT_TRUE(engine->getStorage().isEmpty());
    EXPECT_FALSE(engine->getItemsInFolder(QStringLiteral("/"), nullptr).has_value());
}

TEST_F(filesEngineRequests, aFileOnThePhoneIsTheLibraryItemTheSyncDatabaseRecordedThere)
{
    // Two library photos of the same name and size in different folders.
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    for (const char* id : {"photo-a", "photo-b"}) {
        PCMediaFields fields;
        fields.mediaID = QString::fromLatin1(id);
        fields.mediaClass = QStringLiteral("object.item.imageItem.photo");
        fields.mediaPath = home->path() + QStringLiteral("/%1/IMG_1.jpg").arg(QString::fromLatin1(id));
        fields.mediaName = QStringLiteral("IMG_1.jpg");
        fields.mediaSize = 4096;
        fields.mediaRootID = PCMediaDatabase::defaultRootID;
        fields.mediaParentID = PCMediaDatabase::defaultRootID;
        ASSERT_TRUE(store->insertNewObject(fields));
    }
    ASSERT_TRUE(store->save(nullptr, nullptr));
    ASSERT_TRUE(database->insertIntoLocalDevice(QStringLiteral("photo-b"), home->path() + QStringLiteral("/photo-b/IMG_1.jpg"),
                                                0, QStringLiteral("/mnt/sdcard/DCIM/IMG_1.jpg"), 0, QString()));
    const QDateTime date = QDateTime::fromSecsSinceEpoch(1'700'000'000);

    EXPECT_TRUE(engine->deviceMapMediaUpdated(
        {DeviceMapMedia::initWithInfo(QStringLiteral("/mnt/sdcard/DCIM/IMG_1.jpg"), 4096, date)}));
    EXPECT_EQ(engine->updatedMediaIDs(), QStringList{QStringLiteral("photo-b")});
    // Nothing recorded at that path: the name and size still find both.
    EXPECT_TRUE(engine->deviceMapMediaUpdated(
        {DeviceMapMedia::initWithInfo(QStringLiteral("/mnt/sdcard/Other/IMG_1.jpg"), 4096, date)}));
    QStringList found = engine->updatedMediaIDs();
    found.sort();
    EXPECT_EQ(found, (QStringList{QStringLiteral("photo-a"), QStringLiteral("photo-b"), QStringLiteral("photo-b")}));
}

TEST_F(filesEngineRequests, aFolderReplacedInsideAMergedOneIsSwappedInAfterItsCopy)
{
    const quint32 pop = session->addFolder(internal, InMemoryMtpSession::root, QStringLiteral("Pop"));
    addFile(internal, pop, QStringLiteral("0.mp3"), "zero");
    const quint32 live = session->addFolder(internal, pop, QStringLiteral("Live"));
    addFile(internal, live, QStringLiteral("new.mp3"), "new");
    const quint32 rock = session->addFolder(internal, InMemoryMtpSession::root, QStringLiteral("Rock"));
    addFile(internal, rock, QStringLiteral("r.mp3"), "r");
    const quint32 cardPop = session->addFolder(external, InMemoryMtpSession::root, QStringLiteral("Pop"));
    const quint32 cardLive = session->addFolder(external, cardPop, QStringLiteral("Live"));
    addFile(external, cardLive, QStringLiteral("old.mp3"), "old");
    // Two top-level folders: each folder conflict asks. Pop is merged; once
    // its files are being read, the user answers Replace for Live.
    const QString key = text("Copy_Files_Conflict_Tip");
    presenter->answer(key, 16);
    session->afterGetFile = [this, key] { presenter->answer(key, 1); };

    run(3, {item(QStringLiteral("/mnt/sdcard/Pop"), QStringLiteral("/mnt/sdcard2/Pop"), true, 1),
            item(QStringLiteral("/mnt/sdcard/Rock"), QStringLiteral("/mnt/sdcard2/Rock"), true, 1)});
    EXPECT_EQ(bytesAt(external, QStringLiteral("Pop/0.mp3")), QByteArray("zero"));
    EXPECT_EQ(bytesAt(external, QStringLiteral("Pop/Live/new.mp3")), QByteArray("new"));
    EXPECT_FALSE(exists(external, QStringLiteral("Pop/Live/old.mp3")));
    EXPECT_FALSE(exists(external, QStringLiteral("Pop/Live_1")));
    EXPECT_EQ(bytesAt(external, QStringLiteral("Rock/r.mp3")), QByteArray("r"));
}
