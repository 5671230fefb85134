// What a file backup commits: an unreadable phone file keeps its row and
// copy; a backup that loses its phone, or lacks room on the Mac, leaves the
// previous backup as it was.
#include "FileJobFixture.h"

#include "BARManager.h"
#include "BREFileBackup.h"
#include "FileManagerAES.h"
#include "BackupDefaults.h"
#include "OBLTemporaryHome.h"
#include "SyncFileOperation.h"
#include "TestPhone.h"

#include <gtest/gtest.h>

using namespace filejob;

namespace {

const QString kStorage = QStringLiteral("/storage/emulated/0");

class FileBackupCommit : public testing::Test
{
protected:
    void SetUp() override
    {
        BackupDefaults::setObject(SyncDirectory::backupPathKey, home.path() + "/backups");
        folder = home.path() + "/phone";
        writeFile(folder + "/DCIM/Camera/a.jpg", contentOf(3000, 1));
        writeFile(folder + "/DCIM/Camera/b.jpg", contentOf(3001, 2));
        writeFile(folder + "/Music/song.mp3", contentOf(5000, 3));
        phone->setStorages({{internalStorageKey, kStorage, folder, 1ULL << 34, 1ULL << 33}});
    }
    void TearDown() override { BREFileBackup::setFreeSpaceSource({}); }

    _BREFileReport backup(RecordingFileDelegate& delegate, bool encrypted = false)
    {
        SyncFileOperation operation("PHONE-1", phone, true, {0, home.path() + "/backups", false, encrypted, 1U});
        operation.setDelegate(&delegate);
        return *operation.mainFunction(operation);
    }
    // Phone path → stored copy.
    QMap<QString, QString> stored() const
    {
        QMap<QString, QString> copies;
        for (const WSItemFilePtr& row : rowsOf("PHONE-1"))
            copies.insert(row->path(), row->targetPath());
        return copies;
    }

    OBLTemporaryHome home;
    QString folder;
    std::shared_ptr<TestPhone> phone = std::make_shared<TestPhone>("PHONE-1", "5.0");
};

} // namespace

TEST_F(FileBackupCommit, UnreadablePhoneFileKeepsItsRowAndCopy)
{
    RecordingFileDelegate delegate;
    backup(delegate);
    const QMap<QString, QString> before = stored();
    ASSERT_EQ(before.size(), 3);

    phone->script().add({.operation = "attributesOfItemAtDevicePath",
                         .arguments = {kStorage + "/Music/song.mp3"},
                         .error = OBLError("DCDomain", 34)});
    ASSERT_TRUE(QFile::remove(folder + "/DCIM/Camera/b.jpg"));
    backup(delegate);
    QMap<QString, QString> expected = before;
    expected.remove(kStorage + "/DCIM/Camera/b.jpg");
    EXPECT_EQ(stored(), expected);
    EXPECT_EQ(readFile(expected.value(kStorage + "/Music/song.mp3")), contentOf(5000, 3));
    EXPECT_FALSE(QFileInfo::exists(before.value(kStorage + "/DCIM/Camera/b.jpg")));
}

TEST_F(FileBackupCommit, UnfinishedBackupLeavesThePreviousOne)
{
    RecordingFileDelegate first;
    backup(first);
    const QMap<QString, QString> before = stored();
    const QStringList copies = filesBelow(fileAreaOf("PHONE-1") + "/files");

    struct Case
    {
        const char* name;
        std::function<void()> arrange;
        qint64 question; // the error code the manager is asked, or 0
    };
    const Case cases[] = {
        {"phone lost during the copies",
         [&] {
             phone->script().add({.operation = "getFile", .atCall = 2, .vanish = true});
         },
         0},
        {"no room on the Mac",
         [] { BREFileBackup::setFreeSpaceSource([](const QString&) { return std::optional<qint64>(1 << 20); }); },
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        phone = std::make_shared<TestPhone>("PHONE-1", "5.0");
        phone->setStorages({{internalStorageKey, kStorage, folder, 1ULL << 34, 1ULL << 33}});
        // Every file changed: each would get a new copy.
        writeFile(folder + "/DCIM/Camera/a.jpg", contentOf(3100, 4));
        writeFile(folder + "/DCIM/Camera/b.jpg", contentOf(3101, 5));
        writeFile(folder + "/Music/song.mp3", contentOf(5100, 6));
        c.arrange();
        RecordingFileDelegate delegate;
        backup(delegate);
        BREFileBackup::setFreeSpaceSource({});
        EXPECT_EQ(stored(), before);
        EXPECT_EQ(filesBelow(fileAreaOf("PHONE-1") + "/files"), copies);
        EXPECT_FALSE(QFileInfo::exists(fileAreaOf("PHONE-1") + "/fileBackup"));
        EXPECT_EQ(delegate.questions.size(), c.question ? 1 : 0);
        if (c.question && !delegate.questions.isEmpty()) {
            EXPECT_EQ(delegate.questions.at(0).error, c.question);
        }
    }
}

TEST_F(FileBackupCommit, EncryptionChangeWithAFailedCopyEncryptsTheStoredCopy)
{
    RecordingFileDelegate delegate;
    backup(delegate);
    const WSItemFilePtr song = rowsOf("PHONE-1").value(kStorage + "/Music/song.mp3");
    ASSERT_TRUE(song);

    // The song changed on the phone, but its copy fails: the stored copy,
    // as it was, follows the encryption change with its row.
    writeFile(folder + "/Music/song.mp3", contentOf(6000, 7));
    phone->script().add({.operation = "getFile",
                         .arguments = {"*", kStorage + "/Music/song.mp3"},
                         .error = OBLError("DCDomain", 7)});
    backup(delegate, true);
    EXPECT_EQ(jobDescOf("PHONE-1"), "qzv");
    const QMap<QString, WSItemFilePtr> rows = rowsOf("PHONE-1");
    const WSItemFilePtr after = rows.value(kStorage + "/Music/song.mp3");
    ASSERT_TRUE(after);
    EXPECT_EQ(after->size(), 5000U);
    const QString key = BARManager::getCryptKeyByUUID("PHONE-1");
    for (const WSItemFilePtr& row : rows) {
        if (row->path().isEmpty())
            continue;
        SCOPED_TRACE(qPrintable(row->path()));
        const QString plain = home.path() + "/plain";
        ASSERT_TRUE(FileManagerAES::AESDecryptFile(row->targetPath(), plain, key));
        const QByteArray expected = row == after ? contentOf(5000, 3) : readFile(folder + row->path().mid(kStorage.size()));
        EXPECT_EQ(readFile(plain).left(qint64(row->size())), expected);
        QFile::remove(plain);
    }
}
