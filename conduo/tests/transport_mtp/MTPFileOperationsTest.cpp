// The MTP device's file operations against the in-memory MTP phone.
#include "MtpTestPhone.h"

#include "CFileManager.h"
#include "DCLogCapture.h"
#include "FileOperationDelegate.h"
#include "MtpFileType.h"
#include "OBLInstantClock.h"
#include "OBLSingleton.h"

#include <QDir>

using mtptest::MtpTestPhone;

namespace {

class FileOpsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        music = phone.session->addFolder(phone.internal, InMemoryMtpSession::root, QStringLiteral("Music"));
        song = phone.session->addFile(phone.internal, music, QStringLiteral("a.txt"), "old copy");
        ASSERT_TRUE(phone.connect());
    }

    MtpTestPhone phone;
    quint32 music = 0;
    quint32 song = 0;
};

// Answers the conflict question with fixed bits, and can cancel.
class ScriptedDelegate : public FileOperationDelegate
{
public:
    quint32 fileAnswer = 0;
    quint32 folderAnswer = 0;
    int cancelAfter = -1;
    int processed = 0;
    QStringList conflicts;

    bool answers(Method) const override { return true; }
    bool fileProcessing(const FileProcessInfoPtr&, int) override
    {
        return cancelAfter < 0 || processed++ < cancelAfter;
    }
    quint32 conflictProcess(const FileProcessInfoPtr& info, bool isRoot) override
    {
        conflicts.append(info->srcPath());
        return isRoot ? folderAnswer : fileAnswer;
    }
};

} // namespace

TEST_F(FileOpsTest, pathsResolveToNodesIgnoringCase)
{
    bool isDir = false;
    EXPECT_TRUE(phone.device->itemExistsAtDevicePath(QStringLiteral("/mnt/sdcard"), &isDir, nullptr));
    EXPECT_TRUE(isDir);
    EXPECT_TRUE(phone.device->itemExistsAtDevicePath(QStringLiteral("/mnt/sdcard/"), &isDir, nullptr));
    EXPECT_TRUE(isDir);
    EXPECT_TRUE(phone.device->directoryExistsAtDevicePath(QStringLiteral("/mnt/sdcard/MUSIC"), nullptr));
    EXPECT_TRUE(phone.device->fileExistsAtDevicePath(QStringLiteral("/mnt/sdcard/music/A.TXT"), nullptr));
    EXPECT_FALSE(phone.device->fileExistsAtDevicePath(QStringLiteral("/mnt/sdcard/Music"), nullptr));
    OBLError error;
    EXPECT_FALSE(phone.device->itemExistsAtDevicePath(QStringLiteral("/nowhere/x"), &isDir, &error));
    EXPECT_EQ(error.code(), 15);
    const auto attributes = phone.device->attributesOfItemAtDevicePath(QStringLiteral("/mnt/sdcard/Music/a.txt"), nullptr);
    ASSERT_TRUE(attributes);
    EXPECT_EQ(attributes->value(CFileManager::fileSizeKey).toULongLong(), 8u);
    EXPECT_FALSE(phone.device->attributesOfItemAtDevicePath(QStringLiteral("/mnt/sdcard/Music/b.txt"), &error));
    EXPECT_EQ(error.code(), 34);
}

TEST_F(FileOpsTest, sendingPicksTheFileTypeAndRefusesOrKeepsExistingFiles)
{
    const QString photo = phone.hostFile(QStringLiteral("photo.JPEG"), "jpeg");
    ASSERT_TRUE(phone.device->sendFile(photo, QStringLiteral("/mnt/sdcard/DCIM/photo.JPEG"), nullptr));
    const auto sent = phone.session->objectAt(phone.internal, QStringLiteral("DCIM/photo.JPEG"));
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->fileType, 14);
    EXPECT_EQ(phone.session->bytesOf(sent->itemId), QByteArray("jpeg"));

    const QString replacement = phone.hostFile(QStringLiteral("a.txt"), "new copy");
    OBLError error;
    EXPECT_FALSE(phone.device->sendFile(replacement, QStringLiteral("/mnt/sdcard/Music/a.txt"), false, &error));
    EXPECT_EQ(error.code(), 38);
    EXPECT_EQ(phone.session->bytesOf(song), QByteArray("old copy"));

    // A failed overwrite leaves the old copy under its own name.
    phone.session->failures.insert(QStringLiteral("sendFile"), 1);
    EXPECT_FALSE(phone.device->sendFile(replacement, QStringLiteral("/mnt/sdcard/Music/a.txt"), true, &error));
    EXPECT_EQ(error.code(), 38);
    const auto kept = phone.session->objectAt(phone.internal, QStringLiteral("Music/a.txt"));
    ASSERT_TRUE(kept);
    EXPECT_EQ(phone.session->bytesOf(kept->itemId), QByteArray("old copy"));
    EXPECT_TRUE(phone.device->fileExistsAtDevicePath(QStringLiteral("/mnt/sdcard/Music/a.txt"), nullptr));

    ASSERT_TRUE(phone.device->sendFile(replacement, QStringLiteral("/mnt/sdcard/Music/a.txt"), true, &error));
    const auto replaced = phone.session->objectAt(phone.internal, QStringLiteral("Music/a.txt"));
    ASSERT_TRUE(replaced);
    EXPECT_EQ(phone.session->bytesOf(replaced->itemId), QByteArray("new copy"));
    EXPECT_EQ(phone.device->contentsOfDirectoryAtPath(QStringLiteral("/mnt/sdcard/Music"), nullptr),
              QStringList({QStringLiteral("a.txt")}));
}

TEST_F(FileOpsTest, anObjectThePhonePutsElsewhereIsNotTakenAsSent)
{
    phone.session->misplaceSentUnder = 999;
    DCLogCapture log;
    OBLError error;
    EXPECT_FALSE(phone.device->sendFile(phone.hostFile(QStringLiteral("x.txt"), "x"),
                                        QStringLiteral("/mnt/sdcard/Music/x.txt"), &error));
    EXPECT_FALSE(isErrorSet(error));
    EXPECT_EQ(log.count(QStringLiteral("the file was sent ok, but with different parent id:*")), 1);
}

TEST(MtpFileType, extensionsMapToLibmtpNumbers)
{
    const std::pair<const char*, int> cases[] = {
        {"photo.JPEG", 14}, {"noextension", 44}, {"a.mp3", 2}, {"b.MPG", 10}, {"c.mov", 12}, {"d.sys", 26},
        {"e.m4a", 34}, {"f.tar.gz", 44}, {"g.flac", 32},
    };
    for (const auto& [name, number] : cases)
        EXPECT_EQ(find_filetype(QString::fromUtf8(name)), number) << name;
}

TEST_F(FileOpsTest, gettingAFileKeepsAnExistingCopyUnlessAskedAndRetriesCutDownloads)
{
    auto clock = std::make_shared<OBLInstantClock>();
    OBLSingleton<OBLClock>::replace(clock);
    const QString target = phone.host.filePath(QStringLiteral("copy.txt"));
    phone.hostFile(QStringLiteral("copy.txt"), "host copy");
    OBLError error;
    EXPECT_FALSE(phone.device->_getFile(target, QStringLiteral("/mnt/sdcard/Music/a.txt"), false, &error));
    EXPECT_FALSE(isErrorSet(error));
    EXPECT_EQ(MtpTestPhone::read(target), QByteArray("host copy"));

    // Outside OBL mode a cut download is a failure; the host copy stays.
    phone.session->interruptedDownloads = 1;
    EXPECT_FALSE(phone.device->getFile(target, QStringLiteral("/mnt/sdcard/Music/a.txt"), &error));
    EXPECT_EQ(error.code(), 39);
    EXPECT_EQ(MtpTestPhone::read(target), QByteArray("host copy"));

    // In OBL mode it is tried again a second later.
    phone.device->startFDHandler();
    ASSERT_TRUE(phone.device->isInOBL());
    phone.session->interruptedDownloads = 3;
    const OBLClock::TimePoint start = clock->now();
    EXPECT_TRUE(phone.device->getFile(target, QStringLiteral("/mnt/sdcard/Music/a.txt"), &error));
    EXPECT_EQ(clock->now() - start, std::chrono::seconds(3));
    EXPECT_EQ(MtpTestPhone::read(target), QByteArray("old copy"));
    EXPECT_EQ(QDir(phone.host.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({QStringLiteral("copy.txt")}));
    EXPECT_EQ(QFileInfo(target).lastModified().toSecsSinceEpoch(), 1400000000);

    phone.session->interruptedDownloads = 1000;
    EXPECT_FALSE(phone.device->getFile(target, QStringLiteral("/mnt/sdcard/Music/a.txt"), &error));
    EXPECT_EQ(error.code(), 39);
    EXPECT_EQ(phone.session->interruptedDownloads, 1000 - MTPDevice::getFileTries);
    phone.device->stopFDHandler();
    OBLSingleton<OBLClock>::replace(nullptr);
}

TEST(MTPFileRename, renamesThePhoneChangesAreUndone)
{
    struct Case
    {
        const char* name;
        QString keptByPhone;
        bool failUndo;
        bool result;
        int code;
        const char* nameAfter;
    };
    const Case cases[] = {
        {"plain", QString(), false, true, 0, "b.txt"},
        {"changed", QStringLiteral("B~1.TXT"), false, false, 43, "a.txt"},
        {"changed, undo fails", QStringLiteral("B~1.TXT"), true, false, 42, "B~1.TXT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MtpTestPhone local;
        const quint32 folder = local.session->addFolder(local.internal, InMemoryMtpSession::root, QStringLiteral("Music"));
        const quint32 file = local.session->addFile(local.internal, folder, QStringLiteral("a.txt"), "x");
        ASSERT_TRUE(local.connect());
        if (!c.keptByPhone.isNull())
            local.session->renameTo.insert(QStringLiteral("b.txt"), c.keptByPhone);
        if (c.failUndo)
            local.session->failuresAfter.insert(QStringLiteral("setFileName"), 1);
        OBLError error;
        EXPECT_EQ(local.device->renameFileAtDevicePath(QStringLiteral("/mnt/sdcard/Music/a.txt"), QStringLiteral("b.txt"),
                                                       &error),
                  c.result);
        EXPECT_EQ(error.code(), c.code);
        EXPECT_EQ(local.session->object(file)->name, QString::fromUtf8(c.nameAfter));
    }
    MtpTestPhone local;
    const quint32 folder = local.session->addFolder(local.internal, InMemoryMtpSession::root, QStringLiteral("Music"));
    local.session->addFile(local.internal, folder, QStringLiteral("a.txt"), "x");
    local.session->addFile(local.internal, folder, QStringLiteral("b.txt"), "y");
    ASSERT_TRUE(local.connect());
    OBLError error;
    EXPECT_FALSE(local.device->renameFileAtDevicePath(QStringLiteral("/mnt/sdcard/Music/a.txt"), QStringLiteral("B.txt"),
                                                      &error));
    EXPECT_FALSE(isErrorSet(error));
}

TEST_F(FileOpsTest, removalsOfMissingItemsSucceedAndCancelsEndWithoutFailure)
{
    EXPECT_TRUE(phone.device->removeFileAtDevicePath(QStringLiteral("/mnt/sdcard/Music/gone.txt"), nullptr));
    EXPECT_TRUE(phone.device->removeFileAtDevicePath(QStringLiteral("/mnt/sdcard/Music/a.txt"), nullptr));
    EXPECT_FALSE(phone.session->object(song));
    EXPECT_FALSE(phone.device->fileExistsAtDevicePath(QStringLiteral("/mnt/sdcard/Music/a.txt"), nullptr));

    const quint32 album = phone.session->addFolder(phone.internal, music, QStringLiteral("Album"));
    phone.session->addFile(phone.internal, album, QStringLiteral("1.txt"), "1");
    phone.session->addFile(phone.internal, album, QStringLiteral("2.txt"), "2");
    ASSERT_TRUE(phone.device->refreshDeviceFolder(QStringLiteral("/mnt/sdcard/Music"), false, nullptr));
    ScriptedDelegate delegate;
    delegate.cancelAfter = 1;
    OBLError error;
    EXPECT_TRUE(phone.device->removeFolderAtDevicePath(QStringLiteral("/mnt/sdcard/Music/Album"), nullptr, true,
                                                       &delegate, &error));
    EXPECT_EQ(error.code(), 1);
    EXPECT_TRUE(phone.session->object(album));
    EXPECT_EQ(phone.device->contentsOfDirectoryAtPath(QStringLiteral("/mnt/sdcard/Music/Album"), nullptr)->size(), 1);

    EXPECT_TRUE(phone.device->removeFolderAtDevicePath(QStringLiteral("/mnt/sdcard/Music/Album"), nullptr, true,
                                                       nullptr, &error));
    EXPECT_FALSE(phone.session->object(album));
    EXPECT_FALSE(phone.device->kCopyItem(QStringLiteral("a"), QStringLiteral("b"), false, 0, nullptr, &error));
    EXPECT_EQ(error.code(), 51);
}

TEST_F(FileOpsTest, folderSendConflictTable)
{
    // Host: src/a.txt and src/sub/b.txt; phone: dst/a.txt and dst/sub/b.txt exist.
    struct Case
    {
        const char* name;
        quint32 fileAnswer;
        quint32 folderAnswer;
        QStringList phoneFiles;
        QByteArray aBytes;
        QByteArray bBytes;
    };
    const QStringList both{QStringLiteral("a.txt"), QStringLiteral("sub")};
    const Case cases[] = {
        {"skip", 0x01, 0x08, both, "old a", "old b"},
        {"zero skips", 0, 0, both, "old a", "old b"},
        {"both", 0x04, 0x40, {QStringLiteral("a_1.txt"), QStringLiteral("sub_1"), QStringLiteral("a.txt"), QStringLiteral("sub")},
         "old a", "old b"},
        {"replace and go on", 0x02, 0x10, both, "new a", "new b"},
        {"into the existing folder", 0x02, 0x02, both, "new a", "new b"},
    };
    QDir(phone.host.path()).mkpath(QStringLiteral("src/sub"));
    phone.hostFile(QStringLiteral("src/a.txt"), "new a");
    phone.hostFile(QStringLiteral("src/sub/b.txt"), "new b");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MtpTestPhone local;
        const quint32 dst = local.session->addFolder(local.internal, InMemoryMtpSession::root, QStringLiteral("dst"));
        local.session->addFile(local.internal, dst, QStringLiteral("a.txt"), "old a");
        const quint32 sub = local.session->addFolder(local.internal, dst, QStringLiteral("sub"));
        local.session->addFile(local.internal, sub, QStringLiteral("b.txt"), "old b");
        ASSERT_TRUE(local.connect());
        ScriptedDelegate delegate;
        delegate.fileAnswer = c.fileAnswer;
        delegate.folderAnswer = c.folderAnswer;
        OBLError error;
        ASSERT_TRUE(local.device->sendFolder(phone.host.filePath(QStringLiteral("src")), QStringLiteral("/mnt/sdcard/dst"),
                                             true, &delegate, &error))
            << qPrintable(error.localizedDescription());
        QStringList names = *local.device->contentsOfDirectoryAtPath(QStringLiteral("/mnt/sdcard/dst"), nullptr);
        QStringList expected = c.phoneFiles;
        names.sort();
        expected.sort();
        EXPECT_EQ(names, expected);
        EXPECT_EQ(local.session->bytesOf(local.session->objectAt(local.internal, QStringLiteral("dst/a.txt"))->itemId), c.aBytes);
        EXPECT_EQ(local.session->bytesOf(local.session->objectAt(local.internal, QStringLiteral("dst/sub/b.txt"))->itemId),
                  c.bBytes);
    }
}

TEST_F(FileOpsTest, folderGetConflictTable)
{
    const quint32 src = phone.session->addFolder(phone.internal, InMemoryMtpSession::root, QStringLiteral("src"));
    phone.session->addFile(phone.internal, src, QStringLiteral("a.txt"), "new a");
    const quint32 sub = phone.session->addFolder(phone.internal, src, QStringLiteral("sub"));
    phone.session->addFile(phone.internal, sub, QStringLiteral("b.txt"), "new b");
    struct Case
    {
        const char* name;
        quint32 fileAnswer;
        quint32 folderAnswer;
        QStringList hostFiles;
        QByteArray aBytes;
        QByteArray bBytes;
    };
    const QStringList both{QStringLiteral("a.txt"), QStringLiteral("sub")};
    const Case cases[] = {
        {"skip", 0x01, 0x08, both, "old a", "old b"},
        {"both", 0x04, 0x40, {QStringLiteral("a.txt"), QStringLiteral("a_1.txt"), QStringLiteral("sub"), QStringLiteral("sub_1")},
         "old a", "old b"},
        {"replace and go on", 0x02, 0x10, both, "new a", "new b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir host;
        QDir(host.path()).mkpath(QStringLiteral("dst/sub"));
        const auto write = [&](const QString& name, const QByteArray& bytes) {
            QFile file(host.filePath(name));
            file.open(QIODevice::WriteOnly);
            file.write(bytes);
        };
        write(QStringLiteral("dst/a.txt"), "old a");
        write(QStringLiteral("dst/sub/b.txt"), "old b");
        ScriptedDelegate delegate;
        delegate.fileAnswer = c.fileAnswer;
        delegate.folderAnswer = c.folderAnswer;
        OBLError error;
        ASSERT_TRUE(phone.device->getFolder(host.filePath(QStringLiteral("dst")), QStringLiteral("/mnt/sdcard/src"), true,
                                            &delegate, &error))
            << qPrintable(error.localizedDescription());
        QStringList names = QDir(host.filePath(QStringLiteral("dst"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        QStringList expected = c.hostFiles;
        expected.sort();
        EXPECT_EQ(names, expected);
        EXPECT_EQ(MtpTestPhone::read(host.filePath(QStringLiteral("dst/a.txt"))), c.aBytes);
        EXPECT_EQ(MtpTestPhone::read(host.filePath(QStringLiteral("dst/sub/b.txt"))), c.bBytes);
    }
}

TEST_F(FileOpsTest, phoneNamesThatWouldLeaveTheHostFolderAreSkipped)
{
    const quint32 src = phone.session->addFolder(phone.internal, InMemoryMtpSession::root, QStringLiteral("src"));
    phone.session->addFile(phone.internal, src, QStringLiteral(".."), "escape");
    phone.session->addFile(phone.internal, src, QStringLiteral("x/../../y"), "escape");
    phone.session->addFile(phone.internal, src, QString(), "nothing");
    phone.session->addFile(phone.internal, src, QStringLiteral("fine.txt"), "fine");
    QDir(phone.host.path()).mkpath(QStringLiteral("in/dst"));
    OBLError error;
    EXPECT_FALSE(phone.device->getFolder(phone.host.filePath(QStringLiteral("in/dst")), QStringLiteral("/mnt/sdcard/src"),
                                         true, nullptr, &error));
    EXPECT_EQ(error.code(), 39);
    EXPECT_EQ(QDir(phone.host.filePath(QStringLiteral("in/dst"))).entryList(QDir::Files),
              QStringList({QStringLiteral("fine.txt")}));
    EXPECT_EQ(QDir(phone.host.filePath(QStringLiteral("in"))).entryList(QDir::Files), QStringList());
}

TEST_F(FileOpsTest, refreshListsThePhoneAgain)
{
    EXPECT_EQ(phone.device->contentsOfDirectoryAtPath(QStringLiteral("/mnt/sdcard/Music"), nullptr)->size(), 1);
    phone.session->addFile(phone.internal, music, QStringLiteral("late.txt"), "late");
    EXPECT_EQ(phone.device->contentsOfDirectoryAtPath(QStringLiteral("/mnt/sdcard/Music"), nullptr)->size(), 1);
    ASSERT_TRUE(phone.device->refreshDeviceFolder(QStringLiteral("/mnt/sdcard/Music"), false, nullptr));
    EXPECT_EQ(phone.device->contentsOfDirectoryAtPath(QStringLiteral("/mnt/sdcard/Music"), nullptr)->size(), 2);
    // A folder that appeared since its parent was listed.
    phone.session->addFolder(phone.internal, music, QStringLiteral("New"));
    EXPECT_FALSE(phone.device->refreshDeviceFolder(QStringLiteral("/mnt/sdcard/Music/New"), false, nullptr));
    EXPECT_TRUE(phone.device->refreshDeviceFolder(QStringLiteral("/mnt/sdcard/Music/New"), true, nullptr));
}

TEST_F(FileOpsTest, fileManagerPrimitives)
{
    const auto items = phone.device->kGetFileAndFoldersInFolder(QStringLiteral("/mnt/sdcard/Music"), nullptr);
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 1);
    EXPECT_EQ(items->first()->fullPath(), QStringLiteral("/Music/a.txt"));
    const PCFileAttrPtr folder = phone.device->kCreateFolder(QStringLiteral("/mnt/sdcard/Music/Made"), nullptr);
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->fullPath(), QStringLiteral("/Music/Made"));
    EXPECT_TRUE(folder->isFolder());

    OBLError error;
    const PCFileAttrPtr copied = phone.device->kCopyItem(QStringLiteral("/mnt/sdcard/Music/a.txt"),
                                                         QStringLiteral("/mnt/sdcard/Music/Made/a.txt"), false, 3,
                                                         nullptr, &error);
    ASSERT_TRUE(copied) << qPrintable(error.localizedDescription());
    EXPECT_EQ(copied->fullPath(), QStringLiteral("/Music/Made/a.txt"));
    EXPECT_EQ(phone.session->bytesOf(phone.session->objectAt(phone.internal, QStringLiteral("Music/Made/a.txt"))->itemId),
              QByteArray("old copy"));

    const PCFileAttrPtr fetched = phone.device->kCopyItem(QStringLiteral("/mnt/sdcard/Music/Made"),
                                                          phone.host.filePath(QStringLiteral("Made")), true, 2, nullptr,
                                                          &error);
    ASSERT_TRUE(fetched);
    EXPECT_EQ(MtpTestPhone::read(phone.host.filePath(QStringLiteral("Made/a.txt"))), QByteArray("old copy"));

    EXPECT_TRUE(phone.device->kRenameItem(QStringLiteral("/mnt/sdcard/Music/Made"), QStringLiteral("Renamed"), true,
                                          nullptr, &error));
    EXPECT_TRUE(phone.device->kRemoveItem(QStringLiteral("/mnt/sdcard/Music/Renamed"), true, nullptr, &error));
    EXPECT_FALSE(phone.session->objectAt(phone.internal, QStringLiteral("Music/Renamed")));
    EXPECT_EQ(phone.device->contentsOfDirectoryAtPath(QStringLiteral("/mnt/sdcard/Music"), nullptr),
              QStringList({QStringLiteral("a.txt")}));
}
