// A backup row's paths are resolved before a restore uses them: a stored
// copy must lie inside the folder of stored copies, a phone path inside the
// phone's volumes.
#include "BRERestorePlan.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

TEST(vaultraRestorePlan, rowsArePlannedInsideTheBackupAndThePhoneOrRefused)
{
    QTemporaryDir area;
    ASSERT_TRUE(area.isValid());
    const QString files = area.filePath("File/files");
    ASSERT_TRUE(QDir().mkpath(files));
    ASSERT_TRUE(QDir().mkpath(area.filePath("File/files/sub")));
    QFile copy(files + "/STORED");
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.close();
    QFile outside(area.filePath("outside.txt"));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.close();
    ASSERT_TRUE(QFile::link(area.filePath("outside.txt"), files + "/LINK"));
    ASSERT_TRUE(QFile::link(area.path(), files + "/UP"));
    const QString resolvedFiles = QDir(files).canonicalPath();

    const BRERestorePlan::Bounds bounds{files, "/storage/emulated/0", {"/storage/emulated/0", "/storage/ABCD-1234"}};
    struct Case
    {
        const char* volume;
        const char* path;
        QString stored;
        const char* phonePath;    // null: refused
        QString storedCopy;
    };
    const Case cases[] = {
        {"/sdcard", "/sdcard/DCIM/a.jpg", files + "/STORED", "/storage/emulated/0/DCIM/a.jpg", resolvedFiles + "/STORED"},
        {"/sdcard", "/sdcard/DCIM/./b/../a.jpg", files + "//./STORED", "/storage/emulated/0/DCIM/a.jpg",
         resolvedFiles + "/STORED"},
        {"/storage/emulated/0", "/storage/ABCD-1234/a.mp3", files + "/sub/../STORED", "/storage/ABCD-1234/a.mp3",
         resolvedFiles + "/STORED"},
        // A copy that is missing but would lie inside is no refusal here: the
        // copy step finds it missing.
        {"/sdcard", "/sdcard/a.jpg", files + "/GONE", "/storage/emulated/0/a.jpg", resolvedFiles + "/GONE"},
        {"/sdcard", "/sdcard/a.jpg", area.filePath("outside.txt"), nullptr, {}},
        {"/sdcard", "/sdcard/a.jpg", files + "/../outside.txt", nullptr, {}},
        {"/sdcard", "/sdcard/a.jpg", files + "/LINK", nullptr, {}},
        {"/sdcard", "/sdcard/a.jpg", files + "/UP/outside.txt", nullptr, {}},
        {"/sdcard", "/sdcard/a.jpg", files, nullptr, {}},
        {"/sdcard", "/sdcard/a.jpg", "STORED", nullptr, {}},
        {"/sdcard", "/sdcard/a.jpg", files + QString(QChar(0)) + "/STORED", nullptr, {}},
        {"/sdcard", "/sdcard/a.jpg", QString(), nullptr, {}},
        {"/sdcard", "/sdcard/../../data/a.jpg", files + "/STORED", nullptr, {}},
        {"/sdcard", "/sdcard", files + "/STORED", nullptr, {}},
        {"/sdcard", "/data/a.jpg", files + "/STORED", nullptr, {}},
        {"/sdcard", "/storage/emulated/0x/a.jpg", files + "/STORED", nullptr, {}},
        {"/sdcard", "sdcard/a.jpg", files + "/STORED", nullptr, {}},
        // A backup moved, or copied from another computer: its rows name the
        // folder it had; a stored copy of that name here is the row's, one
        // that is not here, or is a link out of the folder, is refused.
        {"/sdcard", "/sdcard/a.jpg", "/home/someone/Backups/9F3C/File/files/STORED", "/storage/emulated/0/a.jpg",
         resolvedFiles + "/STORED"},
        {"/sdcard", "/sdcard/a.jpg", "/home/someone/Backups/9F3C/File/files/GONE", nullptr, {}},
        {"/sdcard", "/sdcard/a.jpg", "/home/someone/Backups/9F3C/File/files/LINK", nullptr, {}},
        {"/sdcard", "/sdcard/a.jpg", "/home/someone/Backups/9F3C/File/files/UP", nullptr, {}},
        {"/sdcard", "/sdcard/a.jpg", "/home/someone/Backups/9F3C/File/files/sub", nullptr, {}},
        {"/sdcard", "/sdcard/a.jpg", "/home/someone/Backups/9F3C/File/files/..", nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.path << " | " << c.stored.toStdString());
        WSItemFile row;
        row.setVolume(QString::fromUtf8(c.volume));
        row.setPath(QString::fromUtf8(c.path));
        row.setTargetPath(c.stored);
        const BRERestorePlan plan = BRERestorePlan::forRow(row, bounds);
        EXPECT_EQ(plan.refused(), c.phonePath == nullptr);
        if (c.phonePath) {
            EXPECT_EQ(plan.phonePath().toStdString(), c.phonePath);
            EXPECT_EQ(plan.storedCopy(), c.storedCopy);
        } else {
            EXPECT_TRUE(plan.refusal().contains(row.path())) << qPrintable(plan.refusal());
            EXPECT_TRUE(plan.phonePath().isEmpty());
            EXPECT_TRUE(plan.storedCopy().isEmpty());
        }
    }
}

TEST(vaultraRestorePlan, aStoredCopyOpensOnlyAsAPlainFileBelowTheFolderWithNoLinkOnTheWay)
{
    QTemporaryDir area;
    ASSERT_TRUE(area.isValid());
    const QString files = area.filePath("File/files");
    ASSERT_TRUE(QDir().mkpath(files + "/sub"));
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    ASSERT_TRUE(write(files + "/STORED", "stored bytes"));
    ASSERT_TRUE(write(files + "/sub/DEEP", "deep"));
    ASSERT_TRUE(write(area.filePath("outside.txt"), "the user's"));
    ASSERT_TRUE(QFile::link(area.filePath("outside.txt"), files + "/LINK"));
    ASSERT_TRUE(QFile::link(files + "/STORED", files + "/INNER"));
    ASSERT_TRUE(QFile::link(files + "/sub", files + "/SUBLINK"));
    ASSERT_TRUE(QFile::link(area.path(), files + "/UP"));
    // The folder reached through a link of its own is the folder it resolves to.
    ASSERT_TRUE(QFile::link(area.filePath("File"), area.filePath("Alias")));
    const QString resolved = QDir(files).canonicalPath();

    struct Case
    {
        QString path;
        QString folder;
        int error; // 0: opens
        QByteArray bytes;
    };
    const Case cases[] = {
        {files + "/STORED", files, 0, "stored bytes"},
        {"STORED", files, 0, "stored bytes"},
        {files + "/sub/DEEP", files, 0, "deep"},
        {resolved + "/STORED", area.filePath("Alias/files"), 0, "stored bytes"},
        {area.filePath("Alias/files/STORED"), area.filePath("Alias/files"), 0, "stored bytes"},
        {files + "/LINK", files, ELOOP, {}},
        {files + "/INNER", files, ELOOP, {}},
        {files + "/SUBLINK/DEEP", files, ELOOP, {}},
        {files + "/UP/outside.txt", files, ELOOP, {}},
        {files + "/GONE", files, ENOENT, {}},
        {files + "/sub", files, EISDIR, {}},
        {files + "/../outside.txt", files, EXDEV, {}},
        {"../outside.txt", files, EXDEV, {}},
        {area.filePath("outside.txt"), files, EXDEV, {}},
        {files, files, EXDEV, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const BRERestorePlan::OpenedCopy copy = BRERestorePlan::openInside(c.path, c.folder);
        EXPECT_EQ(copy.isOpen(), c.error == 0);
        EXPECT_EQ(copy.error(), c.error);
        if (c.error == 0) {
            EXPECT_TRUE(copy.path().startsWith(resolved + "/")) << qPrintable(copy.path());
            EXPECT_EQ(copy.size(), c.bytes.size());
            EXPECT_EQ(copy.readAll().value_or(QByteArray()), c.bytes);
        } else {
            EXPECT_FALSE(copy.readAll().has_value());
        }
    }
}
