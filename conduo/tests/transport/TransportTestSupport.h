#pragma once
// Delegates that write down what reaches them (the call as a line of text,
// and the thread it came on), answering every method or none.
#include "DCError.h"
#include "PCDevice.h"
#include "ScannerDelegate.h"
#include "ScriptedDevice.h"
#include "deviceScannerDelegate.h"

#include <QStringList>

#include <mutex>
#include <thread>
#include <vector>

namespace transporttest {

inline QString text(const PCDevicePtr& device)
{
    return device ? device->deviceUUID() : QStringLiteral("nil");
}

inline QString text(const OBLError& error)
{
    return isErrorSet(error) ? QStringLiteral("%1 %2").arg(error.domain()).arg(error.code()) : QStringLiteral("nil");
}

inline QString text(const QVariantMap& map)
{
    QStringList pairs;
    for (auto it = map.begin(); it != map.end(); ++it)
        pairs << it.key() + '=' + it.value().toString();
    return '{' + pairs.join(',') + '}';
}

inline QString text(bool flag)
{
    return flag ? QStringLiteral("YES") : QStringLiteral("NO");
}

inline QString text(const QString& string)
{
    return string.isNull() ? QStringLiteral("nil") : string;
}

inline QString text(qint32 number)
{
    return QString::number(number);
}

template <class... Args> QString call(const char* method, const Args&... args)
{
    return QString::fromLatin1(method) + '(' + QStringList{text(args)...}.join(", ") + ')';
}

inline PCDevicePtr device(const QString& uuid)
{
    auto d = std::make_shared<ScriptedDevice>();
    d->setIdentity(uuid, QStringLiteral("Zelto Z5"), QStringLiteral("Phone ") + uuid);
    return d;
}

struct Received
{
    QString call;
    std::thread::id thread;
};

class Recorder
{
public:
    std::vector<Received> received() const
    {
        const std::scoped_lock lock(m_lock);
        return m_received;
    }
    QStringList calls() const
    {
        QStringList calls;
        for (const auto& r : received())
            calls << r.call;
        return calls;
    }
    void clear()
    {
        const std::scoped_lock lock(m_lock);
        m_received.clear();
    }

protected:
    void record(QString call)
    {
        const std::scoped_lock lock(m_lock);
        m_received.push_back({std::move(call), std::this_thread::get_id()});
    }

private:
    mutable std::mutex m_lock;
    std::vector<Received> m_received;
};

// The device manager's side.
class RecordingDeviceDelegate : public deviceScannerDelegate, public Recorder
{
public:
    explicit RecordingDeviceDelegate(bool answering) : m_answering(answering) { }
    bool answers(Method) const override { return m_answering; }

    void deviceConnectMtpError(const PCDevicePtr& d, const OBLError& e) override
    {
        record(call("deviceConnectMtpError", d, e));
    }
    void deviceDetected(const PCDevicePtr& d) override { record(call("deviceDetected", d)); }
    void deviceDetected_New(const PCDevicePtr& d, const QVariantMap& data) override
    {
        record(call("deviceDetected_New", d, data));
    }
    void deviceVanished(const PCDevicePtr& d) override { record(call("deviceVanished", d)); }
    void deviceStatus(const PCDevicePtr& d, bool ok, const OBLError& e) override
    {
        record(call("deviceStatus", d, ok, e));
    }
    void deviceBaseInfo(const PCDevicePtr& d, const QVariantMap& data) override
    {
        record(call("deviceBaseInfo", d, data));
    }
    void deviceSyncStarted(const PCDevicePtr& d) override { record(call("deviceSyncStarted", d)); }
    void deviceSyncStopped(const PCDevicePtr& d) override { record(call("deviceSyncStopped", d)); }
    void deviceSavePair(const QString& key, const QString& user, const QString& password) override
    {
        record(call("deviceSavePair", key, user, password));
    }
    std::optional<QVariantMap> queryWifiAuth(const QString& key) override
    {
        record(call("queryWifiAuth", key));
        return QVariantMap{{"Username", "user-" + key}, {"Password", "secret"}};
    }

private:
    const bool m_answering;
};

// The firmware-update side.
class RecordingScannerDelegate : public ScannerDelegate, public Recorder
{
public:
    explicit RecordingScannerDelegate(bool answering) : m_answering(answering) { }
    bool answers(Method) const override { return m_answering; }

    void setHomeInfo(const QVariantMap& info) override { record(call("setHomeInfo", info)); }
    void setOsModeType(bool common, const QString& serial, qint32 pid) override
    {
        record(call("setOsModeType", common, serial, pid));
    }
    void firstShowWq(const QString& serial, qint32 pid, bool common) override
    {
        record(call("firstShowWq", serial, pid, common));
    }
    void deviceDetected(const PCDevicePtr& d) override { record(call("deviceDetected", d)); }
    void deviceVanished(const PCDevicePtr& d) override { record(call("deviceVanished", d)); }
    void wifiDeviceDetected(const PCDevicePtr& d) override { record(call("wifiDeviceDetected", d)); }
    void wifiDeviceVanished(const PCDevicePtr& d) override { record(call("wifiDeviceVanished", d)); }

private:
    const bool m_answering;
};

} // namespace transporttest
