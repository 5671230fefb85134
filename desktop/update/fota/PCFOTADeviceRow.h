#pragma once
// One phone in a firmware window's device table, as the carrier registry
// lists it: name, phone number, the status the window shows, the version on
// the phone and the one offered. The serial number is the row's identity.
// The upgrade and repair windows' rows (PCDeviceUpgradeInfo,
// PCDeviceRepairInfo) are this record under their own names for the status.
#include <QString>

class PCFOTADeviceRow
{
public:
    virtual ~PCFOTADeviceRow() = default;

    const QString& deviceName() const { return m_deviceName; }
    void setDeviceName(const QString& name) { m_deviceName = name; }
    const QString& devicePhoneNumber() const { return m_devicePhoneNumber; }
    void setDevicePhoneNumber(const QString& number) { m_devicePhoneNumber = number; }
    // The status as the window shows it; 35 is the windows' own mark of a
    // phone other than the key phone of which nothing is known.
    qint32 deviceStatus() const { return m_deviceStatus; }
    void setDeviceStatus(qint32 status) { m_deviceStatus = status; }
    const QString& deviceVersion() const { return m_deviceVersion; }
    void setDeviceVersion(const QString& version) { m_deviceVersion = version; }
    const QString& serialNumber() const { return m_serialNumber; }
    void setSerialNumber(const QString& serialNumber) { m_serialNumber = serialNumber; }
    // The version the check-in offers, or the phone's own without an offer.
    const QString& availableVersion() const { return m_availableVersion; }
    void setAvailableVersion(const QString& version) { m_availableVersion = version; }

protected:
    PCFOTADeviceRow() = default;
    PCFOTADeviceRow(const PCFOTADeviceRow&) = default;
    PCFOTADeviceRow& operator=(const PCFOTADeviceRow&) = default;

private:
    QString m_deviceName;
    QString m_devicePhoneNumber;
    qint32 m_deviceStatus = 0;
    QString m_deviceVersion;
    QString m_serialNumber;
    QString m_availableVersion;
};
