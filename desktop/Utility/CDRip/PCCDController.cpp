#include "PCCDController.h"

#include <QDebug>
#include <QSocketNotifier>

#include <libudev.h>

PCCDControllerDelegate::~PCCDControllerDelegate() = default;
void PCCDControllerDelegate::audioDiscDetected(const QString&, const QString&, const QString&) {}
void PCCDControllerDelegate::audioDisappeared(const QString&, const QString&, const QString&) {}

namespace {

QMap<QString, QString> propertiesOf(udev_device* device)
{
    QMap<QString, QString> properties;
    for (udev_list_entry* entry = udev_device_get_properties_list_entry(device); entry;
         entry = udev_list_entry_get_next(entry))
        properties.insert(QString::fromUtf8(udev_list_entry_get_name(entry)),
                          QString::fromUtf8(udev_list_entry_get_value(entry)));
    return properties;
}

} // namespace

struct PCCDController::Udev
{
    udev* context = nullptr;
    udev_monitor* monitor = nullptr;

    ~Udev()
    {
        if (monitor)
            udev_monitor_unref(monitor);
        if (context)
            udev_unref(context);
    }
};

PCCDController::PCCDController() = default;

PCCDController::~PCCDController()
{
    stopMonitoring();
}

std::optional<PCCDController::AudioDisc> PCCDController::audioDiscOf(const QMap<QString, QString>& properties)
{
    if (properties.value(QStringLiteral("SUBSYSTEM")) != QLatin1String("block")
        || properties.value(QStringLiteral("ID_CDROM")) != QLatin1String("1"))
        return std::nullopt;
    if (properties.value(QStringLiteral("ID_CDROM_MEDIA_TRACK_COUNT_AUDIO")).toInt() <= 0)
        return std::nullopt;
    AudioDisc disc;
    disc.volumePath = properties.value(QStringLiteral("DEVNAME"));
    disc.bsdName = disc.volumePath.section(QLatin1Char('/'), -1);
    disc.volumeName = properties.value(QStringLiteral("ID_FS_LABEL"));
    if (disc.volumeName.isEmpty())
        disc.volumeName = QStringLiteral("Audio CD");
    if (disc.bsdName.isEmpty())
        return std::nullopt;
    return disc;
}

void PCCDController::deviceChanged(const QString& action, const QMap<QString, QString>& properties)
{
    // Called from the event loop: anything the delegate throws (reading a
    // disc that went away, say) would end the program there.
    try {
        deviceChangedUnguarded(action, properties);
    } catch (const std::exception& error) {
        qWarning().noquote() << "Audio disc event" << action << "failed:" << error.what();
    } catch (...) {
        qWarning().noquote() << "Audio disc event" << action << "failed";
    }
}

void PCCDController::deviceChangedUnguarded(const QString& action, const QMap<QString, QString>& properties)
{
    const QString node = properties.value(QStringLiteral("DEVNAME"));
    if (node.isEmpty())
        return;
    const std::optional<AudioDisc> disc = action == QLatin1String("remove") ? std::nullopt : audioDiscOf(properties);
    const auto known = m_discs.constFind(node);
    if (known != m_discs.constEnd() && (!disc || !(*disc == *known))) {
        const AudioDisc gone = *known;
        m_discs.remove(node);
        if (m_delegate)
            m_delegate->audioDisappeared(gone.volumeName, gone.bsdName, gone.volumePath);
    }
    if (disc && !m_discs.contains(node)) {
        m_discs.insert(node, *disc);
        if (m_delegate)
            m_delegate->audioDiscDetected(disc->volumeName, disc->bsdName, disc->volumePath);
    }
}

bool PCCDController::startMonitoring()
{
    if (m_udev)
        return true;
    auto udev = std::make_unique<Udev>();
    udev->context = udev_new();
    if (!udev->context)
        return false;
    udev->monitor = udev_monitor_new_from_netlink(udev->context, "udev");
    if (!udev->monitor || udev_monitor_filter_add_match_subsystem_devtype(udev->monitor, "block", nullptr) < 0
        || udev_monitor_enable_receiving(udev->monitor) < 0)
        return false;
    m_notifier = std::make_unique<QSocketNotifier>(udev_monitor_get_fd(udev->monitor), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { readMonitor(); });

    // The discs already in a drive.
    udev_enumerate* listing = udev_enumerate_new(udev->context);
    udev_enumerate_add_match_subsystem(listing, "block");
    udev_enumerate_add_match_property(listing, "ID_CDROM", "1");
    udev_enumerate_scan_devices(listing);
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(listing))
    {
        if (udev_device* device = udev_device_new_from_syspath(udev->context, udev_list_entry_get_name(entry))) {
            deviceChanged(QStringLiteral("add"), propertiesOf(device));
            udev_device_unref(device);
        }
    }
    udev_enumerate_unref(listing);
    m_udev = std::move(udev);
    return true;
}

void PCCDController::stopMonitoring()
{
    m_notifier.reset();
    m_udev.reset();
    m_discs.clear();
}

void PCCDController::readMonitor()
{
    if (!m_udev)
        return;
    while (udev_device* device = udev_monitor_receive_device(m_udev->monitor)) {
        const char* action = udev_device_get_action(device);
        deviceChanged(QString::fromUtf8(action ? action : "change"), propertiesOf(device));
        udev_device_unref(device);
    }
}
