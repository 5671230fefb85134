// File backups and restores of the emulated phone's storage: through the
// manager with needFile, and through the file operation for the restore's
// choices (overwrite, free space, damaged copies).
#include "FileJobFixture.h"

#include "AES256ECBCipher.h"
#include "BARManager.h"
#include "BREFileBackup.h"
#include "BackupDefaults.h"
#include "EngineFixture.h"
#include "OBLOperation.h"
#include "OBLTemporaryHome.h"
#include "SyncFileOperation.h"
#include "TestPhone.h"
#include "TervaneHostRunner.h"

#include <QProcess>

#include <gtest/gtest.h>

using namespace filejob;

namespace {

const QString kInternal = QStringLiteral("/storage/emulated/0");
const QString kExternal = QStringLiteral("/storage/sdcard1");
constexpr qint64 kMB = 1024 * 1024;

class FileJobHost : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string failure;
        ASSERT_TRUE(host.seed({}, &failure)) << failure;
        ASSERT_TRUE(host.start()) << host.log();
        QString attachFailure;
        ASSERT_TRUE(phone->attach(QString::fromStdString(host.phoneRoot()), host.port(), &attachFailure))
            << qPrintable(attachFailure);
        root = home.path() + "/backups";
        BackupDefaults::setObject(SyncDirectory::backupPathKey, root);
        BREFileBackup::setFreeSpaceSource([](const QString&) { return std::optional<qint64>(qint64(1) << 40); });
        internal = QString::fromStdString(host.phoneRoot()) + kInternal;
        external = QString::fromStdString(host.phoneRoot()) + kExternal;
        ASSERT_TRUE(QDir().mkpath(internal));
        ASSERT_TRUE(QDir().mkpath(external));
    }
    void TearDown() override
    {
        BREFileBackup::setFreeSpaceSource({});
        phone->detach();
        EXPECT_EQ(host.stop(), 0) << host.log();
    }

    void seedFiles(const QMap<QString, qint64>& sizes)
    {
        int seed = 0;
        for (auto it = sizes.cbegin(); it != sizes.cend(); ++it)
            ASSERT_TRUE(writeFile(internal + "/" + it.key(), contentOf(it.value(), ++seed)));
    }
    QMap<QString, QByteArray> filesOf(const QString& folder) const
    {
        QMap<QString, QByteArray> files;
        for (const QString& relative : filesBelow(folder))
            files.insert(relative, readFile(folder + "/" + relative));
        return files;
    }
    void wipeStorage()
    {
        QDir(internal).removeRecursively();
        QDir(external).removeRecursively();
        QDir().mkpath(internal);
        QDir().mkpath(external);
    }
    // Free sizes of the two storages as the phone reports them.
    void setFreeSizes(quint64 internalFree, quint64 externalFree)
    {
        QList<FolderBackedDevice::Storage> storages = phone->storages();
        for (FolderBackedDevice::Storage& storage : storages) {
            storage.size = 1ULL << 34;
            storage.freeSize = storage.type == internalStorageKey ? internalFree : externalFree;
        }
        phone->setStorages(storages);
    }

    _BREFileReport runFileJob(bool isBackup, bool encrypted, bool overwrite, RecordingFileDelegate& delegate)
    {
        SyncFileOperation operation("PHONE-1", phone, isBackup, {0, root, overwrite, encrypted, 1U});
        operation.setDelegate(&delegate);
        return *operation.mainFunction(operation);
    }
    _BREFileReport runFileJob(bool isBackup, bool encrypted, bool overwrite = false)
    {
        RecordingFileDelegate delegate;
        return runFileJob(isBackup, encrypted, overwrite, delegate);
    }

    void managerBackup()
    {
        auto manager = BARManager::sharedBARManager();
        manager->setCategoryTable(catalogueTable(catalogue));
        manager->setDevice(phone);
        manager->setNeedFile(true);
        manager->setDelegate(&delegate);
        delegate = RecordingBARDelegate();
        OBLOperation job;
        delegate.runJob([&] { manager->doBackupOp(job); });
        manager->setDelegate(nullptr);
        manager->setNeedFile(false);
        EXPECT_EQ(delegate.events, (QStringList{"start YES", "end"}));
    }

    // The phone files' rows (the provider blob's row left out).
    QMap<QString, WSItemFilePtr> phoneRows() const
    {
        QMap<QString, WSItemFilePtr> rows = rowsOf("PHONE-1");
        rows.remove(QString());
        return rows;
    }

    // The stored copy decrypted by openssl with the phone's key, cut to size.
    static QByteArray opensslPlain(const QString& path, qint64 size)
    {
        const QByteArray key = AES256ECBCipher::keyFromPassphrase(BARManager::getCryptKeyByUUID("PHONE-1"));
        QProcess openssl;
        openssl.start("openssl", {"enc", "-d", "-aes-256-ecb", "-nopad", "-K", QString::fromLatin1(key.toHex()), "-in",
                                  path});
        if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
            return "<openssl failed>";
        return openssl.readAllStandardOutput().left(size);
    }

    OBLTemporaryHome home;
    zuza_test::TervaneHostRunner host;
    std::shared_ptr<TestPhone> phone = std::make_shared<TestPhone>("PHONE-1", "5.0");
    Catalogue catalogue;
    RecordingBARDelegate delegate;
    QString root;
    QString internal;
    QString external;
};

const QMap<QString, qint64> kEligible{
    {"DCIM/Camera/IMG_1.JPG", 70001}, {"DCIM/Camera/VID_1.mp4", 120000}, {"Music/song.mp3", 33333},
    {"Documents/report.pdf", 4097},   {"Pictures/Holiday/b.png", 16},
};
const QMap<QString, qint64> kLeftOut{
    {"Download/archive.tar", 500},     {".hidden/h.jpg", 10},   {"Android/data/a.jpg", 10},
    {"Pictures/cache/c.jpg", 10},      {"Movies/Private/.nomedia", 0}, {"Movies/Private/p.mp4", 10},
};

} // namespace

TEST_F(FileJobHost, ManagerBackupIsIncrementalAndFollowsEncryption)
{
    seedFiles(kEligible);
    seedFiles(kLeftOut);
    QStringList eligible;
    for (const QString& relative : kEligible.keys())
        eligible.append(kInternal + "/" + relative);

    // First backup: exactly the eligible files, each copy equal to its file.
    managerBackup();
    QMap<QString, WSItemFilePtr> rows = phoneRows();
    EXPECT_EQ(rows.keys(), eligible);
    for (const WSItemFilePtr& row : rows)
        EXPECT_EQ(readFile(row->targetPath()), readFile(internal + row->path().mid(kInternal.size())))
            << qPrintable(row->path());
    ASSERT_GE(delegate.codes.size(), 3);
    EXPECT_EQ(delegate.codes.mid(0, 3), (QList<qint32>{4, 3, 8}));
    EXPECT_EQ(jobDescOf("PHONE-1"), "nil");

    // Second backup without change: nothing copied (stored names stay), 100 %.
    QMap<QString, QString> stored;
    for (const WSItemFilePtr& row : rows)
        stored.insert(row->path(), row->targetPath());
    managerBackup();
    rows = phoneRows();
    for (const WSItemFilePtr& row : rows)
        EXPECT_EQ(row->targetPath(), stored.value(row->path())) << qPrintable(row->path());
    // The file task's own progress still reaches 100 % (the manager folds
    // it into the job's figure).
    RecordingFileDelegate fileProgress;
    const _BREFileReport unchanged = runFileJob(true, false, false, fileProgress);
    ASSERT_FALSE(fileProgress.progresses.isEmpty());
    EXPECT_EQ(fileProgress.progresses.last(), 100);
    EXPECT_EQ(unchanged.copyPhotoNum + unchanged.copyVideoNum + unchanged.copyMusicNum + unchanged.copyDocNum, 0U);
    EXPECT_EQ(unchanged.allPhotoNum, 2U);
    for (const WSItemFilePtr& row : phoneRows())
        EXPECT_EQ(row->targetPath(), stored.value(row->path())) << qPrintable(row->path());

    // A size change recopies that file alone; a deleted file loses copy and row.
    ASSERT_TRUE(writeFile(internal + "/Music/song.mp3", contentOf(40000, 99)));
    ASSERT_TRUE(QFile::remove(internal + "/Documents/report.pdf"));
    managerBackup();
    rows = phoneRows();
    eligible.removeAll(kInternal + "/Documents/report.pdf");
    EXPECT_EQ(rows.keys(), eligible);
    for (const WSItemFilePtr& row : rows) {
        SCOPED_TRACE(qPrintable(row->path()));
        EXPECT_EQ(row->targetPath() != stored.value(row->path()), row->path().endsWith("song.mp3"));
        EXPECT_EQ(readFile(row->targetPath()), readFile(internal + row->path().mid(kInternal.size())));
    }
    EXPECT_FALSE(QFileInfo::exists(stored.value(kInternal + "/Documents/report.pdf")));
    EXPECT_FALSE(QFileInfo::exists(stored.value(kInternal + "/Music/song.mp3")));
    EXPECT_EQ(filesBelow(fileAreaOf("PHONE-1") + "/files").size(), rowsOf("PHONE-1").size());

    // Encryption on: every stored copy encrypted (openssl, cut to the row's
    // size, gives the phone's file); off again: every copy plain.
    BARManager::sharedBARManager()->needPasswordProtected(true, "PHONE-1");
    managerBackup();
    EXPECT_EQ(jobDescOf("PHONE-1"), "qzv");
    rows = phoneRows();
    EXPECT_EQ(rows.keys(), eligible);
    for (const WSItemFilePtr& row : rows) {
        SCOPED_TRACE(qPrintable(row->path()));
        const QByteArray phoneFile = readFile(internal + row->path().mid(kInternal.size()));
        EXPECT_NE(readFile(row->targetPath()).left(16), phoneFile.left(16));
        EXPECT_EQ(opensslPlain(row->targetPath(), qint64(row->size())), phoneFile);
    }
    BARManager::sharedBARManager()->needPasswordProtected(false, "PHONE-1");
    managerBackup();
    EXPECT_EQ(jobDescOf("PHONE-1"), "nil");
    for (const WSItemFilePtr& row : phoneRows())
        EXPECT_EQ(readFile(row->targetPath()), readFile(internal + row->path().mid(kInternal.size())))
            << qPrintable(row->path());
    EXPECT_EQ(filesBelow(fileAreaOf("PHONE-1") + "/files").size(), rowsOf("PHONE-1").size());
}

TEST_F(FileJobHost, RestoreGivesTheFilesBackByteIdentical)
{
    seedFiles(kEligible);
    for (bool encrypted : {false, true}) {
        SCOPED_TRACE(encrypted ? "encrypted" : "plain");
        const QMap<QString, QByteArray> before = filesOf(internal);
        runFileJob(true, encrypted);
        wipeStorage();
        const _BREFileReport report = runFileJob(false, encrypted);
        EXPECT_TRUE(filesOf(internal) == before) << qPrintable(filesOf(internal).keys().join(' '));
        EXPECT_EQ(report.copyPhotoNum, 2U);
        EXPECT_EQ(report.copyVideoNum, 1U);
        EXPECT_EQ(report.copyMusicNum, 1U);
        EXPECT_EQ(report.copyDocNum, 1U);
        // No decrypted copy stays in the file area.
        EXPECT_EQ(QDir(fileAreaOf("PHONE-1")).entryList(QDir::Files), QStringList{"backup.db"});
    }
}

TEST_F(FileJobHost, RestoreKeepsThePhonesFileWithoutOverwrite)
{
    seedFiles(kEligible);
    const QByteArray backedUp = readFile(internal + "/Music/song.mp3");
    runFileJob(true, false);
    wipeStorage();
    const QByteArray phoneVersion = contentOf(1234, 77);
    ASSERT_TRUE(writeFile(internal + "/Music/song.mp3", phoneVersion));
    runFileJob(false, false, false);
    EXPECT_EQ(readFile(internal + "/Music/song.mp3"), phoneVersion);
    EXPECT_EQ(filesBelow(internal).size(), kEligible.size());

    runFileJob(false, false, true);
    EXPECT_EQ(readFile(internal + "/Music/song.mp3"), backedUp);
}

TEST_F(FileJobHost, RestoreFollowsThePhonesFreeSpace)
{
    const QMap<QString, qint64> big{{"DCIM/Camera/big0.jpg", 10 * kMB},
                                    {"DCIM/Camera/big1.jpg", 10 * kMB},
                                    {"Music/big2.mp3", 10 * kMB}};
    seedFiles(big);
    const QMap<QString, QByteArray> before = filesOf(internal);
    runFileJob(true, false);

    struct Case
    {
        const char* name;
        quint64 internalFree;
        quint64 externalFree;
        bool answer;
        QString question;
        bool toExternal;
    };
    const QString need = QStringLiteral("needFreeSize=%1").arg(30 * kMB);
    const Case cases[] = {
        {"10 internal, 50 external, agreed", 10 * kMB, 50 * kMB, true,
         QStringLiteral("freeExternalSize=%1, ").arg(50 * kMB) + need, true},
        {"10 internal, 50 external, refused", 10 * kMB, 50 * kMB, false,
         QStringLiteral("freeExternalSize=%1, ").arg(50 * kMB) + need, false},
        {"20 and 20", 20 * kMB, 20 * kMB, true, need, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wipeStorage();
        setFreeSizes(c.internalFree, c.externalFree);
        RecordingFileDelegate questions;
        questions.answer = c.answer;
        runFileJob(false, false, false, questions);
        ASSERT_EQ(questions.questions.size(), 1);
        EXPECT_EQ(questions.questions.at(0).error, 4);
        EXPECT_EQ(questions.questions.at(0).discription, c.question);
        EXPECT_TRUE(filesBelow(internal).isEmpty());
        if (c.toExternal)
            EXPECT_TRUE(filesOf(external + "/extra") == before) << qPrintable(filesBelow(external).join(' '));
        else
            EXPECT_TRUE(filesBelow(external).isEmpty()) << qPrintable(filesBelow(external).join(' '));
    }
}

TEST_F(FileJobHost, TruncatedStoredCopyIsReportedAndNotSent)
{
    seedFiles(kEligible);
    const QByteArray songBytes = readFile(internal + "/Music/song.mp3");
    for (bool encrypted : {false, true}) {
        SCOPED_TRACE(encrypted ? "encrypted" : "plain");
        QMap<QString, QByteArray> before = filesOf(internal);
        runFileJob(true, encrypted);
        const WSItemFilePtr song = phoneRows().value(kInternal + "/Music/song.mp3");
        ASSERT_TRUE(song);
        ASSERT_TRUE(QFile::resize(song->targetPath(), 16000));
        wipeStorage();
        RecordingFileDelegate progress;
        const _BREFileReport report = runFileJob(false, encrypted, false, progress);
        EXPECT_EQ(report.copyMusicNum, 0U);
        EXPECT_EQ(report.copyPhotoNum, 2U);
        before.remove("Music/song.mp3");
        EXPECT_TRUE(filesOf(internal) == before) << qPrintable(filesBelow(internal).join(' '));
        ASSERT_FALSE(progress.progresses.isEmpty());
        EXPECT_EQ(progress.progresses.last(), 100);
        // Put the phone's song back for the next round's backup.
        ASSERT_TRUE(writeFile(internal + "/Music/song.mp3", songBytes));
    }
}
