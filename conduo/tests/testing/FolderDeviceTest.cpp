// The folder device: where a device path lands (the longest mount point at a
// folder boundary, never outside its storage's folder), and the device model
// sending a file into it through the folder primitives.
#include "FolderDevice.h"

#include "CFileManager.h"
#include "DCError.h"

#include <QDir>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class conduoFolderDevice : public testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* folder : {"internal", "card", "outside", "internal/Music"})
            ASSERT_TRUE(QDir().mkpath(root.filePath(folder)));
        ASSERT_TRUE(QFile::link(root.filePath("outside"), root.filePath("internal/away")));
        ASSERT_TRUE(QFile::link(root.filePath("internal/Music"), root.filePath("internal/songs")));
        device.setStorages({{internalStorageKey, "/storage/emulated/0", root.filePath("internal"), 1000, 400},
                            {externalStorageKey, "/storage/emulated/0/card/", root.filePath("card")}});
    }

    QString host(const QString& relative) const { return QDir(root.path()).canonicalPath() + u'/' + relative; }

    QTemporaryDir root;
    FolderDevice device;
};

TEST_F(conduoFolderDevice, aPathLandsInTheLongestMountPointsFolderAndNeverLeavesIt)
{
    struct Case
    {
        const char* devicePath;
        const char* hostPath; // below the root; null: refused
    };
    const Case cases[] = {
        {"/storage/emulated/0/Music/a.mp3", "internal/Music/a.mp3"},
        {"/storage/emulated/0", "internal"},
        {"/storage/emulated/0/", "internal"},
        {"/storage/emulated/0/card/DCIM/b.jpg", "card/DCIM/b.jpg"},
        {"/storage/emulated/0/card", "card"},
        {"/storage/emulated/0/cards/x", "internal/cards/x"},
        {"/storage/emulated/0/./Music/../c.mp3", "internal/c.mp3"},
        {"/storage/emulated/0/songs/d.mp3", "internal/songs/d.mp3"},
        {"/storage/emulated/00/x", nullptr},
        {"/storage/emulated/0/..", nullptr},
        {"/storage/emulated/0/Music/../../0/x", nullptr},
        {"/storage/emulated/0/card/../Music/x", nullptr},
        {"/storage/emulated/0/away/secret", nullptr},
        {"/STORAGE/emulated/0/x", nullptr},
        {"storage/emulated/0/x", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.devicePath);
        OBLError error;
        const QString mapped = device.hostPathOf(QString::fromUtf8(c.devicePath), &error);
        if (c.hostPath) {
            EXPECT_EQ(QDir::cleanPath(mapped), QDir::cleanPath(root.filePath(c.hostPath)));
            EXPECT_FALSE(isErrorSet(error));
        } else {
            EXPECT_TRUE(mapped.isNull()) << qPrintable(mapped);
            EXPECT_EQ(error.domain(), DCDomain);
            EXPECT_EQ(error.code(), 26);
        }
    }
}

TEST_F(conduoFolderDevice, storagesAreTheDevicesRecords)
{
    const auto storages = device.deviceStorageInfos();
    ASSERT_TRUE(storages.has_value());
    ASSERT_EQ(storages->size(), 2);
    EXPECT_EQ(device.internalStorage(), storages->at(0));
    EXPECT_EQ(device.defaultStorage(), storages->at(0));
    EXPECT_EQ(device.externalStorage(), storages->at(1));
    EXPECT_EQ(storages->at(0)->mountPoint(), "/storage/emulated/0");
    EXPECT_EQ(storages->at(0)->storageSize(), 1000u);
    EXPECT_EQ(storages->at(0)->freeSize(), 400u);
    // Given without sizes: those of its file system.
    EXPECT_EQ(storages->at(1)->mountPoint(), "/storage/emulated/0/card");
    EXPECT_GT(storages->at(1)->storageSize(), 0u);
    EXPECT_EQ(device.testDevicePath("/storage/emulated/0/card/x"), externalStorageKey);
}

TEST_F(conduoFolderDevice, sendNormalFileLandsAFileWholeAndKeepsOneUnlessOverwriting)
{
    QTemporaryDir desktop;
    const QString song = desktop.filePath("a.mp3");
    writeFile(song, "first");
    OBLError error;
    ASSERT_TRUE(device.sendNormalFile(song, internalStorageKey, "/Music/Album/a.mp3", false, &error))
        << qPrintable(errorDescription(error));
    EXPECT_EQ(contentsOf(root.filePath("internal/Music/Album/a.mp3")), "first");
    // Nothing else is left beside it.
    EXPECT_EQ(QDir(root.filePath("internal/Music/Album")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"a.mp3"});
    EXPECT_EQ(device.calls(), (QStringList{"directoryExistsAtDevicePath(/storage/emulated/0/Music/Album)",
                                           "createDirectoryAtDevicePath(/storage/emulated/0/Music/Album, YES)",
                                           "fileExistsAtDevicePath(/storage/emulated/0/Music/Album/a.mp3)",
                                           "sendFile(" + song + ", /storage/emulated/0/Music/Album/a.mp3)"}));

    writeFile(song, "second");
    EXPECT_FALSE(device.sendNormalFile(song, internalStorageKey, "/Music/Album/a.mp3", false, &error));
    EXPECT_FALSE(isErrorSet(error));
    EXPECT_EQ(contentsOf(root.filePath("internal/Music/Album/a.mp3")), "first");
    EXPECT_TRUE(device.sendNormalFile(song, internalStorageKey, "/Music/Album/a.mp3", true, &error));
    EXPECT_EQ(contentsOf(root.filePath("internal/Music/Album/a.mp3")), "second");

    // The script comes first: a full card fails the send and nothing lands.
    const OBLError full = CFileManager::fileError("/storage/emulated/0/Music/Album/b.mp3", ENOSPC, false);
    device.script({{.operation = "sendFile", .error = full}});
    EXPECT_FALSE(device.sendNormalFile(song, internalStorageKey, "/Music/Album/b.mp3", false, &error));
    EXPECT_EQ(error.code(), full.code());
    EXPECT_FALSE(QFile::exists(root.filePath("internal/Music/Album/b.mp3")));
}

TEST_F(conduoFolderDevice, getFileLandsAWholeCopyWithTheFilesDateAndNothingBeside)
{
    writeFile(root.filePath("internal/DCIM/a.jpg"), "photo");
    writeFile(root.filePath("internal/DCIM/empty.jpg"), "");
    writeFile(root.filePath("internal/Music/d.mp3"), "song");
    const QDateTime taken = QDateTime::fromSecsSinceEpoch(1'500'000'000, QTimeZone::utc());
    {
        QFile photo(root.filePath("internal/DCIM/a.jpg"));
        ASSERT_TRUE(photo.open(QIODevice::ReadWrite));
        ASSERT_TRUE(photo.setFileTime(taken, QFileDevice::FileModificationTime));
    }
    QTemporaryDir desktop;
    writeFile(desktop.filePath("old/a.jpg"), "an older copy");
    struct Case
    {
        const char* devicePath;
        const char* hostName; // below desktop
        const char* bytes;    // null: refused, nothing lands
    };
    const Case cases[] = {
        {"/storage/emulated/0/DCIM/a.jpg", "new/a.jpg", "photo"},
        {"/storage/emulated/0/DCIM/a.jpg", "old/a.jpg", "photo"},
        {"/storage/emulated/0/DCIM/empty.jpg", "new/empty.jpg", ""},
        {"/storage/emulated/0/songs/d.mp3", "new/d.mp3", "song"},
        {"/storage/emulated/0/DCIM/gone.jpg", "new/gone.jpg", nullptr},
        {"/storage/emulated/0/DCIM", "new/DCIM", nullptr},
        {"/storage/emulated/0/DCIM/a.jpg", "missing/a.jpg", nullptr},
    };
    ASSERT_TRUE(QDir().mkpath(desktop.filePath("new")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hostName);
        const QString target = desktop.filePath(QString::fromUtf8(c.hostName));
        OBLError error;
        const bool fetched = device.getFile(target, QString::fromUtf8(c.devicePath), &error);
        EXPECT_EQ(fetched, c.bytes != nullptr);
        EXPECT_EQ(isErrorSet(error), c.bytes == nullptr);
        if (c.bytes) {
            EXPECT_EQ(contentsOf(target), QByteArray(c.bytes));
            EXPECT_EQ(QFileInfo(target).lastModified(), QFileInfo(device.hostPathOf(QString::fromUtf8(c.devicePath))).lastModified());
        } else {
            EXPECT_FALSE(QFileInfo::exists(target));
        }
    }
    EXPECT_EQ(QFileInfo(desktop.filePath("new/a.jpg")).lastModified(), taken);
    // Nothing but the copies: no staged or unfinished file.
    EXPECT_EQ(QDir(desktop.filePath("new")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
              (QStringList{"a.jpg", "d.mp3", "empty.jpg"}));
    EXPECT_EQ(QDir(desktop.filePath("old")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"a.jpg"});
    EXPECT_FALSE(QFileInfo::exists(desktop.filePath("missing")));
}

TEST_F(conduoFolderDevice, attributesAreTheItemsOwnAndAStorageFolderReachedThroughALinkStillServes)
{
    writeFile(root.filePath("internal/DCIM/a.jpg"), "photo");
    const CFileManager files;
    struct Case
    {
        const char* devicePath;
        const char* hostPath; // below the root; null: no such item
    };
    const Case cases[] = {
        {"/storage/emulated/0/DCIM/a.jpg", "internal/DCIM/a.jpg"},
        {"/storage/emulated/0/DCIM", "internal/DCIM"},
        {"/storage/emulated/0/songs", "internal/songs"}, // the link itself
        {"/storage/emulated/0", "internal"},
        {"/storage/emulated/0/DCIM/gone.jpg", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.devicePath);
        OBLError error;
        const auto attributes = device.attributesOfItemAtDevicePath(QString::fromUtf8(c.devicePath), &error);
        if (!c.hostPath) {
            EXPECT_FALSE(attributes);
            EXPECT_TRUE(isErrorSet(error));
            continue;
        }
        ASSERT_TRUE(attributes);
        EXPECT_EQ(*attributes, *files.attributesOfItemAtPath(root.filePath(QString::fromUtf8(c.hostPath)), nullptr));
    }

    // A storage folder whose own path passes through a link: its files are
    // still read and fetched.
    ASSERT_TRUE(QFile::link(root.filePath("internal"), root.filePath("linked")));
    FolderDevice linked;
    linked.setStorages({{internalStorageKey, "/storage/emulated/0", root.filePath("linked"), 1000, 400}});
    QTemporaryDir desktop;
    OBLError error;
    EXPECT_TRUE(linked.getFile(desktop.filePath("a.jpg"), "/storage/emulated/0/DCIM/a.jpg", &error));
    EXPECT_EQ(contentsOf(desktop.filePath("a.jpg")), "photo");
    EXPECT_FALSE(linked.getFile(desktop.filePath("b.jpg"), "/storage/emulated/0/away/secret", &error));
    EXPECT_FALSE(QFileInfo::exists(desktop.filePath("b.jpg")));
}

TEST_F(conduoFolderDevice, changesStayInsideTheirStorage)
{
    writeFile(root.filePath("outside/secret"), "secret");
    writeFile(root.filePath("internal/Music/a.mp3"), "a");
    writeFile(root.filePath("internal/Music/c.mp3"), "c");
    QTemporaryDir desktop;
    OBLError error;
    struct Refusal
    {
        const char* what;
        std::function<bool()> attempt;
    };
    const Refusal refusals[] = {
        {"remove a storage's folder", [&] { return device.removeFileAtDevicePath("/storage/emulated/0/card", &error); }},
        {"fetch through a link out", [&] { return device.getFile(desktop.filePath("s"), "/storage/emulated/0/away/secret", &error); }},
        {"send through a link out", [&] { return device.sendFile(desktop.filePath("s"), "/storage/emulated/0/away/x", &error); }},
        {"rename to a path", [&] { return device.renameFileAtDevicePath("/storage/emulated/0/Music/a.mp3", "../a.mp3", &error); }},
        {"rename over another file", [&] { return device.renameFileAtDevicePath("/storage/emulated/0/Music/a.mp3", "c.mp3", &error); }},
        {"make a folder above", [&] { return device.createDirectoryAtDevicePath("/storage/emulated/0/../x", true, {}, &error); }},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        error = OBLError();
        EXPECT_FALSE(refusal.attempt());
        EXPECT_TRUE(isErrorSet(error));
    }
    EXPECT_TRUE(QFileInfo(root.filePath("card")).isDir());
    EXPECT_EQ(QDir(root.filePath("outside")).entryList(QDir::Files), QStringList{"secret"});
    EXPECT_FALSE(QFile::exists(root.filePath("x")));

    EXPECT_TRUE(device.renameFileAtDevicePath("/storage/emulated/0/Music/a.mp3", "b.mp3", &error));
    EXPECT_EQ(contentsOf(root.filePath("internal/Music/b.mp3")), "a");
    EXPECT_EQ(contentsOf(root.filePath("internal/Music/c.mp3")), "c");
    auto names = device.contentsOfDirectoryAtPath("/storage/emulated/0/Music", &error);
    ASSERT_TRUE(names);
    names->sort();
    EXPECT_EQ(*names, (QStringList{"b.mp3", "c.mp3"}));
}

} // namespace
