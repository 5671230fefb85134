#pragma once
// What the application-update tests share: a temporary home whose Conduo
// resources hold an installed catalogue, plain http allowed to the loopback
// stub, a stand-in USB monitor at the monitor setting's path, a delegate that
// records what it hears, and a pump for the main thread.
#include "AdbRunner.h"
#include "FOTAServiceSettings.h"
#include "OBLMainThread.h"
#include "OBLProcesses.h"
#include "OBLTemporaryHome.h"
#include "OBLUserDefaults.h"
#include "PCAPPUpdateManager.h"
#include "PCDeviceMgr.h"
#include "libMTPLogLevel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include "OBLUserDefaults.h"
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace appupdate {

inline QByteArray catalogueOfVersion(const char* version)
{
    return QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?>
<zeltosupportdevice>
  <version>)") + version + R"(</version>
  <device pid="0x7E01" vid="2E17"><mode name="MTP"/></device>
</zeltosupportdevice>
)";
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs the main thread's queued work until done() holds (false after a
// generous limit: a guard against a hang, not a measurement).
inline bool pumpUntil(const std::function<bool()>& done)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        QCoreApplication::processEvents();
        OBLMainThread::runPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

class RecordingUpdateDelegate : public APPUpdateDelegate
{
public:
    QStringList events() const
    {
        const std::scoped_lock lock(m_lock);
        return m_events;
    }
    float lastProgress() const
    {
        const std::scoped_lock lock(m_lock);
        return m_lastProgress;
    }
    int progressCount() const
    {
        const std::scoped_lock lock(m_lock);
        return m_progressCount;
    }
    // How many of the events came on the main thread.
    int onMainThread() const
    {
        const std::scoped_lock lock(m_lock);
        return m_onMainThread;
    }

    void newVersionAvaliable(PCAPPUpdateManager*, const QString& version) override { note("new " + version); }
    void appIsLatestVersion(PCAPPUpdateManager*, const QString& version) override { note("latest " + version); }
    void appUpdateError(PCAPPUpdateManager*, const OBLError& error) override
    {
        note(QStringLiteral("error %1 %2").arg(error.domain()).arg(error.code()));
    }
    void appStartDownload(PCAPPUpdateManager*) override { note("start"); }
    void appDownloading(PCAPPUpdateManager*, float progress) override
    {
        const std::scoped_lock lock(m_lock);
        m_lastProgress = progress;
        ++m_progressCount;
    }
    void appFinishDownload(PCAPPUpdateManager*) override { note("finish"); }

private:
    void note(const QString& event)
    {
        const std::scoped_lock lock(m_lock);
        m_events.append(event);
        m_onMainThread += OBLMainThread::isMainThread();
    }

    mutable std::mutex m_lock;
    QStringList m_events;
    float m_lastProgress = 0;
    int m_progressCount = 0;
    int m_onMainThread = 0;
};

class AppUpdateTest : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        OBLUserDefaults::setObject(FOTAServiceSettings::allowLoopbackHttpKey, true);
        // No adb phone here: the machine's own debug bridge is left alone.
        AdbRunner::initAdbState(AdbRunner::adbPathAosKey, QStringLiteral("/usr/bin/true"));
        AdbRunner::initAdbState(AdbRunner::adbPathRuvKey, QStringLiteral("/usr/bin/true"));
        setConduoBundleFolder(homePath() + QStringLiteral("/Conduo"));
        writeFile(homePath() + QStringLiteral("/Conduo/Resources/device.xml"), catalogueOfVersion("1.0.9"));
        writeFile(homePath() + QStringLiteral("/Conduo/Resources/backup/device.xml"), catalogueOfVersion("1.0.1"));
        monitor = homePath() + QStringLiteral("/bin/OBLMonitor");
        QDir().mkpath(homePath() + QStringLiteral("/bin"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(ORBILO_FAKE_OBLMONITOR), monitor));
        QFile(monitor).setPermissions(QFile::permissions(monitor) | QFileDevice::ExeOwner);
        monitor = QFileInfo(monitor).canonicalFilePath();
        OBLUserDefaults::setObject(PCDeviceMgr::OBLMonitorPathKey, monitor);
    }
    void TearDown() override
    {
        OBLProcesses::terminateAll(monitor, std::chrono::seconds(3));
        PCDeviceMgr::sharedPCDeviceMgr()->stopDeviceMonitoring(true);
        setConduoBundleFolder(QString());
        OBLHomeTest::TearDown();
    }

    QString monitor;
};

} // namespace appupdate
