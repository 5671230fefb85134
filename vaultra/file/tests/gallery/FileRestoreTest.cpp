// A file restore onto a phone whose storage is mounted elsewhere now, and
// of an encrypted backup whose key cannot be had, against a folder device.
#include "BREDelegate.h"
#include "BREFileBackup.h"
#include "BREFileRestore.h"
#include "CryptKeyStore.h"
#include "FolderDevice.h"
#include "OBLError.h"
#include "OBLTemporaryHome.h"
#include "PCDeviceStorageInfo.h"
#include "SyncDirectory.h"
#include "WSMSMediaFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString restorePhoneUUID = QStringLiteral("3e0a9c1b7d2f48e6a5b4c3d2e1f00a9b");
const QString restoreOldMount = QStringLiteral("/sdcard");
const QString restoreNewMount = QStringLiteral("/storage/emulated/0");

QByteArray restoreRead(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool restoreWrite(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QStringList restoreFilesBelow(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    files.sort();
    return files;
}

// The copy errors a restore reports.
class RestoreErrors : public BREDelegate
{
public:
    bool answers(Method method) const override { return method == Method::ReportProgress; }
    void reportProgress(const QString&, const WSItemFilePtr&, const QVariantMap&, const OBLError* error,
                        bool) override
    {
        if (error)
            texts.append(error->localizedDescription());
    }
    QStringList texts;
};

class vaultraFileRestore : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        ASSERT_TRUE(QDir(homePath()).mkpath("phone/internal"));
        device = std::make_shared<FolderDevice>();
        device->setIdentity(restorePhoneUUID, "ZX8", "Restored phone");
        device->setStorages({{internalStorageKey, restoreOldMount, phoneFolder()}});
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

    // Backs the phone's files up, then wipes the phone.
    void backUpAndWipe(quint64 kinds, const QString& passPhrase)
    {
        BREFileBackup backup(restorePhoneUUID, device);
        backup.setFileKind(kinds);
        backup.setPassPhrase(passPhrase);
        ASSERT_TRUE(backup.start());
        ASSERT_TRUE(QDir(phoneFolder()).removeRecursively());
        ASSERT_TRUE(QDir(homePath()).mkpath("phone/internal"));
    }
    void restore(quint64 kinds, BREDelegate* delegate = nullptr)
    {
        BREFileRestore restore(restorePhoneUUID, device);
        restore.setFileKind(kinds);
        restore.setDelegate(delegate);
        ASSERT_TRUE(restore.start());
    }

    std::shared_ptr<FolderDevice> device;
};

} // namespace

TEST_F(vaultraFileRestore, onlyTheLeadingVolumeMovesOntoTheNewMountPoint)
{
    struct Case
    {
        const char* volume;
        const char* path;
        const char* expected;
    } cases[] = {
        {"/sdcard", "/sdcard/Music/sdcard-rips/x.mp3", "/storage/emulated/0/Music/sdcard-rips/x.mp3"},
        {"/sdcard", "/sdcard/sdcard/a.jpg", "/storage/emulated/0/sdcard/a.jpg"},
        {"/sdcard", "/sdcardx/a.jpg", "/sdcardx/a.jpg"},
        {"/sdcard", "/data/sdcard/a.jpg", "/data/sdcard/a.jpg"},
        {"/storage/emulated/0", "/storage/emulated/0/a.jpg", "/storage/emulated/0/a.jpg"},
    };
    device->setStorages({{internalStorageKey, restoreNewMount, phoneFolder()}});
    BREFileRestore worker(restorePhoneUUID, device);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        WSItemFile row;
        row.setVolume(QString::fromUtf8(c.volume));
        row.setPath(QString::fromUtf8(c.path));
        worker.fixedPathWithVolume(row);
        EXPECT_EQ(row.path().toStdString(), c.expected);
        EXPECT_EQ(worker.getOrginalDevicePathBeforeFixed(row).toStdString(), c.path) << "the gallery's key";
    }
}

TEST_F(vaultraFileRestore, aRestoreOntoAnotherMountPointKeepsFolderNamesAndTheGalleryRowFollows)
{
    const QString rip = QStringLiteral("Music/sdcard-rips/x.jpg");
    const QByteArray bytes = "a picture in a folder whose name holds the volume";
    ASSERT_TRUE(restoreWrite(QDir(phoneFolder()).filePath(rip), bytes));
    device->gallery().setCollections({{"e-1"}});
    device->gallery().setMediaRows({{11, restoreOldMount + "/" + rip, "e-1", 1, 21, "image/jpeg"}});
    backUpAndWipe(BRE::fileKindFiles | BRE::fileKindPhotoEvent, QString());

    device->setStorages({{internalStorageKey, restoreNewMount, phoneFolder()}});
    restore(BRE::fileKindFiles | BRE::fileKindPhotoEvent);

    EXPECT_EQ(restoreFilesBelow(phoneFolder()), QStringList{rip});
    EXPECT_EQ(restoreRead(QDir(phoneFolder()).filePath(rip)), bytes);
    QStringList sent;
    for (const auto& media : device->gallery().updatedMediaFiles())
        sent.append(media->_data());
    EXPECT_EQ(sent, QStringList{restoreNewMount + "/" + rip});
}

TEST_F(vaultraFileRestore, anEncryptedBackupWithoutItsKeySendsNothingAndNamesTheBackup)
{
    struct Case
    {
        const char* name;
        std::function<void()> loseTheKey;
    } cases[] = {
        {"unreadable key file",
         [] {
             restoreWrite(QDir(SyncDirectory::syncDirectory()).filePath(CryptKeyStore::keyFileName), "not a list");
         }},
        {"key wrapped under another master key",
         [] {
             QSettings(CryptKeyStore::masterKeySettingsPath(), QSettings::IniFormat)
                 .setValue(QStringLiteral("MasterKey"), QStringLiteral("another master key"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(CryptKeyStore::masterKeySettingsPath());
        QDir(SyncDirectory::syncDirectory()).removeRecursively();
        // A whole number of blocks: noise of the right length would pass
        // every size check.
        ASSERT_TRUE(restoreWrite(QDir(phoneFolder()).filePath("DCIM/a.jpg"), QByteArray(64, 'p')));
        backUpAndWipe(BRE::fileKindFiles, QStringLiteral("protected"));
        c.loseTheKey();

        RestoreErrors errors;
        restore(BRE::fileKindFiles, &errors);

        EXPECT_EQ(restoreFilesBelow(phoneFolder()), QStringList());
        ASSERT_EQ(errors.texts.size(), 1);
        EXPECT_TRUE(errors.texts.first().contains(restorePhoneUUID)) << qPrintable(errors.texts.first());
    }
}
