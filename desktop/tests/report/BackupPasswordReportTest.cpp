// A backup password never leaves a trace: not in a log line, not in the
// problem report's files (journal, crash reports, caches, defaults), not in
// any file of the home, whether it was chosen for a backup, checked, or read
// from a record of the earlier, recoverable form.
#include "BARRecords.h"
#include "CryptKeyStore.h"
#include "DataAES.h"
#include "DeviceInfo.h"
#include "FolderDevice.h"
#include "OBLTemporaryHome.h"
#include "PCLogControl.h"
#include "PCLogManager.h"
#include "PropertyList.h"
#include "ReportTestSupport.h"
#include "SyncDirectory.h"

#include <QDir>
#include <QDirIterator>

#include <gtest/gtest.h>

#include <mutex>

using namespace reporttest;

TEST(desktopBackupPassword, appearsInNoLogNoReportAndNoFile)
{
    OBLTemporaryHome home;
    const QString password = QStringLiteral("Unm1stakable-p\u00e4ssword");
    const QString earlierPassword = QStringLiteral("Earlier-f0rm-secret");

    std::mutex lock;
    QByteArray journal;
    PCLogControl::setTestLineSink([&](const std::string& line) {
        const std::scoped_lock guard(lock);
        journal += "Dec 16 03:00:00 host Orbilo[1]: " + QByteArray::fromStdString(line) + "\n";
    });
    {
        auto phone = std::make_shared<FolderDevice>();
        phone->setIdentity(QStringLiteral("5d2c7a0e9b1f4e3d8c6b5a4f3e2d1c0b"), "ZX9", "Phone");
        BARRecords records;
        records.setPassword(password, phone->deviceUUID());
        ASSERT_TRUE(records.saveDeviceInfo(phone, false, false));
        EXPECT_FALSE(records.checkPassword(QStringLiteral("a wrong guess"), phone->deviceUUID()));
        EXPECT_TRUE(records.checkPassword(password, phone->deviceUUID()));

        const QString earlier = QStringLiteral("EARLIER");
        QDir().mkpath(SyncDirectory::syncUUIDDirectory(earlier));
        ASSERT_TRUE(PropertyList::write(
            QDir(SyncDirectory::syncUUIDDirectory(earlier)).filePath(DeviceInfo::fileName),
            QVariantMap{{QStringLiteral("password"),
                         AESEncryptWithPassphrase(earlierPassword.toUtf8(), CryptKeyStore::masterKey())}}));
        EXPECT_TRUE(records.checkPassword(earlierPassword, earlier));
    }
    PCLogControl::setTestLineSink({});

    // The problem report over what the journal holds of the program and a
    // crash report of it.
    const QString tools = home.path() + "/tools";
    QDir().mkpath(tools);
    writeFile(home.path() + "/journal.txt", journal);
    writeProgram(tools + "/journalctl", "#!/bin/sh\ncat '" + QFile::encodeName(home.path()) + "/journal.txt'\n");
    writeProgram(tools + "/coredumpctl", "#!/bin/sh\n"
                                         "case \"$3\" in list) echo '[{\"pid\":4242,\"exe\":\"/x/orbilo\"}]';; esac\n"
                                         "case \"$2\" in info) echo \"crash $3\";; esac\n");
    const QByteArray savedPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(tools) + ":" + savedPath);
    PCLogManager::sharedPCLogManager().pcSync(0);
    qputenv("PATH", savedPath);
    EXPECT_TRUE(QFileInfo(PCLogManager::computerDataDirectory() + "/Log/log.log").isFile());
    EXPECT_TRUE(QFileInfo(PCLogManager::computerDataDirectory() + "/Crash").isDir());

    int searched = 0;
    QDirIterator it(home.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QByteArray bytes = readFile(path);
        ++searched;
        for (const QString& secret : {password, earlierPassword}) {
            // In clear, or in the form the master key opens again.
            const QByteArray wrapped = AESEncryptWithPassphrase(secret.toUtf8(), CryptKeyStore::masterKey());
            for (const QByteArray& form : {secret.toUtf8(), secret.toUtf8().toBase64(), wrapped, wrapped.toBase64()})
                EXPECT_FALSE(bytes.contains(form)) << qPrintable(path);
        }
    }
    EXPECT_GT(searched, 5);
}
