#include "UMSDevice.h"

#include "PhoneSocketChannel.h"
#include "PhoneSocketChannelOwner.h"
#include "USBScanner.h"

#include "PCLogControl.h"

// What the channel asks of its device and, through it, of the scanner.
class UMSDevice::ChannelOwner : public PhoneSocketChannelOwner
{
public:
    explicit ChannelOwner(UMSDevice& device) : m_device(device) { }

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

    UMSDevice& m_device;
};

UMSDevice::UMSDevice(const QString& deviceID, quint32 locationID, double timestamp)
    : ADBDevice(deviceID, locationID, timestamp), m_owner(std::make_unique<ChannelOwner>(*this)),
      m_channel(std::make_unique<PhoneSocketChannel>(*m_owner, PhoneSocketChannel::Kind::MassStorage))
{ }

UMSDevice::~UMSDevice()
{
    m_channel.reset();
}

bool UMSDevice::doForwarding()
{
    return m_channel->doForwarding([this] {
        USBScanner* const scanner = this->scanner();
        return !scanner; // a scanner that went away cancels the sequence
    });
}

void UMSDevice::startFDHandler()
{
    m_channel->startFDHandler();
}

void UMSDevice::stopFDHandler()
{
    m_channel->stopFDHandler();
}

void UMSDevice::readyToSync()
{
    m_channel->readyToSync();
}

void UMSDevice::releaseDevicePorts()
{
    m_channel->releaseDevicePorts();
}

void UMSDevice::cleanUp()
{
    m_channel->cleanUp();
}

void UMSDevice::disableDevice(double timestamp, bool closeApp)
{
    {
        const std::scoped_lock deviceLock(lock());
        if (timestamp > this->timestamp())
            m_channel->resetFlags();
    }
    ADBDevice::disableDevice(timestamp, closeApp);
}

void UMSDevice::syncStarted()
{
    m_channel->syncStarted();
}

void UMSDevice::syncStopped(bool notify)
{
    m_channel->syncStopped(notify);
}
