#pragma once
// The real device database of the Wi-Fi scanner: a worker searches for UPnP
// root devices (SSDPSearch) every searchInterval, reads the friendly name
// from each new device's description, forgets devices whose answers expired,
// and tells the observers on its own thread whenever the list changed. The
// search goes to the SSDP multicast group unless another address is given.
#include "SSDPSearch.h"
#include "WifiDeviceDatabase.h"

#include <QDateTime>
#include <QHostAddress>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

class SSDPDeviceDatabase : public WifiDeviceDatabase
{
public:
    static constexpr std::chrono::seconds searchInterval{30};
    static constexpr int searchMX = 3;

    SSDPDeviceDatabase();
    SSDPDeviceDatabase(const QHostAddress& address, quint16 port, std::chrono::milliseconds answerWait);
    // Stops the worker and joins it.
    ~SSDPDeviceDatabase() override;
    SSDPDeviceDatabase(const SSDPDeviceDatabase&) = delete;
    SSDPDeviceDatabase& operator=(const SSDPDeviceDatabase&) = delete;

    void addObserver(WifiDeviceDatabaseObserver* observer) override;
    void removeObserver(WifiDeviceDatabaseObserver* observer) override;
    QList<WifiRootDevice> rootDevices() const override;
    void setUserAgent(const QString& product, const QString& os) override;
    void startSearch() override;

private:
    struct Entry
    {
        QString usn;
        WifiRootDevice device;
        std::chrono::steady_clock::time_point expires;
    };
    void run();
    void searchOnce();

    const QHostAddress m_address;
    const quint16 m_port;
    const std::chrono::milliseconds m_answerWait;

    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_stopping = false;
    QString m_userAgent;
    std::vector<Entry> m_entries;
    std::thread m_worker;

    // Held while observers are told, so that removing one waits it out.
    std::recursive_mutex m_observerLock;
    std::vector<WifiDeviceDatabaseObserver*> m_observers;
};
