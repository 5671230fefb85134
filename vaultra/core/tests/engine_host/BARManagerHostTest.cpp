// The manager against the emulated phone: the instance ID that decides an
// automatic backup, and a refused restore that never reaches the phone.
#include "BackupDefaults.h"
#include "CryptKeyStore.h"
#include "DCStubServer.h"
#include "EngineFixture.h"
#include "OBLOperation.h"
#include "OBLTemporaryHome.h"
#include "SyncDirectory.h"
#include "TestPhone.h"
#include "TervaneHostRunner.h"

#include <QSettings>

#include <gtest/gtest.h>

namespace {

class BARManagerHost : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string failure;
        ASSERT_TRUE(host.seed({}, &failure)) << failure;
        ASSERT_TRUE(host.start()) << host.log();
        QString attachFailure;
        ASSERT_TRUE(phone->attach(QString::fromStdString(host.phoneRoot()), host.port(), &attachFailure))
            << qPrintable(attachFailure);
        BackupDefaults::setObject(SyncDirectory::backupPathKey, home.path() + "/backups");
        manager = BARManager::sharedBARManager();
        manager->setCategoryTable(catalogueTable(catalogue));
        manager->setDevice(phone);
        manager->setDelegate(&delegate);
        catalogue.fill(2, "phone ");
    }
    void TearDown() override
    {
        manager->setDelegate(nullptr);
        phone->detach();
        EXPECT_EQ(host.stop(), 0) << host.log();
    }

    void run(const std::function<void()>& job, const char* lastNotice = "end")
    {
        delegate = RecordingBARDelegate();
        delegate.runJob(job, lastNotice);
    }

    OBLTemporaryHome home;
    zuza_test::TervaneHostRunner host;
    std::shared_ptr<TestPhone> phone = std::make_shared<TestPhone>("PHONE-1", "6.0");
    Catalogue catalogue;
    RecordingBARDelegate delegate;
    std::shared_ptr<BARManager> manager;
};

} // namespace

TEST_F(BARManagerHost, AutomaticBackupWaitsForTheSameInstanceID)
{
    const QString key = "PHONE-1_InstanceID";
    EXPECT_TRUE(manager->canAutoBackup()) << "never backed up";

    OBLOperation job;
    run([&] { manager->doBackupOp(job); });
    ASSERT_EQ(delegate.events, (QStringList{"start YES", "end"}));
    const QString instanceID = manager->instanceID();
    ASSERT_FALSE(instanceID.isEmpty());
    EXPECT_EQ(BackupDefaults::objectForKey(key).toString(), instanceID);

    struct Case
    {
        const char* name;
        QVariant stored;
        bool expected;
    };
    const Case cases[] = {
        {"the same instance", instanceID, true},
        {"nothing stored for a listed backup", QVariant(), true},
        {"a reset phone", QStringLiteral("another instance"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stored.isValid())
            BackupDefaults::setObject(key, c.stored);
        else
            BackupDefaults::removeObject(key);
        EXPECT_EQ(manager->canAutoBackup(), c.expected);
    }
}

TEST_F(BARManagerHost, RefusedRestoreMakesNoPhoneCall)
{
    OBLOperation job;
    run([&] { manager->doBackupOp(job); });
    ASSERT_EQ(delegate.events, (QStringList{"start YES", "end"}));
    {
        QSettings settings(CryptKeyStore::masterKeySettingsPath(), QSettings::IniFormat);
        settings.setValue("MasterKey", "[a master key set by hand]");
    }
    const qsizetype before = phone->frontRequests().size();
    ASSERT_GT(before, 0) << "the backup asked the phone for its instance";
    OBLOperation restoreJob;
    run([&] { manager->doRestoreOp(restoreJob, "PHONE-1", false); }, "failed");
    EXPECT_EQ(delegate.events, (QStringList{"start NO", "failed"}));
    EXPECT_EQ(phone->frontRequests().size(), before);
}
