// The manager's jobs over every category: which transfers run for which
// phone and backup versions, the codes, the overall progress, the
// completion of a backup and the refusal of a restore.
#include "BackupDefaults.h"
#include "CryptKeyStore.h"
#include "EngineFixture.h"
#include "OBLTemporaryHome.h"
#include "OBLOperation.h"
#include "PCLogControl.h"
#include "SyncDirectory.h"
#include "TestPhone.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

class BARManagerJob : public testing::Test
{
protected:
    void SetUp() override
    {
        root = home.path() + "/backups";
        BackupDefaults::setObject(SyncDirectory::backupPathKey, root);
        manager = BARManager::sharedBARManager();
        manager->setCategoryTable(catalogueTable(catalogue));
        manager->setDelegate(&delegate);
        phone = std::make_shared<TestPhone>("PHONE-1", "6.0");
        manager->setDevice(phone);
    }
    void TearDown() override { manager->setDelegate(nullptr); }

    void backup()
    {
        delegate = RecordingBARDelegate();
        catalogue.transfers.clear();
        OBLOperation job;
        delegate.runJob([&] { manager->doBackupOp(job); });
    }
    void restore(const QString& uuid, bool overWrite = false, const char* lastNotice = "end")
    {
        delegate = RecordingBARDelegate();
        catalogue.transfers.clear();
        OBLOperation job;
        delegate.runJob([&] { manager->doRestoreOp(job, uuid, overWrite); }, lastNotice);
    }
    QString folder(const QString& name) const { return root + "/PHONE-1/" + name; }

    OBLTemporaryHome home;
    QString root;
    Catalogue catalogue;
    RecordingBARDelegate delegate;
    std::shared_ptr<BARManager> manager;
    std::shared_ptr<TestPhone> phone;
};

} // namespace

TEST_F(BARManagerJob, VersionsDecideTheTasksTheirCountAndTheCodes)
{
    const QStringList all{"ContactGroup", "Contact", "BlockedNumber", "Calendar", "Wallpaper", "Calllog",
                          "MMS", "MirelNotes", "Message", "AppSetting"};
    const QStringList older{"ContactGroup", "Contact", "BlockedNumber", "Calendar", "Wallpaper", "Calllog",
                            "Message"};
    const QStringList noCalendar{"ContactGroup", "Contact", "BlockedNumber", "Calllog", "MMS", "MirelNotes",
                                 "Message", "AppSetting"};
    const QList<qint32> allCodes{0, 1, 5, 7, 2, 9, 2, 10};
    struct Case
    {
        const char* name;
        const char* backupVersion;
        const char* restoreVersion; // nullptr: the backup itself is looked at
        QStringList transfers;
        quint64 taskCount;
        QList<qint32> codes;
    };
    const Case cases[] = {
        {"backup on 5.0", "5.0", nullptr, older, 7, {0, 1, 5, 7, 2}},
        {"backup on 5.5", "5.5", nullptr, all, 10, allCodes},
        {"backup on 6.0", "6.0", nullptr, all, 10, allCodes},
        {"5.5 backup onto 6.0: counts, no transfer, for calendar and wallpaper", "5.5", "6.0", noCalendar, 8,
         allCodes},
        {"6.0 backup onto 5.5", "6.0", "5.5", all, 10, allCodes},
        {"5.0 backup onto 6.0", "5.0", "6.0", older, 7, {0, 1, 5, 7, 2}},
        {"5.5 backup onto 5.0", "5.5", "5.0", older, 7, {0, 1, 5, 7, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(root).removeRecursively();
        catalogue.fill(1, "backup ");
        phone->setVersion(c.backupVersion);
        backup();
        ASSERT_EQ(delegate.events, (QStringList{"start YES", "end"}));
        if (c.restoreVersion) {
            phone->setVersion(c.restoreVersion);
            restore("PHONE-1");
            ASSERT_EQ(delegate.events, (QStringList{"start NO", "end"}));
        }
        EXPECT_EQ(catalogue.transfers, c.transfers);
        EXPECT_EQ(manager->taskCount(), c.taskCount);
        EXPECT_EQ(manager->leftTaskCount(), 0u);
        EXPECT_EQ(delegate.codes, c.codes);
        EXPECT_FALSE(delegate.cancelled);
        EXPECT_FALSE(delegate.offMainThread);
    }
}

TEST_F(BARManagerJob, OverallProgressNeverGoesBack)
{
    // 5.0 with the file task: 8 tasks; the contacts transfer is the third.
    phone->setVersion("5.0");
    manager->setNeedFile(true);
    catalogue.phone[std::size_t(BARCategory::Contact)].items = {{1, {"a", qint64(1)}}, {2, {"b", qint64(2)}}};
    catalogue.beforeGet = [&](BARCategory category, qint64 nID) {
        if (category == BARCategory::Contact && nID == 2) // after 50 % of it
            manager->syncOperationProgress(30);
    };
    backup();
    EXPECT_EQ(manager->taskCount(), 8u);
    const qsizetype at = delegate.progresses.indexOf(31);
    ASSERT_GE(at, 0) << "(2 x 100 + 50) / 8";
    ASSERT_GT(delegate.progresses.size(), at + 1);
    EXPECT_EQ(delegate.progresses[at + 1], 37) << "30 after 50 sends nothing";
    EXPECT_TRUE(std::is_sorted(delegate.progresses.cbegin(), delegate.progresses.cend()));
}

TEST_F(BARManagerJob, BackupReplacesFoldersAndKeepsACategoryThatWasNotListed)
{
    catalogue.fill(2, "first ");
    backup();
    ASSERT_TRUE(QFileInfo::exists(folder("mobileInfo.plist")));
    ASSERT_TRUE(QFileInfo::exists(folder("Contact/1.xml")));

    catalogue.fill(1, "second ", 50);
    catalogue.phone[std::size_t(BARCategory::Calllog)].listFails = true;
    catalogue.phone[std::size_t(BARCategory::Message)].items.clear();
    backup();
    EXPECT_EQ(delegate.events, (QStringList{"start YES", "end"}));
    EXPECT_FALSE(delegate.codes.contains(BARManager::CodeCalllog));
    // Replaced: one item now.
    EXPECT_FALSE(QFileInfo::exists(folder("Contact/2.xml")));
    EXPECT_TRUE(QFileInfo::exists(folder("Contact/1.xml")));
    // Not listed: the old folder stays whole.
    EXPECT_TRUE(QFileInfo::exists(folder("Calllog/2.xml")));
    // Empty on the phone: an empty folder.
    EXPECT_TRUE(QDir(folder("Message")).entryList(QDir::Files).filter(".xml").isEmpty());
    for (const QString& name : QDir(folder("")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        EXPECT_FALSE(name.startsWith("Temp_")) << qPrintable(name);

    // The restore puts the kept call log back with what was replaced.
    for (PhoneData& data : catalogue.phone)
        data = PhoneData();
    restore("PHONE-1");
    EXPECT_EQ(catalogue.phone[std::size_t(BARCategory::Calllog)].added.size(), 2);
    EXPECT_EQ(catalogue.phone[std::size_t(BARCategory::Contact)].added.first().title, "second Contact1");
}

TEST_F(BARManagerJob, CancelledBackupKeepsThePreviousOne)
{
    catalogue.fill(3, "first ");
    backup();
    const QByteArray record = [&] {
        QFile file(folder("mobileInfo.plist"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();

    catalogue.fill(1, "second ", 50);
    OBLOperation job;
    catalogue.beforeGet = [&](BARCategory category, qint64) {
        if (category == BARCategory::Calendar)
            job.cancel();
    };
    delegate = RecordingBARDelegate();
    delegate.runJob([&] { manager->doBackupOp(job); });
    EXPECT_EQ(delegate.events, (QStringList{"start YES", "end cancelled"}));
    EXPECT_TRUE(QFileInfo::exists(folder("Contact/3.xml")));
    EXPECT_FALSE(QFileInfo::exists(folder("Temp_Contact")));
    QFile file(folder("mobileInfo.plist"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), record);
}

TEST_F(BARManagerJob, MasterKeyChangedOutsideTheEngineRefusesTheRestore)
{
    catalogue.fill(1, "backup ");
    backup();
    for (PhoneData& data : catalogue.phone)
        data = PhoneData();

    {
        QSettings settings(CryptKeyStore::masterKeySettingsPath(), QSettings::IniFormat);
        settings.setValue("MasterKey", "[another master key, set by hand]");
    }
    restore("PHONE-1", false, "failed");
    EXPECT_EQ(delegate.events, (QStringList{"start NO", "failed"}));
    EXPECT_GE(delegate.failedAfterMs, 150) << "0.2 s after the start notice";
    EXPECT_FALSE(delegate.offMainThread);
    EXPECT_TRUE(catalogue.transfers.isEmpty());

    {
        QSettings settings(CryptKeyStore::masterKeySettingsPath(), QSettings::IniFormat);
        settings.remove("MasterKey");
    }
    ASSERT_TRUE(CryptKeyStore::changeMasterKey("[a master key, set through the engine]"));
    restore("PHONE-1");
    EXPECT_EQ(delegate.events, (QStringList{"start NO", "end"}));
    EXPECT_EQ(catalogue.phone[std::size_t(BARCategory::Contact)].added.size(), 1);
}

TEST_F(BARManagerJob, JobOnTheMainThreadIsRefused)
{
    catalogue.fill(1, "x");
    OBLOperation job;
    EXPECT_TRUE(manager->doBackupOp(job));
    QCoreApplication::processEvents();
    EXPECT_TRUE(delegate.events.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folder("mobileInfo.plist")));
    job.cancel();
    EXPECT_FALSE(manager->doBackupOp(job));
}

TEST_F(BARManagerJob, QueuedBackupRunsEveryTaskAndEndsOnce)
{
    catalogue.fill(2, "queued ");
    delegate.runJob([&] { manager->backup(); }, "end");
    EXPECT_EQ(delegate.events, (QStringList{"start YES", "end"}));
    EXPECT_EQ(manager->taskCount(), 10u);
    EXPECT_EQ(manager->leftTaskCount(), 0u);
    EXPECT_FALSE(manager->isWorking());
    EXPECT_TRUE(QFileInfo::exists(folder("mobileInfo.plist")));
    EXPECT_TRUE(QFileInfo::exists(folder("AppSetting/2.xml")));
}

TEST_F(BARManagerJob, BookmarkSupportNeedsTheBrowserAndAnAndroidBeforeSix)
{
    struct Case
    {
        const char* androidVersion;
        bool expected;
    };
    for (const Case& c : {Case{"5.1", true}, Case{"6.0", false}, Case{"7", false}}) {
        SCOPED_TRACE(c.androidVersion);
        phone->setDicBaseInfo({{"AndroidVersion", c.androidVersion}});
        EXPECT_EQ(manager->isBrowserAppExistAndSupportBookmark(phone), c.expected);
        EXPECT_EQ(manager->isSupportBookmark(), c.expected);
        EXPECT_TRUE(manager->isBrowserAppExist(phone));
    }
}

TEST_F(BARManagerJob, JobLogHoldsNoSecret)
{
    std::mutex lock;
    QStringList lines;
    PCLogControl::setTestLineSink([&](const std::string& line) {
        const std::scoped_lock guard(lock);
        lines.append(QString::fromStdString(line));
    });
    const QString password = "Pa55word-of-the-user";
    manager->setPassword(password, "PHONE-1");
    catalogue.fill(2, "secretive ");
    backup();
    restore("PHONE-1");
    PCLogControl::setTestLineSink({});

    const QStringList secrets{password, CryptKeyStore::getCryptKeyByUUID("PHONE-1"), CryptKeyStore::masterKey(),
                              CryptKeyStore::keySuffix};
    const std::scoped_lock guard(lock);
    ASSERT_FALSE(lines.isEmpty());
    for (const QString& line : std::as_const(lines)) {
        for (const QString& secret : secrets)
            EXPECT_FALSE(line.contains(secret)) << qPrintable(line);
        EXPECT_FALSE(line.contains("secretive")) << "personal data only as counts: " << qPrintable(line);
    }
}
