// The Mac store over a real backup folder: item files, the index, the work
// folder and its completion.
#include "BackupDefaults.h"
#include "CryptKeyStore.h"
#include "DataAES.h"
#include "DeviceIO.h"
#include "EngineFixture.h"
#include "OBLTemporaryHome.h"
#include "PropertyList.h"
#include "SyncDirectory.h"
#include "TestPhone.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

class BaseSyncMacFolder : public testing::Test
{
protected:
    void SetUp() override
    {
        root = home.path() + "/backups";
        BackupDefaults::setObject(SyncDirectory::backupPathKey, root);
        io = DeviceIO::initWithDevice<DeviceIO>(phone);
        store = std::make_shared<FolderMacStore>(io, BARCategory::Contact);
    }

    QByteArray readAll(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // A backup of the items through the work folder, completed or not.
    void backUp(const QMap<qint64, QString>& items, bool completed)
    {
        store->setIsBackup(true);
        store->doStartBackup();
        store->getList();
        for (auto it = items.cbegin(); it != items.cend(); ++it)
            ASSERT_EQ(store->add(memoryItem(it.key(), it.value()), qint64(it.key() * 10)), 0);
        store->endSync(true);
        store->doFishBackup(completed);
    }

    OBLTemporaryHome home;
    QString root;
    std::shared_ptr<TestPhone> phone = std::make_shared<TestPhone>("PHONE-1", "6.0");
    std::shared_ptr<DeviceIO> io;
    std::shared_ptr<FolderMacStore> store;
};

} // namespace

TEST_F(BaseSyncMacFolder, ItemsRoundTripThroughEncryptedFilesNamedByTheirIds)
{
    backUp({{5, "five"}, {-5, "minus five"}}, true);
    const QString folder = root + "/PHONE-1/Contact";
    EXPECT_TRUE(QFileInfo::exists(folder + "/5.xml"));
    EXPECT_TRUE(QFileInfo::exists(folder + "/-5.xml"));
    EXPECT_FALSE(QFileInfo::exists(root + "/PHONE-1/Temp_Contact"));

    // The clear text is the item under its root element in the service's
    // namespace, filled with spaces to the block.
    const QByteArray clear =
        AESDecryptWithPassphrase(readAll(folder + "/5.xml"), CryptKeyStore::getCryptKeyByUUID("PHONE-1"));
    EXPECT_TRUE(clear.startsWith("<?xml"));
    EXPECT_TRUE(clear.contains("<WSBrowserBookmark xmlns=\"urn:pavex:ruv:webservices\""));
    EXPECT_TRUE(clear.contains("<title>five</title>"));
    EXPECT_EQ(clear.size() % 16, 0);

    const std::optional<SyncList> index = store->getList();
    ASSERT_TRUE(index);
    EXPECT_EQ(index->value("-5").toLongLong(), -50);
    EXPECT_EQ(memoryTitle(store->get(-5)), "minus five");
    EXPECT_EQ(memoryTitle(store->get(5)), "five");
    EXPECT_FALSE(store->get(6));
    EXPECT_EQ(store->add(nullptr, 1), -1);
}

TEST_F(BaseSyncMacFolder, WorkFolderReplacesOnlyWhenCompleted)
{
    backUp({{1, "one"}, {2, "two"}}, true);
    backUp({{3, "three"}}, false);
    EXPECT_EQ(store->getList()->keys(), (QStringList{"1", "2"}));
    EXPECT_FALSE(QFileInfo::exists(root + "/PHONE-1/Temp_Contact"));

    backUp({{3, "three"}}, true);
    EXPECT_EQ(store->getList()->keys(), QStringList{"3"});
    EXPECT_FALSE(QFileInfo::exists(root + "/PHONE-1/Contact/1.xml"));
}

// Many more items than the writer holds waiting all reach the folder; one
// whose file cannot be made (a folder stands in its place) is not indexed.
TEST_F(BaseSyncMacFolder, EveryWrittenItemIsIndexedAndOnlyThose)
{
    store->setIsBackup(true);
    store->doStartBackup();
    store->getList();
    const QString work = root + "/PHONE-1/Temp_Contact";
    ASSERT_TRUE(QDir().mkpath(work + "/7.xml"));
    constexpr qint64 count = 1500;
    for (qint64 id = 1; id <= count; ++id)
        ASSERT_EQ(store->add(memoryItem(id, QString::number(id)), id), 0);
    store->endSync(true);
    store->doFishBackup(true);

    const SyncList index = *store->getList();
    EXPECT_EQ(index.size(), count - 1);
    EXPECT_FALSE(index.contains("7"));
    EXPECT_EQ(memoryTitle(store->get(count)), QString::number(count));
    EXPECT_EQ(memoryTitle(store->get(1)), "1");
    EXPECT_EQ(QDir(root + "/PHONE-1/Contact").entryList({"*.xml"}, QDir::Files).size(), count - 1);
}

TEST_F(BaseSyncMacFolder, IndexThatDoesNotReadIsAFailedListingAMissingOneIsEmpty)
{
    const std::optional<SyncList> missing = store->getList();
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->isEmpty());
    // Asking creates the category folder, even without an index.
    EXPECT_TRUE(QFileInfo(root + "/PHONE-1/Contact").isDir());

    QFile index(root + "/PHONE-1/Contact/SyncInfo.plist");
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("not a property list");
    index.close();
    EXPECT_FALSE(store->getList());
}

TEST_F(BaseSyncMacFolder, RestoreReadsTheChosenBackupOrThePhonesOwn)
{
    backUp({{1, "own"}}, true);
    auto other = std::make_shared<TestPhone>("PHONE-2", "6.0");
    auto otherStore = std::make_shared<FolderMacStore>(DeviceIO::initWithDevice<DeviceIO>(other), BARCategory::Contact);
    otherStore->setIsBackup(true);
    otherStore->doStartBackup();
    otherStore->getList();
    otherStore->add(memoryItem(7, "other"), qint64(70));
    otherStore->endSync(true);
    otherStore->doFishBackup(true);

    struct Case
    {
        const char* restoreUUID;
        QStringList ids;
    };
    for (const Case& c : {Case{"", {"1"}}, Case{"PHONE-2", {"7"}}}) {
        SCOPED_TRACE(c.restoreUUID);
        auto reader = std::make_shared<FolderMacStore>(io, BARCategory::Contact);
        reader->setIsBackup(false);
        reader->setRestoreUUID(c.restoreUUID);
        ASSERT_TRUE(reader->getList());
        EXPECT_EQ(reader->getList()->keys(), c.ids);
        EXPECT_TRUE(reader->get(c.ids.first().toLongLong()));
    }
}
