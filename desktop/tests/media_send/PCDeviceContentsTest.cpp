// The sync content calculator on a scripted phone, its real sync database
// and a real library: categories, items and bytes of a full sync, the
// free-space answer, a phone that vanishes mid-query, and the migration
// count.
#include "DevicePlaylist.h"
#include "OBLTemporaryHome.h"
#include "OBLUserDefaults.h"
#include "PCCoreDataMgr.h"
#include "OBLLocalization.h"
#include "OBLScriptedPresenter.h"
#include "PCDeviceContents.h"
#include "PCDeviceMedia.h"
#include "PCDeviceMediaData.h"
#include "PCDeviceMgr.h"
#include "PCDeviceSyncDatabase.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCMediaDatabase.h"
#include "PCMediaFields.h"
#include "PCMediaOperation.h"
#include "PCMediaSyncOperation.h"
#include "PCSyncDevice.h"
#include "ScriptedDevice.h"

#include <gtest/gtest.h>

namespace {

const QString kContentsPhone = QStringLiteral("CONTENTS-PHONE-1");

PCDeviceMediaPtr phoneSong(const QString& path, int type = 1)
{
    auto media = std::make_shared<PCDeviceMedia>();
    media->setType(type);
    media->setDeviceMediaPath(path);
    return media;
}

} // namespace

class desktopDeviceContents : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        device = std::make_shared<ScriptedDevice>();
        device->setIdentity(kContentsPhone, QStringLiteral("Z1"), QStringLiteral("Phone"));
        setFreeSize(1u << 30);
        device->setDeviceAvailable(true);
        phone = std::make_shared<PCSyncDevice>(device);
        phone->setDeviceUUID(kContentsPhone);
        phone->setDeviceState(3);
        phone->setDeviceStorage(internalStorageKey);
        database = PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->openDeviceDB(kContentsPhone);
        ASSERT_TRUE(database);
        phone->deviceOperation()->setDeviceSyncDatabase(database);
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone});
    }

    void setFreeSize(quint64 freeSize)
    {
        const auto internal = std::make_shared<PCDeviceStorageInfo>(QStringLiteral("/sdcard"), internalStorageKey,
                                                                    1ULL << 32, freeSize);
        device->setStorages(internal, nullptr, internal, {internal});
    }

    void setOption(int index, qint64 on, qint64 mode = 0, const QVariantList& selected = {})
    {
        PCDeviceMediaSyncOption option;
        option.setSyncON(on);
        option.setSyncMode(mode);
        option.setSyncArray(selected);
        phone->deviceMediaDataArray()[index]->setSyncOption(option);
    }

    void librarySong(const char* id, qint64 size)
    {
        PCMediaFields fields;
        fields.mediaID = QString::fromLatin1(id);
        fields.mediaClass = QStringLiteral("object.item.audioItem.musicTrack");
        fields.mediaPath = homePath() + u'/' + fields.mediaID.value() + QStringLiteral(".mp3");
        fields.mediaSize = size;
        fields.mediaRootID = PCMediaDatabase::defaultRootID;
        const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
        ASSERT_TRUE(store->insertNewObject(fields));
        ASSERT_TRUE(store->save(nullptr, nullptr));
    }

    void devicePlaylistRow(const QString& id, const QStringList& members)
    {
        ASSERT_TRUE(database->executeUpdate(
            QStringLiteral("INSERT INTO devicePlaylist (id, playlistName, playlistState) VALUES (?, ?, 1)"), {id, id}));
        for (const QString& member : members)
            ASSERT_TRUE(database->executeUpdate(
                QStringLiteral("INSERT INTO devicePlaylistIDs (playlistID, musicID) VALUES (?, ?)"), {id, member}));
    }

    int callsOf(const char* operation) const
    {
        int n = 0;
        for (const DeviceCall& call : device->callLog())
            n += call.operation == QLatin1StringView(operation);
        return n;
    }

    std::shared_ptr<ScriptedDevice> device;
    PCSyncDevicePtr phone;
    PCDeviceSyncDatabasePtr database;
    PCDeviceContents contents;
};

TEST_F(desktopDeviceContents, musicCopyAndSelectedPlaylistsCountOneGroup)
{
    librarySong("song-a", 100);
    librarySong("song-b", 200);
    librarySong("song-c", 300);
    // song-a was sent before: only it is put to the phone's question.
    ASSERT_TRUE(database->insertIntoLocalDeviceWithFileID(QStringLiteral("song-a"), homePath() + "/song-a.mp3", 0,
                                                          QStringLiteral("/sdcard/Music/song-a.mp3"), 0, {}));
    devicePlaylistRow(QStringLiteral("P1"), {QStringLiteral("song-a"), QStringLiteral("song-b")});
    devicePlaylistRow(QStringLiteral("P2"), {QStringLiteral("song-c")});
    setOption(0, 1, 0x12, {QStringLiteral("P1")});

    auto replace = std::make_shared<PCMediaSyncOperation>();
    replace->setOp(3);
    replace->setBufferSize(50);
    auto onPhone = std::make_shared<DevicePlaylist>();
    onPhone->setMusics({std::make_shared<PCDeviceMusic>(), std::make_shared<PCDeviceMusic>(),
                        std::make_shared<PCDeviceMusic>()});
    device->script({{.operation = "queryMedia",
                     .replay = {{.value = QVariant::fromValue(phoneSong("/sdcard/Music/x.mp3"))},
                                {.value = QVariant::fromValue(phoneSong("/sdcard/Music/y.mp3"))}}},
                    {.operation = "devicePlaylists", .answer = QVariant::fromValue(DevicePlaylistList{onPhone})},
                    {.operation = "syncTest2", .answer = QVariant::fromValue(replace)}});

    contents.calcDeviceContents(*phone);
    EXPECT_EQ(contents.syncGroups(), 1);
    EXPECT_EQ(contents.syncMediaGroups(), 1);
    EXPECT_EQ(contents.syncType(), 0x06);
    // 2 phone songs, 3 in phone playlists, 2 + 1 playlist members.
    EXPECT_EQ(contents.syncItems(), 8);
    // The unselected P2 adds items but no bytes.
    EXPECT_EQ(contents.syncTotalSize(), 250u);
    EXPECT_EQ(contents.deviceMusic().size(), 2);
    EXPECT_EQ(callsOf("syncTest2"), 1);
    EXPECT_EQ(contents.syncOperation().value(homePath() + "/song-a.mp3"), replace);

    // The free space decides: equal runs, one byte less does not.
    const struct
    {
        quint64 freeSize;
        int result;
    } cases[] = {{250, 1}, {249, 3}};
    for (const auto& c : cases) {
        setFreeSize(c.freeSize);
        EXPECT_EQ(contents.syncTest(*phone), c.result) << c.freeSize;
        EXPECT_EQ(phone->deviceFreeSize(), c.freeSize);
    }
}

TEST_F(desktopDeviceContents, withoutAStorageOnlyPimCounts)
{
    phone->setDeviceStorage(QString());
    setOption(0, 1, 0x12);
    setOption(2, 1);
    setOption(5, 1);
    contents.calcDeviceContents(*phone);
    EXPECT_EQ(contents.syncGroups(), 2);
    EXPECT_EQ(contents.syncPIMGroups(), 2);
    EXPECT_EQ(contents.syncTotalSize(), 0u);
    EXPECT_EQ(contents.syncTest(*phone), 1);
    EXPECT_EQ(callsOf("queryMedia"), 0);

    setOption(2, 0);
    setOption(5, 0);
    contents.calcDeviceContents(*phone);
    EXPECT_EQ(contents.syncTest(*phone), 2);
}

TEST_F(desktopDeviceContents, documentsOfRemovedFoldersStillCount)
{
    for (const char* id : {"d1", "d2"})
        ASSERT_TRUE(database->executeUpdate(
            QStringLiteral("INSERT INTO deviceDocumentFile (id, localFilePath, deviceFilePath, localFileState) "
                           "VALUES (?, ?, ?, 0)"),
            {QString::fromLatin1(id), homePath() + u'/' + QString::fromLatin1(id), QStringLiteral("/sdcard/d")}));
    contents.calcDeviceContents(*phone);
    EXPECT_EQ(contents.syncGroups(), 1);
    EXPECT_EQ(contents.syncItems(), 2);
    EXPECT_EQ(contents.syncType(), 0x08);
    EXPECT_EQ(contents.syncTotalSize(), 0u);
    EXPECT_EQ(callsOf("syncTest2"), 0);
}

TEST_F(desktopDeviceContents, aPhoneThatVanishesMidQueryKeepsTheCounts)
{
    setOption(0, 1, 0x12);
    device->script({{.operation = "queryMedia",
                     .vanish = true,
                     .replay = {{.value = QVariant::fromValue(phoneSong("/sdcard/Music/x.mp3"))}}}});
    contents.calcDeviceContents(*phone);
    EXPECT_EQ(contents.syncItems(), 1);
    // The playlist step never asked the phone.
    EXPECT_EQ(callsOf("devicePlaylists"), 0);
    EXPECT_EQ(contents.syncGroups(), 0);
    setOption(2, 1);
    contents.calcDeviceContents(*phone);
    EXPECT_EQ(contents.syncTest(*phone), 2);
}

TEST_F(desktopDeviceContents, migrationCountsCameraRollOnlyWithAStorage)
{
    for (const char* name : {"Transfer_Contacts", "Transfer_Camera_roll"})
        OBLUserDefaults::setObject(kContentsPhone + QString::fromLatin1(name), true);
    contents.calcDeviceContentsiPhoneMigation(*phone);
    EXPECT_EQ(contents.synciPhoneMigrationGroups(), 2);
    EXPECT_EQ(contents.syncTestiPhoneMigation(phone.get()), 1);
    phone->setDeviceStorage(QString());
    contents.calcDeviceContentsiPhoneMigation(*phone);
    EXPECT_EQ(contents.synciPhoneMigrationGroups(), 1);
    EXPECT_EQ(contents.syncTestiPhoneMigation(nullptr), 1);
}

// The name dialog's proposals for a new phone playlist, on the same phone.
TEST_F(desktopDeviceContents, phonePlaylistProposalsSkipTakenNamesInAnyCase)
{
    auto first = std::make_shared<DevicePlaylist>();
    first->setPlaylistName(QStringLiteral("untitled playlist 1"));
    auto second = std::make_shared<DevicePlaylist>();
    second->setPlaylistName(QStringLiteral("UNTITLED Playlist 2"));
    // The phone's playlists as read in the background once it mounted: the
    // name dialog, on the main thread, asks the phone nothing.
    device->setPlaylistCache(DevicePlaylistList{first, second});
    const auto operation = PCMediaOperation::sharedPCMediaOperation();
    EXPECT_EQ(operation->getNewDevicePlaylistName(), QStringLiteral("untitled playlist 3"));
    EXPECT_TRUE(operation->isNewDevicePlaylistNameExist(QStringLiteral("Untitled playlist 2")));

    // Without a usable phone: the refusal box and no name.
    const auto presenter = OBLScriptedPresenter::install();
    const QString warning = OBLLocalization::localizedString(QStringLiteral("DEVICE_CONNECTING_WARN"), {}, QLatin1String(""));
    presenter->answer(warning, 1);
    device->setDeviceAvailable(false);
    EXPECT_EQ(operation->getNewDevicePlaylistName(), QString());
    EXPECT_FALSE(operation->isNewDevicePlaylistNameExist(QStringLiteral("x")));
    EXPECT_EQ(presenter->requests().size(), 2u);
}
