#pragma once
// What the strip's tests share: a fresh home per case, the strip, a listed
// phone with its sync options, captured log lines and a task that runs on
// the application task queue until it is cancelled.
#include "OBLTaskQueue.h"
#include "OBLTemporaryHome.h"
#include "OBLUserDefaults.h"
#include "PCDeviceMgr.h"
#include "PCDeviceMediaData.h"
#include "PCLogControl.h"
#include "PCSyncDevice.h"
#include "QVOBLTask.h"
#include "QVProcBarViewController.h"
#include "QueueTestSupport.h"

#include <QStringList>

#include <array>
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace barstest {

using namespace queuetest;

// Runs work on a thread of its own, as a task would, while the main thread
// keeps serving the hops the work makes to it.
inline void onTaskThread(const std::function<void()>& work)
{
    std::atomic<bool> done{false};
    std::thread task([&] {
        work();
        done.store(true);
    });
    EXPECT_TRUE(spinUntil([&] { return done.load(); }));
    task.join();
}

inline constexpr char kPhoneUUID[] = "6A4C2E3F-0000-4000-8000-00000000B4B5";

struct PhoneOptions
{
    QString storage = QStringLiteral("internalStorage");
    // syncON of the six rows: music, gallery, contacts, calendar, documents, bookmarks.
    std::array<qint64, 6> syncON{};
    qint64 musicMode = 0;
};

// Runs until cancelled; reports waiting jobs as a transfer task does.
class RunningTask : public QVOBLTask
{
public:
    RunningTask(qint32 type, int waitingJobs) : QVOBLTask(type), m_waitingJobs(waitingJobs) {}
    std::atomic<bool> started{false};
    std::atomic<int> cancelCompletes{0};
    // Run on the main thread once the task saw its cancel, before it ends.
    std::function<void()> windDownOnMainThread;
    std::atomic<bool> woundDown{false};

    int getTaskCount() const override { return m_waitingJobs; }
    void cancelComplete() override { ++cancelCompletes; }

protected:
    void main() override
    {
        started.store(true);
        while (!isCancelled())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (windDownOnMainThread)
            OBLMainThread::sync(windDownOnMainThread);
        woundDown.store(true);
    }

private:
    const int m_waitingJobs;
};

class desktopTransferBarsTest : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        // The settings file's times are read on worker threads too: with TZ
        // unset, glibc's tzset() rewrites its zone text at every local-time
        // conversion under a lock the thread sanitizer cannot see.
        m_savedTz = qgetenv("TZ");
        if (m_savedTz.isEmpty())
            qputenv("TZ", ":/etc/localtime");
        PCLogControl::setTestLineSink([this](const std::string& line) {
            const std::scoped_lock lock(m_logLock);
            m_log.append(QString::fromStdString(line));
        });
        strip = QVProcBarViewController::sharedQVProcBarViewController();
    }
    void TearDown() override
    {
        OBLTaskQueue::sharedOBLTaskQueue()->cancelAllOperations();
        OBLTaskQueue::sharedOBLTaskQueue()->waitUntilAllOperationsAreFinished();
        strip->backgroundQueue().waitUntilAllOperationsAreFinished();
        strip.reset();
        PCLogControl::setTestLineSink({});
        if (m_savedTz.isEmpty())
            qunsetenv("TZ");
        OBLHomeTest::TearDown();
    }

    QStringList logLines()
    {
        const std::scoped_lock lock(m_logLock);
        return m_log;
    }
    bool logged(const QString& line) { return logLines().contains(line); }

    PCSyncDevicePtr listPhone(const PhoneOptions& options, const QString& uuid = QString::fromLatin1(kPhoneUUID),
                              qint32 state = 3)
    {
        auto phone = std::make_shared<PCSyncDevice>();
        phone->setDeviceUUID(uuid);
        phone->setDeviceState(state);
        phone->setDeviceStorage(options.storage);
        const auto& rows = phone->deviceMediaDataArray();
        for (qsizetype i = 0; i < rows.size() && i < 6; ++i) {
            PCDeviceMediaSyncOption option = rows.at(i)->syncOption();
            option.setSyncON(options.syncON[std::size_t(i)]);
            if (i == 0)
                option.setSyncMode(options.musicMode);
            rows.at(i)->setSyncOption(option);
        }
        auto phones = PCDeviceMgr::sharedPCDeviceMgr()->phoneDeviceArray();
        phones.append(phone);
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray(phones);
        return phone;
    }

    static void setPhoneDefault(const char* name, const QVariant& value)
    {
        OBLUserDefaults::setObject(QString::fromLatin1(kPhoneUUID) + QLatin1String(name), value);
    }
    static QVariant phoneDefault(const char* name)
    {
        return OBLUserDefaults::objectForKey(QString::fromLatin1(kPhoneUUID) + QLatin1String(name));
    }

    // Queued and running before this returns; its key is its uuid.
    static std::shared_ptr<RunningTask> runTask(qint32 type, int waitingJobs = 0)
    {
        auto task = std::make_shared<RunningTask>(type, waitingJobs);
        task->setUuid(OBLTaskQueue::sharedOBLTaskQueue()->addOperation(task));
        EXPECT_TRUE(spinUntil([&] { return task->started.load(); }));
        return task;
    }

    std::shared_ptr<QVProcBarViewController> strip;

private:
    QByteArray m_savedTz;
    std::mutex m_logLock;
    QStringList m_log;
};

} // namespace barstest
