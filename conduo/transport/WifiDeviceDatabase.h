#pragma once
// What the Wi-Fi scanner needs of a UPnP/SSDP stack: a database of the root
// devices found on the network, which tells its observers before and after
// each change, and a search that fills it. SSDPDeviceDatabase is the real
// one; tests inject their own.
#include <QList>
#include <QString>

class WifiDeviceDatabase;

struct WifiRootDevice
{
    QString friendlyName;
    // The device's description document ("LOCATION").
    QString descriptionURL;
};

class WifiDeviceDatabaseObserver
{
public:
    virtual ~WifiDeviceDatabaseObserver() = default;
    // On the database's thread, around each change of the root devices.
    virtual void UPnPDBWillUpdate(WifiDeviceDatabase& database) = 0;
    virtual void UPnPDBUpdated(WifiDeviceDatabase& database) = 0;
};

class WifiDeviceDatabase
{
public:
    virtual ~WifiDeviceDatabase() = default;
    // The observer is not owned; removing one waits out its callback running
    // on another thread.
    virtual void addObserver(WifiDeviceDatabaseObserver* observer) = 0;
    virtual void removeObserver(WifiDeviceDatabaseObserver* observer) = 0;
    // The live list, in the order found.
    virtual QList<WifiRootDevice> rootDevices() const = 0;
    // The product and the system named in each search's user agent.
    virtual void setUserAgent(const QString& product, const QString& os) = 0;
    // Starts searching in the background (again and again until destroyed).
    virtual void startSearch() = 0;
};
