// The media operations' drag entry points: what each drop queues, read off
// the application task queue while a gate holds it.
#include "DragTestSupport.h"

#include "OBLTestGate.h"
#include "PCMediaDatabase.h"

namespace dragtest {
namespace {

class DragEntryTest : public DragTest
{
protected:
    void SetUp() override
    {
        DragTest::SetUp();
        gate = std::make_shared<OBLTestGate>();
        queue->addOperation(std::make_shared<OBLOperation>([gate = gate] { gate->pass(); }));
        gate->waitEntered();
        operation = PCMediaOperation::sharedPCMediaOperation();
        presenter->answer(text("DEVICE_NO_SPACE"), 1);
    }
    void TearDown() override
    {
        // What a case queued is only read: it never runs.
        for (const auto& drag : queuedDrags())
            drag->cancel();
        gate->open();
        DragTest::TearDown();
    }

    QList<std::shared_ptr<DragOp>> queuedDrags() const
    {
        QList<std::shared_ptr<DragOp>> drags;
        for (const auto& queued : queue->operations()) {
            if (auto drag = std::dynamic_pointer_cast<DragOp>(queued); drag && !drag->isCancelled())
                drags.append(drag);
        }
        return drags;
    }
    // The host paths the one queued drag carries under that key.
    QStringList queuedPaths(const QString& key) const
    {
        const auto drags = queuedDrags();
        if (drags.size() != 1) {
            ADD_FAILURE() << drags.size() << " drags queued";
            return {};
        }
        QStringList names;
        for (const PCDeviceMediaPtr& media : drags.first()->dicParam().value(key).value<QList<PCDeviceMediaPtr>>())
            names.append(QFileInfo(media->hostMediaPath()).fileName());
        return names;
    }
    void setFreeSize(quint64 freeSize)
    {
        device->setStorages({{QStringLiteral("internalStorage"), kMount, phoneFolder, 1u << 30, freeSize}});
    }
    static PCMediaFilePtr addSong(const QString& id, const QString& path, const QString& album, const QString& genre)
    {
        PCMediaFields fields;
        fields.mediaID = id;
        fields.mediaClass = kSong;
        fields.mediaPath = path;
        fields.mediaName = QFileInfo(path).completeBaseName();
        fields.mediaSize = 10;
        fields.mediaAlbum = album;
        fields.mediaGenre = genre;
        fields.mediaRootID = PCMediaDatabase::defaultRootID;
        fields.mediaParentID = PCMediaDatabase::defaultRootID;
        const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
        EXPECT_TRUE(store->insertNewObject(fields));
        EXPECT_TRUE(store->save(nullptr, nullptr));
        return record(id);
    }

    // The drops' storage figures come from the phone on a worker: turns the
    // main thread until every drop asked for is decided.
    void settle()
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (operation->dropsDeciding() != 0 && std::chrono::steady_clock::now() < limit) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
            OBLMainThread::runPending();
        }
        ASSERT_EQ(operation->dropsDeciding(), 0);
    }

    std::shared_ptr<OBLTestGate> gate;
    std::shared_ptr<PCMediaOperation> operation;
};

TEST_F(DragEntryTest, aMissingSongListDoesNothingAnEmptyOneStillQueues)
{
    operation->dragMusicToDevicePlaylist(std::nullopt, QStringLiteral("Road"));
    settle();
    EXPECT_TRUE(queuedDrags().isEmpty());
    operation->dragMusicToDevicePlaylist(PCMediaOperation::MediaFileList(), QStringLiteral("Road"));
    settle();
    const auto drags = queuedDrags();
    ASSERT_EQ(drags.size(), 1);
    EXPECT_EQ(drags.first()->dragType(), DragOp::KindMusicToDevicePlaylist);
    EXPECT_EQ(drags.first()->opType(), QVOBLTask::TaskTypeDrag);
    EXPECT_EQ(drags.first()->dicParam().value(DragOpKey::PlaylistName).toString(), QStringLiteral("Road"));
    EXPECT_EQ(drags.first()->dicParam().value(DragOpKey::DeviceUUID).toString(), kPhoneUUID);
    EXPECT_FALSE(drags.first()->uuid().isEmpty());
}

TEST_F(DragEntryTest, freeSpaceEqualToTheSumIsEnoughOneByteLessIsNot)
{
    // Songs a and b: 100 and 200 bytes.
    struct Case
    {
        quint64 freeSize;
        bool queued;
    };
    for (const Case& c : {Case{299, false}, Case{300, true}}) {
        SCOPED_TRACE(c.freeSize);
        setFreeSize(c.freeSize);
        operation->dragMusicToDevicePlaylist(PCMediaOperation::MediaFileList{songA, songB}, QStringLiteral("Road"));
        settle();
        EXPECT_EQ(queuedDrags().size(), c.queued ? 1 : 0);
    }
    EXPECT_EQ(shownKeys(), QStringList({text("DEVICE_NO_SPACE")}));
    EXPECT_EQ(queuedPaths(DragOpKey::Musics), QStringList({QStringLiteral("a.mp3"), QStringLiteral("Don't Stop.mp3")}));
}

TEST_F(DragEntryTest, theDropsStorageFiguresAreAskedOfThePhoneOffTheMainThread)
{
    device->script().clearCalls();
    setFreeSize(300);
    operation->dragMusicToDevicePlaylist(PCMediaOperation::MediaFileList{songA, songB}, QStringLiteral("Road"));
    settle();
    EXPECT_EQ(queuedDrags().size(), 1);
    QList<DeviceCall> asked;
    for (const DeviceCall& call : device->script().callLog()) {
        if (call.operation == u"updateDeviceStorageSize")
            asked.append(call);
    }
    ASSERT_EQ(asked.size(), 1);
    EXPECT_NE(asked.first().thread, std::this_thread::get_id());
}

TEST_F(DragEntryTest, detailGroupsSelectByTheirOwnRuleAndUnknownOnesSelectNothing)
{
    addSong(QStringLiteral("s-1"), writeFile(musicFolder, QStringLiteral("s1.mp3"), 10), QStringLiteral("Blue"),
            QStringLiteral("Jazz"));
    addSong(QStringLiteral("s-2"), writeFile(musicFolder, QStringLiteral("s2.mp3"), 10), QStringLiteral("Blue"),
            QStringLiteral("Rock"));
    struct Case
    {
        int type;
        QStringList songs;
    };
    const Case cases[] = {{9, {}}, {20, {QStringLiteral("s1.mp3")}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        for (const auto& drag : queuedDrags())
            drag->cancel();
        operation->dragMusicDetailGroupToDevicePlaylist(
            {QVariantMap{{QStringLiteral("PC_Group_Type"), c.type},
                         {QStringLiteral("PC_Group_Name"), QStringLiteral("Blue")},
                         {QStringLiteral("PC_Group_Extend"), QStringLiteral("Jazz")},
                         {QStringLiteral("PC_Group_ROOTID"), QStringLiteral("")}}},
            QStringLiteral("Road"));
        settle();
        EXPECT_EQ(queuedPaths(DragOpKey::Musics), c.songs);
    }
}

TEST_F(DragEntryTest, aLibraryAlbumDropIncludesPhotosMarkedRemoved)
{
    const auto media = PCMediaDatabase::sharedPCMediaDatabase();
    ASSERT_TRUE(media->insertPhotoAlbumIDs(QStringLiteral("photo-1"), QStringLiteral("p1"), QStringLiteral("ALBUM-9")));
    ASSERT_TRUE(media->insertPhotoAlbumIDs(QStringLiteral("photo-2"), QStringLiteral("p2"), QStringLiteral("ALBUM-9")));
    PCCoreDataMgr::sharedPCCoreDataMgr()->softDeleteMediaFile(photo2);
    ASSERT_TRUE(PCCoreDataMgr::sharedPCCoreDataMgr()->save(nullptr, nullptr));
    operation->dragGalleryAlbumToDeviceAlbum({QVariantMap{{QStringLiteral("PC_Group_ID"), QStringLiteral("ALBUM-9")}}},
                                             kMount + QStringLiteral("/mobile/gallery/Nine"), QStringLiteral("Nine"));
    settle();
    EXPECT_EQ(queuedPaths(DragOpKey::HostMedias), QStringList({QStringLiteral("p1.jpg"), QStringLiteral("p2.jpg")}));
}

TEST_F(DragEntryTest, aCancelOfTheMediaOperationsOnlyLogs)
{
    operation->setIsCancel(true);
    operation->dragMusicToDevicePlaylist(PCMediaOperation::MediaFileList{songA}, QStringLiteral("Road"));
    settle();
    operation->dragSystemGalleryToDevice(QStringList{photo1->mediaPath().value()}, QString(), QString());
    operation->dragMediaFromDevice(QStringList{QStringLiteral("/sdcard/x.jpg")}, true, photoFolder, QString(), QString());
    operation->setIsCancel(false);
    EXPECT_TRUE(queuedDrags().isEmpty());
    EXPECT_TRUE(presenter->requests().empty());
}

TEST_F(DragEntryTest, dropsFromThePhoneQueueWithoutAPhoneAndEndAtTheDeviceCheck)
{
    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
    const QString phonePath = phoneJpeg(QStringLiteral("mobile/gallery/x.jpg"));
    operation->dragMediaFromDevice(QStringList{phonePath}, true, photoFolder, QStringLiteral("ALBUM-1"),
                                   QStringLiteral("Pictures"));
    const auto drags = queuedDrags();
    ASSERT_EQ(drags.size(), 1);
    EXPECT_EQ(drags.first()->dragType(), DragOp::KindMediaFromDeviceToLibrary);
    EXPECT_FALSE(drags.first()->dicParam().contains(DragOpKey::DeviceUUID));
    gate->open();
    ASSERT_TRUE(drain());
    EXPECT_FALSE(QFileInfo::exists(photoFolder + QStringLiteral("/x.jpg")));
    EXPECT_TRUE(presenter->requests().empty());
}

} // namespace
} // namespace dragtest
