#pragma once
// What the device manager's tests share: a recording delegate that notes
// every call it hears (and whether it came on the main thread), scripted
// phones, and a pump that runs the main thread until a condition holds.
#include "AdbRunner.h"
#include "OBLMainThread.h"
#include "OBLTemporaryHome.h"
#include "PCDeviceDelegate.h"
#include "PCDeviceMgr.h"
#include "PCDeviceStorageInfo.h"
#include "PCFilesDelegate.h"
#include "PCMediaDelegate.h"
#include "PCSyncDevice.h"
#include "ScriptedDevice.h"

#include <QCoreApplication>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <ostream>
#include <thread>

// Lists of events print as their texts.
inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << '[' << list.join(QStringLiteral(" | ")).toStdString() << ']';
}

namespace devicemgr {

// Answers every method; records "method(UUID[, detail])", "-" for no phone.
class RecordingDelegate : public PCDeviceDelegate, public PCFilesDelegate, public PCMediaDelegate
{
public:
    bool answers(PCDeviceDelegate::Method) const override { return true; }
    bool answers(PCFilesDelegate::Method) const override { return true; }
    bool answers(PCMediaDelegate::Method) const override { return true; }

    QStringList events() const
    {
        const std::scoped_lock lock(m_lock);
        return m_events;
    }
    int offMainThread() const { return m_offMainThread.load(); }
    void clear()
    {
        const std::scoped_lock lock(m_lock);
        m_events.clear();
        m_readyDesc.clear();
        m_offMainThread.store(0);
    }
    // The phone's shown text when the delegate heard deviceReady.
    QString readyDesc() const
    {
        const std::scoped_lock lock(m_lock);
        return m_readyDesc;
    }

    void deviceDetected(const PCSyncDevicePtr& phone) override { note("deviceDetected", phone); }
    void deviceApkReady() override { note("deviceApkReady", nullptr, {}, false); }
    void deviceReady(const PCSyncDevicePtr& phone) override
    {
        {
            const std::scoped_lock lock(m_lock);
            m_readyDesc = phone->deviceDesc();
        }
        note("deviceReady", phone);
    }
    void deviceVanished(const PCSyncDevicePtr& phone) override { note("deviceVanished", phone); }
    void deviceMounted(const PCSyncDevicePtr& phone) override { note("deviceMounted", phone); }
    void deviceMountInterrupted(const PCSyncDevicePtr& phone) override { note("deviceMountInterrupted", phone); }
    void deviceConnectRefused(const OBLError& error) override
    {
        note("deviceConnectRefused", nullptr, QString::number(error.code()), false);
    }
    void deviceConnectFailed(const PCSyncDevicePtr& phone, const OBLError& error) override
    {
        note("deviceConnectFailed", phone, QString::number(error.code()));
    }
    void deviceConnectConflicted(const PCSyncDevicePtr& phone, const QStringList& apps) override
    {
        note("deviceConnectConflicted", phone, apps.join('+'));
    }
    void deviceConnectFailedUnknown(const PCSyncDevicePtr& phone) override { note("deviceConnectFailedUnknown", phone); }
    void deviceDetected(const PCSyncDevicePtr& phone, const QVariantMap& data) override
    {
        note("deviceDetected:data", phone, data.value("DeviceModel").toString());
    }
    void apkPermissionDenied(const PCSyncDevicePtr& phone) override { note("apkPermissionDenied", phone); }
    void deviceBaseInfo(const PCSyncDevicePtr& phone, const QVariantMap& data) override
    {
        note("deviceBaseInfo", phone, QStringList(data.keys()).join('+'));
    }
    void deviceInternalSyncFailed(const PCSyncDevicePtr& phone) override { note("deviceInternalSyncFailed", phone); }
    void filesReady(const std::shared_ptr<PCSyncDevice>& phone) override { note("filesReady", phone); }
    void mediaReady(const std::shared_ptr<PCSyncDevice>& phone) override { note("mediaReady", phone); }
    void mediaVanished(const std::shared_ptr<PCSyncDevice>& phone) override { note("mediaVanished", phone); }

private:
    void note(const char* method, const PCSyncDevicePtr& phone, const QString& detail = {}, bool withPhone = true)
    {
        if (!OBLMainThread::isMainThread())
            ++m_offMainThread;
        QStringList parts;
        if (withPhone)
            parts << (phone ? phone->deviceUUID() : QStringLiteral("-"));
        if (!detail.isEmpty())
            parts << detail;
        const std::scoped_lock lock(m_lock);
        m_events << QStringLiteral("%1(%2)").arg(QLatin1String(method), parts.join(", "));
    }

    mutable std::mutex m_lock;
    QStringList m_events;
    QString m_readyDesc;
    std::atomic<int> m_offMainThread{0};
};

// A scripted phone with one internal storage that is also the default.
inline std::shared_ptr<ScriptedDevice> makePhone(const QString& uuid, const QString& model = QStringLiteral("Z1"))
{
    auto device = std::make_shared<ScriptedDevice>();
    device->setIdentity(uuid, model, model);
    const auto internal = std::make_shared<PCDeviceStorageInfo>(QStringLiteral("/phone/") + uuid,
                                                                QStringLiteral("internalStorage"), 1000, 500);
    device->setStorages(internal, nullptr, internal, {internal});
    return device;
}

// Runs the call on a thread of its own, as the device framework reports.
inline void fromFramework(const std::function<void()>& report)
{
    std::thread(report).join();
}

// Runs the main thread's queued work until done() holds (false after a
// generous real-time limit: a guard against a hang, not a measurement).
inline bool pumpUntil(const std::function<bool()>& done)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        QCoreApplication::processEvents();
        OBLMainThread::runPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The fixture: a fresh home, a manager of the case's own in the shared
// slot, and the recording delegate set as all three delegates.
class DeviceMgrTest : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        // No adb phone here: the machine's own debug bridge is left alone
        // (the quit ends the server the path names).
        AdbRunner::initAdbState(AdbRunner::adbPathAosKey, QStringLiteral("/usr/bin/true"));
        AdbRunner::initAdbState(AdbRunner::adbPathRuvKey, QStringLiteral("/usr/bin/true"));
        mgr = PCDeviceMgr::sharedPCDeviceMgr();
        mgr->setDeviceDelegate(&recorder);
        mgr->setFilesDelegate(&recorder);
        mgr->setMediaDelegate(&recorder);
    }
    void TearDown() override
    {
        settle();
        mgr->setDeviceDelegate(nullptr);
        mgr->setFilesDelegate(nullptr);
        mgr->setMediaDelegate(nullptr);
        mgr.reset();
        OBLHomeTest::TearDown();
    }

    // Waits for count events, then for every ready and mount thread, then
    // runs what they queued; the events heard in order.
    QStringList eventsAfter(int count)
    {
        EXPECT_TRUE(pumpUntil([&] { return recorder.events().size() >= count; })) << qPrintable(
            recorder.events().join(" "));
        settle();
        return recorder.events();
    }
    void settle()
    {
        mgr->joinWorkers();
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            OBLMainThread::runPending();
        }
    }
    void detect(const PCDevicePtr& device, const QString& model = QStringLiteral("Z1"))
    {
        fromFramework([&] { mgr->deviceDetected_New(device, {{"DeviceModel", model}, {"WQPhone", "FALSE"}}); });
    }
    void status(const PCDevicePtr& device, bool ready, const OBLError& error = {})
    {
        fromFramework([&] { mgr->deviceStatus(device, ready, error); });
    }
    void vanish(const PCDevicePtr& device)
    {
        fromFramework([&] { mgr->deviceVanished(device); });
    }

    RecordingDelegate recorder;
    std::shared_ptr<PCDeviceMgr> mgr;
};

} // namespace devicemgr
