// A file backup killed in its copying pass or in its commit: the next backup
// leaves every row's stored copy present and equal to the phone's file, no
// stray copy, no working folder, and a restore gives the files back whole.
#include "FileJobFixture.h"

#include "BackupDefaults.h"
#include "ChildProgram.h"
#include "OBLTemporaryHome.h"
#include "SyncFileOperation.h"
#include "TestPhone.h"

#include <gtest/gtest.h>

using namespace filejob;

namespace {

const QString kMount = QStringLiteral("/storage/emulated/0");

class KilledFileBackup : public testing::Test
{
protected:
    void SetUp() override
    {
        BackupDefaults::setObject(SyncDirectory::backupPathKey, home.path() + "/backups");
        storage = home.path() + "/phone";
        for (int i = 0; i < 4; ++i)
            writeFile(storage + QStringLiteral("/DCIM/Camera/IMG_%1.jpg").arg(i), contentOf(20000 + i * 7, i));
        writeFile(storage + "/Music/song.mp3", contentOf(40001, 10));
        writeFile(storage + "/Documents/notes.txt", contentOf(33, 11));
    }

    // The driver's exit code: 137 when it killed itself.
    int runDriver(const char* step)
    {
        ChildProgram driver({VAULTRA_BACKUP_KILLER, step, "k ", "10", storage});
        EXPECT_TRUE(driver.start());
        return driver.waitExit(std::chrono::seconds(60)).value_or(-1);
    }

    // Every row names a copy equal to its phone file, every phone file has
    // a row, and the file area holds nothing else.
    void expectConsistent()
    {
        const QString area = fileAreaOf("PHONE-1");
        const QMap<QString, WSItemFilePtr> rows = rowsOf("PHONE-1");
        QStringList named;
        QStringList phonePaths;
        for (const QString& relative : filesBelow(storage))
            phonePaths.append(kMount + "/" + relative);
        for (const WSItemFilePtr& row : rows) {
            named.append(QFileInfo(row->targetPath()).fileName());
            if (row->path().isEmpty())
                continue;
            SCOPED_TRACE(qPrintable(row->path()));
            EXPECT_TRUE(phonePaths.contains(row->path()));
            EXPECT_EQ(readFile(row->targetPath()), readFile(storage + row->path().mid(kMount.size())));
            EXPECT_EQ(row->size(), quint64(QFileInfo(row->targetPath()).size()));
        }
        for (const QString& path : phonePaths)
            EXPECT_TRUE(rows.contains(path)) << qPrintable(path);
        named.sort();
        EXPECT_EQ(filesBelow(area + "/files"), named);
        EXPECT_FALSE(QFileInfo::exists(area + "/fileBackup"));
    }

    OBLTemporaryHome home;
    QString storage;
};

} // namespace

TEST_F(KilledFileBackup, NextBackupAndRestoreAreWhole)
{
    for (const char* step : {"file-copying", "file-commit-moved", "file-commit-written"}) {
        SCOPED_TRACE(step);
        ASSERT_EQ(runDriver("none"), 0);
        expectConsistent();
        // Changes for the killed backup to carry: a grown file, a new one, a
        // deleted one.
        writeFile(storage + "/Music/song.mp3", contentOf(40001 + 100, 12));
        writeFile(storage + QStringLiteral("/DCIM/Camera/new_%1.jpg").arg(QLatin1String(step)), contentOf(9000, 13));
        QFile::remove(storage + "/DCIM/Camera/IMG_0.jpg");

        EXPECT_EQ(runDriver(step), 137);
        // Killed inside the job: its snapshot of backup.db is still there.
        EXPECT_TRUE(QFileInfo::exists(fileAreaOf("PHONE-1") + "/fileBackup/backup.db"));
        ASSERT_EQ(runDriver("none"), 0);
        expectConsistent();
        writeFile(storage + "/DCIM/Camera/IMG_0.jpg", contentOf(20000, 0));
    }

    // Restored onto an empty storage: the phone's files, byte for byte.
    const QMap<QString, QByteArray> before = [&] {
        QMap<QString, QByteArray> files;
        for (const QString& relative : filesBelow(storage))
            files.insert(relative, readFile(storage + "/" + relative));
        return files;
    }();
    ASSERT_EQ(runDriver("none"), 0);
    QDir(storage).removeRecursively();
    QDir().mkpath(storage);
    auto phone = std::make_shared<TestPhone>("PHONE-1", "5.0");
    phone->setStorages({{internalStorageKey, kMount, storage, 1ULL << 34, 1ULL << 33}});
    SyncFileOperation restore("PHONE-1", phone, false, {0, home.path() + "/backups", false, false, 1U});
    restore.mainFunction(restore);
    QMap<QString, QByteArray> after;
    for (const QString& relative : filesBelow(storage))
        after.insert(relative, readFile(storage + "/" + relative));
    EXPECT_EQ(after.keys(), before.keys());
    EXPECT_TRUE(after == before);
}
