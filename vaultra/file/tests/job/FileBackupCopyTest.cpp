// The copies of a plain file backup land under their stored names at once:
// whatever ends a copy or the job early (a read that fails part-way, a full
// disk, a cancel), the backup records whole copies only, and its stored
// copies are exactly those its rows name.
#include "FileJobFixture.h"

#include "BackupDefaults.h"
#include "OBLError.h"
#include "OBLTemporaryHome.h"
#include "SyncFileOperation.h"
#include "TestPhone.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>

#include <cerrno>
#include <map>
#include <string>

using namespace filejob;

namespace {

// A copy's size and digest, readable in a failure.
std::string digestOf(const QByteArray& bytes)
{
    return std::to_string(bytes.size()) + ":" +
        QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().left(12).toStdString();
}

using Recorded = std::map<std::string, std::string>;

const QString kCopyMount = QStringLiteral("/storage/emulated/0");

class FileBackupCopy : public testing::Test
{
protected:
    void SetUp() override
    {
        BackupDefaults::setObject(SyncDirectory::backupPathKey, home.path() + "/backups");
        storage = home.path() + "/phone";
    }

    std::shared_ptr<TestPhone> newPhone()
    {
        auto phone = std::make_shared<TestPhone>("PHONE-1", "5.0");
        phone->setStorages({{internalStorageKey, kCopyMount, storage, 1ULL << 34, 1ULL << 33}});
        return phone;
    }

    // Phone path → digest of the stored copy its row names; the sizes the
    // rows give are those of the copies.
    Recorded recorded() const
    {
        Recorded copies;
        for (const WSItemFilePtr& row : rowsOf("PHONE-1")) {
            if (row->path().isEmpty())
                continue;
            const QByteArray bytes = readFile(row->targetPath());
            EXPECT_EQ(row->size(), quint64(bytes.size())) << qPrintable(row->path());
            copies[row->path().toStdString()] = digestOf(bytes);
        }
        return copies;
    }

    // The file area holds the copies the rows name and nothing else.
    void expectOnlyNamedCopies() const
    {
        QStringList named;
        for (const WSItemFilePtr& row : rowsOf("PHONE-1"))
            named.append(QFileInfo(row->targetPath()).fileName());
        named.sort();
        EXPECT_EQ(filesBelow(fileAreaOf("PHONE-1") + "/files"), named);
        EXPECT_FALSE(QFileInfo::exists(fileAreaOf("PHONE-1") + "/fileBackup"));
    }

    OBLTemporaryHome home;
    QString storage;
};

// A getFile that writes part of its copy and then fails as the phone or the
// disk made it fail.
DeviceScriptRow copyFailingPartWay(const QString& phonePath, const OBLError& error)
{
    return {.operation = "getFile",
            .arguments = {"*", phonePath},
            .effect =
                [](const QStringList& arguments) {
                    writeFile(arguments.value(0), contentOf(100, 9));
                },
            .error = error};
}

} // namespace

TEST_F(FileBackupCopy, FirstBackupRecordsWholeCopiesOnly)
{
    const QMap<QString, QByteArray> files = {
        {"/DCIM/Camera/a.jpg", contentOf(3000, 1)},
        {"/Music/song.mp3", contentOf(70000, 2)},
        {"/Download/empty.txt", QByteArray()},
        {"/Download/one.txt", contentOf(1, 3)},
    };
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        ASSERT_TRUE(writeFile(storage + it.key(), it.value()));
    // Many small files, each a different size.
    QMap<QString, QByteArray> smalls;
    for (int i = 0; i < 150; ++i)
        smalls.insert(QStringLiteral("/DCIM/Small/%1.jpg").arg(i), contentOf(i * 7 + 2, 100 + i));
    for (auto it = smalls.cbegin(); it != smalls.cend(); ++it)
        ASSERT_TRUE(writeFile(storage + it.key(), it.value()));
    auto everything = files;
    everything.insert(smalls);

    struct Case
    {
        const char* name;
        std::function<void(TestPhone&)> arrange;
        // Phone paths (below the mount) that get no copy.
        QStringList missing;
    };
    const Case cases[] = {
        {"every copy whole", [](TestPhone&) {}, {}},
        {"a read that fails part-way",
         [](TestPhone& phone) {
             phone.script().add(copyFailingPartWay(kCopyMount + "/Music/song.mp3", OBLError("DCDomain", 34)));
         },
         {"/Music/song.mp3"}},
        {"a full disk part-way",
         [](TestPhone& phone) {
             phone.script().add(copyFailingPartWay(kCopyMount + "/DCIM/Small/75.jpg", OBLError("NSPOSIXErrorDomain", ENOSPC)));
         },
         {"/DCIM/Small/75.jpg"}},
        {"a copy that lands nothing",
         [](TestPhone& phone) {
             phone.script().add({.operation = "getFile", .arguments = {"*", kCopyMount + "/DCIM/Camera/a.jpg"},
                                 .answer = true});
         },
         {"/DCIM/Camera/a.jpg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(SyncDirectory::syncDirectory() + "/PHONE-1").removeRecursively();
        auto phone = newPhone();
        c.arrange(*phone);
        RecordingFileDelegate delegate;
        SyncFileOperation operation("PHONE-1", phone, true, {0, home.path() + "/backups", false, false, 1U});
        operation.setDelegate(&delegate);
        operation.mainFunction(operation);

        Recorded expected;
        for (auto it = everything.cbegin(); it != everything.cend(); ++it) {
            if (!c.missing.contains(it.key()))
                expected[(kCopyMount + it.key()).toStdString()] = digestOf(it.value());
        }
        EXPECT_EQ(recorded(), expected);
        expectOnlyNamedCopies();
    }
}

TEST_F(FileBackupCopy, JobEndedPartWayKeepsThePreviousBackup)
{
    ASSERT_TRUE(writeFile(storage + "/DCIM/Camera/a.jpg", contentOf(3000, 1)));
    ASSERT_TRUE(writeFile(storage + "/DCIM/Camera/b.jpg", contentOf(3001, 2)));
    ASSERT_TRUE(writeFile(storage + "/Music/song.mp3", contentOf(5000, 3)));
    {
        RecordingFileDelegate delegate;
        SyncFileOperation operation("PHONE-1", newPhone(), true, {0, home.path() + "/backups", false, false, 1U});
        operation.setDelegate(&delegate);
        operation.mainFunction(operation);
    }
    const Recorded before = recorded();
    ASSERT_EQ(before.size(), 3);
    const QStringList copies = filesBelow(fileAreaOf("PHONE-1") + "/files");

    struct Case
    {
        const char* name;
        // Called with the operation, once it exists.
        std::function<void(TestPhone&, SyncFileOperation&)> arrange;
    };
    const Case cases[] = {
        {"a cancel while the second copy lands",
         [](TestPhone& phone, SyncFileOperation& operation) {
             phone.script().add({.operation = "getFile", .atCall = 2,
                                 .effect = [&operation](const QStringList&) { operation.cancel(); }});
         }},
        {"a cancel as the first copy fails part-way",
         [](TestPhone& phone, SyncFileOperation& operation) {
             DeviceScriptRow row = copyFailingPartWay("*", OBLError("DCDomain", 34));
             row.atCall = 1;
             row.effect = [&operation](const QStringList& arguments) {
                 writeFile(arguments.value(0), contentOf(10, 9));
                 operation.cancel();
             };
             phone.script().add(row);
         }},
        {"the phone lost after a copy landed",
         [](TestPhone& phone, SyncFileOperation&) {
             phone.script().add({.operation = "getFile", .atCall = 3, .vanish = true});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every file changed: each would get a new copy.
        ASSERT_TRUE(writeFile(storage + "/DCIM/Camera/a.jpg", contentOf(3100, 4)));
        ASSERT_TRUE(writeFile(storage + "/DCIM/Camera/b.jpg", contentOf(3101, 5)));
        ASSERT_TRUE(writeFile(storage + "/Music/song.mp3", contentOf(5100, 6)));
        auto phone = newPhone();
        RecordingFileDelegate delegate;
        SyncFileOperation operation("PHONE-1", phone, true, {0, home.path() + "/backups", false, false, 1U});
        operation.setDelegate(&delegate);
        c.arrange(*phone, operation);
        operation.mainFunction(operation);

        EXPECT_EQ(recorded(), before);
        EXPECT_EQ(filesBelow(fileAreaOf("PHONE-1") + "/files"), copies);
        expectOnlyNamedCopies();
    }
}
