// The media engine's name rules on the folder device: illegal characters,
// free names on the phone and on the host, the host folder test and the
// storage that holds a device path.
#include "PCDeviceMediaFixture.h"

namespace {

class conduoPCDeviceMediaNames : public PCDeviceMediaFixture
{
};

} // namespace

TEST_F(conduoPCDeviceMediaNames, illegalCharactersBecomeUnderscoresOutsideTheRoot)
{
    const struct
    {
        const char* path;
        const char* expected;
    } cases[] = {
        {"/sdcard/a:b/c?.mp3", "/sdcard/a_b/c_.mp3"},
        {"", ""},
        {"/", "/"},
        {"@a*b/<c>|d\"e\\f.mp3", "@a_b/_c__d_e_f.mp3"},
        {"relative//x.mp3/", "relative/x.mp3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(device->transferIllegalCharactors(QString::fromUtf8(c.path)), QString::fromUtf8(c.expected)) << c.path;
}

TEST_F(conduoPCDeviceMediaNames, freeNamesOnThePhoneAndOnTheHost)
{
    for (const QString& name : QStringList{"song.mp3", "song_1.mp3", "notes", "clip.mp4", "clip_tmp.mp4"}) {
        writePhone("music/" + name, "x");
        writeHost("music/" + name, "x");
    }
    const struct
    {
        const char* name;
        const char* unique;
        const char* valid; // with the suffix "_tmp"
    } cases[] = {
        {"song.mp3", "song_2.mp3", "song_tmp.mp3"},
        {"notes", "notes_1", "notes_tmp"},
        {"clip.mp4", "clip_1.mp4", "clip_tmp_tmp.mp4"},
        {"free.mp3", "free.mp3", "free.mp3"},
        {"/elsewhere/song.mp3", "song_2.mp3", "song_tmp.mp3"},
    };
    const QString phoneFolder = onPhone("music");
    const QString hostFolder = hostFile("music");
    for (const auto& c : cases) {
        EXPECT_EQ(device->getUniqueFileNameInDeviceParentPath(c.name, phoneFolder), c.unique) << c.name;
        EXPECT_EQ(device->getUniqueFileNameInParentPath(c.name, hostFolder), c.unique) << c.name;
        EXPECT_EQ(device->getValidFileNameInDeviceParentPath(c.name, "_tmp", phoneFolder), c.valid) << c.name;
        EXPECT_EQ(device->getValidFileNameInParentPath(c.name, "_tmp", hostFolder), c.valid) << c.name;
    }
}

TEST_F(conduoPCDeviceMediaNames, theHostFolderTestCreatesMissingFoldersOnly)
{
    writeHost("file", "x");
    QDir().mkpath(hostFile("folder"));
    const struct
    {
        const char* path;
        bool asDirectory;
        bool result;
        int dcCode; // -1: no error; 0: an error of another domain
    } cases[] = {
        {"file", false, true, -1},   {"folder", true, true, -1},  {"file", true, false, 23},
        {"folder", false, false, 23}, {"new/deep", true, true, -1}, {"missing", false, false, -1},
        {"file/below", true, false, 0},
    };
    for (const auto& c : cases) {
        OBLError error(DCDomain, 99);
        EXPECT_EQ(device->fileExistsAt(hostFile(c.path), c.asDirectory, &error), c.result) << c.path;
        if (c.dcCode < 0) {
            EXPECT_FALSE(isErrorSet(error)) << c.path;
        } else if (c.dcCode == 0) {
            EXPECT_TRUE(isErrorSet(error)) << c.path;
            EXPECT_NE(error.domain(), DCDomain) << c.path;
        } else {
            EXPECT_EQ(error.domain(), DCDomain) << c.path;
            EXPECT_EQ(error.code(), c.dcCode) << c.path;
        }
    }
    EXPECT_TRUE(QFileInfo(hostFile("new/deep")).isDir());
    EXPECT_FALSE(QFileInfo::exists(hostFile("missing")));
}

TEST_F(conduoPCDeviceMediaNames, aPathBelongsToTheLongestMountPointItContinuesAtASlash)
{
    QTemporaryDir card;
    ASSERT_TRUE(card.isValid());
    device->setStorages({{internalStorageKey, mediaMount, phone.path()},
                         {externalStorageKey, mediaMount + "/card/", card.path()}});
    const struct
    {
        const char* path;
        const char* storage; // null: none
    } cases[] = {
        {"/storage/emulated/0/a.mp3", "internalStorage"}, {"/STORAGE/Emulated/0", "internalStorage"},
        {"/storage/emulated/01/a.mp3", nullptr},          {"/storage/emulated/0/card/b.jpg", "externalStorage"},
        {"/storage/emulated/0/card", "externalStorage"},   {"/storage/emulated/0/cards/b.jpg", "internalStorage"},
        {"/storage", nullptr},                             {"", nullptr},
    };
    for (const auto& c : cases) {
        const PCDeviceStorageInfoPtr storage = device->findStorageByDevicePath(c.path);
        EXPECT_EQ(storage ? storage->storageType() : QString(), c.storage ? QString(c.storage) : QString()) << c.path;
    }
}

TEST_F(conduoPCDeviceMediaNames, mediaExistsWhenThePhoneHasTheFile)
{
    writePhone("music/a.mp3", "x");
    EXPECT_TRUE(device->isMediaExistInDevice(onPhone("music/a.mp3")));
    EXPECT_FALSE(device->isMediaExistInDevice(onPhone("music/b.mp3")));
    EXPECT_FALSE(device->isMediaExistInDevice("/elsewhere/a.mp3"));
}
