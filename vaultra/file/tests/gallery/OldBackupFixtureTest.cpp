// A backup made by an earlier build of the engine (committed under
// vaultra/tests/fixtures/old_backup) must still open: its key, its judge,
// its password, an encrypted item file and an encrypted stored copy that a
// file restore sends back whole.
//
// The fixture is made by the test named "writesTheFixture" when
// VAULTRA_WRITE_OLD_BACKUP names an empty folder; without it that test does
// nothing.
#include "BARRecords.h"
#include "BREDatabase.h"
#include "BREFileBackup.h"
#include "BREFileRestore.h"
#include "CryptKeyStore.h"
#include "DataAES.h"
#include "DeviceInfo.h"
#include "FolderDevice.h"
#include "OBLTemporaryHome.h"
#include "PCDeviceStorageInfo.h"
#include "PasswordHash.h"
#include "SyncDirectory.h"
#include "WSItemFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// A phone UUID as phones give it: 32 hexadecimal characters.
const QString oldBackupUUID = QStringLiteral("8c1f2e3d4b5a69788796a5b4c3d2e1f0");
const QString oldBackupMount = QStringLiteral("/storage/emulated/0");
const QString oldBackupPassword = QStringLiteral("old-form p\u00e4ss");
const QByteArray oldBackupItemText = "<item>kept since the first build</item>";
const QByteArray oldBackupPhoto = QByteArray("a photo that was backed up ").repeated(7);
const QString oldBackupItemFile = QStringLiteral("Sample/1.xml");

QByteArray oldBackupRead(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool oldBackupWrite(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

bool oldBackupCopyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(source));
        if (!oldBackupWrite(target, oldBackupRead(source)))
            return false;
    }
    return true;
}

class vaultraOldBackup : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        ASSERT_TRUE(QDir(homePath()).mkpath("phone/internal"));
        device = std::make_shared<FolderDevice>();
        device->setIdentity(oldBackupUUID, "ZX7", "Old phone");
        device->setStorages({{internalStorageKey, oldBackupMount, phoneFolder()}});
        device->setIsRuv(false);
        device->setVeldraVersion("5.5");
        QString failure;
        ASSERT_TRUE(device->openFront(&failure)) << qPrintable(failure);
    }
    void TearDown() override
    {
        device->detach();
        OBLHomeTest::TearDown();
    }
    QString phoneFolder() const { return QDir(homePath()).filePath("phone/internal"); }

    std::shared_ptr<FolderDevice> device;
};

} // namespace

TEST_F(vaultraOldBackup, writesTheFixture)
{
    const QString out = qEnvironmentVariable("VAULTRA_WRITE_OLD_BACKUP");
    if (out.isEmpty())
        GTEST_SKIP() << "VAULTRA_WRITE_OLD_BACKUP names no folder";

    ASSERT_TRUE(oldBackupWrite(QDir(phoneFolder()).filePath("DCIM/old.jpg"), oldBackupPhoto));
    {
        BREFileBackup backup(oldBackupUUID, device);
        backup.setFileKind(BRE::fileKindFiles);
        backup.setPassPhrase(QStringLiteral("encrypted"));
        ASSERT_TRUE(backup.start());
    }
    const QString key = CryptKeyStore::getCryptKeyByUUID(oldBackupUUID);
    ASSERT_FALSE(key.isEmpty());
    const QString folder = SyncDirectory::syncUUIDDirectory(oldBackupUUID);
    ASSERT_TRUE(oldBackupWrite(QDir(folder).filePath(oldBackupItemFile),
                               AESEncryptWithPassphrase(oldBackupItemText, key)));
    BARRecords records;
    records.setPassword(oldBackupPassword, oldBackupUUID);
    ASSERT_TRUE(records.saveDeviceInfo(device, false, false));
    ASSERT_TRUE(oldBackupCopyTree(SyncDirectory::syncDirectory(), out));
}

TEST_F(vaultraOldBackup, itsKeyJudgeItemFileAndStoredCopyStillOpen)
{
    ASSERT_TRUE(oldBackupCopyTree(QStringLiteral(VAULTRA_OLD_BACKUP_FIXTURE), SyncDirectory::syncDirectory()));
    // backup.db names its stored copies by absolute path: the fixture's
    // point to the root it was made in.
    {
        const auto db = BREDatabase::initWithPath(
            QDir(SyncDirectory::syncUUIDDirectory(oldBackupUUID)).filePath("File/backup.db"));
        ASSERT_TRUE(db);
        const QString area = QDir(SyncDirectory::syncUUIDDirectory(oldBackupUUID)).filePath("File/files/");
        for (const WSItemFilePtr& row : db->getItemFiles()) {
            row->setTargetPath(area + QFileInfo(row->targetPath()).fileName());
            ASSERT_TRUE(db->modifyItemFile(*row));
        }
    }

    const QString key = CryptKeyStore::getCryptKeyByUUID(oldBackupUUID);
    ASSERT_FALSE(key.isEmpty());
    const QString folder = SyncDirectory::syncUUIDDirectory(oldBackupUUID);
    EXPECT_TRUE(CryptKeyStore::judge(DeviceInfo(QDir(folder).filePath(DeviceInfo::fileName)), oldBackupUUID));
    EXPECT_EQ(AESDecryptWithPassphrase(oldBackupRead(QDir(folder).filePath(oldBackupItemFile)), key).trimmed(),
              oldBackupItemText);

    // The password of the earlier, recoverable form opens the backup once
    // and is rewritten hashed.
    BARRecords records;
    EXPECT_FALSE(records.checkPassword(QStringLiteral("not it"), oldBackupUUID));
    EXPECT_TRUE(records.checkPassword(oldBackupPassword, oldBackupUUID));
    EXPECT_TRUE(PasswordHash::isHashed(DeviceInfo(QDir(folder).filePath(DeviceInfo::fileName)).passwordHash()));
    EXPECT_TRUE(records.checkPassword(oldBackupPassword, oldBackupUUID));

    BREFileRestore restore(oldBackupUUID, device);
    restore.setFileKind(BRE::fileKindFiles);
    ASSERT_TRUE(restore.start());
    EXPECT_EQ(oldBackupRead(QDir(phoneFolder()).filePath("DCIM/old.jpg")), oldBackupPhoto);
}
