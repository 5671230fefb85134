#include "UdevUSBEventSource.h"

#include "PCLogControl.h"

#include <libudev.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

const char* const Subsystem = "usb";
const char* const DeviceType = "usb_device";

QString attribute(udev_device* device, const char* name)
{
    const char* value = udev_device_get_sysattr_value(device, name);
    return value ? QString::fromUtf8(value).trimmed() : QString();
}

quint16 hexAttribute(udev_device* device, const char* name)
{
    bool ok = false;
    const uint value = attribute(device, name).toUInt(&ok, 16);
    return ok && value <= 0xFFFF ? quint16(value) : 0;
}

bool isUSBDevice(udev_device* device)
{
    const char* type = udev_device_get_devtype(device);
    return type && std::strcmp(type, DeviceType) == 0;
}

} // namespace

// The wake-up exists from the start: a stop may interrupt the source before
// the monitor thread has opened it, and that interrupt must not be lost.
UdevUSBEventSource::UdevUSBEventSource() : m_wakeFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) { }

UdevUSBEventSource::~UdevUSBEventSource()
{
    if (m_monitor)
        udev_monitor_unref(m_monitor);
    if (m_udev)
        udev_unref(m_udev);
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

bool UdevUSBEventSource::open()
{
    if (m_wakeFd < 0)
        return false;
    // The netlink socket may be refused for a moment (no buffer space yet, a
    // mocked bus still setting itself up): a few tries, each a little later,
    // and a stop ends the wait at once.
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (attempt > 0) {
            pollfd wake = {m_wakeFd, POLLIN, 0};
            if (::poll(&wake, 1, 200 * attempt) > 0)
                return false;
        }
        errno = 0;
        if (openMonitor())
            return true;
        PCLogControl::outputLog("udev monitor not opened (try %d): %s", attempt + 1,
                                errno ? std::strerror(errno) : "no reason given");
    }
    return false;
}

bool UdevUSBEventSource::openMonitor()
{
    if (!m_udev)
        m_udev = udev_new();
    if (!m_udev)
        return false;
    if (m_monitor) {
        udev_monitor_unref(m_monitor);
        m_monitor = nullptr;
    }
    m_monitor = udev_monitor_new_from_netlink(m_udev, "udev");
    if (!m_monitor)
        return false;
    // The monitor listens before the enumeration, so that a device plugged in
    // between is seen (possibly twice; the scanner keeps the first).
    if (udev_monitor_filter_add_match_subsystem_devtype(m_monitor, Subsystem, DeviceType) >= 0
        && udev_monitor_enable_receiving(m_monitor) >= 0)
        return true;
    const int error = errno;
    udev_monitor_unref(m_monitor);
    m_monitor = nullptr;
    errno = error;
    return false;
}

std::vector<USBDeviceEvent> UdevUSBEventSource::enumerate()
{
    std::vector<USBDeviceEvent> present;
    if (!m_udev)
        return present;
    udev_enumerate* enumeration = udev_enumerate_new(m_udev);
    if (!enumeration)
        return present;
    udev_enumerate_add_match_subsystem(enumeration, Subsystem);
    udev_enumerate_scan_devices(enumeration);
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumeration))
    {
        udev_device* device = udev_device_new_from_syspath(m_udev, udev_list_entry_get_name(entry));
        if (!device)
            continue;
        if (isUSBDevice(device))
            present.push_back(eventOf(device, USBDeviceEvent::Action::Added));
        udev_device_unref(device);
    }
    udev_enumerate_unref(enumeration);
    return present;
}

std::optional<USBDeviceEvent> UdevUSBEventSource::next()
{
    if (!m_monitor)
        return std::nullopt;
    const int monitorFd = udev_monitor_get_fd(m_monitor);
    for (;;) {
        pollfd fds[2] = {{m_wakeFd, POLLIN, 0}, {monitorFd, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        if (fds[0].revents)
            return std::nullopt;
        if (!(fds[1].revents & POLLIN))
            continue;
        udev_device* device = udev_monitor_receive_device(m_monitor);
        if (!device)
            continue;
        const char* action = udev_device_get_action(device);
        std::optional<USBDeviceEvent> event;
        if (action && isUSBDevice(device)) {
            if (std::strcmp(action, "add") == 0)
                event = eventOf(device, USBDeviceEvent::Action::Added);
            else if (std::strcmp(action, "remove") == 0)
                event = eventOf(device, USBDeviceEvent::Action::Removed);
        }
        udev_device_unref(device);
        if (event)
            return event;
    }
}

void UdevUSBEventSource::interrupt()
{
    // The counter stays non-zero, so every later poll returns at once too.
    if (m_wakeFd >= 0) {
        const quint64 one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_wakeFd, &one, sizeof one);
    }
}

quint32 UdevUSBEventSource::locationID(int busnum, const QString& sysname)
{
    quint32 location = quint32(busnum & 0xFF) << 24;
    const qsizetype dash = sysname.indexOf('-');
    if (dash < 0)
        return location; // a root hub
    int shift = 20;
    for (const QString& port : sysname.mid(dash + 1).split('.')) {
        if (shift < 0)
            break;
        const uint number = port.toUInt();
        location |= quint32(qMin(number, 0xFu)) << shift;
        shift -= 4;
    }
    return location;
}

USBDeviceEvent UdevUSBEventSource::eventOf(udev_device* device, USBDeviceEvent::Action action)
{
    USBDeviceEvent event;
    event.action = action;
    event.devpath = QString::fromUtf8(udev_device_get_devpath(device));
    if (action == USBDeviceEvent::Action::Removed)
        return event; // sysfs is gone: the scanner knows the device by its path
    event.vendorID = hexAttribute(device, "idVendor");
    event.productID = hexAttribute(device, "idProduct");
    event.serialNumber = attribute(device, "serial");
    event.locationID = locationID(attribute(device, "busnum").toInt(),
                                  QString::fromUtf8(udev_device_get_sysname(device)));
    const int devnum = attribute(device, "devnum").toInt();
    event.devnum = devnum > 0 && devnum <= 0xFF ? quint8(devnum) : 0;
    return event;
}
