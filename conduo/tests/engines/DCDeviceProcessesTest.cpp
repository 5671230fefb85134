// Conflicting host programs: a running program of a listed name is found and
// ended through the process finder; a name that is not installed fails.
#include "DCDevice.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

TEST(conduoDeviceProcesses, closeProcessEndsARunningProgramOfAListedName)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A copy of sleep under a name no other process has.
    const QString program =
        folder.filePath(QStringLiteral("orbilo-conflict-") + QUuid::createUuid().toString(QUuid::Id128).left(12));
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), program));
    ASSERT_TRUE(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString missing = folder.filePath(QStringLiteral("not-installed"));

    DCDevice device(QStringLiteral("http://127.0.0.1:1"));
    EXPECT_FALSE(device.processNeedToClose()); // nothing listed
    device.setConflictProcessName({program, missing});
    EXPECT_EQ(device.processNeedToClose(), QStringList());

    QProcess running;
    running.start(program, {QStringLiteral("60")});
    ASSERT_TRUE(running.waitForStarted());
    EXPECT_EQ(DCDevice::getBundleIdByName(program), program);
    EXPECT_TRUE(DCDevice::isProcessRunning(program));
    EXPECT_EQ(device.processNeedToClose(), QStringList{program});

    EXPECT_TRUE(device.closeProcess({program}, 5));
    EXPECT_TRUE(running.waitForFinished(5000));
    EXPECT_EQ(running.exitStatus(), QProcess::CrashExit);
    EXPECT_FALSE(DCDevice::isProcessRunning(program));
    EXPECT_EQ(device.processNeedToClose(), QStringList());

    // A program that is not installed stops the closing at once; nothing
    // listed or nothing running closes without complaint.
    EXPECT_FALSE(device.closeProcess({missing, program}, 1));
    EXPECT_TRUE(device.closeProcess({}, 1));
    EXPECT_TRUE(device.closeProcess({program}, 0));
    EXPECT_TRUE(DCDevice::killProcess(QString(), 1));
    EXPECT_TRUE(DCDevice::getBundleIdByName(QStringLiteral("orbilo-no-such-program")).isNull());
}
