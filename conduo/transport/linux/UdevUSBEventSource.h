#pragma once
// USB devices as udev sees them: a monitor of the "usb"/"usb_device" events
// and an enumeration of the same devices, their ids, serial and bus number
// read from sysfs. Under umockdev the same code reads the mocked tree.
#include "USBEventSource.h"

#include <memory>

struct udev;
struct udev_device;
struct udev_monitor;

class UdevUSBEventSource : public USBEventSource
{
public:
    UdevUSBEventSource();
    ~UdevUSBEventSource() override;
    UdevUSBEventSource(const UdevUSBEventSource&) = delete;
    UdevUSBEventSource& operator=(const UdevUSBEventSource&) = delete;

    bool open() override;
    std::vector<USBDeviceEvent> enumerate() override;
    std::optional<USBDeviceEvent> next() override;
    void interrupt() override;

    // The location of a device from its bus number and its kernel name
    // ("2-1.4": bus 2, port 1 of the root hub, then port 4): the bus in the
    // top byte and each port as one nibble below it, as far as six ports.
    static quint32 locationID(int busnum, const QString& sysname);

private:
    // One try at the netlink monitor, with its filter and receiving on.
    bool openMonitor();
    static USBDeviceEvent eventOf(udev_device* device, USBDeviceEvent::Action action);

    udev* m_udev = nullptr;
    udev_monitor* m_monitor = nullptr;
    const int m_wakeFd;
};
