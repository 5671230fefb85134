// Sends through the sync engine, requests made while a synchronisation
// runs, the document step and the iPhoto records.
#include "SyncMediaTestSupport.h"

#include "DCError.h"
#include "PCDeviceMediaData.h"
#include "OBLUserDefaults.h"

using namespace syncmediatest;

namespace {

class SendAndDocumentsTest : public SyncMediaTest
{
protected:
    PCDeviceMediaPtr libraryPicture(const QString& name)
    {
        const QString path = homePath() + QStringLiteral("/Pictures/") + name;
        writeJpeg(path);
        auto media = std::make_shared<PCDeviceMedia>();
        media->setMediaID(QStringLiteral("id-") + name);
        media->setType(2);
        media->setHostMediaPath(path);
        media->setHostMediaModifiedDate(QFileInfo(path).lastModified().toUTC());
        media->setDeviceMediaPath(QStringLiteral("@") + QFileInfo(path).path());
        return media;
    }
    QStringList phoneFiles() const
    {
        QStringList names;
        QDirIterator walk(phoneFolder, QDir::Files, QDirIterator::Subdirectories);
        while (walk.hasNext())
            names.append(QFileInfo(walk.next()).fileName());
        names.sort();
        return names;
    }
    void addDocumentRow(const QString& id, const QString& localPath, const QString& devicePath, int state)
    {
        ASSERT_TRUE(database->executeUpdate(
            QStringLiteral("INSERT INTO deviceDocumentFile (id,parentID,localFilePath,localModificationDate,"
                           "deviceFilePath,deviceModificationDate,localFileState) VALUES(?,?,?,?,?,?,?)"),
            {id, QStringLiteral("folder-1"), localPath, 1'600'000'000.0, devicePath, 1'600'000'000.0, state}));
    }
};

TEST_F(SendAndDocumentsTest, aBatchStopsAtItsFailingSendAndShowsOneBox)
{
    device->script().add(
        {.operation = QStringLiteral("sendFile"), .atCall = 2, .error = OBLError(QStringLiteral("DCDomain"), 37)});
    presenter->answer(QStringLiteral("Unabletosendtophone"), 1);
    operation->sendToDevice({libraryPicture(QStringLiteral("one.jpg")), libraryPicture(QStringLiteral("two.jpg")),
                             libraryPicture(QStringLiteral("three.jpg"))});
    ASSERT_TRUE(pumpUntil([&] { return !presenter->requests().empty(); }));
    settle();
    EXPECT_EQ(phoneFiles(), QStringList{QStringLiteral("one.jpg")});
    ASSERT_EQ(presenter->requests().size(), 1u);
    EXPECT_EQ(presenter->requests().front().key, QStringLiteral("Unabletosendtophone"));
    EXPECT_TRUE(presenter->requests().front().text.contains(QStringLiteral("[37]")));
}

TEST_F(SendAndDocumentsTest, aSendRefusedWithoutAnErrorEndsTheBatchWithoutABox)
{
    // Too long a phone path: the device skips the file and reports no error.
    const PCDeviceMediaPtr tooLong = libraryPicture(QString(240, u'x') + QStringLiteral(".jpg"));
    operation->sendToDevice({tooLong, libraryPicture(QStringLiteral("two.jpg"))});
    ASSERT_TRUE(pumpUntil([&] {
        std::unique_lock lock(operation->sendConditionLock().mutex, std::try_to_lock);
        return lock.owns_lock() && device->script().callLog().size() > 0;
    }));
    settle();
    operation.reset();
    phone.reset();
    EXPECT_TRUE(phoneFiles().isEmpty());
    EXPECT_TRUE(presenter->requests().empty());
}

TEST_F(SendAndDocumentsTest, aSendOrAPlaylistSyncAskedDuringASyncGetsTheBusyBox)
{
    presenter->answer(QStringLiteral("DEVICE_SYNING_TITLE"), 1);
    operation->setIsSyncing(true);
    operation->sendToDevice({libraryPicture(QStringLiteral("one.jpg"))});
    operation->syncPlaylist({QStringLiteral("P-1")});
    settle();
    EXPECT_EQ(shownKeys(), (QStringList{QStringLiteral("DEVICE_SYNING_TITLE"), QStringLiteral("DEVICE_SYNING_TITLE")}));
    EXPECT_TRUE(phoneFiles().isEmpty());
    EXPECT_EQ(phone->deviceState(), 3);
    operation->setIsSyncing(false);
}

TEST_F(SendAndDocumentsTest, anEmptyDocumentTableStillCallsTheFramework)
{
    EXPECT_TRUE(operation->syncDeviceDocuments(record));
    EXPECT_EQ(device->syncMedia2Calls, 1);
    EXPECT_TRUE(device->syncMedia2Items.isEmpty());
    EXPECT_EQ(record->syncingGroup(), QString());
}

TEST_F(SendAndDocumentsTest, documentRowsGoOutAsTransferRecordsAndFollowTheirTransfer)
{
    const QString kept = homePath() + QStringLiteral("/Documents/notes.txt");
    const QString gone = homePath() + QStringLiteral("/Documents/old.pdf");
    QDir().mkpath(QFileInfo(kept).path());
    {
        QFile file(kept);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("notes");
    }
    addDocumentRow(QStringLiteral("doc-kept"), kept, QString(), 1);
    addDocumentRow(QStringLiteral("doc-gone"), gone, QStringLiteral("/sdcard/Documents/old.pdf"), 0);

    EXPECT_TRUE(operation->syncDeviceDocuments(record));
    ASSERT_EQ(device->syncMedia2Items.size(), 2);
    const PCDeviceMediaPtr first = device->syncMedia2Items.at(0);
    EXPECT_EQ(first->type(), 5);
    EXPECT_TRUE(first->isInDB());
    EXPECT_EQ(first->hostMediaPath(), kept);

    // The framework sent the kept one, which got its phone path, and the
    // gone one lost its row.
    const QString sentTo = first->deviceMediaPath();
    EXPECT_TRUE(sentTo.startsWith(kMount + u'/')) << qPrintable(sentTo);
    EXPECT_TRUE(QFileInfo(device->hostPathOf(sentTo)).isFile());
    auto rows = database->executeQuery(QStringLiteral("SELECT id,deviceFilePath FROM deviceDocumentFile ORDER BY id"));
    ASSERT_TRUE(rows && rows->next());
    EXPECT_EQ(rows->stringForColumn(QStringLiteral("id")), QStringLiteral("doc-kept"));
    EXPECT_EQ(rows->stringForColumn(QStringLiteral("deviceFilePath")), sentTo);
    EXPECT_FALSE(rows->next());
}

TEST_F(SendAndDocumentsTest, aDocumentNotOnThePhoneGoesWithTheFolderPlaceholder)
{
    const QString local = homePath() + QStringLiteral("/Documents/Work/plan.doc");
    addDocumentRow(QStringLiteral("doc-1"), local, QString(), 1);
    addDocumentRow(QStringLiteral("doc-2"), local, QStringLiteral("/sdcard/Documents/plan.doc"), 1);
    operation->setStopSyncing(true);
    EXPECT_TRUE(operation->syncDeviceDocuments(record));
    ASSERT_EQ(device->syncMedia2Items.size(), 2);
    EXPECT_EQ(device->syncMedia2Items.at(0)->deviceMediaPath(), QStringLiteral("@") + homePath() + QStringLiteral("/Documents/Work"));
    EXPECT_EQ(device->syncMedia2Items.at(1)->deviceMediaPath(), QStringLiteral("/sdcard/Documents/plan.doc"));
    EXPECT_EQ(device->syncMedia2Items.at(1)->deviceMediaModifiedDate().toSecsSinceEpoch(), 1'600'000'000);
    operation->setStopSyncing(false);
}

TEST_F(SendAndDocumentsTest, iPhotoRecordsAreBoundLookupsOfTheSyncDatabase)
{
    const QString odd = homePath() + QStringLiteral("/Auto Import/it's 100%_x.jpg");
    EXPECT_EQ(operation->selectLocalIPhoto(odd), 0.0);
    EXPECT_FALSE(operation->selectPathLocalIPhoto(odd));
    operation->insertLocalIPhotolocalFilePath(odd, QDateTime::fromSecsSinceEpoch(1'650'000'000, Qt::UTC),
                                              QStringLiteral("/sdcard/DCIM/x.jpg"),
                                              QDateTime::fromSecsSinceEpoch(1'650'000'000, Qt::UTC));
    EXPECT_EQ(operation->selectLocalIPhoto(odd), 1'650'000'000.0);
    EXPECT_EQ(operation->selectPathLocalIPhoto(odd), QStringList{odd});
    operation->deleteLocalIPhoto(odd);
    EXPECT_FALSE(operation->selectPathLocalIPhoto(odd));
    EXPECT_TRUE(localDeviceRows().isEmpty());
}

TEST_F(SendAndDocumentsTest, iPhotoFoldersComeFromThePreferenceFileSetting)
{
    EXPECT_EQ(PCDeviceOperation::iPhotoMasterPath(), QString());
    const QString library = homePath() + QStringLiteral("/Pictures/iPhoto Library");
    QDir().mkpath(library + QStringLiteral("/Masters"));
    const QString preferences = homePath() + QStringLiteral("/com.apple.iPhoto.plist");
    {
        QFile file(preferences);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                   "<key>RootDirectory</key><string>~/Pictures/iPhoto Library</string></dict></plist>\n");
    }
    OBLUserDefaults::setObject(QStringLiteral("PhotoApplicationPreferenceFile"), preferences);
    EXPECT_EQ(PCDeviceOperation::iPhotoMasterPath(), library + QStringLiteral("/Masters"));
    EXPECT_EQ(PCDeviceOperation::iPhotoPreviewsPath(), QString());
}

TEST_F(SendAndDocumentsTest, aMigrationRowReadsTheCurrentPhonesTransferFlag)
{
    OBLUserDefaults::setObject(kPhoneUUID + QStringLiteral("Transfer_Playlists"), true);
    OBLUserDefaults::setObject(kPhoneUUID + QStringLiteral("Transfer_Wallpaper"), false);
    OBLUserDefaults::setObject(QStringLiteral("OTHER-PHONETransfer_Contacts"), true);
    const std::pair<qint32, bool> cases[] = {{10, true}, {12, false}, {7, false}, {4, false}, {15, false}};
    for (const auto& [type, expected] : cases)
        EXPECT_EQ(operation->isiPhoneTransferSyncON(PCDeviceMediaData(type)), expected) << type;
}

} // namespace
