#include "UdisksVolumeService.h"

#include "UdevUSBEventSource.h"

#include "PCLogControl.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QUuid>
#include <QVariantMap>

#include <libudev.h>
#include <map>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

const QString Service = QStringLiteral("org.freedesktop.UDisks2");
const QString BlockPrefix = QStringLiteral("/org/freedesktop/UDisks2/block_devices/");
const QString BlockInterface = QStringLiteral("org.freedesktop.UDisks2.Block");
const QString FilesystemInterface = QStringLiteral("org.freedesktop.UDisks2.Filesystem");
const QString DriveInterface = QStringLiteral("org.freedesktop.UDisks2.Drive");
const QString PropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

QString text(const char* value)
{
    return value ? QString::fromUtf8(value) : QString();
}

// udisks2's object path of a block device: its kernel name with every byte
// outside [A-Za-z0-9] written "_xx".
QString blockPath(const QString& bsdName)
{
    QString path = BlockPrefix;
    for (const char byte : bsdName.toUtf8()) {
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9'))
            path += QLatin1Char(byte);
        else
            path += QStringLiteral("_%1").arg(uchar(byte), 2, 16, QLatin1Char('0'));
    }
    return path;
}

bool isCD(udev_device* device)
{
    const QString cdrom = text(udev_device_get_property_value(device, "ID_CDROM"));
    const QString fileSystem = text(udev_device_get_property_value(device, "ID_FS_TYPE"));
    return cdrom == QLatin1String("1") || fileSystem == QLatin1String("iso9660")
           || text(udev_device_get_sysname(device)).startsWith(QLatin1String("sr"));
}

} // namespace

UdisksVolumeService::UdisksVolumeService(const QString& busAddress)
    : m_busAddress(busAddress),
      m_connectionName(QStringLiteral("conduo-udisks-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    m_udev = udev_new();
}

UdisksVolumeService::~UdisksVolumeService()
{
    stopWatching();
    if (m_udev)
        udev_unref(m_udev);
    if (!m_busAddress.isEmpty())
        QDBusConnection::disconnectFromBus(m_connectionName);
}

bool UdisksVolumeService::isBusyError(const QString& name)
{
    return name == QLatin1String("org.freedesktop.UDisks2.Error.DeviceBusy");
}

std::optional<VolumeService::Disk> UdisksVolumeService::diskOf(udev* context, udev_device* device)
{
    if (!device || text(udev_device_get_subsystem(device)) != QLatin1String("block") || isCD(device))
        return std::nullopt;
    const QString type = text(udev_device_get_devtype(device));
    if (type == QLatin1String("disk")) {
        // A disk with partitions is not a leaf: its partitions are.
        udev_enumerate* children = udev_enumerate_new(context);
        udev_enumerate_add_match_parent(children, device);
        udev_enumerate_add_match_subsystem(children, "block");
        udev_enumerate_add_match_property(children, "DEVTYPE", "partition");
        udev_enumerate_scan_devices(children);
        const bool parent = udev_enumerate_get_list_entry(children) != nullptr;
        udev_enumerate_unref(children);
        if (parent)
            return std::nullopt;
    } else if (type != QLatin1String("partition")) {
        return std::nullopt;
    }
    udev_device* usb = udev_device_get_parent_with_subsystem_devtype(device, "usb", "usb_device");
    if (!usb)
        return std::nullopt;
    Disk disk;
    disk.bsdName = text(udev_device_get_sysname(device));
    disk.locationID = UdevUSBEventSource::locationID(text(udev_device_get_sysattr_value(usb, "busnum")).toInt(),
                                                     text(udev_device_get_sysname(usb)));
    return disk;
}

QList<VolumeService::Disk> UdisksVolumeService::disks(quint32 locationID)
{
    QList<Disk> found;
    std::unique_lock lock(m_udevLock);
    if (!m_udev)
        return found;
    udev_enumerate* all = udev_enumerate_new(m_udev);
    udev_enumerate_add_match_subsystem(all, "block");
    udev_enumerate_scan_devices(all);
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(all))
    {
        udev_device* device = udev_device_new_from_syspath(m_udev, udev_list_entry_get_name(entry));
        if (std::optional<Disk> disk = diskOf(m_udev, device); disk && disk->locationID == locationID)
            found.append(*disk);
        if (device)
            udev_device_unref(device);
    }
    udev_enumerate_unref(all);
    lock.unlock();
    for (Disk& disk : found)
        disk.volumePath = mountPointOf(disk.bsdName);
    return found;
}

std::optional<VolumeService::Disk> UdisksVolumeService::describe(const QString& bsdName)
{
    std::optional<Disk> disk;
    {
        const std::scoped_lock lock(m_udevLock);
        if (!m_udev || bsdName.isEmpty() || bsdName.contains(u'/'))
            return std::nullopt;
        udev_device* device = udev_device_new_from_subsystem_sysname(m_udev, "block", bsdName.toUtf8().constData());
        disk = diskOf(m_udev, device);
        if (device)
            udev_device_unref(device);
    }
    if (disk)
        disk->volumePath = mountPointOf(bsdName);
    return disk;
}

namespace {

QDBusConnection busOf(const QString& address, const QString& name)
{
    if (address.isEmpty())
        return QDBusConnection::systemBus();
    QDBusConnection existing(name);
    if (existing.isConnected())
        return existing;
    return QDBusConnection::connectToBus(address, name);
}

QVariant property(QDBusConnection bus, const QString& path, const QString& interface, const QString& name)
{
    QDBusMessage get = QDBusMessage::createMethodCall(Service, path, PropertiesInterface, QStringLiteral("Get"));
    get << interface << name;
    const QDBusMessage reply = bus.call(get, QDBus::Block, UdisksVolumeService::callTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return QVariant();
    return reply.arguments().first().value<QDBusVariant>().variant();
}

int statusOf(const QDBusMessage& reply)
{
    if (reply.type() == QDBusMessage::ReplyMessage)
        return 0;
    const QString name = reply.errorName();
    PCLogControl::outputLog("udisks2: %s %s", qUtf8Printable(name), qUtf8Printable(reply.errorMessage()));
    if (UdisksVolumeService::isBusyError(name))
        return VolumeService::statusBusy;
    if (name == QLatin1String("org.freedesktop.DBus.Error.NoReply")
        || name == QLatin1String("org.freedesktop.DBus.Error.Timeout"))
        return VolumeService::statusTimeout;
    return VolumeService::statusFailed;
}

} // namespace

QString UdisksVolumeService::mountPointOf(const QString& bsdName)
{
    const QVariant value = property(busOf(m_busAddress, m_connectionName), blockPath(bsdName), FilesystemInterface,
                                    QStringLiteral("MountPoints"));
    if (!value.canConvert<QDBusArgument>())
        return QString();
    // "aay": NUL-terminated byte strings.
    const QDBusArgument argument = value.value<QDBusArgument>();
    QList<QByteArray> points;
    argument >> points;
    for (QByteArray point : points) {
        while (point.endsWith('\0'))
            point.chop(1);
        if (!point.isEmpty())
            return QString::fromLocal8Bit(point);
    }
    return QString();
}

int UdisksVolumeService::mount(const QString& bsdName, const QStringList& options, QString* path)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(Service, blockPath(bsdName), FilesystemInterface, QStringLiteral("Mount"));
    QVariantMap arguments;
    if (!options.isEmpty())
        arguments.insert(QStringLiteral("options"), options.join(u','));
    call << arguments;
    const QDBusMessage reply = busOf(m_busAddress, m_connectionName).call(call, QDBus::Block, callTimeoutMs);
    const int status = statusOf(reply);
    if (status == 0 && path && !reply.arguments().isEmpty())
        *path = reply.arguments().first().toString();
    return status;
}

int UdisksVolumeService::unmount(const QString& bsdName)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(Service, blockPath(bsdName), FilesystemInterface, QStringLiteral("Unmount"));
    call << QVariantMap();
    return statusOf(busOf(m_busAddress, m_connectionName).call(call, QDBus::Block, callTimeoutMs));
}

int UdisksVolumeService::eject(const QString& bsdName)
{
    const QDBusConnection bus = busOf(m_busAddress, m_connectionName);
    const QVariant drive = property(bus, blockPath(bsdName), BlockInterface, QStringLiteral("Drive"));
    const QString drivePath = drive.value<QDBusObjectPath>().path();
    if (drivePath.isEmpty() || drivePath == QLatin1String("/"))
        return statusNoDisk;
    QDBusMessage call = QDBusMessage::createMethodCall(Service, drivePath, DriveInterface, QStringLiteral("Eject"));
    call << QVariantMap();
    return statusOf(busOf(m_busAddress, m_connectionName).call(call, QDBus::Block, callTimeoutMs));
}

bool UdisksVolumeService::startWatching()
{
    if (m_watcher.joinable())
        return true;
    // The monitor listens before this returns, so that no disk announced
    // after the subscription is missed.
    udev* context = udev_new();
    udev_monitor* monitor = context ? udev_monitor_new_from_netlink(context, "udev") : nullptr;
    m_wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (!monitor || m_wakeFd < 0 || udev_monitor_filter_add_match_subsystem_devtype(monitor, "block", nullptr) < 0
        || udev_monitor_enable_receiving(monitor) < 0) {
        if (monitor)
            udev_monitor_unref(monitor);
        if (context)
            udev_unref(context);
        if (m_wakeFd >= 0)
            ::close(m_wakeFd);
        m_wakeFd = -1;
        return false;
    }
    m_watcher = std::thread([this, context, monitor, fd = m_wakeFd] { watch(context, monitor, fd); });
    return true;
}

void UdisksVolumeService::stopWatching()
{
    if (!m_watcher.joinable())
        return;
    const quint64 one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wakeFd, &one, sizeof one);
    m_watcher.join();
    ::close(m_wakeFd);
    m_wakeFd = -1;
}

void UdisksVolumeService::watch(udev* context, udev_monitor* monitor, int wakeFd)
{
    // Which disks were reported, so that a removal (which carries no parents
    // any more) can be told apart.
    std::map<QString, Disk> known;
    pollfd waits[2] = {{udev_monitor_get_fd(monitor), POLLIN, 0}, {wakeFd, POLLIN, 0}};
    for (;;) {
        if (::poll(waits, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (waits[1].revents)
            break;
        udev_device* device = udev_monitor_receive_device(monitor);
        if (!device)
            continue;
        const QString action = text(udev_device_get_action(device));
        const QString name = text(udev_device_get_sysname(device));
        if (action == QLatin1String("add")) {
            if (const std::optional<Disk> disk = diskOf(context, device)) {
                known[name] = *disk;
                report(Event::Added, *disk);
            }
        } else if (action == QLatin1String("remove")) {
            if (const auto found = known.find(name); found != known.end()) {
                const Disk disk = found->second;
                known.erase(found);
                report(Event::Removed, disk);
            }
        }
        udev_device_unref(device);
    }
    udev_monitor_unref(monitor);
    udev_unref(context);
}
