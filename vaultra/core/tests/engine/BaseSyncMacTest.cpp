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
#include "SyncOperation.h"
#include "TestPhone.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// Until the file exists (true) or ten seconds pass without it: told by the
// folder's changes, not by looking again and again.
bool waitForFile(const QString& folder, const QString& name)
{
    const int watch = ::inotify_init1(IN_CLOEXEC);
    if (watch < 0 || ::inotify_add_watch(watch, QFile::encodeName(folder).constData(), IN_CREATE) < 0)
        return false;
    bool found = QFileInfo::exists(folder + '/' + name);
    pollfd event{watch, POLLIN, 0};
    while (!found && ::poll(&event, 1, 10000) > 0) {
        alignas(inotify_event) char buffer[4096];
        if (::read(watch, buffer, sizeof buffer) <= 0)
            break;
        found = QFileInfo::exists(folder + '/' + name);
    }
    ::close(watch);
    return found;
}

// A phone whose first item is given only once a file stands in the work
// folder: the files made for the listed ids are all there before any item
// is written.
class HoldingPhone : public MemoryStore
{
public:
    HoldingPhone(QString folder, QString name) : MemoryStore(false), m_folder(std::move(folder)), m_name(std::move(name))
    {
    }
    WSObjectPtr get(qint64 nID) override
    {
        if (!m_held) {
            m_held = true;
            EXPECT_TRUE(waitForFile(m_folder, m_name));
        }
        return MemoryStore::get(nID);
    }

private:
    const QString m_folder;
    const QString m_name;
    bool m_held = false;
};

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

// Told the listed ids first, a backup makes their files while the items are
// read: after it, the folder holds the files of the items written, each with
// its own item, and no other, whether an item could not be read, was left
// out of the listing since the last backup or found its name taken by a
// folder; the next backup, copying unchanged items from this one, the same.
TEST_F(BaseSyncMacFolder, FilesMadeForTheListedIdsAreThoseOfTheItemsWrittenOnly)
{
    store->expectsItems = true;
    constexpr qint64 count = 1500;
    const QString work = root + "/PHONE-1/Temp_Contact";
    const QString folder = root + "/PHONE-1/Contact";
    // The listing's last id, in its order (of the ids' texts).
    auto phoneStore = std::make_shared<HoldingPhone>(work, QStringLiteral("999.xml"));
    for (qint64 id = 1; id <= count; ++id)
        phoneStore->items.insert(id, {QStringLiteral("item %1").arg(id), id});
    phoneStore->unreadable = {7, 700, 999};
    auto backUpFromPhone = [&] {
        store->setIsBackup(true);
        store->doStartBackup();
        store->getList();
        ASSERT_TRUE(QDir().mkpath(work + "/9.xml"));
        SyncOperation transfer(phoneStore, store, true, phone, false);
        OBLOperation job;
        EXPECT_TRUE(transfer.mainFunction(job));
        store->doFishBackup(!transfer.failed());
    };
    auto expectFilesOf = [&](const QList<qint64>& written) {
        QStringList expected;
        for (const qint64 id : written)
            expected << QStringLiteral("%1.xml").arg(id);
        QStringList found = QDir(folder).entryList({"*.xml"}, QDir::Files);
        std::sort(expected.begin(), expected.end());
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, expected);
        EXPECT_EQ(store->getList()->size(), written.size());
        store->setIsBackup(false);
        store->resetDevice();
        for (const qint64 id : {written.first(), written[written.size() / 2], written.last()})
            EXPECT_EQ(memoryTitle(store->get(id)), QStringLiteral("item %1").arg(id));
    };

    backUpFromPhone();
    QList<qint64> written;
    for (qint64 id = 1; id <= count; ++id) {
        if (!phoneStore->unreadable.contains(id) && id != 9)
            written.append(id);
    }
    expectFilesOf(written);

    phoneStore->unreadable.clear();
    for (const qint64 gone : {qint64(2), qint64(1000)}) {
        phoneStore->items.remove(gone);
        written.removeOne(gone);
    }
    written << 7 << 700 << 999;
    backUpFromPhone();
    std::sort(written.begin(), written.end());
    expectFilesOf(written);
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
