// The report upload against a loopback sshd: the remote layout and bytes,
// the progress it reports, and the failures that must create nothing remote.
#include "LoopbackSshd.h"
#include "OBLTemporaryHome.h"
#include "PCProgressDelegate.h"
#include "PCUTError.h"
#include "QVSFTPUpload.h"

#include <QDateTime>
#include <QDirIterator>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace reporttest;

namespace {

struct ProgressLog : PCProgressDelegate
{
    quint64 value = 0;
    QList<quint64> seen;
    void addProgress(quint64 amount) override { updateProgress(value + amount); }
    void updateProgress(quint64 v) override
    {
        value = v;
        seen.append(v);
    }
    quint64 progress() const override { return value; }
};

QStringList remoteEntries(const QString& root)
{
    QStringList entries;
    QDirIterator walk(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (walk.hasNext())
        entries.append(QDir(root).relativeFilePath(walk.next()));
    entries.sort();
    return entries;
}

class desktopQVSFTPUploadTest : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        ASSERT_TRUE(m_sshd.ok()) << "the loopback sshd did not start";
        PCUTError::sharedPCUTError().reset();
        m_archive = homePath() + "/ut_user_trial_feedback.zip";
        QByteArray bytes(3 * 1024 * 1024 + 17, '\0');
        for (char& c : bytes)
            c = char(QRandomGenerator::global()->bounded(256));
        writeFile(m_archive, bytes);
        writeFile(homePath() + "/known_hosts", m_sshd.knownHostsLine());
    }

    void writeConfiguration(const QString& extra, QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner)
    {
        const QString path = QVSFTPUpload::configurationPath();
        QDir().mkpath(QFileInfo(path).path());
        writeFile(path, QStringLiteral("url=%1\nuser=%2\nknownHosts=%3\n%4")
                            .arg(m_sshd.url(), LoopbackSshd::userName(), homePath() + "/known_hosts", extra)
                            .toUtf8());
        QFile::setPermissions(path, permissions);
    }

    LoopbackSshd m_sshd;
    QString m_archive;
};

} // namespace

TEST(desktopQVSFTPUploadProgress, approachesOneHundredFromTheProgressReached)
{
    ProgressLog log;
    log.value = 44;
    QVSFTPUpload upload;
    upload.setProgressDelegate(&log);
    const std::pair<double, quint64> steps[] = {{0.5, 72}, {1.0, 100}, {1.0, 100}};
    for (const auto& [fraction, expected] : steps) {
        upload.pieceWritten(fraction);
        EXPECT_EQ(log.value, expected) << fraction;
    }
    EXPECT_TRUE(QVSFTPUpload::secondLevelDirectory(QString()).endsWith("_SN0987654321"));
    EXPECT_TRUE(QVSFTPUpload::secondLevelDirectory("ABC").endsWith("_ABC"));
}

TEST_F(desktopQVSFTPUploadTest, archiveArrivesWholeInItsOwnFolders)
{
    writeConfiguration("keyFile=" + m_sshd.userKey() + "\n");
    for (int run = 0; run < 2; ++run) {
        ProgressLog log;
        log.value = 36;
        QVSFTPUpload upload;
        upload.setProgressDelegate(&log);
        upload.uploadViaSFTP(m_archive, QString());
        EXPECT_FALSE(PCUTError::sharedPCUTError().hasError()) << PCUTError::sharedPCUTError().errorMessage().toStdString();
        EXPECT_GT(log.seen.size(), 8) << "the archive went in one piece";
        for (qsizetype i = 1; i < log.seen.size(); ++i)
            EXPECT_GE(log.seen[i], log.seen[i - 1]) << "progress fell at " << i;
        EXPECT_EQ(log.value, 100u);
    }

    const QString day = m_sshd.remoteRoot() + "/RamDump_AND_DUT/UTFeedback/" +
                        QDateTime::currentDateTime().toString("yyyyMMdd");
    const QStringList reports = QDir(day).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(reports.size(), 2);
    const QRegularExpression name("^ut_\\d{14}_[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}_SN0987654321$");
    for (const QString& report : reports) {
        EXPECT_TRUE(name.match(report).hasMatch()) << report.toStdString();
        EXPECT_EQ(readFile(day + "/" + report + "/ut_user_trial_feedback.zip"), readFile(m_archive));
        EXPECT_EQ(QFileInfo(day + "/" + report).permissions() & 0x7777,
                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser |
                      QFile::ExeUser | QFile::ReadGroup | QFile::ReadOther);
    }
    for (const QString& folder : {QStringLiteral("/RamDump_AND_DUT"), QStringLiteral("/RamDump_AND_DUT/UTFeedback")})
        EXPECT_EQ(QFileInfo(m_sshd.remoteRoot() + folder).permissions() & 0x0077, QFile::ReadGroup | QFile::ReadOther);
}

TEST_F(desktopQVSFTPUploadTest, refusedSessionsRecordTheFailureAndCreateNothing)
{
    struct Case
    {
        const char* name;
        std::function<void()> arrange;
    };
    const QString owner = "keyFile=" + m_sshd.userKey() + "\n";
    const Case cases[] = {
        {"unknown host key", [&] { writeFile(homePath() + "/known_hosts", "[127.0.0.1]:1 " + readFile(m_sshd.folder() + "/host_key.pub")); writeConfiguration(owner); }},
        {"changed host key", [&] { writeFile(homePath() + "/known_hosts", m_sshd.knownHostsLine(false)); writeConfiguration(owner); }},
        {"refused password", [&] { writeConfiguration("password=wrong\n"); }},
        {"no configuration", [&] { QFile::remove(QVSFTPUpload::configurationPath()); }},
        {"group-readable configuration",
         [&] { writeConfiguration(owner, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup); }},
    };
    for (const Case& c : cases) {
        writeFile(homePath() + "/known_hosts", m_sshd.knownHostsLine());
        c.arrange();
        PCUTError::sharedPCUTError().reset();
        ProgressLog log;
        QVSFTPUpload upload;
        upload.setProgressDelegate(&log);
        upload.uploadViaSFTP(m_archive, "SER");
        EXPECT_EQ(PCUTError::sharedPCUTError().errorCode(), 1) << c.name;
        EXPECT_TRUE(PCUTError::sharedPCUTError().errorMessage().startsWith("UserTrial QVSFTPUpload upload exception:"))
            << c.name << ": " << PCUTError::sharedPCUTError().errorMessage().toStdString();
        EXPECT_EQ(remoteEntries(m_sshd.remoteRoot()), QStringList()) << c.name;
        EXPECT_EQ(log.value, 0u) << c.name;
    }
}
