#pragma once
// A phone's sync engine on a scripted phone: the phone listed in the device
// manager, its real sync database in a fresh home, a scripted PIM interface
// in place of the bundle, a recording delegate, and the scripted presenter
// answering every box.
#include "../EventMakingStop.h"
#include "HubrixNotifications.h"
#include "IPimora.h"
#include "OBLClock.h"
#include "OBLMainThread.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "OBLScriptedPresenter.h"
#include "OBLSingleton.h"
#include "OBLTaskQueue.h"
#include "OBLTemporaryHome.h"
#include "PCDeviceMediaData.h"
#include "PCDeviceMgr.h"
#include "PCDeviceOperation.h"
#include "PCDeviceStorageInfo.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCSyncDevice.h"
#include "PCSyncDeviceRecord.h"
#include "ScriptedDevice.h"

#include <QCoreApplication>
#include "OBLUserDefaults.h"

#include <QSet>

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace devicesync {

inline const QString kPhoneUUID = QStringLiteral("SYNC-PHONE-1");
inline const QString kPhoneModel = QStringLiteral("Zelto Z1");

// The PIM bundle as a script: every call recorded; the process and status
// of each poll taken from a queue (the last pair repeats).
class ScriptedPimora : public IPimora
{
public:
    struct Poll
    {
        int process;
        int status;
    };

    // Runs when the bundle is prepared, on the run's thread.
    std::function<void()> onInit;

    void initWithID(const std::shared_ptr<PCDevice>&, const QString& path, bool) override
    {
        record(QStringLiteral("initWithID"));
        if (onInit)
            onInit();
        const std::scoped_lock lock(m_lock);
        m_path = path;
    }
    void exitSync() override { record(QStringLiteral("exitSync")); }
    void setDelegate(PimoraDelegate* delegate) override
    {
        record(delegate ? QStringLiteral("setDelegate") : QStringLiteral("setDelegate nil"));
    }
    void setSyncPeriod(const std::optional<QDateTime>& start, const std::optional<QDateTime>& end) override
    {
        const std::scoped_lock lock(m_lock);
        m_calls.append(QStringLiteral("setSyncPeriod"));
        m_start = start;
        m_end = end;
    }
    void setSyncRules(int module, int rule) override
    {
        record(QStringLiteral("setSyncRules %1 %2").arg(module).arg(rule));
    }
    bool startSync(int module) override
    {
        record(QStringLiteral("startSync %1").arg(module));
        return true;
    }
    void stopSync(int module) override
    {
        const std::scoped_lock lock(m_lock);
        m_calls.append(QStringLiteral("stopSync %1").arg(module));
        m_stopTimes.push_back(OBLClock::current()->now());
    }
    int getSyncProcess(int module) override
    {
        const std::scoped_lock lock(m_lock);
        m_pollTimes.push_back(OBLClock::current()->now());
        return pollFor(module).process;
    }
    int getSyncStatus(int module) override
    {
        const std::scoped_lock lock(m_lock);
        Poll poll = pollFor(module);
        auto& queue = m_polls[module];
        if (queue.size() > 1)
            queue.pop_front();
        return poll.status;
    }

    // Every module's application is present unless the test says which are.
    bool isModuleAvaliable(int module) override
    {
        const std::scoped_lock lock(m_lock);
        return !m_available || m_available->contains(module);
    }
    void setAvailableModules(QSet<int> modules)
    {
        const std::scoped_lock lock(m_lock);
        m_available = std::move(modules);
    }

    // The polls a module answers, in order; unscripted modules end at once.
    void script(int module, std::deque<Poll> polls)
    {
        const std::scoped_lock lock(m_lock);
        m_polls[module] = std::move(polls);
    }
    QStringList calls() const
    {
        const std::scoped_lock lock(m_lock);
        return m_calls;
    }
    std::optional<QDateTime> start() const
    {
        const std::scoped_lock lock(m_lock);
        return m_start;
    }
    std::optional<QDateTime> end() const
    {
        const std::scoped_lock lock(m_lock);
        return m_end;
    }
    std::vector<OBLClock::TimePoint> pollTimes() const
    {
        const std::scoped_lock lock(m_lock);
        return m_pollTimes;
    }
    std::vector<OBLClock::TimePoint> stopTimes() const
    {
        const std::scoped_lock lock(m_lock);
        return m_stopTimes;
    }

private:
    std::optional<QSet<int>> m_available;
    void record(const QString& call)
    {
        const std::scoped_lock lock(m_lock);
        m_calls.append(call);
    }
    Poll pollFor(int module)
    {
        auto& queue = m_polls[module];
        if (queue.empty())
            queue.push_back({100, 0});
        return queue.front();
    }

    mutable std::mutex m_lock;
    QStringList m_calls;
    QString m_path;
    std::optional<QDateTime> m_start;
    std::optional<QDateTime> m_end;
    std::map<int, std::deque<Poll>> m_polls;
    std::vector<OBLClock::TimePoint> m_pollTimes;
    std::vector<OBLClock::TimePoint> m_stopTimes;
};

// What the engine tells its phone.
class RecordingSyncDelegate : public PCDeviceOperationDelegate
{
public:
    void syncProcessing(qint64 progress) override
    {
        const std::scoped_lock lock(m_lock);
        m_progress.append(progress);
    }
    void syncFinished(const std::shared_ptr<PCSyncDeviceRecord>& record) override { ended(QStringLiteral("finished"), record); }
    void syncFailed(const std::shared_ptr<PCSyncDeviceRecord>& record) override { ended(QStringLiteral("failed"), record); }
    void sendFinish() override {}
    void sendFailed(const OBLError&) override {}
    void postNotification(const QVariantMap&) override {}

    QList<qint64> progress() const
    {
        const std::scoped_lock lock(m_lock);
        return m_progress;
    }
    QStringList ends() const
    {
        const std::scoped_lock lock(m_lock);
        return m_ends;
    }
    std::shared_ptr<PCSyncDeviceRecord> lastRecord() const
    {
        const std::scoped_lock lock(m_lock);
        return m_record;
    }

private:
    void ended(const QString& how, const std::shared_ptr<PCSyncDeviceRecord>& record)
    {
        const std::scoped_lock lock(m_lock);
        m_ends.append(how);
        m_record = record;
    }
    mutable std::mutex m_lock;
    QList<qint64> m_progress;
    QStringList m_ends;
    std::shared_ptr<PCSyncDeviceRecord> m_record;
};

// Counts the posts of notification names.
class NotificationCounter
{
public:
    explicit NotificationCounter(std::initializer_list<const char*> names)
    {
        for (const char* name : names) {
            const QString key = QString::fromLatin1(name);
            m_tokens.push_back(OBLNotificationCenter::defaultCenter()->addObserver(key, [this, key](const OBLNotification&) {
                const std::scoped_lock lock(m_lock);
                ++m_counts[key];
            }));
        }
    }
    ~NotificationCounter()
    {
        for (const auto& token : m_tokens)
            OBLNotificationCenter::defaultCenter()->removeObserver(token);
    }
    int count(const char* name) const
    {
        const std::scoped_lock lock(m_lock);
        return m_counts.value(QString::fromLatin1(name));
    }

private:
    mutable std::mutex m_lock;
    QHash<QString, int> m_counts;
    std::vector<OBLNotificationCenter::ObserverId> m_tokens;
};

// Runs the main thread's queued work until done() holds (false after a
// generous real-time limit: a guard against a hang, not a measurement).
inline bool pumpUntil(const std::function<bool()>& done)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        QCoreApplication::processEvents();
        OBLMainThread::runPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class DeviceSyncTest : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        presenter = OBLScriptedPresenter::install();
        device = std::make_shared<ScriptedDevice>();
        device->setIdentity(kPhoneUUID, kPhoneModel, QStringLiteral("My phone"));
        device->setDeviceAvailable(true);
        phone = std::make_shared<PCSyncDevice>(device);
        setStorage(true);
        phone->setDeviceUUID(kPhoneUUID);
        phone->setDeviceName(QStringLiteral("My phone"));
        phone->setDeviceState(3);
        engine = phone->deviceOperation();
        engine->setDeviceSyncDatabase(PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->openDeviceDB(kPhoneUUID));
        engine->setDelegate(&delegate);
        pim = std::make_shared<ScriptedPimora>();
        engine->setPimInterface(pim);
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone});
        // Media rows off; each case switches on what it needs.
        for (int index : {0, 1, 4})
            setOption(index, 0, 0, 0);
        for (int index : {2, 3, 5})
            setOption(index, 0, defaultModule(index), 0x20);
    }
    void TearDown() override
    {
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
        if (engine)
            engine->setDelegate(nullptr);
        engine.reset();
        phone.reset();
        stopEventMaking();
        OBLHomeTest::TearDown();
    }

    static qint64 defaultModule(int index) { return index == 2 ? 2 : index == 3 ? 3 : 4; }

    void setStorage(bool usable)
    {
        const auto internal = std::make_shared<PCDeviceStorageInfo>(QStringLiteral("/sdcard"),
                                                                    QStringLiteral("internalStorage"), 1ULL << 32,
                                                                    1ULL << 31);
        device->setStorages(internal, nullptr, internal, {internal});
        if (phone)
            phone->setDeviceStorage(usable ? QStringLiteral("internalStorage") : QString());
    }

    void setOption(int index, qint64 on, qint64 mode, qint64 external)
    {
        PCDeviceMediaSyncOption option;
        option.setSyncON(on);
        option.setSyncMode(mode);
        option.setSyncExternalOption(external);
        phone->deviceMediaDataArray()[index]->setSyncOption(option);
    }

    // A full synchronisation as the phone's page starts it, run to its end.
    bool runFullSync()
    {
        const int before = int(delegate.ends().size());
        phone->setDeviceState(4);
        engine->syncDevice();
        // The run's last hop waits for the main thread: keep it running until
        // the task has left the queue.
        return pumpUntil([&] {
            return delegate.ends().size() > before && !engine->isSyncing()
                   && OBLTaskQueue::sharedOBLTaskQueue()->operations().empty();
        });
    }

    QString lastSyncKey() const { return kPhoneUUID + QStringLiteral("kLastSyncDate"); }

    std::shared_ptr<OBLScriptedPresenter> presenter;
    std::shared_ptr<ScriptedDevice> device;
    PCSyncDevicePtr phone;
    std::shared_ptr<PCDeviceOperation> engine;
    std::shared_ptr<ScriptedPimora> pim;
    RecordingSyncDelegate delegate;
};

} // namespace devicesync
