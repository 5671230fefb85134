#include "UdevAcmLineFinder.h"

#include <libudev.h>

#include <memory>

namespace {

struct UdevDeleter
{
    void operator()(udev* u) const { udev_unref(u); }
    void operator()(udev_enumerate* e) const { udev_enumerate_unref(e); }
    void operator()(udev_device* d) const { udev_device_unref(d); }
};

QString text(const char* value)
{
    return value ? QString::fromUtf8(value) : QString();
}

} // namespace

quint32 UdevAcmLineFinder::locationIDOf(int busnum, const QString& sysname)
{
    const int dash = sysname.indexOf(QLatin1Char('-'));
    if (dash < 0 || busnum < 0 || busnum > 0xFF)
        return 0;
    quint32 location = quint32(busnum) << 24;
    int shift = 20;
    for (const QString& part : sysname.mid(dash + 1).split(QLatin1Char('.'))) {
        bool ok = false;
        const int port = part.toInt(&ok);
        if (!ok || port < 0 || port > 0xF || shift < 0)
            return 0;
        location |= quint32(port) << shift;
        shift -= 4;
    }
    return location;
}

QStringList UdevAcmLineFinder::acmLines(quint32 locationID)
{
    QStringList lines;
    std::unique_ptr<udev, UdevDeleter> context(udev_new());
    if (!context)
        return lines;
    std::unique_ptr<udev_enumerate, UdevDeleter> enumerate(udev_enumerate_new(context.get()));
    udev_enumerate_add_match_subsystem(enumerate.get(), "tty");
    udev_enumerate_scan_devices(enumerate.get());
    for (udev_list_entry* entry = udev_enumerate_get_list_entry(enumerate.get()); entry;
         entry = udev_list_entry_get_next(entry)) {
        std::unique_ptr<udev_device, UdevDeleter> tty(
            udev_device_new_from_syspath(context.get(), udev_list_entry_get_name(entry)));
        if (!tty || !udev_device_get_devnode(tty.get()))
            continue;
        // Parents belong to their child: not unreferenced here.
        udev_device* interface = udev_device_get_parent_with_subsystem_devtype(tty.get(), "usb", "usb_interface");
        if (!interface || text(udev_device_get_driver(interface)) != QLatin1String("cdc_acm"))
            continue;
        udev_device* usb = udev_device_get_parent_with_subsystem_devtype(tty.get(), "usb", "usb_device");
        if (!usb)
            continue;
        const int busnum = text(udev_device_get_sysattr_value(usb, "busnum")).toInt();
        if (locationIDOf(busnum, text(udev_device_get_sysname(usb))) == locationID)
            lines << text(udev_device_get_devnode(tty.get()));
    }
    return lines;
}
