// The folder-capable bookmarks end to end: backed up from the emulated phone
// (tervane-host, reached through a FolderDevice) and restored to it after a
// wipe of everything but the browser's root folder. Folders are rebuilt from
// the top with the phone's new ids; a phone without folders (the device's
// table answers no) gets the bookmarks alone; a backup without folders goes
// under folder 1; what is already in the same place is not added again.
#include "BackupDefaults.h"
#include "BookmarkVeldra5IO.h"
#include "BookmarkVeldra5SyncMac.h"
#include "BookmarkVeldra5SyncPhone.h"
#include "PropertyList.h"
#include "SyncDirectory.h"
#include "SyncOperation.h"

#include "DCLogCapture.h"
#include "DCStubServer.h"
#include "FolderDevice.h"
#include "OBLTemporaryHome.h"
#include "TervaneHostRunner.h"
#include "WSBrowserBookmarkZelto.h"
#include "WSPresence.h"

#include <QDir>
#include <QHash>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

const QString bookmarkPhoneUUID = QStringLiteral("5a1e7f00-c0de-4b1d-8e57-00000000b00c");

class vaultraBookmarksHost : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.start()) << host.log();
        QString failure;
        ASSERT_TRUE(device->attach(QString::fromStdString(host.phoneRoot()), host.port(), &failure))
            << qPrintable(failure);
        device->setIdentity(bookmarkPhoneUUID, QStringLiteral("ZELTO HX-1"), QStringLiteral("Test phone"));
        io = DeviceIO::initWithDevice<BookmarkVeldra5IO>(device);
        // The browser's root folder is its own first row; what is added
        // comes after it.
        const auto all = io->getBookmarks().value_or(BookmarkVeldra5IO::BookmarkList());
        ASSERT_EQ(all.size(), 1);
        EXPECT_EQ(all.first()->_ID(), 1);
        EXPECT_TRUE(all.first()->folder());
        EXPECT_EQ(all.first()->parent(), 0);
    }
    void TearDown() override
    {
        device->detach();
        EXPECT_EQ(host.stop(), 0) << host.log();
    }

    qint64 add(const QString& title, const QString& url, bool folder, qint64 parent)
    {
        auto bookmark = std::make_shared<WSBrowserBookmarkZelto>();
        bookmark->setTitle(title);
        bookmark->setFolder(folder);
        bookmark->setParent(parent);
        for (const int field :
             {WSBrowserBookmarkZelto::ktitle, WSBrowserBookmarkZelto::kfolder, WSBrowserBookmarkZelto::kparent})
            WSPresence::flag(*bookmark, field);
        if (!url.isNull()) {
            bookmark->setUrl(url);
            WSPresence::flag(*bookmark, WSBrowserBookmarkZelto::kurl);
        }
        const auto added = io->addBookmarks({bookmark});
        return added && !added->isEmpty() ? added->first()->_ID() : -1;
    }

    // Every bookmark but the root as "<folder titles>/<title>[ url]", sorted.
    QStringList phoneTree()
    {
        const auto all = io->getBookmarks().value_or(BookmarkVeldra5IO::BookmarkList());
        QHash<qint64, std::shared_ptr<WSBrowserBookmarkZelto>> byId;
        for (const auto& bookmark : all)
            byId.insert(bookmark->_ID(), bookmark);
        QStringList lines;
        for (const auto& bookmark : all) {
            if (bookmark->_ID() == 1)
                continue;
            QString path = bookmark->title();
            for (qint64 parent = bookmark->parent(); parent > 1 && byId.contains(parent);
                 parent = byId.value(parent)->parent())
                path.prepend(byId.value(parent)->title() + u'/');
            if (!bookmark->folder())
                path += u' ' + bookmark->url();
            lines.append(path + QStringLiteral(" @%1").arg(bookmark->parent() <= 1 ? bookmark->parent() : 2));
        }
        lines.sort();
        return lines;
    }

    void transfer(bool backup, bool backupHasFolders = true)
    {
        auto phone = std::make_shared<BookmarkVeldra5SyncPhone>(io);
        auto mac = std::make_shared<BookmarkVeldra5SyncMac>(io);
        phone->setIsBackup(backup);
        mac->setIsBackup(backup);
        if (backup)
            mac->doStartBackup();
        else
            mac->setRestoreUUID(bookmarkPhoneUUID);
        OBLOperation job;
        SyncOperation operation(phone, mac, backup, device, false);
        operation.mainFunction(job);
        if (backup) {
            mac->doFishBackup(true);
            // The device record the manager writes beside a backup.
            ASSERT_TRUE(PropertyList::write(SyncDirectory::syncUUIDDirectory(bookmarkPhoneUUID) + "/mobileInfo.plist",
                                            QVariantMap{{"isFolderSupported", backupHasFolders}}));
        }
    }

    int sent(const QByteArray& method, qsizetype from) const
    {
        int count = 0;
        for (const DCStubRequest& request : device->frontRequests().mid(from))
            count += request.path == "/BrowserDataService/" + method;
        return count;
    }

    void wipe(bool keepRoot = true)
    {
        const std::string path = host.phoneRoot() + "/data/databases/zuza.browser/browser.db";
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        sqlite3_busy_timeout(db, 5000);
        EXPECT_EQ(sqlite3_exec(db, keepRoot ? "DELETE FROM bookmarks WHERE _id <> 1" : "DELETE FROM bookmarks", nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }

    int itemFiles() const
    {
        return int(QDir(SyncDirectory::syncUUIDDirectory(bookmarkPhoneUUID) + "/BookmarkVeldra5")
                       .entryList({QStringLiteral("*.xml")}, QDir::Files)
                       .size());
    }

    OBLTemporaryHome home;
    zuza_test::TervaneHostRunner host;
    std::shared_ptr<FolderDevice> device = std::make_shared<FolderDevice>();
    std::shared_ptr<BookmarkVeldra5IO> io;
};

} // namespace

TEST_F(vaultraBookmarksHost, foldersComeBackFromTheTopAndAPhoneWithoutFoldersGetsTheBookmarksAlone)
{
    const qint64 a = add("A", {}, true, 1);
    const qint64 b = add("B", {}, true, a);
    add("X", "http://example.com/x", false, b);
    add("Orphan", "http://example.com/orphan", false, 999); // no folder of its own
    add("No address", QString(), false, 1);

    DCLogCapture log;
    transfer(true);
    EXPECT_EQ(itemFiles(), 3);
    for (const QString& line : log.lines())
        EXPECT_FALSE(line.contains("example.com") || line.contains("Orphan")) << qPrintable(line);

    // A second backup copies everything again.
    transfer(true);
    EXPECT_EQ(itemFiles(), 3);

    wipe();
    qsizetype before = device->frontRequests().size();
    transfer(false);
    EXPECT_EQ(sent("addZeltoBookmarks", before), 3);
    EXPECT_EQ(phoneTree(), QStringList({"A @1", "A/B @2", "A/B/X http://example.com/x @2"}));
    const auto restored = io->getBookmarks().value_or(BookmarkVeldra5IO::BookmarkList());
    for (const auto& bookmark : restored)
        EXPECT_TRUE(bookmark->_ID() == 1 || (bookmark->_ID() != a && bookmark->_ID() != b)) << bookmark->_ID();

    // Present in the same place, the address differing in case: nothing added.
    wipe();
    const qint64 a2 = add("A", {}, true, 1);
    const qint64 b2 = add("B", {}, true, a2);
    add("X", "HTTP://EXAMPLE.COM/x", false, b2);
    before = device->frontRequests().size();
    transfer(false);
    EXPECT_EQ(sent("addZeltoBookmarks", before), 0);

    // The same bookmark in another folder is missing from its own.
    wipe();
    const qint64 a3 = add("A", {}, true, 1);
    add("B", {}, true, a3);
    add("X", "http://example.com/x", false, a3);
    before = device->frontRequests().size();
    transfer(false);
    EXPECT_EQ(sent("addZeltoBookmarks", before), 1);
    EXPECT_EQ(phoneTree(),
              QStringList({"A @1", "A/B @2", "A/B/X http://example.com/x @2", "A/X http://example.com/x @2"}));

    // A phone without folders: the bookmark alone, at the top.
    wipe();
    ASSERT_TRUE(device->answerOnFront("BrowserDataService/isFolderSupported", "FolderUnsupported.reply.xml"));
    before = device->frontRequests().size();
    transfer(false);
    EXPECT_EQ(sent("addZeltoBookmarks", before), 1);
    EXPECT_EQ(phoneTree(), QStringList({"X http://example.com/x @0"}));
}

TEST_F(vaultraBookmarksHost, aBackupWithoutFoldersGoesUnderFolderOneAndRootsAreNeverDeleted)
{
    // A browser without folders has no root folder either.
    wipe(false);
    ASSERT_TRUE(device->answerOnFront("BrowserDataService/isFolderSupported", "FolderUnsupported.reply.xml"));
    add("Top", "http://example.com/top", false, 0);
    add("Second", "http://example.com/second", false, 0);
    transfer(true, false);
    EXPECT_EQ(itemFiles(), 2);

    // The same phone, now with folders.
    device->detach();
    QString failure;
    ASSERT_TRUE(device->attach(QString::fromStdString(host.phoneRoot()), host.port(), &failure)) << qPrintable(failure);
    wipe();
    qsizetype before = device->frontRequests().size();
    transfer(false);
    EXPECT_EQ(sent("addZeltoBookmarks", before), 2);
    EXPECT_EQ(phoneTree(), QStringList({"Second http://example.com/second @1", "Top http://example.com/top @1"}));

    before = device->frontRequests().size();
    for (const qint64 root : {0, 1})
        EXPECT_FALSE(io->removeRecord(root)) << root;
    EXPECT_EQ(device->frontRequests().size(), before);
}
