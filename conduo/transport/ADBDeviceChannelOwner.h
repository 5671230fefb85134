#pragma once

#include "ADBDevice.h"
#include "PhoneSocketChannelOwner.h"
#include "USBScanner.h"

// The device side of a phone socket channel: the device's own state, its adb
// runs and forwards, and the scanner's port table and reports.
class ADBDevice::ChannelOwner : public PhoneSocketChannelOwner
{
public:
    explicit ChannelOwner(ADBDevice& device) : m_device(device) { }

    QString deviceID() const override { return m_device.deviceID(); }
    std::recursive_mutex& lock() override { return m_device.lock(); }
    bool available() const override { return m_device.available(); }
    bool isInOBL() const override { return m_device.isInOBL(); }
    void setIsInOBL(bool inOBL) override { m_device.setIsInOBL(inOBL); }
    bool isRealAcmDevice() const override { return m_device.isRealAcmDevice(); }

    std::optional<QString> executeAdbTask(const QStringList& args, int timeout, OBLError* error) override
    {
        const QString output = m_device.executeAdbTask(args, timeout, error);
        return output.isNull() ? std::nullopt : std::optional<QString>(output);
    }
    std::optional<QString> executeServerAdbTask(const QStringList& args, int timeout, OBLError* error) override
    {
        const QString output = USBScanner::executeAdbTask(args, timeout, error);
        return output.isNull() ? std::nullopt : std::optional<QString>(output);
    }
    bool forwardPort(int* localPort, int remotePort) override { return m_device.forwardPort(localPort, remotePort); }
    bool forward9088(int* localPort) override { return m_device.forward9088(localPort); }
    int forwardPort() const override { return m_device.forwardPort(); }

    int allocPort(int remotePort) override
    {
        USBScanner* const scanner = m_device.scanner();
        return scanner ? scanner->portTable().allocPort(remotePort, m_device.deviceID()) : 0;
    }
    void releasePort(int localPort) override
    {
        if (USBScanner* const scanner = m_device.scanner())
            scanner->portTable().releasePort(localPort);
    }

    void deviceEnteredOBL() override
    {
        if (USBScanner* const scanner = m_device.scanner())
            scanner->deviceEnteredOBL(self());
    }
    void deviceLeftOBL(bool notifyApp) override
    {
        if (USBScanner* const scanner = m_device.scanner())
            scanner->deviceLeftOBL(self(), notifyApp);
    }
    void deviceSyncStarted() override
    {
        if (USBScanner* const scanner = m_device.scanner())
            scanner->deviceSyncStarted(self());
    }
    void deviceSyncStopped() override
    {
        if (USBScanner* const scanner = m_device.scanner())
            scanner->deviceSyncStopped(self());
    }

private:
    ADBDevicePtr self() const
    {
        return std::static_pointer_cast<ADBDevice>(m_device.shared_from_this());
    }

    ADBDevice& m_device;
};
