#pragma once
// The device side of the channel for its tests: flags and a lock as a device
// keeps them, forwards made as loopback relays to the sync tool's sockets,
// adb answers from a script, and every report and command recorded.
#include "PhoneSocketChannelOwner.h"

#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

class LoopbackRelay;
class SyncToolProcess;

class ChannelTestOwner : public PhoneSocketChannelOwner
{
public:
    // tool: where the forwards lead; null for no sync tool (forwards only recorded).
    explicit ChannelTestOwner(const SyncToolProcess* tool);
    ~ChannelTestOwner() override;

    QString deviceID() const override { return QStringLiteral("TESTSERIAL01"); }
    std::recursive_mutex& lock() override { return m_deviceLock; }
    bool available() const override { return m_available; }
    bool isInOBL() const override { return m_inOBL; }
    void setIsInOBL(bool inOBL) override;
    bool isRealAcmDevice() const override { return m_realAcm; }
    std::optional<QString> executeAdbTask(const QStringList& args, int timeout, OBLError* error) override;
    std::optional<QString> executeServerAdbTask(const QStringList& args, int timeout, OBLError* error) override;
    bool forwardPort(int* localPort, int remotePort) override;
    bool forward9088(int* localPort) override;
    int forwardPort() const override { return m_forwardPort; }
    int allocPort(int remotePort) override;
    void releasePort(int localPort) override;
    void deviceEnteredOBL() override;
    void deviceLeftOBL(bool notifyApp) override;
    void deviceSyncStarted() override;
    void deviceSyncStopped() override;
    void cancelMount() override;

    // The script.
    std::atomic<bool> m_available{true};
    std::atomic<bool> m_realAcm{false};
    // Whether the bridge's "devices" lists the phone.
    std::atomic<bool> m_listed{true};
    void setStartServerOutput(const QString& output);
    // Remote ports whose forward fails.
    void setFailingForwards(const QList<int>& ports);

    // What happened, in order: "entered", "left notify", "left quiet",
    // "sync started", "sync stopped", "cancel mount", "forward 7890",
    // "release 10001", "adb shell am ...", "server start-server".
    QStringList events() const;
    int count(const QString& event) const;
    // Waits (real time) until the event has happened count times.
    bool waitFor(const QString& event, int count = 1, std::chrono::milliseconds limit = std::chrono::seconds(10));

private:
    void record(const QString& event);

    const SyncToolProcess* const m_tool;
    std::recursive_mutex m_deviceLock;
    std::atomic<bool> m_inOBL{false};
    std::atomic<int> m_forwardPort{0};
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    QStringList m_events;
    std::map<int, std::unique_ptr<LoopbackRelay>> m_relays;
    int m_nextSlot = 10001;
    QString startServerOutput;
    QList<int> failingForwards;
};
