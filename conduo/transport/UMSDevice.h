#pragma once
// A phone connected in USB mass-storage mode. So far it runs the phone
// socket channel (7890 hello, 7990 sync status, the three forwards) that
// brings it into OBL mode and reports to its scanner; the volumes it will
// hand to the desktop come later.
#include "ADBDevice.h"

#include <memory>

class PhoneSocketChannel;

class UMSDevice : public ADBDevice
{
public:
    UMSDevice(const QString& deviceID, quint32 locationID, double timestamp);
    // Stops the channel's thread.
    ~UMSDevice() override;

    // 1: a mass-storage device.
    int getDeviceType() const { return 1; }
    bool needUnplugNotify() override { return true; }
    bool openApkFromMtp() override { return true; }

    bool doForwarding() override;
    void startFDHandler() override;
    void stopFDHandler() override;
    void readyToSync() override;
    void releaseDevicePorts() override;
    void cleanUp() override;
    void disableDevice(double timestamp, bool closeApp) override;
    void syncStarted() override;
    void syncStopped(bool notify) override;

    PhoneSocketChannel& channel() { return *m_channel; }

private:
    class ChannelOwner;
    std::unique_ptr<ChannelOwner> m_owner;
    std::unique_ptr<PhoneSocketChannel> m_channel;
};
