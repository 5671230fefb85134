#pragma once
// Where the USB scanner learns of USB devices: the devices present when it
// starts and their arrivals and removals afterwards. On Linux this is udev
// (UdevUSBEventSource); tests script their own source. A source only reads
// what the system says of a device (ids, serial, position on the bus): no
// device is ever opened.
#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

struct USBDeviceEvent
{
    enum class Action { Added, Removed };
    Action action = Action::Added;
    // Names the device from its arrival to its removal; a removal carries
    // nothing else that can be trusted.
    QString devpath;
    quint16 vendorID = 0;
    quint16 productID = 0;
    // Empty when the device has no serial string.
    QString serialNumber;
    // Bus number in the top byte, then one nibble per port of the path from
    // the root hub ("2-1.4" on bus 2 gives 0x02140000).
    quint32 locationID = 0;
};

class USBEventSource
{
public:
    virtual ~USBEventSource() = default;

    // Starts listening, so that nothing plugged from now on is missed; false
    // when the system's device events cannot be watched.
    virtual bool open() = 0;
    // The USB devices present now (as arrivals).
    virtual std::vector<USBDeviceEvent> enumerate() = 0;
    // Blocks until an event comes or interrupt() is called (then none).
    virtual std::optional<USBDeviceEvent> next() = 0;
    // Makes the waiting next() return, and every later one too. Any thread.
    virtual void interrupt() = 0;
};
