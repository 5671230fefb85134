// A file restore onto a phone whose storage is mounted elsewhere now, and
// of an encrypted backup whose key cannot be had, against a folder device.
#include "BackupDefaults.h"
#include "BREDatabase.h"
#include "BREDelegate.h"
#include "BREFileBackup.h"
#include "BREFileRestore.h"
#include "CryptKeyStore.h"
#include "FileSizeLimit.h"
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
#include <utility>

namespace {

const QString restorePhoneUUID = QStringLiteral("3e0a9c1b7d2f48e6a5b4c3d2e1f00a9b");
const QString restoreOldMount = QStringLiteral("/sdcard");
const QString restoreNewMount = QStringLiteral("/storage/emulated/0");
// The phone's storage figures, its own: a storage given none is measured on
// the machine's disk, whose free space other programs change as the test runs,
// and a restore decides by them whether the phone has room.
constexpr quint64 restorePhoneSize = 1ULL << 34;
constexpr quint64 restorePhoneFree = 1ULL << 33;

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
        device->setStorages({{internalStorageKey, restoreOldMount, phoneFolder(), restorePhoneSize, restorePhoneFree}});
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
    void restore(quint64 kinds, BREDelegate* delegate = nullptr, const QString& passPhrase = QString())
    {
        BREFileRestore restore(restorePhoneUUID, device);
        restore.setFileKind(kinds);
        restore.setDelegate(delegate);
        restore.setPassPhrase(passPhrase);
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
    device->setStorages({{internalStorageKey, restoreNewMount, phoneFolder(), restorePhoneSize, restorePhoneFree}});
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

    device->setStorages({{internalStorageKey, restoreNewMount, phoneFolder(), restorePhoneSize, restorePhoneFree}});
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

TEST_F(vaultraFileRestore, rowsThatLeaveTheBackupOrThePhoneAreRefusedAndTheOthersRestore)
{
    const QByteArray good = "a photo that was backed up";
    const QByteArray users = QByteArray("the user's own words, 32 bytes..").left(32);
    const QString user = QDir(homePath()).filePath("user");
    const QString documents = QDir(homePath()).filePath("Documents");
    struct Case
    {
        const char* name;
        bool encrypted;
        // The hostile row's phone path and stored copy; files is the backup's
        // folder of stored copies, goodCopy the good row's stored copy.
        std::function<std::pair<QString, QString>(const QString& files, const QString& goodCopy)> paths;
        const char* said;
    };
    const Case cases[] = {
        {"a stored copy in the user's home", false,
         [&](const QString&, const QString&) {
             return std::pair{restoreOldMount + "/DCIM/x.jpg", user + "/secret.txt"};
         },
         "outside the backup"},
        {"a stored copy climbing out of the backup", false,
         [&](const QString& files, const QString&) {
             return std::pair{restoreOldMount + "/DCIM/x.jpg", files + "/../../../../user/secret.txt"};
         },
         "outside the backup"},
        {"a stored copy that links out of the backup", false,
         [&](const QString& files, const QString&) {
             QFile::link(user + "/secret.txt", files + "/LINKED");
             return std::pair{restoreOldMount + "/DCIM/x.jpg", files + "/LINKED"};
         },
         "outside the backup"},
        {"an encrypted copy named <dir>/./thesis.txt", true,
         [&](const QString&, const QString&) {
             return std::pair{restoreOldMount + "/DCIM/x.jpg", user + "/./thesis.txt"};
         },
         "outside the backup"},
        {"an encrypted copy one folder below the user's notes", true,
         [&](const QString&, const QString&) {
             return std::pair{restoreOldMount + "/DCIM/x.jpg", documents + "/sub/notes.txt"};
         },
         "outside the backup"},
        {"a phone path climbing out of the volume", false,
         [&](const QString&, const QString& goodCopy) {
             return std::pair{restoreOldMount + "/../../system/x.jpg", goodCopy};
         },
         "outside the phone's volumes"},
        {"a phone path on no volume", false,
         [&](const QString&, const QString& goodCopy) { return std::pair{QStringLiteral("/system/etc/x.jpg"), goodCopy}; },
         "outside the phone's volumes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(CryptKeyStore::masterKeySettingsPath());
        QDir(SyncDirectory::syncDirectory()).removeRecursively();
        QDir(user).removeRecursively();
        QDir(documents).removeRecursively();
        ASSERT_TRUE(QDir(phoneFolder()).removeRecursively());
        ASSERT_TRUE(QDir(homePath()).mkpath("phone/internal"));
        ASSERT_TRUE(restoreWrite(user + "/secret.txt", users));
        ASSERT_TRUE(restoreWrite(user + "/thesis.txt", users));
        ASSERT_TRUE(restoreWrite(documents + "/notes.txt", users));
        ASSERT_TRUE(restoreWrite(documents + "/sub/notes.txt", users));
        ASSERT_TRUE(restoreWrite(QDir(phoneFolder()).filePath("DCIM/good.jpg"), good));
        backUpAndWipe(BRE::fileKindFiles, c.encrypted ? QStringLiteral("protected") : QString());

        const QString area = QDir(SyncDirectory::syncUUIDDirectory(restorePhoneUUID)).filePath("File");
        {
            const auto db = BREDatabase::initWithPath(area + "/backup.db");
            ASSERT_TRUE(db);
            const QList<WSItemFilePtr> rows = db->getItemFiles();
            ASSERT_EQ(rows.size(), 1);
            const auto [phonePath, storedCopy] = c.paths(area + "/files", rows.first()->targetPath());
            WSItemFile hostile;
            hostile.setVolume(restoreOldMount);
            hostile.setPath(phonePath);
            hostile.setTargetPath(storedCopy);
            hostile.setName(QStringLiteral("x.jpg"));
            hostile.setSize(quint64(users.size()));
            hostile.setType(WSItemFile::typeScanned);
            ASSERT_TRUE(db->addItemFile(hostile));
        }

        RestoreErrors errors;
        restore(BRE::fileKindFiles, &errors);

        // The good row came back, and only it.
        EXPECT_EQ(restoreFilesBelow(phoneFolder()), QStringList{"DCIM/good.jpg"});
        EXPECT_EQ(restoreRead(QDir(phoneFolder()).filePath("DCIM/good.jpg")), good);
        EXPECT_EQ(errors.texts.size(), 1) << qPrintable(errors.texts.join(" | "));
        const QString said = errors.texts.value(0);
        EXPECT_TRUE(said.contains(QLatin1String(c.said))) << qPrintable(said);
        EXPECT_TRUE(said.contains(QLatin1String("x.jpg"))) << qPrintable(said);
        // Nothing of the user's was read into the phone, moved or removed.
        for (const QString& own : {user + "/secret.txt", user + "/thesis.txt", documents + "/notes.txt",
                                   documents + "/sub/notes.txt"})
            EXPECT_EQ(restoreRead(own), users) << qPrintable(own);
        EXPECT_EQ(restoreFilesBelow(user), (QStringList{"secret.txt", "thesis.txt"}));
        EXPECT_EQ(restoreFilesBelow(documents), (QStringList{"notes.txt", "sub/notes.txt"}));
        // The run's work folder went with it.
        for (const QString& left : restoreFilesBelow(area))
            EXPECT_TRUE(left == "backup.db" || left.startsWith("files/")) << qPrintable(left);
    }
}

// A disk that fills while a restore writes (here a file size limit below
// the big file's size): the big file is reported and nothing of it reaches
// the phone, the small one is restored whole.
TEST_F(vaultraFileRestore, aFileTheDiskHasNoRoomForIsToldAndNothingOfItIsSent)
{
    QByteArray big(1 << 20, Qt::Uninitialized);
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = char(i * 7 + i / 509);
    const QByteArray small = "a small photo";
    for (const char* passPhrase : {"", "protected"}) {
        SCOPED_TRACE(*passPhrase ? "encrypted" : "plain");
        QFile::remove(CryptKeyStore::masterKeySettingsPath());
        QDir(SyncDirectory::syncDirectory()).removeRecursively();
        ASSERT_TRUE(QDir(phoneFolder()).removeRecursively());
        ASSERT_TRUE(restoreWrite(QDir(phoneFolder()).filePath("DCIM/big.jpg"), big));
        ASSERT_TRUE(restoreWrite(QDir(phoneFolder()).filePath("DCIM/small.jpg"), small));
        backUpAndWipe(BRE::fileKindFiles, QString::fromLatin1(passPhrase));

        RestoreErrors errors;
        {
            const FileSizeLimit full(rlim_t(big.size() / 2));
            ASSERT_TRUE(full.isSet());
            restore(BRE::fileKindFiles, &errors, QString::fromLatin1(passPhrase));
        }
        EXPECT_EQ(errors.texts.size(), 1) << qPrintable(errors.texts.join(" | "));
        EXPECT_EQ(restoreFilesBelow(phoneFolder()), QStringList{"DCIM/small.jpg"});
        EXPECT_EQ(restoreRead(QDir(phoneFolder()).filePath("DCIM/small.jpg")), small);
    }
}

TEST_F(vaultraFileRestore, aBackupGivesARowWhoseCopyLiesOutsideAFreshCopyAndLeavesThatFileAlone)
{
    // The phone's photo and a file of the user's, the same size.
    const QByteArray photo = QByteArray("the phone's own photo, 32 bytes").leftJustified(32, '.');
    const QByteArray users = QByteArray("the user's own words, 32 bytes..").left(32);
    const QString secret = QDir(homePath()).filePath("user/secret.txt");
    ASSERT_TRUE(restoreWrite(secret, users));
    ASSERT_TRUE(restoreWrite(QDir(phoneFolder()).filePath("DCIM/a.jpg"), photo));
    {
        BREFileBackup backup(restorePhoneUUID, device);
        backup.setFileKind(BRE::fileKindFiles);
        ASSERT_TRUE(backup.start());
    }
    const QString area = QDir(SyncDirectory::syncUUIDDirectory(restorePhoneUUID)).filePath("File");
    {
        const auto db = BREDatabase::initWithPath(area + "/backup.db");
        const QList<WSItemFilePtr> rows = db->getItemFiles();
        ASSERT_EQ(rows.size(), 1);
        rows.first()->setTargetPath(secret);
        ASSERT_TRUE(db->modifyItemFile(*rows.first()));
    }

    // The next backup turns encryption on: every stored copy is re-read.
    backUpAndWipe(BRE::fileKindFiles, QStringLiteral("protected"));
    EXPECT_EQ(restoreRead(secret), users);
    {
        const auto db = BREDatabase::initWithPath(area + "/backup.db");
        const QList<WSItemFilePtr> rows = db->getItemFiles();
        ASSERT_EQ(rows.size(), 1);
        EXPECT_TRUE(rows.first()->targetPath().startsWith(area + "/files/")) << qPrintable(rows.first()->targetPath());
    }
    RestoreErrors errors;
    restore(BRE::fileKindFiles, &errors);
    EXPECT_TRUE(errors.texts.isEmpty()) << qPrintable(errors.texts.join(" | "));
    EXPECT_EQ(restoreRead(QDir(phoneFolder()).filePath("DCIM/a.jpg")), photo);
    EXPECT_EQ(restoreRead(secret), users);
}

namespace {

const QString restoreOlderPackage = QStringLiteral("com.zelto.providers.mediacollection");
const QString restoreNewerPackage = QStringLiteral("com.zelto.mediamanager.backup.MCPBackupAgent");

bool restoreCopyTree(const QString& from, const QString& to)
{
    if (!QDir().mkpath(to))
        return false;
    const QDir source(from);
    for (const QFileInfo& entry :
         source.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        const QString target = QDir(to).filePath(entry.fileName());
        if (entry.isDir() ? !restoreCopyTree(entry.filePath(), target) : !QFile::copy(entry.filePath(), target))
            return false;
    }
    return true;
}

} // namespace

TEST_F(vaultraFileRestore, aLinkAtTheGalleryBlobsNameSendsNothingToTheProviderAndIsTold)
{
    const QByteArray blob = "the phone's collections";
    const QByteArray users = "a database of the user's own";
    const QString secret = QDir(homePath()).filePath("user/contacts.db");
    struct Case
    {
        const char* name;
        const char* backupVersion;
        const char* restoreVersion;
        quint64 kinds;
        const QString& storedAs;
    };
    const Case cases[] = {
        {"UI 5.5", "5.5", "5.5", BRE::fileKindFiles | BRE::fileKindPhotoEvent, restoreOlderPackage},
        {"UI 6", "6.0", "6.0", BRE::fileKindFiles | BRE::fileKindPhotoEvent, restoreNewerPackage},
        {"UI 5.5, files only", "5.5", "5.5", BRE::fileKindFiles, restoreOlderPackage},
        {"UI 6, files only", "6.0", "6.0", BRE::fileKindFiles, restoreNewerPackage},
        {"an older phone's blob name onto UI 6", "5.5", "6.0", BRE::fileKindFiles, restoreOlderPackage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(SyncDirectory::syncDirectory()).removeRecursively();
        ASSERT_TRUE(QDir(phoneFolder()).removeRecursively());
        ASSERT_TRUE(QDir(homePath()).mkpath("phone/internal"));
        ASSERT_TRUE(restoreWrite(secret, users));
        ASSERT_TRUE(restoreWrite(QDir(phoneFolder()).filePath("DCIM/good.jpg"), "a photo"));
        device->gallery().clearRecords();
        device->gallery().removeBlob(restoreOlderPackage);
        device->gallery().removeBlob(restoreNewerPackage);
        device->gallery().setBlob(c.storedAs, blob);
        device->setVeldraVersion(QString::fromLatin1(c.backupVersion));
        backUpAndWipe(c.kinds, QString());

        // The stored blob becomes a link to a file of the user's.
        const QString stored =
            QDir(SyncDirectory::syncUUIDDirectory(restorePhoneUUID)).filePath("File/files/" + c.storedAs);
        ASSERT_TRUE(QFile::exists(stored));
        ASSERT_TRUE(QFile::remove(stored));
        ASSERT_TRUE(QFile::link(secret, stored));
        device->gallery().removeBlob(c.storedAs);

        device->setVeldraVersion(QString::fromLatin1(c.restoreVersion));
        RestoreErrors errors;
        restore(c.kinds, &errors);

        EXPECT_FALSE(device->gallery().blob(restoreOlderPackage).has_value());
        EXPECT_FALSE(device->gallery().blob(restoreNewerPackage).has_value());
        ASSERT_EQ(errors.texts.size(), 1) << qPrintable(errors.texts.join(" | "));
        EXPECT_TRUE(errors.texts.first().contains(c.storedAs)) << qPrintable(errors.texts.first());
        // The files came back, and the user's file is as it was.
        EXPECT_EQ(restoreFilesBelow(phoneFolder()), QStringList{"DCIM/good.jpg"});
        EXPECT_EQ(restoreRead(secret), users);
    }
}

TEST_F(vaultraFileRestore, aBackupMovedOrCopiedToAnotherFolderRestoresItsRows)
{
    const QByteArray photo = "a photo of a backup that moved";
    const QByteArray blob = "the phone's collections";
    struct Case
    {
        const char* name;
        const char* uiVersion;
        bool encrypted;
        bool copied; // the old folder stays
        const QString& storedAs;
    };
    const Case cases[] = {
        {"moved, UI 5.5", "5.5", false, false, restoreOlderPackage},
        {"moved, UI 6, encrypted", "6.0", true, false, restoreNewerPackage},
        {"copied, UI 5.5, encrypted", "5.5", true, true, restoreOlderPackage},
        {"copied, UI 6", "6.0", false, true, restoreNewerPackage},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(CryptKeyStore::masterKeySettingsPath());
        BackupDefaults::removeObject(SyncDirectory::backupPathKey);
        QDir(SyncDirectory::syncDirectory()).removeRecursively();
        ASSERT_TRUE(QDir(phoneFolder()).removeRecursively());
        ASSERT_TRUE(QDir(homePath()).mkpath("phone/internal"));
        ASSERT_TRUE(restoreWrite(QDir(phoneFolder()).filePath("DCIM/a.jpg"), photo));
        device->gallery().clearRecords();
        device->gallery().removeBlob(restoreOlderPackage);
        device->gallery().removeBlob(restoreNewerPackage);
        device->gallery().setBlob(c.storedAs, blob);
        device->setVeldraVersion(QString::fromLatin1(c.uiVersion));
        backUpAndWipe(BRE::fileKindFiles | BRE::fileKindPhotoEvent,
                      c.encrypted ? QStringLiteral("protected") : QString());
        device->gallery().removeBlob(c.storedAs);

        // The whole backup folder goes elsewhere, and the setting follows it.
        const QString before = SyncDirectory::syncDirectory();
        const QString after = QDir(homePath()).filePath(QStringLiteral("Elsewhere/%1/OBLBackup").arg(++round));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(after).path()));
        ASSERT_TRUE(c.copied ? restoreCopyTree(before, after) : QDir().rename(before, after));
        BackupDefaults::setObject(SyncDirectory::backupPathKey, after);

        RestoreErrors errors;
        restore(BRE::fileKindFiles | BRE::fileKindPhotoEvent, &errors,
                c.encrypted ? QStringLiteral("protected") : QString());

        EXPECT_TRUE(errors.texts.isEmpty()) << qPrintable(errors.texts.join(" | "));
        EXPECT_EQ(restoreFilesBelow(phoneFolder()), QStringList{"DCIM/a.jpg"});
        EXPECT_EQ(restoreRead(QDir(phoneFolder()).filePath("DCIM/a.jpg")), photo);
        EXPECT_EQ(device->gallery().blob(c.storedAs).value_or(QByteArray()), blob);
    }
}
