// A whole report run on a temporary home: the report files' bytes, the
// gathered tree in the archive (and what must never be in it), the progress,
// the upload to a loopback sshd, and the failure handed to the window.
#include "AdbRunner.h"
#include "FakeAdbHarness.h"
#include "FolderDevice.h"
#include "LoopbackSshd.h"
#include "OBLTemporaryHome.h"
#include "OBLUserDefaults.h"
#include "PCDeviceMgr.h"
#include "PCLogManager.h"
#include "PCSyncDevice.h"
#include "PCUTError.h"
#include "PCUploadWindowDelegate.h"
#include "PCUserTrialManager.h"
#include "QVSFTPUpload.h"
#include "TervaneHostRunner.h"

#include <QDateTime>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <mutex>

using namespace reporttest;

namespace {

const QByteArray kUserMessage = "=== Time Stamp ===\r\n2026-12-14 10:00\r\n\r\n"
                                "=== Category ===\r\nOrbilo\r\n\r\n"
                                "=== Symptom Type ===\r\nSync\r\n\r\n"
                                "=== Occurrence rate ===\r\n\r\n"
                                "=== Reproduce Step ===\r\nPlug in, press Sync.\r\n\r\n"
                                "=== Message ===\r\n\r\n";
const QByteArray kTrialFeedback = "#Zelto User_Trial_Feedback_5.1.0.9\r\n#Sun Apr 14 20:54:10 AEST 2013\r\n"
                                  "partial_log=false\r\n";

QByteArray feedback(const QByteArray& model, const QByteArray& imei, const QByteArray& serial, const QByteArray& rest)
{
    return "=== Device Information ===\r\nDeviceInformation_ModelNO: " + model + "\r\nDeviceInformation_IMEI: " + imei +
           "\r\n" + rest + "DeviceInformation_SN: " + serial + "\r\n";
}

struct WindowRecorder : PCUploadWindowDelegate
{
    std::mutex lock;
    QList<quint64> progress;
    int closed = 0;
    QList<std::pair<int, QString>> failures;
    void uploadLogFilesProgress(quint64 value) override
    {
        std::lock_guard guard(lock);
        progress.append(value);
    }
    void closeUploadLogFilesWindow() override
    {
        std::lock_guard guard(lock);
        ++closed;
    }
    void loadUTUploadFailedMessageBox(int code, const QString& message) override
    {
        std::lock_guard guard(lock);
        failures.append({code, message});
    }
};

QStringList archiveEntries(const QString& archive)
{
    QProcess unzip;
    unzip.start("unzip", {"-Z1", archive});
    unzip.waitForFinished(30000);
    QStringList entries = QString::fromUtf8(unzip.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    entries.sort();
    return entries;
}

QByteArray archiveFile(const QString& archive, const QString& entry)
{
    QProcess unzip;
    unzip.start("unzip", {"-p", archive, entry});
    unzip.waitForFinished(30000);
    return unzip.readAllStandardOutput();
}

class desktopPCUserTrialManagerRun : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        // Stand-ins for this computer's journal and crash tools, first on PATH.
        const QString tools = homePath() + "/tools";
        QDir().mkpath(tools);
        writeProgram(tools + "/journalctl", "#!/bin/sh\nprintf 'a Orbilo[1]: one\\nb other: two\\nc Orbilo[1]: three\\n'\n");
        writeProgram(tools + "/coredumpctl", "#!/bin/sh\n"
                                             "case \"$3\" in list) echo '[{\"pid\":4242,\"exe\":\"/x/orbilo\"}]';; esac\n"
                                             "case \"$2\" in info) echo \"crash $3\";; esac\n");
        m_savedPath = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(tools) + ":" + m_savedPath);

        const QString caches = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        QDir().mkpath(caches + "/PIMCache");
        writeFile(caches + "/PIMCache/contacts.vcf", "BEGIN:VCARD");
        writeFile(caches + "/wifiPair.plist", "pairing secret");
        writeFile(caches + "/PCDevice.db3", QByteArray("SQLite format 3\0....", 20));
        writeFile(caches + "/trace.txt", "trace");
        QDir().mkpath(PCLogManager::pimDataDirectory());
        writeFile(PCLogManager::pimDataDirectory() + "/Hubrix.db3", QByteArray("SQLite format 3\0....", 20));
        writeFile(PCLogManager::pimDataDirectory() + "/sync.log", "pim");
        OBLUserDefaults::setObject(kOpenOBL, 1);

        PCUTError::sharedPCUTError().reset();
        PCUserTrialManager::sharedPCUserTrialManager().setUploadWindowDelegate(&m_window);
    }
    void TearDown() override
    {
        PCUserTrialManager::sharedPCUserTrialManager().joinReport();
        PCUserTrialManager::sharedPCUserTrialManager().setUploadWindowDelegate(nullptr);
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
        qputenv("PATH", m_savedPath);
        OBLHomeTest::TearDown();
    }

    void runReport()
    {
        PCUserTrialManager::createUserTrialDir();
        PCUserTrialManager::sharedPCUserTrialManager().uploadLogFiles(
            {{"symptomType", 4}, {"symptomDate", "2026-12-14 10:00"}, {"symptomIssue", "Plug in, press Sync."}});
        PCUserTrialManager::sharedPCUserTrialManager().joinReport();
    }

    void configureUpload(const LoopbackSshd& sshd)
    {
        writeFile(homePath() + "/known_hosts", sshd.knownHostsLine());
        const QString path = QVSFTPUpload::configurationPath();
        writeFile(path, QStringLiteral("url=%1\nuser=%2\nkeyFile=%3\nknownHosts=%4\n")
                            .arg(sshd.url(), LoopbackSshd::userName(), sshd.userKey(), homePath() + "/known_hosts")
                            .toUtf8());
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    }

    const QStringList computerEntries = {
        "OBLData/", "OBLData/Caches/", "OBLData/Caches/trace.txt", "OBLData/Crash/", "OBLData/Crash/Orbilo_4242.crash",
        "OBLData/Log/", "OBLData/Log/log.log", "OBLData/Preferences/", "OBLData/Preferences/Orbilo.conf",
        "OBLData/QXPPIM/", "OBLData/QXPPIM/sync.log", "feedback.txt", "user_message.txt", "ut_user_trial_feedback.txt"};

    WindowRecorder m_window;
    QByteArray m_savedPath;
};

} // namespace

TEST_F(desktopPCUserTrialManagerRun, withoutPhoneOrConfigurationTheArchiveStaysAndTheFailureIsShown)
{
    runReport();
    const QString archive = PCUserTrialManager::archivePath();
    EXPECT_FALSE(QFileInfo::exists(PCUserTrialManager::userTrialDirectory()));
    ASSERT_TRUE(QFileInfo(archive).isFile());
    EXPECT_EQ(archiveEntries(archive), computerEntries);
    EXPECT_EQ(archiveFile(archive, "user_message.txt"), kUserMessage);
    EXPECT_EQ(archiveFile(archive, "ut_user_trial_feedback.txt"), kTrialFeedback);
    EXPECT_EQ(archiveFile(archive, "feedback.txt"),
              feedback("(null)", "(null)", "(null)",
                       "DeviceInformation_CEVersion: (null)\r\nDeviceInformation_RadioVersion: (null)\r\n"
                       "NetworkInformation_NetworkEnvironment: (null)\r\nOperator_Name: (null)\r\n") +
                  "Device_Language: (null)\r\n\r\n=== Radio Information ===\r\n\r\n"
                  "=== Account and Sync Information ===\r\nAccount name: \r\nAccount type: \r\n\r\n"
                  "=== Install AP List ===\r\n");
    EXPECT_EQ(archiveFile(archive, "OBLData/Log/log.log"), "a Orbilo[1]: one\r\nc Orbilo[1]: three\r\n");
    EXPECT_EQ(archiveFile(archive, "OBLData/Crash/Orbilo_4242.crash"), "crash 4242\n");

    std::lock_guard guard(m_window.lock);
    ASSERT_FALSE(m_window.progress.isEmpty());
    EXPECT_EQ(m_window.progress.last(), 18u);
    EXPECT_EQ(m_window.closed, 1);
    ASSERT_EQ(m_window.failures.size(), 1);
    EXPECT_EQ(m_window.failures[0].first, 1);
    EXPECT_TRUE(m_window.failures[0].second.startsWith("UserTrial QVSFTPUpload upload exception:"));
}

TEST_F(desktopPCUserTrialManagerRun, aFailedZipLeavesNoArchiveAndTheUploadSaysSo)
{
    PCUserTrialManager::createUserTrialDir();
    writeFile(PCUserTrialManager::userTrialDirectory() + "/user_message.txt", "x");
    // The archive's temporary name is taken by a folder: nothing can be written.
    QDir().mkpath(PCUserTrialManager::archivePath() + ".part");
    auto& manager = PCUserTrialManager::sharedPCUserTrialManager();
    EXPECT_FALSE(manager.zipArchiveUserTrialFiles());
    EXPECT_FALSE(QFileInfo::exists(PCUserTrialManager::archivePath()));
    EXPECT_TRUE(QDir(QFileInfo(PCUserTrialManager::archivePath()).path())
                    .entryList({"ut_user_trial_feedback.zip*"}, QDir::Files | QDir::Hidden)
                    .isEmpty());
    EXPECT_FALSE(manager.uploadUserTrialArchive());
    EXPECT_EQ(PCUTError::sharedPCUTError().errorCode(), 1);
    EXPECT_EQ(PCUTError::sharedPCUTError().errorMessage(), "UserTrial ut_user_trial_feedback.zip not existed");
}

TEST_F(desktopPCUserTrialManagerRun, withThePhoneItsCheckInAndSerialGoIntoTheUploadedArchive)
{
    LoopbackSshd sshd;
    ASSERT_TRUE(sshd.ok());
    configureUpload(sshd);

    zuza_test::TervaneHostRunner host;
    std::string failure;
    ASSERT_TRUE(host.seed({}, &failure)) << failure;
    ASSERT_TRUE(host.writePhoneFile("/data/telephony/telephony.prop", "device_id=356938035643809\n"));
    ASSERT_TRUE(host.writePhoneFile("/data/zeltolog/main.log", "phone log\n"));
    ASSERT_TRUE(host.start()) << host.log();
    auto device = std::make_shared<FolderDevice>();
    QString attachFailure;
    ASSERT_TRUE(device->attach(QString::fromStdString(host.phoneRoot()), host.port(), &attachFailure))
        << qPrintable(attachFailure);
    auto phone = std::make_shared<PCSyncDevice>(device);
    phone->setDeviceUUID("SERIAL0042");
    phone->setDeviceName("Zelto Z1");
    phone->setDeviceState(3);
    phone->setDeviceStorage("internalStorage");
    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone});

    fakeadb_test::FakeAdbHarness adb;
    adb.exportEnvironment();
    AdbRunner::initAdbState(AdbRunner::adbPathAosKey, QString::fromStdString(fakeadb_test::FakeAdbHarness::program()));
    ASSERT_TRUE(adb.plug("SERIAL0042", host.phoneRoot(), "unused"));

    runReport();
    device->detach();
    EXPECT_EQ(host.stop(), 0);

    const QString archive = PCUserTrialManager::archivePath();
    const QStringList entries = archiveEntries(archive);
    for (const QString& entry : computerEntries)
        EXPECT_TRUE(entries.contains(entry)) << entry.toStdString();
    EXPECT_TRUE(entries.contains("ZeltoData/log/zeltolog/main.log"));
    for (const QString& entry : entries) {
        EXPECT_FALSE(entry.contains("contacts") || entry.contains("calendar") || entry.contains("browser") ||
                     entry.contains("mediadatabases") || entry.contains("ReportUpload"))
            << entry.toStdString();
    }
    const QByteArray text = archiveFile(archive, "feedback.txt");
    EXPECT_TRUE(text.startsWith(feedback("Zelto Z1", "356938035643809", "SERIAL0042", "").left(90))) << text.constData();
    EXPECT_TRUE(text.contains("DeviceInformation_SN: SERIAL0042\r\n")) << text.constData();
    EXPECT_TRUE(text.contains("DeviceInformation_IMEI: 356938035643809\r\n")) << text.constData();

    {
        std::lock_guard guard(m_window.lock);
        EXPECT_TRUE(m_window.failures.isEmpty());
        EXPECT_EQ(m_window.progress.value(m_window.progress.indexOf(36) + 1, 0), 38u) << "36 before the upload";
        EXPECT_EQ(m_window.progress.last(), 100u);
    }
    const QString day = sshd.remoteRoot() + "/RamDump_AND_DUT/UTFeedback/" +
                        QDateTime::currentDateTime().toString("yyyyMMdd");
    const QStringList reports = QDir(day).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].endsWith("_SERIAL0042"));
    EXPECT_EQ(readFile(day + "/" + reports[0] + "/ut_user_trial_feedback.zip"), readFile(archive));
}
